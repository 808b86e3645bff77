#pragma once
// The arithmetic of the document window: zoom kinds, the arrangement of pages
// on the scrollable canvas and how far to scroll to keep the caret in view.
// Pure functions of numbers, so tables of cases test them.
#include <cstdint>
#include <vector>

#include "painting/PaintSettings.h"  // kMinZoom, kMaxZoom: one zoom range for window and painter

enum TZoomKind : int32_t { zkPercent = 0, zkPageWidth = 1, zkTextWidth = 2, zkWholePage = 3, zkTwoPages = 4 };

struct TZoomInput {
  int32_t Kind = zkPercent;
  bool PrintLayout = true;
  bool DraftWrap = false;   // Draft_WrapToWnd
  int32_t Width = 0, Height = 0;  // client area, pixels
  int32_t PageWidth = 0, PageHeight = 0, TextWidth = 0;  // default page at 100 %
  int32_t Dpi = 96;
  int32_t Stored = 100;     // the stored percentage
};
// The percentage for a zoom kind, limited to 10-500 (zero sizes keep the stored one).
int32_t ZoomForKind(const TZoomInput& in);
int32_t ClampZoom(int64_t zoom);

struct TArrangeInput {
  bool PrintLayout = true;
  bool DraftWrap = false;
  bool HideWhiteSpace = false;  // never in preview
  int32_t Kind = zkPercent;
  int32_t Width = 0, Height = 0;  // client area
  int32_t Dpi = 96;
  // Per page, scaled to the zoom: paper width, height for arrangement, left margin.
  struct TPageBox {
    int32_t Width = 0, Height = 0, LeftMargin = 0;
  };
  std::vector<TPageBox> Pages;
  // Placeholders of this size follow while pagination is unfinished, until the
  // canvas is at least PreviousHeight tall.
  bool Unfinished = false;
  TPageBox Placeholder;
  int64_t PreviousHeight = 0;
};

struct TArrangement {
  struct TPlace {
    int64_t X = 0, Y = 0;
  };
  std::vector<TPlace> Places;  // one per page (placeholders not included)
  int32_t PerRow = 1;
  int64_t CanvasWidth = 0, CanvasHeight = 0;
};
TArrangement ArrangePages(const TArrangeInput& in);

// Keeping the caret in view: the new scroll origin.
struct TCaretViewInput {
  int32_t Mode = 0;  // 0-6
  // The caret's line in canvas pixels.
  int64_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  int32_t LineHeight = 0;
  int64_t ScrollX = 0, ScrollY = 0;
  int32_t ClientWidth = 0, ClientHeight = 0;
  int64_t CanvasWidth = 0, CanvasHeight = 0;
  int32_t ScrollBarHeight = 17;
  bool TextWidthZoom = false;
  bool DiscreteScroll = false;  // DiscrVerScroll with an End/Home/arrow key
};
struct TScrollOrigin {
  int64_t X = 0, Y = 0;
  bool operator==(const TScrollOrigin&) const = default;
};
TScrollOrigin CaretInView(const TCaretViewInput& in);
// Keeps an origin inside the canvas.
TScrollOrigin ClampOrigin(TScrollOrigin o, int64_t canvasWidth, int64_t canvasHeight, int32_t clientWidth,
                          int32_t clientHeight);

// Side by side: the two windows' rectangles in a W x H document area.
struct TRect32 {
  int32_t X = 0, Y = 0, W = 0, H = 0;
  bool operator==(const TRect32&) const = default;
};
void SideBySideRects(int32_t areaWidth, int32_t areaHeight, bool sideBySide, TRect32& a, TRect32& b);
