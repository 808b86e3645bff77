/*
 * Works out where the navigation keys move the caret, then applies the move to the document's
 * selection. CaretTarget first clamps the start position and finds the paragraphs the move may
 * cover. Character, word, paragraph and story moves are answered from the text alone. Line moves
 * look up the laid-out line through the document layout, which lays out or paginates as needed. Up
 * and Down share a goal column kept in TCaretNav from call to call, and any other move resets it.
 * MoveCaret collapses a selection when not extending, asks CaretTarget for the new caret and
 * rebuilds the selection from the anchor.
 */
#include "layout/Navigation.h"

#include <algorithm>

#include "editing/Words.h"
#include "layout/DocLayout.h"
#include "layout/Fitting.h"
#include "layout/HeaderFooterPlace.h"

namespace {
struct TStoryBounds {
  int32_t First, Last;
};
// A paragraph of a header or footer is bounded by that text's first and last paragraphs, and any
// other paragraph by its story's.
TStoryBounds Bounds(TDoc& doc, int32_t par) {
  // A header or footer is a story of its own for the caret.
  uint32_t range = 0;
  int32_t first = 0, last = 0;
  if (HeaderFooterTextOf(doc, par, range, first, last)) return {first, last};
  const int story = doc.Story(par);
  return {doc.StoryFirst(story), doc.StoryLast(story)};
}

// Returns the index of the last character, so the caret never stands after it; an empty paragraph
// gives 0 rather than -1.
int32_t LastPos(TDoc& doc, int32_t par) { return std::max(doc.Par(par)->CharCount() - 1, 0); }

// True when p points at the low half of a surrogate pair, where the caret must not stop.
bool IsLowSurrogate(TDoc& doc, const TPosition& p) {
  if (p.Char <= 0) return false;
  const std::u16string& w = doc.Par(p.Par)->WideText();
  return p.Char < int32_t(w.size()) && w[size_t(p.Char)] >= 0xDC00 && w[size_t(p.Char)] <= 0xDFFF &&
         w[size_t(p.Char - 1)] >= 0xD800 && w[size_t(p.Char - 1)] <= 0xDBFF;
}

TLine* LineOf(TDoc& doc, const TPosition& p) { return DocLayout(doc).EnsurePosition(p).Line; }

// The line before or after `line` in the story, or null.
TLine* Neighbour(TDoc& doc, TLine* line, int dir, const TStoryBounds& b) {
  const int32_t par = line->Par->Index;
  const TParLayout* pl = ParLayoutOf(*line->Par);
  const int32_t index = line->LineIndex + dir;
  if (pl && index >= 0 && index < int32_t(pl->Lines.size())) return pl->Lines[size_t(index)].get();
  const int32_t next = par + dir;
  if (next < b.First || next > b.Last) return nullptr;
  // Going up, the previous paragraph's last offset finds a line there and makes sure the paragraph
  // is laid out; that layout's last line is then returned.
  TPosition at(next, dir > 0 ? 0 : LastPos(doc, next));
  TLine* l = LineOf(doc, at);
  if (!l || dir > 0) return l;
  const TParLayout* npl = ParLayoutOf(*doc.Par(next));
  return npl && !npl->Lines.empty() ? npl->Lines.back().get() : l;
}
}  // namespace

