#include "layout/HitTest.h"

#include <cstdlib>
#include <limits>

#include "layout/DocLayout.h"
#include "layout/Fitting.h"
#include "layout/Page.h"

bool PositionAtPagePoint(TDoc& doc, TPage& page, int32_t x, int32_t y, int32_t zoom, TPosition& out) {
  TDocLayout& layout = DocLayout(doc);
  TLine* best = nullptr;
  int64_t bestScore = std::numeric_limits<int64_t>::max();
  for (TLine* line : page.Lines) {
    if (!line || !line->Par) continue;
    const int32_t top = line->Top, bottom = line->Top + HeightOnScreen(*line, 100);
    const int64_t dy = y < top ? top - y : (y >= bottom ? y - bottom + 1 : 0);
    const int32_t left = CharacterX(*line, 0, 100, &layout), right = CharacterX(*line, line->CharCount, 100, &layout);
    const int64_t dx = x < left ? left - x : (x > right ? x - right : 0);
    // Vertical distance first: a line beside the point in another column
    // wins over one above or below it.
    const int64_t score = dy * 1000000 + dx;
    if (score < bestScore) {
      bestScore = score;
      best = line;
    }
  }
  if (!best) return false;
  const int32_t i = NearestBoundary(*best, x, zoom, &layout);
  out = TPosition(best->Par->Index, best->FirstChar + i, 0, best->LineIndex);
  return true;
}
