// Ruler ticks, snapping, hit-testing and the changes drags make.
#include <gtest/gtest.h>

#include "layout/Ruler.h"
#include "model/Tabs.h"

TEST(Ruler, TicksThinOutAtLowZoom) {
  struct Case {
    int unit;
    double zoom;  // percent; 1440 twips = 96 pixels at 100 %
    int64_t major;
    int subdivisions;
  } cases[] = {
      {1, 100, 100, 8},  // an inch: 96 px, 12 px per eighth
      {1, 40, 100, 4},   // 38.4 px: eighths would be 4.8 px
      {1, 20, 100, 2},   // 19.2 px
      {1, 5, 400, 2},    // the interval doubles until 16 px
      {0, 100, 100, 4},  // cm: 37.8 px
      {4, 100, 2000, 10},
      {2, 100, 3600, 6},
      {3, 100, 600, 6},
  };
  for (const Case& c : cases) {
    TRulerTicks t = RulerTicks(c.unit, 96.0 / 1440 * c.zoom / 100);
    EXPECT_EQ(t.MajorHundredths, c.major) << c.unit << " " << c.zoom;
    EXPECT_EQ(t.Subdivisions, c.subdivisions) << c.unit << " " << c.zoom;
  }
  // A degenerate scale still ends.
  EXPECT_GT(RulerTicks(1, 0).MajorHundredths, 0);
  EXPECT_GT(RulerTicks(1, 1e-12).MajorHundredths, 0);
}

TEST(Ruler, SnapToHalfMinorTicks) {
  int32_t start = 700;
  struct Case {
    int32_t value;
    int unit;
    bool free;
    const int32_t* start;
    int32_t result;
  } cases[] = {
      {100, 1, false, nullptr, 90},    // sixteenths of an inch: 90 twips
      {130, 1, false, nullptr, 90},
      {140, 1, false, nullptr, 180},
      {1234, 1, true, nullptr, 1234},  // Alt: no rounding
      {705, 1, false, &start, 700},    // the start value is nearer
      {580, 0, false, nullptr, 567},   // eighths of a cm: 70.87 twips
  };
  for (const Case& c : cases) EXPECT_EQ(RulerSnap(c.value, c.unit, c.free, c.start), c.result) << c.value;
}

TEST(Ruler, HitTestAndHints) {
  TRulerState s;
  s.Page.PaperWidth = 12240, s.Page.LeftMargin = 1800, s.Page.RightMargin = 1800;
  s.LeftIndent = 720, s.FirstIndent = -360, s.RightIndent = 0;
  s.Tabs = {MakeTab(2880, tabCenter)};
  struct Case {
    int32_t x;
    int y, hit;
    const char* hint;
  } cases[] = {
      {900, 12, rhLeftMarginArea, "Page left margin (1.25\")"},
      {1800, 2, rhLeftMargin, "Change page left margin"},
      {2160, 2, rhFirstIndent, "First line outdent (0.25\")"},
      {2520, 14, rhLeftIndent, "Left indent (0.5\")"},
      {2520, 22, rhBothIndents, "Left indent (0.5\")"},
      {4680, 12, rhTab, "Tab position (2\")"},
      {6000, 12, rhBody, "Add new tab position: 2.92\""},
      {10440, 20, rhRightIndent, "Right indent (0\")"},
      {11000, 12, rhRightMarginArea, "Page right margin (1.25\")"},
  };
  for (const Case& c : cases) {
    TRulerHitResult h = RulerHitTest(s, c.x, c.y, 24, 60);
    EXPECT_EQ(h.Hit, c.hit) << c.x;
    EXPECT_EQ(RulerHint(s, h, 1, c.x), c.hint) << c.x;
  }
  // Mixed left indents: no marker to hit.
  s.LeftIndent = kUndefined;
  EXPECT_EQ(RulerHitTest(s, 2520, 14, 24, 60).Hit, rhBody);
}

TEST(Ruler, DragsKeepRoomForText) {
  TRulerState s;
  s.Page.PaperWidth = 12240, s.Page.LeftMargin = 1800, s.Page.RightMargin = 1800;
  s.LeftIndent = 0, s.FirstIndent = 0, s.RightIndent = 0;
  // A left margin dragged past the right one keeps 180 twips of line.
  TPageBlock p = DraggedMargins(s.Page, rhLeftMargin, 12000);
  EXPECT_EQ(p.LeftMargin, 12240 - 1800 - kMinRulerExtent);
  EXPECT_EQ(p.TextWidth, kMinRulerExtent);
  p = DraggedMargins(s.Page, rhRightMargin, 9000);
  EXPECT_EQ(p.RightMargin, 3240);
  // Left indent moves, the first line stays.
  TParFormat f = DraggedIndents(s, rhLeftIndent, 2520);
  EXPECT_EQ(f.LeftIndent, 720);
  EXPECT_EQ(f.FirstIndent, -720);
  EXPECT_EQ(f.RightIndent, kUndefined);
  f = DraggedIndents(s, rhBothIndents, 2520);
  EXPECT_EQ(f.LeftIndent, 720);
  EXPECT_EQ(f.FirstIndent, kUndefined);
  // The right indent cannot pass the left one.
  f = DraggedIndents(s, rhRightIndent, 1000);
  EXPECT_EQ(f.RightIndent, 8640 - kMinRulerExtent);
  f = DraggedIndents(s, rhRightIndent, 20000);
  EXPECT_EQ(f.RightIndent, 0);
}