TPosition CaretTarget(TDoc& doc, const TPosition& from0, int move, TCaretNav& nav) {
  // Out-of-range input is clamped first: Par 7 in a 5-paragraph document becomes 4, and Char then
  // stops at LastPos.
  TPosition from(std::clamp(from0.Par, 0, doc.ParCount() - 1), 0);
  from.Char = std::clamp(from0.Char, 0, LastPos(doc, from.Par));
  const TStoryBounds b = Bounds(doc, from.Par);
  if (!KeepsGoalColumn(move)) nav.GoalX = -1;
  TPosition to = from;
  switch (move) {
    case cmLeft:
      if (to.Char > 0) {
        --to.Char;
        // Landing on a low surrogate steps once more, so the caret passes the whole pair.
        if (IsLowSurrogate(doc, to)) --to.Char;
      } else if (to.Par > b.First) {
        to = TPosition(to.Par - 1, LastPos(doc, to.Par - 1));
      }
      return to;
    case cmRight:
      if (to.Char < LastPos(doc, to.Par)) {
        ++to.Char;
        if (IsLowSurrogate(doc, to)) ++to.Char;
      } else if (to.Par < b.Last) {
        to = TPosition(to.Par + 1, 0);
      }
      return to;
    case cmWordLeft: return PreviousWordStart(doc, from, {b.First, b.Last});
    case cmWordRight: return NextWordStart(doc, from, {b.First, b.Last});
    case cmParUp:
      // In the middle of a paragraph, Up first goes to that paragraph's start.
      if (from.Char > 0) return TPosition(from.Par, 0);
      return from.Par > b.First ? TPosition(from.Par - 1, 0) : from;
    case cmParDown: return from.Par < b.Last ? TPosition(from.Par + 1, 0) : TPosition(from.Par, LastPos(doc, from.Par));
    case cmStoryStart: return TPosition(b.First, 0);
    case cmStoryEnd: return TPosition(b.Last, LastPos(doc, b.Last));
    default: break;
  }
  TLine* line = LineOf(doc, from);
  if (!line) return from;
  const TDocLayout* layout = &DocLayout(doc);
  switch (move) {
    case cmLineStart: return TPosition(from.Par, line->FirstChar, 0, line->LineIndex);
    case cmLineEnd: {
      // E.g. FirstChar 40 and CharCount 12 give 52; on the paragraph's last line LastPos can lower
      // this to 51.
      const int32_t end = std::min(line->FirstChar + line->CharCount, LastPos(doc, from.Par));
      return TPosition(from.Par, end, 0, line->LineIndex);
    }
    case cmUp:
    case cmDown: {
      // The goal is measured only on the first vertical move, so a run of Up or Down keeps aiming
      // at the starting column across short lines.
      if (nav.GoalX < 0) nav.GoalX = CharacterX(*line, from.Char - line->FirstChar, 100, layout);
      TLine* next = Neighbour(doc, line, move == cmUp ? -1 : 1, b);
      if (!next) return move == cmUp ? TPosition(b.First, 0) : TPosition(b.Last, LastPos(doc, b.Last));
      // NearestBoundary gives an offset within the target line; adding FirstChar turns it into a
      // paragraph offset.
      const int32_t i = NearestBoundary(*next, nav.GoalX, 100, layout);
      const int32_t par = next->Par->Index;
      int32_t c = std::min(next->FirstChar + i, LastPos(doc, par));
      return TPosition(par, c, 0, next->LineIndex);
    }
    default: return from;
  }
}

void MoveCaret(TDoc& doc, int move, bool extend, TCaretNav& nav) {
  TCompoundFragment& sel = doc.Selection;
  const TRange whole(sel.First().Start, sel.Last().End);
  if (!extend && !sel.IsCaret()) {
    // The selection first shrinks to the end the key points at.
    const bool back = move == cmLeft || move == cmUp || move == cmLineStart || move == cmWordLeft ||
                      move == cmParUp || move == cmStoryStart;
    // Backward keys collapse to the start and the others to the end; for Left and Right the
    // collapse is the whole move.
    doc.Caret = back ? whole.Start : whole.End;
    sel.Set(TRange(doc.Caret));
    if (move == cmLeft || move == cmRight) {
      nav.GoalX = -1;
      return;
    }
  }
  // The anchor is the end of the selection the caret is not at.
  const TRange now(sel.First().Start, sel.Last().End);
  const TPosition anchor = doc.Caret == now.Start ? now.End : now.Start;
  const TPosition to = CaretTarget(doc, doc.Caret, move, nav);
  // The range is rebuilt in order, so extending past the anchor swaps which end the caret holds.
  doc.Caret = to;
  if (extend)
    sel.Set(anchor < to ? TRange(anchor, to) : TRange(to, anchor));
  else
    sel.Set(TRange(to));
}
