#pragma once
// What a mouse point means on a page and the selections a mouse gesture
// makes: hit kinds, selection units (word, line, paragraph), extension by
// units from an anchor, and block (column) selection.
#include <cstdint>
#include <vector>

#include "model/Document.h"

class TLine;
class TPage;

// Hit kinds of a page point.
enum THitKind : int {
  hkText = 0,          // a line's text
  hkTopBand = 3,       // the top margin band above the body
  hkSelectionBar = 4,  // left of a line's start
  hkRightOfLine = 5,   // right of a line's end
  hkBottomBand = 6,    // the bottom margin band
};

struct TPageHit {
  int Kind = hkText;
  TPosition At;         // nearest boundary of the line
  TLine* Line = nullptr;
  bool InsideLine = false;  // within the line's vertical extent
};

// The hit at a point of `page` (reference pixels at 100 % from the page's top
// left corner); `zoom` scales the window distances of the selection bar.
// False when the page shows no line.
bool HitTestPage(TDoc& doc, TPage& page, int32_t x, int32_t y, int32_t zoom, TPageHit& out);

// Drag-select modes.
enum TDragMode : int { dmCharacter = 0, dmWord = 1, dmLine = 2, dmParagraph = 3, dmCharacterAfterDouble = 4 };

// The unit of `mode` at a hit: the word there (or the one character when no
// word lies there), the line, or the whole paragraph with its mark; for the
// character modes the empty range at the hit.
TRange UnitAt(TDoc& doc, int mode, const TPageHit& hit);
// A drag from the anchor's unit to the pointer's unit selects both and what
// lies between; the caret goes to the end the pointer is at.
TRange ExtendByUnits(const TRange& anchor, const TRange& pointer, TPosition& caret);

// Alt+drag: one range per line from the anchor's line to the pointer's line
// (document order), each holding the characters of its line between the two
// x positions (reference pixels from the page edge; more than half of a
// character inside). Lines with no such character give no range.
std::vector<TRange> BlockRanges(TDoc& doc, TLine& anchorLine, int32_t anchorX, TLine& pointerLine, int32_t pointerX,
                                int32_t zoom);
