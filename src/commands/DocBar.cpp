/*
 * Computes the document bar's geometry without any window. LayoutDocBar picks the horizontal or
 * vertical layout by alignment and fills one rectangle per document, adding scroll arrows when the
 * buttons do not fit. The scrolling and drop-slot helpers work from the resulting TDocBarLayout,
 * so they must be given the layout computed for the same count and alignment. Caption fitting
 * takes a measure supplied by the caller, so it needs no font.
 */
#include "commands/DocBar.h"

#include <algorithm>
#include <cmath>

bool Horizontal(int align) { return align != daLeft && align != daRight; }
int DocBarInset(int align) { return align == daBottom ? 3 : 5; }

namespace {
// Clamps first so that a full page of visible buttons fits. Then, if KeepActive holds and Active
// is valid, it scrolls the least distance that shows Active: with 10 buttons, 4 visible, first 2
// and active 8, first becomes 5.
void KeepActiveVisible(const TDocBarInput& in, int visible, int& first) {
  first = std::clamp(first, 0, std::max(0, in.Count - visible));
  if (!in.KeepActive || in.Active < 0 || in.Active >= in.Count) return;
  if (in.Active < first) first = in.Active;
  else if (in.Active >= first + visible) first = in.Active - visible + 1;
}

void LayoutHorizontal(const TDocBarInput& in, TDocBarLayout& out) {
  // Rows are clamped to 1..5, and the width is treated as at least 185 pixels.
  const int R = std::clamp(in.Rows, 1, 5), H = std::max(1, in.ButtonHeight), n = in.Count, a = out.Inset;
  const int W = std::max(185, in.Width);
  out.BarHeight = R * H + a + 3;
  if (n <= 0) return;
  // S is the count rounded up to whole rows, at least one slot per row: 7 buttons on 2 rows give
  // 8, that is 4 columns.
  const int S = std::max(R, (n + R - 1) / R * R);
  int c = 1, w = 0, first = 0, v = n;
  // No arrows are needed while each of the S / R columns would get more than 80 pixels of the
  // width less its 6 pixels of margin. The products are taken in 64 bits.
  if (int64_t(S) * 80 < int64_t(R) * (W - 6)) {
    // Buttons are at most 160 wide. When they take more than one row, or do not all fit in one, w
    // is recomputed from the column count c so the row fills the width.
    w = std::min(160, (W - 6) / (S / R));
    c = std::max(1, std::min(n, (W - 6) / std::max(1, w)));
    if (c < n) w = (W - 6) / c;
  } else {
    out.Arrows = true;
    // With arrows, 34 pixels go to the arrows and margins. Columns are 80 wide when the unscrolled
    // buttons would need less than three bar widths, else 60.
    c = (int64_t(S / R) * 80 + 6) / W < 3 ? (W - 34) / 80 : (W - 34) / 60;
    c = std::max(1, c);
    v = std::min(n, R * c);
    // c is recomputed from the visible count, so the visible buttons are spread over the rows.
    c = std::max(1, v / R);
    w = (W - 34) / c;
    first = in.First;
    KeepActiveVisible(in, v, first);
    out.Prev = {3, a, 14, R * H};
    out.Next = {W - 17, a, 14, R * H};
    out.PrevEnabled = first > 0;
    out.NextEnabled = first + v < n;
  }
  out.First = first, out.Slots = c, out.Visible = v, out.ButtonWidth = w;
  // RowOffset shifts the buttons down by the number of wholly empty rows: 3 rows of 4 slots
  // holding 5 buttons give (12 - 5) / 4 = 1.
  out.RowOffset = std::max(0, R * c - n) / c;
  for (int i = first; i < first + v && i < n; ++i)
    out.Buttons[size_t(i)] = {(out.Arrows ? 14 : 0) + ((i - first) % c) * w + 3,
                              ((i - first) / c + out.RowOffset) * H + a, w, H};
}

void LayoutVertical(const TDocBarInput& in, TDocBarLayout& out) {
  const int H = std::max(1, in.ButtonHeight), n = in.Count, a = out.Inset, W = in.Width, Ht = in.Height;
  int first = 0, v = n, upHeight = 0;
  if (int64_t(n) * H + a + 3 < Ht) {
    out.Slots = std::max(1, (Ht - a - 3) / H);
  } else {
    out.Arrows = true;
    v = std::max(1, (Ht - a - 31) / H);
    v = std::min(v, n);
    out.Slots = v;
    first = in.First;
    KeepActiveVisible(in, v, first);
    // Half the pixels left over below whole rows go to the up arrow on top of its 14. The double
    // modulo keeps that remainder non-negative when the bar is shorter than the arrows.
    upHeight = ((Ht - a - 31) % H + H) % H / 2 + 14;
    out.Prev = {3, a, W - 6, upHeight};
    const int downTop = upHeight + v * H + 3;
    // The down arrow takes what remains down to 3 pixels from the bottom, never a negative height.
    out.Next = {3, downTop, W - 6, std::max(0, Ht - 3 - downTop)};
    out.PrevEnabled = first > 0;
    out.NextEnabled = first + v < n;
  }
  out.First = first, out.Visible = v, out.ButtonWidth = W - 6;
  for (int i = first; i < first + v && i < n; ++i)
    out.Buttons[size_t(i)] = {3, (out.Arrows ? upHeight : 0) + (i - first) * H + 3, W - 6, H};
}
}  // namespace

