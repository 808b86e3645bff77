#include <gtest/gtest.h>

#include "printing/SheetLayout.h"

TEST(SheetLayout, GridChoice) {
  // A4 and Letter in twips.
  constexpr int64_t kA4W = 11906, kA4H = 16838, kLetterW = 12240, kLetterH = 15840;
  struct TCase {
    int32_t PerSheet;
    int64_t PageW, PageH, SheetW, SheetH;
    int32_t Columns, Rows;
    bool Landscape;
  } cases[] = {
      {1, kA4W, kA4H, kA4W, kA4H, 1, 1, false},
      {2, kA4W, kA4H, kA4W, kA4H, 2, 1, true},
      {4, kA4W, kA4H, kA4W, kA4H, 2, 2, false},
      {6, kA4W, kA4H, kA4W, kA4H, 3, 2, true},
      {8, kA4W, kA4H, kA4W, kA4H, 4, 2, true},
      {16, kA4W, kA4H, kA4W, kA4H, 4, 4, false},
      {2, kA4H, kA4W, kA4W, kA4H, 1, 2, false},  // landscape pages stack on an upright sheet
      {4, kLetterW, kLetterH, kA4W, kA4H, 2, 2, false},
  };
  for (const auto& c : cases) {
    TSheetGrid g = ChooseSheetGrid(c.PerSheet, c.PageW, c.PageH, c.SheetW, c.SheetH);
    EXPECT_EQ(g.Columns, c.Columns) << c.PerSheet;
    EXPECT_EQ(g.Rows, c.Rows) << c.PerSheet;
    EXPECT_EQ(g.Landscape, c.Landscape) << c.PerSheet;
    EXPECT_GT(g.Scale, 0) << c.PerSheet;
  }
  // Six A4 pages: 3 x 2 on the turned sheet beats 2 x 3 upright.
  TSheetGrid six = ChooseSheetGrid(6, kA4W, kA4H, kA4W, kA4H);
  EXPECT_NEAR(six.Scale, double(kA4W) / kA4H / 2, 1e-9);
  EXPECT_EQ(ChooseSheetGrid(3, kA4W, kA4H, kA4W, kA4H).Columns, 1);  // not a choice: one page
  EXPECT_EQ(ChooseSheetGrid(4, 0, kA4H, kA4W, kA4H).Scale, 1);
}

TEST(SheetLayout, CellsFollowSlots) {
  TSheetGrid g{3, 2, true, 0.5};
  struct {
    int32_t Slot;
    double Left, Top;
  } cases[] = {{0, 0, 0}, {2, 200, 0}, {3, 0, 50}, {5, 200, 50}, {6, 0, 0}, {10, 100, 50}};
  for (const auto& c : cases) {
    TBox b = SheetCell(g, c.Slot, 300, 100);
    EXPECT_DOUBLE_EQ(b.Left, c.Left) << c.Slot;
    EXPECT_DOUBLE_EQ(b.Top, c.Top) << c.Slot;
    EXPECT_DOUBLE_EQ(b.Width(), 100) << c.Slot;
  }
}

TEST(SheetLayout, ExtraScaleKeepsContentPrintable) {
  const TBox cell{0, 0, 1000, 2000};
  struct TCase {
    TBox Content, Printable;
    double Expected;
  } cases[] = {
      {{100, 100, 900, 1900}, {50, 50, 950, 1950}, 1},       // inside already
      {{100, 100, 900, 1900}, {200, 50, 950, 1950}, 0.75},   // left margin 100 < 200: (500-200)/(500-100)
      {{100, 100, 900, 1900}, {50, 50, 950, 1800}, 0.888888888888889},  // bottom: 800/900
      {{0, 0, 1000, 2000}, {100, 100, 900, 1900}, 0.8},      // no margins at all
      {{100, 100, 900, 1900}, {600, 0, 1000, 2000}, 0.05},   // printable area past the centre
  };
  for (const auto& c : cases) EXPECT_NEAR(ExtraScaleFor(cell, c.Content, c.Printable), c.Expected, 1e-9);
}

TEST(SheetLayout, BookletSides) {
  using S = std::vector<std::vector<int32_t>>;
  EXPECT_EQ(BookletSides(8, 0), (S{{7, 0}, {1, 6}, {5, 2}, {3, 4}}));
  // Five pages round up to one booklet of eight; missing pages stay blank.
  EXPECT_EQ(BookletSides(5, 0), (S{{-1, 0}, {1, -1}, {-1, 2}, {3, 4}}));
  // Booklets of 4: the second holds pages 5-6 and two blanks.
  EXPECT_EQ(BookletSides(6, 4), (S{{3, 0}, {1, 2}, {-1, 4}, {5, -1}}));
  EXPECT_TRUE(BookletSides(0, 4).empty());
}
