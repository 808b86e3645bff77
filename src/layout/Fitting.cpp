/*
 * Turns a line's device-independent character positions into whole screen pixel widths at a zoom,
 * and hit-tests those widths. FitLine caches ScreenWidths and ScreenStartX on the line under
 * FitKey(zoom2, zoom); CharacterX calls it and sums widths, and NearestBoundary and SelectionSpan
 * call CharacterX for each boundary. Rounding error is carried along the line and paid out as
 * single spare pixels to recent characters furthest below their natural measured width.
 * HeightOnScreen and LineStartsWithListNumber only read line and page data.
 */
#include "layout/Fitting.h"

#include <algorithm>
#include <vector>

#include "layout/DocLayout.h"
#include "layout/LineBuilder.h"
#include "layout/Units.h"
#include "model/Document.h"

namespace {

// A missing or non-positive resolution falls back to 96, and a line without paragraph layout
// counts as print layout.
TLineEnv EnvOf(const TLine& line, const TDocLayout* layout) {
  TLineEnv env;
  const TParLayout* pl = line.Par ? ParLayoutOf(*line.Par) : nullptr;
  env.Resolution = pl && pl->Resolution > 0 ? pl->Resolution : 96;
  env.PrintLayout = !(pl && pl->Draft);
  env.Layout = const_cast<TDocLayout*>(layout);
  if (layout) env.WrapToWindow = layout->Options.DraftWrapToWindow;
  return env;
}

// Characters a line may give a spare pixel to: the last six, not across a tab.
constexpr int kLookBack = 6;

}  // namespace

void FitLine(TLine& line, int32_t zoom, int32_t zoom2, const TDocLayout* layout) {
  zoom = std::max(zoom, 1);
  zoom2 = std::max(zoom2, 1);
  int32_t key = FitKey(zoom2, zoom);
  // Returns early when the widths were fitted under the same key and still match CharCount.
  if (line.FittedKey == key && line.ScreenWidths.size() == size_t(line.CharCount)) return;
  const int32_t n = line.CharCount;
  std::vector<int32_t> natural;
  MeasureLineAtZoom(line, zoom2, EnvOf(line, layout), natural);
  natural.resize(size_t(n), 0);
  line.ScreenStartX = int32_t(FloorDiv64(int64_t(line.StartX()) * zoom2, int64_t(zoom) * 8));
  line.ScreenWidths.assign(size_t(n), 0);
  std::vector<int32_t> remainder(size_t(n), 0);
  std::vector<bool> used(size_t(n), false);
  int64_t e = 0;  // accumulated error, 1/800 pixel
  // Positions are eighths of a pixel at 100 %, so multiplying by a percent and dividing by 800
  // gives screen pixels; run is the screen x reached so far.
  int64_t run = FloorDiv64(int64_t(line.StartX()) * zoom2, 800);
  int32_t lastTab = -1;
  for (int32_t i = 0; i < n; ++i) {
    uint8_t c = line.Par ? line.Par->CharAt(line.FirstChar + i) : 0;
    int32_t w;
    // A tab reaches its scaled end position, never with negative width, and it resets the error
    // and bars earlier characters from spare pixels.
    if (c == scTab) {
      int64_t after = FloorDiv64(int64_t(line.Positions[size_t(i) + 1]) * zoom2, 800);
      w = int32_t(std::max<int64_t>(0, after - run));
      e = 0;
      lastTab = i;
    } else {
      // Example: delta 100 at zoom2 150 gives g 15000, w 18 and rem 600.
      int64_t g = int64_t(line.Positions[size_t(i) + 1] - line.Positions[size_t(i)]) * zoom2;
      w = int32_t(FloorDiv64(g, 800));
      int32_t rem = int32_t(g - int64_t(w) * 800);
      remainder[size_t(i)] = rem;
      e += rem;
      int32_t s = natural[size_t(i)];
      // At unscaled text, a width that rounded down by under 0.2 px yet exceeds the natural width
      // by over a tenth (at least 1 px) loses a pixel, and 100*800/zoom2 is added to the error to
      // repay later.
      if (rem < 160 && zoom2 == zoom && w > s + std::max(1, s / 10)) {
        --w;
        e += 100 * 800 / zoom2;
      }
    }
    line.ScreenWidths[size_t(i)] = w;
    run += w;
    // A pixel is paid once the error reaches 800, or at the line's end when more than half a pixel
    // remains.
    if (e >= 800 || (i == n - 1 && e > 400)) {
      int32_t best = -1;
      int32_t bestDiff = 0;
      // Candidates are the last kLookBack characters after the last tab, each used once; the one
      // furthest below its natural width wins, ties going to the larger remainder.
      for (int32_t j = i; j >= 0 && j > i - kLookBack && j > lastTab; --j) {
        if (used[size_t(j)]) continue;
        int32_t diff = natural[size_t(j)] - line.ScreenWidths[size_t(j)];
        if (best < 0 || diff > bestDiff || (diff == bestDiff && remainder[size_t(j)] > remainder[size_t(best)])) {
          best = j;
          bestDiff = diff;
        }
      }
      // A winner already wider than its natural width is taken only once the error reaches 1040.
      if (best >= 0 && (bestDiff >= 0 || e >= 1040)) {
        ++line.ScreenWidths[size_t(best)];
        used[size_t(best)] = true;
        e -= 800;
        ++run;
      }
    }
  }
  line.FittedKey = key;
}

