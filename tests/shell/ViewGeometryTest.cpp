#include <gtest/gtest.h>

#include "shell/ViewGeometry.h"

TEST(ViewGeometry, ZoomKinds) {
  // A letter page at 96 dpi: 816 x 1056, text width 624.
  struct {
    int32_t kind;
    bool print;
    bool wrap;
    int32_t w, h, stored, expected;
  } cases[] = {
      {zkPercent, true, false, 1000, 700, 130, 130},
      {zkPageWidth, true, false, 836, 700, 100, 100},    // (836-20)*100/816
      {zkPageWidth, true, false, 1652, 700, 100, 200},
      {zkTextWidth, true, false, 664, 700, 100, 100},    // (664-40)*100/624
      {zkWholePage, true, false, 2000, 1076, 100, 100},  // lowered to (1076-20)*100/1056
      {zkWholePage, true, false, 500, 2000, 100, 58},    // (500-20)*100/816
      {zkTwoPages, true, false, 1665, 2000, 100, 100},   // (1665-33)*100/1632
      {zkTwoPages, true, false, 3000, 548, 100, 50},
      {zkPageWidth, false, false, 836, 700, 77, 77},     // draft keeps the stored value
      {zkTextWidth, false, false, 681, 700, 77, 100},    // (681-57)*100/624
      {zkTextWidth, false, true, 681, 700, 77, 77},
      {zkPageWidth, true, false, 30, 700, 100, 10},      // never below 10
      {zkPageWidth, true, false, 9000, 700, 100, 500},   // nor above 500
      {zkPercent, true, false, 1000, 700, 900, 500},
  };
  for (const auto& c : cases) {
    TZoomInput in;
    in.Kind = c.kind, in.PrintLayout = c.print, in.DraftWrap = c.wrap;
    in.Width = c.w, in.Height = c.h;
    in.PageWidth = 816, in.PageHeight = 1056, in.TextWidth = 624;
    in.Stored = c.stored;
    EXPECT_EQ(ZoomForKind(in), c.expected) << c.kind << " " << c.w << "x" << c.h;
  }
  // Zero sizes keep the stored value instead of dividing by zero.
  TZoomInput zero;
  zero.Kind = zkWholePage;
  zero.Width = 800, zero.Height = 600, zero.Stored = 120;
  EXPECT_EQ(ZoomForKind(zero), 120);
}

TEST(ViewGeometry, PageArrangement) {
  auto pages = [](int n) {
    std::vector<TArrangeInput::TPageBox> v(size_t(n), TArrangeInput::TPageBox{400, 500, 50});
    return v;
  };
  struct {
    int32_t kind;
    bool print;
    int32_t w, h, n;
    int32_t perRow;
    std::vector<std::pair<int64_t, int64_t>> places;
    int64_t canvasW, canvasH;
  } cases[] = {
      // Two pages per row, centred, 10 pixels apart.
      {zkTwoPages, true, 1000, 600, 3, 2, {{95, 10}, {505, 10}, {95, 520}}, 1000, 1030},
      // Fixed zoom: as many as fit.
      {zkPercent, true, 1300, 600, 4, 3, {{40, 10}, {450, 10}, {860, 10}, {40, 520}}, 1300, 1030},
      // Narrow window: one page, the canvas as wide as the page.
      {zkPercent, true, 300, 2000, 2, 1, {{10, 10}, {10, 520}}, 420, 2000},
      // Draft: the text starts 28 pixels from the left, pages follow directly.
      {zkPercent, false, 800, 600, 2, 1, {{-22, 10}, {-22, 510}}, 800, 1020},
  };
  for (const auto& c : cases) {
    TArrangeInput in;
    in.Kind = c.kind, in.PrintLayout = c.print, in.Width = c.w, in.Height = c.h;
    in.Pages = pages(c.n);
    TArrangement a = ArrangePages(in);
    EXPECT_EQ(a.PerRow, c.perRow) << c.kind;
    ASSERT_EQ(a.Places.size(), c.places.size());
    for (size_t i = 0; i < c.places.size(); ++i) {
      EXPECT_EQ(a.Places[i].X, c.places[i].first) << c.kind << " page " << i;
      EXPECT_EQ(a.Places[i].Y, c.places[i].second) << c.kind << " page " << i;
    }
    EXPECT_EQ(a.CanvasWidth, c.canvasW);
    EXPECT_EQ(a.CanvasHeight, c.canvasH);
  }
  // While pagination is unfinished the canvas never gets shorter.
  TArrangeInput in;
  in.Width = 500, in.Height = 600, in.Pages = pages(2);
  in.Unfinished = true, in.Placeholder = {400, 500, 50}, in.PreviousHeight = 5000;
  EXPECT_GE(ArrangePages(in).CanvasHeight, 5000);
}

TEST(ViewGeometry, CaretInView) {
  // A window of 500 x 400 on a canvas of 1000 x 10000; the caret's line is 20 high.
  struct {
    int32_t mode;
    int64_t left, top, sx, sy;
    int64_t ex, ey;
  } cases[] = {
      {0, 100, 100, 0, 0, 0, 0},        // visible: nothing moves
      {0, 100, 1000, 0, 0, 0, 641},     // below: just enough (line + bar height + 4)
      {0, 100, 50, 0, 200, 0, 50},      // above: to the top
      {1, 100, 100, 0, 0, 0, 0},        // mode 1 never scrolls up
      {1, 100, 1000, 0, 0, 0, 841},     // bottom (line + bar + 4) at half the height
      {2, 100, 1000, 0, 0, 0, 1000},    // 5 % but at least the target's height
      {3, 700, 100, 0, 0, 302, 0},      // right: 20 % more
      {3, 50, 100, 300, 0, 0, 0},       // left: 20 % further, kept inside
      {6, 100, 9990, 0, 0, 0, 9600},    // kept inside the canvas
  };
  for (const auto& c : cases) {
    TCaretViewInput in;
    in.Mode = c.mode;
    in.Left = c.left, in.Right = c.left + 2, in.Top = c.top, in.Bottom = c.top + 20;
    in.LineHeight = 20;
    in.ScrollX = c.sx, in.ScrollY = c.sy;
    in.ClientWidth = 500, in.ClientHeight = 400;
    in.CanvasWidth = 1000, in.CanvasHeight = 10000;
    in.ScrollBarHeight = 17;
    TScrollOrigin o = CaretInView(in);
    EXPECT_EQ(o.X, c.ex) << "mode " << c.mode << " at " << c.left << "," << c.top;
    EXPECT_EQ(o.Y, c.ey) << "mode " << c.mode << " at " << c.left << "," << c.top;
  }
}

TEST(ViewGeometry, SideBySide) {
  TRect32 a, b;
  SideBySideRects(1004, 604, true, a, b);
  EXPECT_EQ(a, (TRect32{0, 0, 500, 600}));
  EXPECT_EQ(b, (TRect32{500, 0, 500, 600}));
  SideBySideRects(1004, 604, false, a, b);
  EXPECT_EQ(a, (TRect32{0, 0, 1000, 300}));
  EXPECT_EQ(b, (TRect32{0, 300, 1000, 300}));
}
