/*
 * Computes the document window's layout numbers: the zoom for each fit-to-window kind, where each
 * page lands on the scrollable canvas, and how far to scroll so the caret line is visible. Sizes
 * arrive as pixels and products are taken in 64-bit integers. ZoomForKind ends in ClampZoom and
 * CaretInView in ClampOrigin, so results stay within the zoom range and the canvas.
 */
#include "shell/ViewGeometry.h"

#include <algorithm>

int32_t ClampZoom(int64_t zoom) { return int32_t(std::clamp<int64_t>(zoom, kMinZoom, kMaxZoom)); }

// Fitting keeps margins of 20 px for the page, 40 for text and 33 for two pages. Example: width
// 1000, page 816 wide at 100 %: 98000/816 = 120. Whole page then lowers that to fit height minus
// 20: with height 600 and page height 1056, 120 % needs 1267 px, so 58000/1056 = 54. A zero size,
// or zkPercent, keeps the stored value.
int32_t ZoomForKind(const TZoomInput& in) {
  int64_t W = in.Width, H = in.Height, PW = in.PageWidth, PH = in.PageHeight, TW = in.TextWidth;
  int64_t z = in.Stored;
  auto lowerForHeight = [&](int64_t zoom) {
    if (PH > 0 && PH * zoom / 100 > H - 20) zoom = (H - 20) * 100 / PH;
    return zoom;
  };
  if (in.PrintLayout) {
    switch (in.Kind) {
      case zkPageWidth:
        if (PW > 0) z = (W - 20) * 100 / PW;
        break;
      case zkTextWidth:
        if (TW > 0) z = (W - 40) * 100 / TW;
        break;
      case zkWholePage:
        if (PW > 0) z = lowerForHeight((W - 20) * 100 / PW);
        break;
      case zkTwoPages:
        if (PW > 0) z = lowerForHeight((W - 33) * 100 / (2 * PW));
        break;
      default: break;
    }
  } else if (in.Kind == zkTextWidth && !in.DraftWrap && TW > 0) {
    z = (W - 57 * int64_t(in.Dpi) / 96) * 100 / TW;
  }
  return ClampZoom(z);
}

// Pages go into rows of cells as wide as the widest page plus 10 px, centered on the canvas; each
// row advances by its tallest page.
TArrangement ArrangePages(const TArrangeInput& in) {
  TArrangement out;
  const bool draft = !in.PrintLayout;
  const bool hide = in.HideWhiteSpace && in.PrintLayout;
  int64_t W = in.Width, H = in.Height;
  int64_t PW = 0;
  for (const auto& p : in.Pages) PW = std::max<int64_t>(PW, p.Width);
  if (in.Pages.empty()) PW = in.Placeholder.Width;
  int32_t perRow;
  // Free zoom in print layout fits as many cells as the width allows, at least one: width 1000
  // with pages 300 wide gives 990/310 = 3 per row.
  if (draft || (in.Kind >= zkPageWidth && in.Kind <= zkWholePage))
    perRow = 1;
  else if (in.Kind == zkTwoPages)
    perRow = 2;
  else
    perRow = int32_t(std::max<int64_t>(1, (W - 10) / std::max<int64_t>(1, PW + 10)));
  out.PerRow = perRow;
  // When draft wraps to the window the canvas never scrolls sideways; otherwise it widens to hold
  // a full row plus margins.
  out.CanvasWidth = draft && in.DraftWrap ? W : std::max<int64_t>(W, (PW + 10) * perRow + 10);
  // Rows are separated by nothing in draft, 2 px with white space hidden and 10 px otherwise; the
  // top margin is 5 or 10 px likewise.
  const int64_t gap = draft ? 0 : hide ? 2 : 10;
  int64_t y = hide ? 5 : 10;
  if (draft) y = 10;
  int64_t rowHeight = 0;
  auto place = [&](const TArrangeInput::TPageBox& p, size_t index, bool real) {
    size_t col = index % size_t(perRow);
    if (col == 0 && index > 0) {
      y += rowHeight + gap;
      rowHeight = 0;
    }
    int64_t x;
    // Draft pages start 28 px (at 96 dpi) left of their margin, so text begins at the same x
    // whatever the margin.
    if (draft) {
      x = 28 * int64_t(in.Dpi) / 96 - p.LeftMargin;
    } else if (perRow == 1 && p.Width < PW) {
      x = (out.CanvasWidth - perRow * (PW + 10) + 10) / 2 + (PW - p.Width) / 2;
    } else {
      x = (out.CanvasWidth - perRow * (PW + 10) + 10) / 2 + int64_t(col) * (PW + 10);
    }
    if (real) out.Places.push_back({x, y});
    rowHeight = std::max<int64_t>(rowHeight, p.Height);
  };
  size_t i = 0;
  for (; i < in.Pages.size(); ++i) place(in.Pages[i], i, true);
  auto bottom = [&] { return y + rowHeight + (hide ? 5 : 10); };
  // Placeholders, not recorded in Places, keep the canvas at least as tall as before while
  // pagination runs, so the scroll range does not shrink; the count bound ends the loop
  // regardless.
  if (in.Unfinished && in.Placeholder.Height > 0)
    while (bottom() < in.PreviousHeight && i < 100000) place(in.Placeholder, i++, false);
  // With no pages and pagination finished only the client height remains; the canvas is never
  // shorter than the window.
  out.CanvasHeight = std::max<int64_t>(in.Pages.empty() && !in.Unfinished ? 0 : bottom(), H);
  return out;
}

