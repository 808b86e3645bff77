// Status bar panels: the stored set, panel texts, growing widths and progress.
#include <gtest/gtest.h>

#include "commands/StatusPanels.h"

TEST(StatusPanels, StoredSetAndShownPanels) {
  struct Case {
    const char* text;
    int32_t mask;
  } cases[] = {{"639", 639}, {"0", 0}, {"8191", 8191}, {"", 639}, {"8192", 639}, {"-1", 639},
               {"12x", 639}, {"99999999999999999999", 639}};
  // Only whole numbers from 0 to 8191 are accepted. Empty text, 8192, negatives, trailing letters
  // and overflow all give 639.
  for (const Case& c : cases) EXPECT_EQ(ParseStatusPanels(c.text), c.mask) << c.text;
  // 639 sets bits 0 through 6 and bit 9, and the shown panels are those bit indices.
  EXPECT_EQ(ShownStatusPanels(639), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 9}));
}

TEST(StatusPanels, Texts) {
  // Panel 0 shows the page only in print layout. Panel 1 adds the "At" position in print layout
  // and is blank while text is selected. Counts group thousands with spaces, and panels 2 and 10
  // stay blank until something is modified or there is a file size.
  TStatusFacts f;
  f.Page = 1, f.Pages = 3, f.Section = 1, f.Sections = 1;
  f.Line = 4, f.Column = 12, f.AtTwips = 1440;
  f.CharsWithoutSpaces = 1234567, f.CharsWithSpaces = 12, f.Words = 1000;
  struct Case {
    int panel;
    bool printLayout, selected;
    const char* text;
  } cases[] = {
      {0, true, false, "Page 1/3   Sec 1/1"},
      {0, false, false, "Sec 1/1"},
      {1, true, false, "At 2.54 cm  Line 4  Col 12"},
      {1, false, false, "Line 4   Col 12"},
      {1, true, true, ""},
      {2, true, false, ""},
      {3, true, false, "Ins"},
      {7, true, false, "Chars: 1 234 567"},
      {8, true, false, "Chars: 12"},
      {9, true, false, "Words: 1 000"},
      {10, true, false, ""},
      {11, true, false, "00:00:00"},
      {12, true, false, ""},
  };
  for (const Case& c : cases) {
    f.PrintLayout = c.printLayout;
    f.Selected = c.selected;
    EXPECT_EQ(StatusPanelText(c.panel, f), c.text) << c.panel;
  }
  f.Overwrite = f.Modified = true;
  f.FileSize = 20480;
  EXPECT_EQ(StatusPanelText(3, f), "Ovr");
  EXPECT_EQ(StatusPanelText(2, f), "Modified");
  EXPECT_EQ(StatusPanelText(10, f), "20 480 bytes");
}

TEST(StatusPanels, MeasurementsAndWritingFigures) {
  struct Case {
    int64_t twips;
    int unit;
    const char* text;
  } cases[] = {{1440, 0, "2.54 cm"}, {1440, 1, "1\""},   {720, 1, "0.5\""}, {2880, 3, "12 pi"},
               {1450, 1, "1.01\""},  {1440, 2, "72 pt"}, {1440, 4, "25 mm"}, {0, 0, "0 cm"}};
  // One inch is 1440 twips. 1440 gives 2.54 cm, 72 pt and 25 mm, and 2880 gives 12 pi. 1450 is
  // about 1.007 inches, shown as 1.01, and trailing zeros go, as in 0.5.
  for (const Case& c : cases) EXPECT_EQ(MeasurementText(c.twips, c.unit), c.text) << c.twips << " " << c.unit;

  // 3723000 ms is 1 h 2 min 3 s. Hours do not wrap at 100.
  EXPECT_EQ(WritingTimeText(3723000), "01:02:03");
  EXPECT_EQ(WritingTimeText(360000000), "100:00:00");
  // Speed waits for 15 seconds of writing.
  EXPECT_EQ(WritingSpeedText(100, 14999), "");
  // 100 characters in 15 s gives 400 per minute. 2^40 characters in one minute shows no overflow.
  EXPECT_EQ(WritingSpeedText(100, 15000), "400 chars/min");
  EXPECT_EQ(WritingSpeedText(0, 60000), "");
  EXPECT_EQ(WritingSpeedText(int64_t(1) << 40, 60000), "1099511627776 chars/min");
}

TEST(StatusPanels, WidthsGrowAndResetWithTheViewMode) {
  TPanelWidths w;
  EXPECT_EQ(w.Width(0), 50);
  EXPECT_FALSE(w.Fit(0, 42));
  // Fit returns true only when the panel grows. A request of 120 gives 128, 8 more than asked.
  EXPECT_TRUE(w.Fit(0, 120));
  EXPECT_EQ(w.Width(0), 128);
  // Never shrinks while the mode stays.
  EXPECT_FALSE(w.Fit(0, 60));
  EXPECT_EQ(w.Width(0), 128);
  w.ViewModeChanged();
  EXPECT_EQ(w.Width(0), 50);
}

TEST(StatusPanels, ProgressIsSafe) {
  TStatusProgress p;
  // Step and End without Start do nothing.
  EXPECT_FALSE(p.Step(5));
  p.End(true);
  EXPECT_EQ(p.Position(), 0);
  struct Case {
    int64_t total;
    std::vector<int64_t> steps;
    int position;
  } cases[] = {
      {100, {10, 50}, 12},        {100, {50, 10}, 12},  // only forward
      {0, {10}, 0},               {-5, {10}, 0},        // no amount of work
      {100, {1000}, 24},          {int64_t(1) << 40, {int64_t(1) << 39}, 12},
      {3, {-7}, 0},
  };
  for (const Case& c : cases) {
    p.Start(c.total, "Saving");
    for (int64_t n : c.steps) p.Step(n);
    // The position runs from 0 to 24: 50 of 100 gives 12. Steps are amounts done so far and only
    // move forward, so 10 after 50 keeps 12. Over the total stops at 24, 2^39 of 2^40 still gives
    // 12, and a total of zero or less gives 0.
    EXPECT_EQ(p.Position(), c.position) << c.total;
  }
  auto saved = p.Save();
  p.Start(10, "Other");
  p.End(true);
  // End(true) leaves the position full at 24 and makes the progress inactive.
  EXPECT_EQ(p.Position(), 24);
  EXPECT_FALSE(p.Active());
  p.Restore(saved);
  EXPECT_TRUE(p.Active());
  // Restore brings back the saved active state and message over the later Start and End.
  EXPECT_EQ(p.Message(), "Saving");
}
