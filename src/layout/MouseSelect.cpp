/*
 * Turns page points into hits and hits into selections. HitTestPage maps a point to a document
 * position with PositionAtPagePoint, finds that position's laid-out line and classifies the point
 * against the line and the page margins. UnitAt and ExtendByUnits build word, line and paragraph
 * selections from hits, and BlockRanges cuts one range per line for a column selection. The hit
 * test and block selection both take a line's column edge from ColumnLeftOf.
 */
#include "layout/MouseSelect.h"

#include <algorithm>

#include "editing/Words.h"
#include "layout/DocLayout.h"
#include "layout/Fitting.h"
#include "layout/HitTest.h"
#include "layout/Page.h"
#include "layout/Units.h"

namespace {
// The selection bar starts this many window pixels left of a line.
constexpr int32_t kSelectionBarGap = 10;

// Pixel left edge of a line's column: the page's left margin (0 with no page), plus, for columns
// after the first in the main story, the section's column offset converted from twips at the
// layout resolution.
int32_t ColumnLeftOf(TDoc& doc, TDocLayout& layout, const TLine& line) {
  int64_t left = line.Page ? line.Page->LeftMargin : 0;
  if (line.Par && line.Column > 0 && doc.Story(line.Par->Index) == stMain) {
    const int32_t section = std::max(0, doc.SectionIndexOf(line.Par->Index));
    left += TwipsToPixels(layout.ColumnOffset(section, line.Column), layout.Resolution());
  }
  return int32_t(left);
}

// Null when the paragraph index is out of range, the paragraph is not laid out, or no line has
// index at.Line.
TLine* LineOf(TDoc& doc, const TPosition& at) {
  if (at.Par < 0 || at.Par >= doc.ParCount()) return nullptr;
  const TParLayout* pl = ParLayoutOf(*doc.Par(at.Par));
  if (!pl) return nullptr;
  for (const auto& line : pl->Lines)
    if (line->LineIndex == at.Line) return line.get();
  return nullptr;
}
}  // namespace

bool HitTestPage(TDoc& doc, TPage& page, int32_t x, int32_t y, int32_t zoom, TPageHit& out) {
  TPosition at;
  if (!PositionAtPagePoint(doc, page, x, y, zoom, at)) return false;
  TDocLayout& layout = DocLayout(doc);
  out = TPageHit();
  out.At = at;
  out.Line = LineOf(doc, at);
  // A position with no laid-out line still counts as a hit, with Kind left at hkText.
  if (!out.Line) return true;
  TLine& line = *out.Line;
  const int32_t top = line.Top, bottom = line.Top + HeightOnScreen(line, 100);
  out.InsideLine = y >= top && y < bottom;
  const int32_t column = ColumnLeftOf(doc, layout, line);
  const int32_t left = column + CharacterX(line, 0, 100, &layout);
  const int32_t right = column + CharacterX(line, line.CharCount, 100, &layout);
  // Converts the window gap to reference pixels: at zoom 200 it is 10*100/200 = 5, at zoom 50 it
  // is 20; max keeps zoom 0 from dividing by zero.
  const int32_t gap = kSelectionBarGap * 100 / std::max(zoom, 1);
  // The order decides ties: the margin bands apply only outside the line's height, then the
  // selection bar, then right of the line; anything else stays hkText.
  if (y < page.TopMargin && !out.InsideLine)
    out.Kind = hkTopBand;
  else if (y >= page.Height - page.BottomMargin && !out.InsideLine)
    out.Kind = hkBottomBand;
  else if (x < left - gap)
    out.Kind = hkSelectionBar;
  else if (x > right)
    out.Kind = hkRightOfLine;
  return true;
}

TRange UnitAt(TDoc& doc, int mode, const TPageHit& hit) {
  const TPosition at = hit.At;
  TPar& par = *doc.Par(at.Par);
  switch (mode) {
    case dmWord: {
      const TWordSpan w = WordAt(doc, at);
      if (w.Length > 0) return TRange(TPosition(at.Par, w.Start), TPosition(at.Par, w.End()));
      // No word: the one character at the point (never past the mark).
      const int32_t last = par.CharCount() - 2;
      if (last < 0) return TRange(TPosition(at.Par, 0));
      const int32_t c = std::clamp(at.Char, 0, last);
      return TRange(TPosition(at.Par, c), TPosition(at.Par, c + 1));
    }
    case dmLine:
      if (hit.Line)
        return TRange(TPosition(at.Par, hit.Line->FirstChar, 0, hit.Line->LineIndex),
                      TPosition(at.Par, hit.Line->EndChar(), 0, hit.Line->LineIndex));
      // With no line for the hit, line mode selects the whole paragraph.
      [[fallthrough]];
    case dmParagraph: return TRange(TPosition(at.Par, 0), TPosition(at.Par, par.CharCount()));
    default: return TRange(at);
  }
}

// A pointer unit starting before the anchor runs the selection back to the anchor's end; otherwise
// it runs from the anchor's start to the farther end.
TRange ExtendByUnits(const TRange& anchor, const TRange& pointer, TPosition& caret) {
  if (pointer.Start < anchor.Start) {
    caret = pointer.Start;
    return TRange(pointer.Start, anchor.End);
  }
  caret = pointer.End;
  return TRange(anchor.Start, std::max(anchor.End, pointer.End));
}

std::vector<TRange> BlockRanges(TDoc& doc, TLine& anchorLine, int32_t anchorX, TLine& pointerLine, int32_t pointerX,
                                int32_t zoom) {
  std::vector<TRange> out;
  if (!anchorLine.Par || !pointerLine.Par) return out;
  TDocLayout& layout = DocLayout(doc);
  TLine* first = &anchorLine;
  TLine* last = &pointerLine;
  auto key = [](const TLine* l) { return std::pair(l->Par->Index, l->LineIndex); };
  // Lines compare by (paragraph index, line index), so first precedes last in document order.
  if (key(last) < key(first)) std::swap(first, last);
  const int32_t x1 = std::min(anchorX, pointerX), x2 = std::max(anchorX, pointerX);
  for (int32_t p = first->Par->Index; p <= last->Par->Index && p < doc.ParCount(); ++p) {
    const TParLayout* pl = ParLayoutOf(*doc.Par(p));
    if (!pl) continue;
    for (const auto& holder : pl->Lines) {
      TLine& line = *holder;
      if (key(&line) < key(first) || key(last) < key(&line)) continue;
      const int32_t column = ColumnLeftOf(doc, layout, line);
      int32_t a = 0, b = -1;
      // a and b come back as inclusive character offsets within the line; b < a means no character
      // qualified.
      SelectionSpan(line, x1 - column, x2 - column, zoom, &layout, a, b);
      if (b < a) continue;
      // The span never takes the paragraph mark.
      const int32_t end = std::min(line.FirstChar + b + 1, doc.Par(p)->CharCount() - 1);
      if (end <= line.FirstChar + a) continue;
      out.emplace_back(TPosition(p, line.FirstChar + a, 0, line.LineIndex), TPosition(p, end, 0, line.LineIndex));
    }
  }
  return out;
}
