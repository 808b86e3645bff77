/*
 * Computes where pages sit on a sheet. ChooseSheetGrid tries every grid listed for a
 * pages-per-sheet count in both orientations and keeps the largest scale. SheetCell splits the
 * turned sheet into equal cells, row by row. ExtraScaleFor finds the shrink that brings a content
 * box inside the printable box. BookletSides orders booklet pages onto sheet sides. The kGrids
 * table holds the allowed counts and grids outside booklets.
 */
#include "printing/SheetLayout.h"

#include <algorithm>

namespace {
struct TGridChoice {
  int32_t PagesPerSheet;
  int32_t Grids[3][2];  // columns x rows, {0, 0} ends the list
};
// Each entry lists its grids as columns x rows. Unused entries stay {0, 0} and end the scan.
constexpr TGridChoice kGrids[] = {
    {1, {{1, 1}}},
    {2, {{1, 2}, {2, 1}}},
    {4, {{2, 2}}},
    {6, {{2, 3}, {3, 2}}},
    {8, {{2, 4}, {4, 2}}},
    {16, {{2, 8}, {4, 4}, {8, 2}}},
};
}  // namespace

bool ValidPagesPerSheet(int32_t pagesPerSheet, bool booklet) {
  if (booklet) return pagesPerSheet == 2 || pagesPerSheet == 4 || pagesPerSheet == 8 || pagesPerSheet == 16;
  for (const auto& g : kGrids)
    if (g.PagesPerSheet == pagesPerSheet) return true;
  return false;
}

TSheetGrid ChooseSheetGrid(int32_t pagesPerSheet, int64_t pageW, int64_t pageH, int64_t sheetW, int64_t sheetH) {
  TSheetGrid best;
  best.Scale = -1;
  if (pageW <= 0 || pageH <= 0 || sheetW <= 0 || sheetH <= 0) return TSheetGrid{};
  for (const auto& g : kGrids) {
    if (g.PagesPerSheet != pagesPerSheet) continue;
    for (bool landscape : {false, true}) {
      const double w = double(landscape ? sheetH : sheetW), h = double(landscape ? sheetW : sheetH);
      for (const auto& cr : g.Grids) {
        if (cr[0] == 0) break;
        // The direction that fills first limits the scale. Take a 12240x15840 page at 2 per sheet
        // on 12240x15840 paper: upright 1x2 and 2x1 both give 0.5, turned 1x2 gives about 0.386,
        // and turned 2x1 gives min(0.647, 0.773) = 0.647, which wins.
        double scale = std::min(w / double(pageW) / cr[0], h / double(pageH) / cr[1]);
        // Strictly greater keeps the earlier candidate on ties, so upright beats turned when the
        // scales are equal.
        if (scale > best.Scale) best = TSheetGrid{cr[0], cr[1], landscape, scale};
      }
    }
  }
  if (best.Scale < 0) return TSheetGrid{};
  return best;
}

TBox SheetCell(const TSheetGrid& grid, int32_t slot, double sheetW, double sheetH) {
  const int32_t n = std::max(1, grid.Columns * grid.Rows);
  // The double modulo maps any slot into range. Slot -1 with 4 cells becomes 3.
  const int32_t s = ((slot % n) + n) % n;
  const int32_t column = s % grid.Columns, row = s / grid.Columns;
  const double cw = sheetW / grid.Columns, ch = sheetH / grid.Rows;
  return TBox{column * cw, row * ch, (column + 1) * cw, (row + 1) * ch};
}

double ExtraScaleFor(const TBox& cell, const TBox& content, const TBox& printable) {
  const double cx = (cell.Left + cell.Right) / 2, cy = (cell.Top + cell.Bottom) / 2;
  double e = 1;
  // A content edge at distance d from the centre lands at d * e; the
  // printable edge is at distance p from it.
  auto limit = [&](double d, double p) {
    // A content edge already inside (d <= p) sets no limit. A printable edge beyond the centre (p
    // < 0) gives 0, which the final clamp raises to 0.05.
    if (d > p && d > 0) e = std::min(e, std::max(0.0, p) / d);
  };
  limit(cx - content.Left, cx - printable.Left);
  limit(content.Right - cx, printable.Right - cx);
  limit(cy - content.Top, cy - printable.Top);
  limit(content.Bottom - cy, printable.Bottom - cy);
  return std::clamp(e, 0.05, 1.0);
}

std::vector<std::vector<int32_t>> BookletSides(int32_t count, int32_t bookletSize) {
  std::vector<std::vector<int32_t>> sides;
  if (count <= 0) return sides;
  // A booklet size rounds up to a multiple of 4, so 10 becomes 12. Without one, the whole count
  // rounded up forms one booklet.
  const int32_t size = bookletSize > 0 ? (bookletSize + 3) / 4 * 4 : (count + 3) / 4 * 4;
  for (int32_t first = 0; first < count; first += size) {
    // The last booklet shrinks to the pages left, rounded up to 4.
    const int32_t n = std::min(size, (count - first + 3) / 4 * 4);
    for (int32_t i = 0; i < n / 2; ++i) {
      // Side i pairs an outer page with an inner one, swapped on every other side. For n = 8 the
      // sides are {7,0}, {1,6}, {5,2} and {3,4}.
      int32_t a = n - 1 - i, b = i;
      if (i % 2 != 0) std::swap(a, b);
      auto at = [&](int32_t k) { return first + k < count ? first + k : -1; };
      sides.push_back({at(a), at(b)});
    }
  }
  return sides;
}