int32_t CharacterX(TLine& line, int32_t i, int32_t zoom, const TDocLayout* layout) {
  zoom = std::max(zoom, 1);
  FitLine(line, zoom, zoom, layout);
  i = std::clamp(i, 0, line.CharCount);
  int64_t sum = 0;
  for (int32_t k = 0; k < i; ++k) sum += line.ScreenWidths[size_t(k)];
  // Away from 100 % the sum is scaled back to reference pixels with rounding: sum 150 at zoom 150
  // gives 30150/300 = 100.
  if (zoom != 100) sum = FloorDiv64(sum * 200 + zoom, 2 * int64_t(zoom));
  return line.ScreenStartX + int32_t(sum);
}

int32_t NearestBoundary(TLine& line, int32_t x, int32_t zoom, const TDocLayout* layout) {
  const int32_t n = line.CharCount;
  bool lastLine = false;
  if (line.Par)
    if (const TParLayout* pl = ParLayoutOf(*line.Par); pl && !pl->Lines.empty())
      lastLine = pl->Lines.back().get() == &line;
  // On the paragraph's last line, limit excludes the boundary after the last character.
  int32_t limit = lastLine ? std::max(0, n - 1) : n;
  int32_t prev = CharacterX(line, 0, zoom, layout);
  // x at or left of the line start gives 0; x past the end gives limit.
  if (x <= prev) return 0;
  for (int32_t i = 1; i <= n; ++i) {
    int32_t next = CharacterX(line, i, zoom, layout);
    if (x < next) {
      // Nearer to the right boundary, or exactly between: the right one.
      int32_t pick = (x - prev) * 2 >= (next - prev) ? i : i - 1;
      return std::min(pick, limit);
    }
    prev = next;
  }
  return limit;
}

void SelectionSpan(TLine& line, int32_t x1, int32_t x2, int32_t zoom, const TDocLayout* layout, int32_t& first,
                   int32_t& last) {
  if (x2 < x1) std::swap(x1, x2);
  first = line.CharCount;
  last = -1;
  for (int32_t i = 0; i < line.CharCount; ++i) {
    int32_t a = CharacterX(line, i, zoom, layout), b = CharacterX(line, i + 1, zoom, layout);
    int32_t inside = std::min(b, x2) - std::max(a, x1);
    // A character counts when more than half its width lies in the drag: from 10 to 20 with a drag
    // of 14..30, inside is 6 and 12 > 10.
    if (inside * 2 > (b - a)) {
      first = std::min(first, i);
      last = i;
    }
  }
}

// Reaches to the next line on the page when it shares the column and story and sits lower;
// otherwise Height is used. Scaled by zoom percent, truncated, at least 1.
int32_t HeightOnScreen(const TLine& line, int32_t zoom) {
  int32_t h = line.Height;
  if (const TPage* page = line.Page) {
    auto kind = [](const TLine& l) { return l.Par && l.Par->Doc ? l.Par->Doc->Story(l.Par->Index) : 0; };
    int32_t i = line.IndexOnPage;
    if (i >= 0 && size_t(i) + 1 < page->Lines.size()) {
      const TLine* next = page->Lines[size_t(i) + 1];
      if (next && next->Column == line.Column && kind(*next) == kind(line) && next->Top > line.Top)
        h = next->Top - line.Top;
    }
  }
  return std::max(1, int32_t(int64_t(h) * zoom / 100));
}

// Requires a NumberPar of over one character and no LoneBreak; only page or column breaks may
// precede the line's first character.
bool LineStartsWithListNumber(const TLine& line) {
  const TPar* par = line.Par;
  if (!par || !par->NumberPar || par->NumberPar->CharCount() <= 1) return false;
  if (line.LoneBreak) return false;
  for (int32_t i = 0; i < line.FirstChar; ++i) {
    uint8_t c = par->CharAt(i);
    if (c != scPageBreak && c != scColumnBreak) return false;
  }
  return true;
}
