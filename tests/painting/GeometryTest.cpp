// Underline geometry and tab leaders: the tables painting draws from.
#include <gtest/gtest.h>

#include "model/Formats.h"
#include "model/Tabs.h"
#include "painting/Leaders.h"
#include "painting/PaintSettings.h"
#include "painting/Underlines.h"

TEST(UnderlineGeometry, StylesAtAscents) {
  // Each row gives the inputs (style, ascent A, bold) followed by the expected bar count, offset,
  // gap and thickness.
  struct Case {
    int32_t Style, A;
    bool Bold;
    int32_t Bars, Offset, Gap, Thickness;
  } cases[] = {
      {ulSingle, 100, false, 1, 12, 0, 7},
      {ulSingle, 100, true, 1, 12, 0, 11},
      {ulSingle, 5, false, 1, 1, 0, 1},          // minimums on tiny text
      {ulDouble, 100, false, 2, 6, 15, 3},
      {ulDouble, 100, true, 2, 6, 16, 5},
      {ulDouble, 4, false, 2, 1, 2, 1},
      {ulThick, 100, false, 1, 7, 0, 12},
      {ulThick, 10, false, 1, 1, 0, 2},
      {ulDotted, 100, true, 1, 12, 0, 9},
      {ulDashedHeavy, 100, false, 1, 8, 0, 11},
      {ulDashedHeavy, 100, true, 1, 8, 0, 13},
      {ulDashedHeavy, 3, false, 1, 1, 0, 2},
      {ulWave, 100, false, 1, 12, 0, 3},
      {ulWavyHeavy, 100, true, 1, 12, 0, 6},
      {ulWavyDouble, 100, false, 2, 10, 10, 3},
      {ulWavyDouble, 10, false, 2, 1, 2, 1},
      {ulSingle, 0, false, 1, 1, 0, 1},          // no ascent at all
      {ulSingle, -40, false, 1, 1, 0, 1},
  };
  for (const Case& c : cases) {
    // In the rows above, bold makes thickness larger at the same ascent, for example single 7 to
    // 11 and double 3 to 5, and small or non-positive ascents still give at least 1.
    TUnderlineGeometry g = UnderlineGeometry(c.Style, c.A, c.Bold);
    SCOPED_TRACE(testing::Message() << "style " << c.Style << " a " << c.A << " bold " << c.Bold);
    EXPECT_EQ(g.Bars, c.Bars);
    EXPECT_EQ(g.Offset, c.Offset);
    // The gap only has a meaning between two bars, so one-bar rows leave it unchecked.
    if (c.Bars == 2) {
      EXPECT_EQ(g.Gap, c.Gap);
    }
    EXPECT_EQ(g.Thickness, c.Thickness);
  }
}

TEST(UnderlineGeometry, PatternElementsAndWaves) {
  // Dot, Dash and Space are the pattern element lengths. At ascent 100 a dotted line has dots of
  // 4, and a dot-dash line has dots of 12, dashes of 60 and spaces of 15.
  TUnderlineGeometry dot = UnderlineGeometry(ulDotted, 100, false);
  EXPECT_EQ(dot.Dot, 4);
  TUnderlineGeometry dotDash = UnderlineGeometry(ulDotDash, 100, false);
  EXPECT_EQ(dotDash.Dot, 12);
  EXPECT_EQ(dotDash.Dash, 60);
  EXPECT_EQ(dotDash.Space, 15);
  TUnderlineGeometry small = UnderlineGeometry(ulDash, 10, false);
  EXPECT_EQ(small.Dash, 7);
  EXPECT_EQ(small.Space, 2);
  TUnderlineGeometry longDash = UnderlineGeometry(ulLongDash, 10, false);
  EXPECT_EQ(longDash.Dash, 18);
  EXPECT_EQ(longDash.Space, 5);
  TUnderlineGeometry wave = UnderlineGeometry(ulWave, 50, false);
  EXPECT_EQ(wave.Wavelength, 10);  // 9, made even
  EXPECT_EQ(wave.Amplitude, 3);
  // At ascent 5 the wavelength is still even, 4.
  EXPECT_EQ(UnderlineGeometry(ulWave, 5, false).Wavelength, 4);
  EXPECT_EQ(UnderlineGeometry(ulWavyDouble, 100, false).Wavelength, 20);
  // An effect moves the bars down.
  EXPECT_EQ(UnderlineGeometry(ulSingle, 100, false, 4).Offset, 16);
}

