/*
 * Picks the caret position under a page point by scoring each placed line on the page by its
 * distance from the point and letting the best line find its nearest character boundary; a helper
 * turns column-relative line positions into page positions.
 */
#include "layout/HitTest.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "layout/DocLayout.h"
#include "layout/Fitting.h"
#include "layout/Page.h"
#include "layout/Units.h"

namespace {
// Lines measure from their column's left edge; the page point from the page's.
int32_t ColumnLeft(TDoc& doc, TDocLayout& layout, const TLine& line) {
  int64_t left = line.Page ? line.Page->LeftMargin : 0;
  // Only main-story lines past the first column get a column offset; a negative section index
  // falls back to section 0.
  if (line.Par && line.Column > 0 && doc.Story(line.Par->Index) == stMain) {
    const int32_t section = std::max(0, doc.SectionIndexOf(line.Par->Index));
    left += TwipsToPixels(layout.ColumnOffset(section, line.Column), layout.Resolution());
  }
  return int32_t(left);
}
}  // namespace

bool PositionAtPagePoint(TDoc& doc, TPage& page, int32_t x, int32_t y, int32_t zoom, TPosition& out) {
  TDocLayout& layout = DocLayout(doc);
  TLine* best = nullptr;
  int64_t bestScore = std::numeric_limits<int64_t>::max();
  int32_t bestLeft = 0;
  for (TLine* line : page.Lines) {
    if (!line || !line->Par) continue;
    const int32_t column = ColumnLeft(doc, layout, *line);
    const int32_t top = line->Top, bottom = line->Top + HeightOnScreen(*line, 100);
    // Inside [top, bottom) the gap is zero; with top 100 and bottom 120, y = 120 already lies 1
    // below.
    const int64_t dy = y < top ? top - y : (y >= bottom ? y - bottom + 1 : 0);
    const int32_t left = column + CharacterX(*line, 0, 100, &layout),
                  right = column + CharacterX(*line, line->CharCount, 100, &layout);
    const int64_t dx = x < left ? left - x : (x > right ? x - right : 0);
    // Vertical distance first: a line beside the point in another column
    // wins over one above or below it.
    const int64_t score = dy * 1000000 + dx;
    if (score < bestScore) {
      bestScore = score;
      best = line;
      bestLeft = column;
    }
  }
  if (!best) return false;
  // The x is made column-relative again before the boundary search.
  const int32_t i = NearestBoundary(*best, x - bestLeft, zoom, &layout);
  out = TPosition(best->Par->Index, best->FirstChar + i, 0, best->LineIndex);
  return true;
}