TDocBarLayout LayoutDocBar(const TDocBarInput& in) {
  TDocBarLayout out;
  out.Inset = DocBarInset(in.Align);
  // Buttons always has one entry per document. Those not laid out (scrolled away, or all of them
  // for an empty side bar) stay empty rectangles.
  out.Buttons.assign(size_t(std::max(0, in.Count)), TBarRect{});
  if (Horizontal(in.Align)) LayoutHorizontal(in, out);
  else if (in.Count > 0) LayoutVertical(in, out);
  return out;
}

int ScrollDocBar(const TDocBarLayout& layout, int count, int direction) {
  const int visible = std::max(1, layout.Visible);
  // A click moves by one less than a page, so one button stays in view: 5 visible from first 0
  // moves to 4, clamped so that the last page stays full.
  const int step = std::max(1, visible - 1);
  return std::clamp(layout.First + (direction < 0 ? -step : step), 0, std::max(0, count - visible));
}

std::string FitDocBarCaption(const std::string& name, int width,
                             const std::function<int(const std::string&)>& measure) {
  // A whole name needs 35 pixels to spare. Once cut, the text must fit within width minus 45
  // before "..." is appended.
  if (measure(name) <= width - 35) return name;
  std::string text = name;
  // Whole UTF-8 characters come off the end; the loop ends with the text.
  while (!text.empty() && measure(text) > width - 45) {
    text.pop_back();
    while (!text.empty() && (uint8_t(text.back()) & 0xC0) == 0x80) text.pop_back();
    if (!text.empty() && uint8_t(text.back()) >= 0xC0) text.pop_back();
  }
  return text + "...";
}

int DocBarRowsForDrag(int distance, int buttonHeight) {
  // Six pixels of the distance are taken off and the rest is rounded to whole button heights,
  // clamped to 1..5: 50 pixels with 22-pixel buttons give round(2.0) = 2.
  const double rows = double(distance - 6) / std::max(1, buttonHeight);
  return std::clamp(int(std::lround(rows)), 1, 5);
}

int DocBarDropSlot(const TDocBarLayout& layout, int align, int x, int y, int buttonHeight) {
  const int n = int(layout.Buttons.size());
  if (n == 0) return 0;
  // Only visible buttons are tested, and last is the index of the last visible one.
  const int first = layout.First, last = std::min(n, first + std::max(1, layout.Visible)) - 1;
  if (!Horizontal(align)) {
    for (int i = first; i <= last; ++i) {
      const TBarRect& r = layout.Buttons[size_t(i)];
      // On a side bar, the slot is the first visible button whose vertical middle lies below the
      // pointer, else the slot after the last visible button.
      if (r.Y + r.H / 2 > y) return i;
    }
    return last + 1;
  }
  // The row under the pointer, then the first button of it whose middle lies beyond the pointer.
  const int H = std::max(1, buttonHeight);
  int row = (y - layout.Inset) / H;
  int firstRow = INT32_MAX, lastRow = -1;
  for (int i = first; i <= last; ++i) {
    const int r = (layout.Buttons[size_t(i)].Y - layout.Inset) / H;
    firstRow = std::min(firstRow, r), lastRow = std::max(lastRow, r);
  }
  // A pointer above or below the buttons counts for the nearest used row.
  row = std::clamp(row, firstRow, lastRow);
  int after = -1;
  for (int i = first; i <= last; ++i) {
    const TBarRect& b = layout.Buttons[size_t(i)];
    if ((b.Y - layout.Inset) / H != row) continue;
    if (b.X + b.W / 2 > x) return i;
    after = i + 1;
  }
  // When the pointer lies right of every middle in its row, the drop goes after that row's last
  // button.
  return after < 0 ? last + 1 : after;
}

bool DocBarMoves(int from, int slot, int* newIndex) {
  // Dropping just before or just after itself keeps the order. A later slot counts one less
  // because the button leaves its place: from 1 to slot 4 gives index 3.
  if (slot == from || slot == from + 1) return false;
  *newIndex = slot > from ? slot - 1 : slot;
  return true;
}

bool FarOutsideDocBar(int x, int y, int width, int height) {
  return x < -10 || y < -10 || x >= width + 10 || y >= height + 10;
}