TEST(UnderlineGeometry, PatternsContinueAcrossStretches) {
  TUnderlineGeometry g = UnderlineGeometry(ulDotted, 50, false);  // dots of 2, gaps of 2
  std::vector<std::pair<int32_t, int32_t>> a, b, whole;
  // The whole stretch 0..10 is drawn once, and then again as the two halves 0..5 and 5..10.
  PatternSegments(g, 0, 0, 10, whole);
  PatternSegments(g, 0, 0, 5, a);
  PatternSegments(g, 0, 5, 10, b);
  // Each vector sets pixel x to 1 when any half-open segment [x1, x2) covers it, so the comparison
  // does not depend on where the segments are split.
  std::vector<int32_t> on(10, 0), split(10, 0);
  for (auto [x1, x2] : whole)
    for (int32_t x = x1; x < x2; ++x) on[size_t(x)] = 1;
  for (const auto* v : {&a, &b})
    for (auto [x1, x2] : *v)
      for (int32_t x = x1; x < x2; ++x) split[size_t(x)] = 1;
  // The second half continues the phase of the first instead of starting a new dot at 5.
  EXPECT_EQ(on, split);
  EXPECT_EQ(on, (std::vector<int32_t>{1, 1, 0, 0, 1, 1, 0, 0, 1, 1}));
  // Anchored to the page: a page origin at 1 shifts the dots by one.
  PatternSegments(g, 1, 0, 4, a);
  EXPECT_EQ(a, (std::vector<std::pair<int32_t, int32_t>>{{1, 3}}));
  PatternSegments(g, -1, 0, 4, a);
  // With origin -1 the dots cover -1..1 and 3..5, and clipping to the stretch 0..4 leaves {0,1}
  // and {3,4}.
  EXPECT_EQ(a, (std::vector<std::pair<int32_t, int32_t>>{{0, 1}, {3, 4}}));
  // Solid styles are one stretch; an empty stretch has none.
  PatternSegments(UnderlineGeometry(ulSingle, 50, false), 0, 3, 9, a);
  EXPECT_EQ(a, (std::vector<std::pair<int32_t, int32_t>>{{3, 9}}));
  // When the start, 9, lies past the end, 3, the stretch counts as empty.
  PatternSegments(g, 0, 9, 3, a);
  EXPECT_TRUE(a.empty());
}

TEST(Leaders, RowsByTabKind) {
  struct Case {
    // Each row gives the leader kind, the tab kind, the tab's start X, its width, and the width of
    // one leader character, followed by the expected byte, count, start and clip flag.
    int32_t Leader, Kind, X, Width, CharWidth;
    uint8_t Byte;
    int32_t Count, Start;
    bool Clip;
  } cases[] = {
      {leaderDots, tabLeft, 100, 35, 4, '.', 8, 100, false},
      {leaderDots, tabRight, 100, 35, 4, '.', 8, 103, false},    // ends at the tab's end
      {leaderDots, tabDecimal, 100, 35, 4, '.', 8, 103, false},
      {leaderDots, tabCenter, 100, 35, 4, '.', 8, 101, false},   // half the remainder
      {leaderHyphens, tabLeft, 0, 20, 5, '-', 4, 0, false},
      {leaderUnderline, tabLeft, 0, 50, 10, '_', 6, 0, true},    // a fifth more, clipped
      {leaderUnderline, tabLeft, 0, 5, 10, '_', 1, 0, true},     // at least one
      {4, tabLeft, 0, 10, 5, 240, 2, 0, false},
      {5, tabLeft, 0, 10, 5, 243, 2, 0, false},
      {6, tabLeft, 0, 10, 5, '^', 2, 0, false},
      {leaderDots, tabLeft, 0, 10, 0, '.', 0, 0, false},         // a character without width
      {leaderDots, tabLeft, 0, 0, 4, '.', 0, 0, false},          // a tab without width
      {leaderDots, tabLeft, 0, -8, 4, '.', 0, 0, false},
      {leaderNone, tabLeft, 0, 40, 4, 0, 0, 0, false},
      {9, tabLeft, 0, 40, 4, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "leader " << c.Leader << " kind " << c.Kind << " width " << c.Width);
    TLeaderRow r = LeaderRow(c.Leader, c.Kind, c.X, c.Width, c.CharWidth);
    EXPECT_EQ(r.Byte, c.Byte);
    EXPECT_EQ(r.Count, c.Count);
    // Start and clip are compared only when at least one character is drawn.
    if (c.Count > 0) {
      EXPECT_EQ(r.Start, c.Start);
      EXPECT_EQ(r.Clip, c.Clip);
      // Clipped rows may run past the tab, so the end bound is checked only when there is no
      // clipping.
      if (!c.Clip) {
        EXPECT_LE(r.Start + r.Count * r.Step, c.X + c.Width);  // never past the tab
      }
    }
  }
}

TEST(Zoom, ClampsToTenAndFiveHundred) {
  // Zero and negative zooms are raised to 10. The last call passes 1 << 40 as a 64-bit value and
  // it still clamps to 500.
  EXPECT_EQ(ClampedZoom(0), 10);
  EXPECT_EQ(ClampedZoom(-5), 10);
  EXPECT_EQ(ClampedZoom(10), 10);
  EXPECT_EQ(ClampedZoom(100), 100);
  EXPECT_EQ(ClampedZoom(500), 500);
  EXPECT_EQ(ClampedZoom(int64_t(1) << 40), 500);
}
