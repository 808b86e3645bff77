/*
 * Checks the arithmetic of the document bar without creating any window. LayoutDocBar turns rows,
 * count, size, alignment and the first and active indices into bar height, button and arrow
 * rectangles, and the visible range. ScrollDocBar, DocBarDropSlot and DocBarMoves then read that
 * layout back. Caption fitting, drag row counts and the far-outside test are separate functions,
 * checked with made-up text measurements.
 */
#include <gtest/gtest.h>

#include "commands/DocBar.h"

TEST(DocBar, HorizontalLayouts) {
  struct TCase {
    const char* Name;
    int Rows, Count, Width;
    int ButtonWidth;
    bool Arrows;
    int Slots, RowOffset;
  } cases[] = {
      {"five documents on 806 pixels", 1, 5, 806, 160, false, 5, 0},
      {"nine documents", 1, 9, 806, 88, false, 9, 0},
      {"ten documents get arrows", 1, 10, 806, 85, true, 9, 0},
      {"two rows, five documents, the bottom row first", 2, 5, 806, 160, false, 5, 1},
      {"two rows, twelve documents", 2, 12, 806, 133, false, 6, 0},
      {"one document", 1, 1, 806, 160, false, 1, 0},
      {"narrow bar is at least 185 wide", 1, 3, 50, 151, true, 1, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TDocBarInput in;
    in.Rows = c.Rows, in.Count = c.Count, in.Width = c.Width;
    const TDocBarLayout l = LayoutDocBar(in);
    // The height is expected to be Rows * 22 + 6: 28 for one row and 50 for two.
    EXPECT_EQ(l.BarHeight, c.Rows * 22 + 6);
    EXPECT_EQ(l.ButtonWidth, c.ButtonWidth);
    EXPECT_EQ(l.Arrows, c.Arrows);
    EXPECT_EQ(l.Slots, c.Slots);
    // RowOffset 1 for five documents on two rows puts them all on the lower row. Twelve documents
    // on two rows give 6 slots per row.
    EXPECT_EQ(l.RowOffset, c.RowOffset);
  }
  // Placement: after the left arrow, row by row.
  TDocBarInput in;
  in.Count = 5, in.Width = 806;
  TDocBarLayout l = LayoutDocBar(in);
  // Button 1 starts at x 163, which is 3 + 160. This matches a first button at x 3 and buttons
  // that touch with no gap.
  EXPECT_EQ(l.Buttons[1], (TBarRect{163, 3, 160, 22}));
  in.Align = daTop;
  // At the top, the same single row makes a bar 30 high, 2 more than the 28 at the bottom, and its
  // buttons start at y 5 instead of 3.
  EXPECT_EQ(LayoutDocBar(in).BarHeight, 30);
  EXPECT_EQ(LayoutDocBar(in).Buttons[0].Y, 5);
}

TEST(DocBar, ArrowsScrollAndKeepTheActiveButtonInView) {
  TDocBarInput in;
  in.Count = 30, in.Width = 806;
  TDocBarLayout l = LayoutDocBar(in);
  ASSERT_TRUE(l.Arrows);
  EXPECT_EQ(l.Visible, 9);  // (806 - 34) / 80
  EXPECT_FALSE(l.PrevEnabled);
  EXPECT_TRUE(l.NextEnabled);
  EXPECT_EQ(l.Prev, (TBarRect{3, 3, 14, 22}));
  EXPECT_EQ(l.Next, (TBarRect{789, 3, 14, 22}));
  EXPECT_EQ(l.Buttons[0].X, 17);
  EXPECT_TRUE(l.Buttons[9].Empty());
  // ScrollDocBar returns the new first index. Forward from 0 moves by 8, one less than the 9
  // visible. Backward is held at 0.
  EXPECT_EQ(ScrollDocBar(l, 30, +1), 8);
  EXPECT_EQ(ScrollDocBar(l, 30, -1), 0);
  in.First = 25;  // limited to count - visible
  // The first index can go no higher than 30 - 9 = 21.
  EXPECT_EQ(LayoutDocBar(in).First, 21);
  in.First = 0, in.Active = 20, in.KeepActive = true;
  l = LayoutDocBar(in);
  // With first 0, keeping active 20 in view gives 12 = 20 - 9 + 1, so the active button becomes
  // the last visible one. A forward scroll from there moves 8 again, to 20.
  EXPECT_EQ(l.First, 12);
  EXPECT_FALSE(l.Buttons[20].Empty());
  EXPECT_EQ(ScrollDocBar(l, 30, +1), 20);
  in.Active = 3;
  in.First = 12;
  // Active 3 lies before first 12, so first moves back to 3 and the active button becomes the
  // first visible one.
  EXPECT_EQ(LayoutDocBar(in).First, 3);
}

TEST(DocBar, SideBars) {
  TDocBarInput in;
  in.Align = daLeft, in.Width = 170, in.Height = 400, in.Count = 5;
  TDocBarLayout l = LayoutDocBar(in);
  EXPECT_FALSE(l.Arrows);
  // On a side bar, buttons stack 22 apart. Button 2 at y 47 is 3 + 2 * 22, and the width 164 is
  // the bar width 170 less 6.
  EXPECT_EQ(l.Buttons[2], (TBarRect{3, 47, 164, 22}));
  in.Count = 40, in.Active = 39, in.KeepActive = true;
  l = LayoutDocBar(in);
  ASSERT_TRUE(l.Arrows);
  EXPECT_EQ(l.Visible, 16);  // (400 - 5 - 31) / 22
  // Active 39 with 16 visible gives first 39 - 16 + 1 = 24.
  EXPECT_EQ(l.First, 24);
  EXPECT_EQ(l.Prev, (TBarRect{3, 5, 164, 20}));  // (364 % 22) / 2 + 14
  EXPECT_EQ(l.Buttons[24].Y, 23);
  EXPECT_EQ(l.Next.Y, 20 + 16 * 22 + 3);
  // The next arrow ends 3 pixels above the bar's 400-pixel height.
  EXPECT_EQ(l.Next.Y + l.Next.H, 397);
}

TEST(DocBar, CaptionsEdgeRowsAndDropSlots) {
  // Width is 7 per byte, so each two-byte UTF-8 character costs 14. The é case checks that a cut
  // keeps whole characters. When nothing fits, even the ellipsis alone is returned, as for "abc"
  // at 10.
  auto measure = [](const std::string& s) { return int(s.size()) * 7; };
  EXPECT_EQ(FitDocBarCaption("report", 160, measure), "report");
  EXPECT_EQ(FitDocBarCaption("a very long file name indeed", 160, measure), "a very long file...");
  EXPECT_EQ(FitDocBarCaption("abc", 10, measure), "...");
  EXPECT_EQ(FitDocBarCaption("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 60, measure), "\xC3\xA9...");
  struct {
    int Distance, Rows;
  } rows[] = {{0, 1}, {28, 1}, {40, 2}, {72, 3}, {500, 5}};
  // With 22-pixel rows, a drag of 28 still gives 1 row, 40 gives 2 and 72 gives 3, and 500 stops
  // at 5.
  for (auto r : rows) EXPECT_EQ(DocBarRowsForDrag(r.Distance, 22), r.Rows) << r.Distance;

  TDocBarInput in;
  in.Count = 5, in.Width = 806;
  const TDocBarLayout l = LayoutDocBar(in);
  struct {
    int X, Slot;
  } slots[] = {{0, 0}, {90, 1}, {200, 1}, {250, 2}, {800, 5}};
  // Buttons sit at 3..163, 163..323 and so on. x 90 gives slot 1 and x 200 still gives 1, while x
  // 250 gives 2. This fits a switch at each button's middle (83, 243). x 800 is past the last
  // button, giving slot 5.
  for (auto s : slots) EXPECT_EQ(DocBarDropSlot(l, daBottom, s.X, 10, 22), s.Slot) << s.X;
  int to = -1;
  EXPECT_FALSE(DocBarMoves(2, 2, &to));
  EXPECT_FALSE(DocBarMoves(2, 3, &to));
  // Slots 2 and 3 both leave button 2 where it is. Slot 5 moves it to index 4 because taking it
  // out shifts the later ones down by one.
  EXPECT_TRUE(DocBarMoves(2, 5, &to));
  EXPECT_EQ(to, 4);
  EXPECT_TRUE(DocBarMoves(2, 0, &to));
  EXPECT_EQ(to, 0);
  // A bottom bar 28 high: 20 below is far, 5 below is not.
  EXPECT_TRUE(FarOutsideDocBar(100, 28 + 20, 806, 28));
  EXPECT_FALSE(FarOutsideDocBar(100, 28 + 5, 806, 28));
}