TScrollOrigin ClampOrigin(TScrollOrigin o, int64_t cw, int64_t ch, int32_t w, int32_t h) {
  // The max with 0 pins a canvas smaller than the client to origin 0.
  o.X = std::clamp<int64_t>(o.X, 0, std::max<int64_t>(0, cw - w));
  o.Y = std::clamp<int64_t>(o.Y, 0, std::max<int64_t>(0, ch - h));
  return o;
}

// Modes 4 to 6 enlarge the caret's box with context lines before the visibility test; the others
// extend its bottom by the scroll bar height plus 4 so the line is not covered by a horizontal
// scroll bar.
TScrollOrigin CaretInView(const TCaretViewInput& in) {
  int64_t left = in.Left, right = in.Right, top = in.Top, bottom = in.Bottom;
  const int64_t lh = std::max(1, in.LineHeight), ch = in.ClientHeight, cw = in.ClientWidth;
  switch (in.Mode) {
    case 4:
      top -= std::min<int64_t>(2 * lh, std::max<int64_t>(0, (ch - (bottom - top)) / 2));
      bottom += std::min<int64_t>(2 * lh, std::max<int64_t>(0, (ch - (bottom - top)) / 2));
      break;
    case 5: top -= std::min<int64_t>(6 * lh, std::max<int64_t>(0, ch - (bottom - top))); break;
    case 6: bottom += std::min<int64_t>(6 * lh, std::max<int64_t>(0, ch - (bottom - top))); break;
    default: bottom += in.ScrollBarHeight + 4; break;
  }
  TScrollOrigin o{in.ScrollX, in.ScrollY};
  const bool inside = left >= o.X && right <= o.X + cw && top >= o.Y && bottom <= o.Y + ch;
  // A visible box keeps the origin, except in modes 1 and 2, which always place the line at a set
  // height.
  if (inside && in.Mode != 1 && in.Mode != 2) return o;
  // Mode 3 scrolls a fifth of the width past the caret; on the left side only without text-width
  // zoom.
  const int64_t extra = in.Mode == 3 && !in.TextWidthZoom ? cw / 5 : 0;
  if (left < o.X)
    o.X = left - extra;
  else if (right > o.X + cw)
    o.X = right - left > cw ? left : right - cw + (in.Mode == 3 ? cw / 5 : 0);
  const int64_t before = o.Y;
  if (top < o.Y) {
    o.Y = top;
  } else if (in.Mode == 1 || in.Mode == 2) {
    int64_t below = in.Mode == 1 ? ch / 2 : std::max<int64_t>(ch / 20, bottom - top);
    int64_t want = bottom - below;
    if (want > o.Y) o.Y = want;
  } else if (bottom > o.Y + ch) {
    o.Y = bottom - top > ch ? top : bottom - ch;
  }
  // Discrete scrolling moves a further third of the free height in the direction already taken.
  if (in.DiscreteScroll && o.Y != before) {
    int64_t third = std::max<int64_t>(0, ch - (bottom - top)) / 3;
    o.Y += o.Y > before ? third : -third;
  }
  return ClampOrigin(o, in.CanvasWidth, in.CanvasHeight, in.ClientWidth, in.ClientHeight);
}

// Four pixels come off each side length before halving, and odd sizes lose a pixel: width 105
// gives 101, so two windows 50 wide at x 0 and 50.
void SideBySideRects(int32_t areaWidth, int32_t areaHeight, bool sideBySide, TRect32& a, TRect32& b) {
  int32_t W = std::max(0, areaWidth - 4), H = std::max(0, areaHeight - 4);
  if (sideBySide) {
    a = {0, 0, W / 2, H};
    b = {W / 2, 0, W / 2, H};
  } else {
    a = {0, 0, W, H / 2};
    b = {0, H / 2, W, H / 2};
  }
}
