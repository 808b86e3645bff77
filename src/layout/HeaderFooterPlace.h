#pragma once
// Where a page shows its header and footer, and finding text in them: the
// lines laid out for the page with the top they stand at, the header or
// footer text a paragraph belongs to, the position under a page point.
#include <cstdint>
#include <vector>

#include "model/Document.h"

class TLine;
class TPage;
class TDocLayout;

struct THeaderFooterPlace {
  uint32_t Range = 0;           // the text's range object, 0 when the page shows none
  int32_t Top = 0;              // reference pixels from the page's top edge
  std::vector<TLine*> Lines;    // their Top counts from `Top`
};

// The header (or footer) of page `pageIndex`, laid out for that page (page
// numbers and the like show its values).
THeaderFooterPlace HeaderFooterPlace(TDoc& doc, int32_t pageIndex, bool header);

// The header or footer text that holds paragraph `par`: its range object and
// paragraphs. False outside the header/footer story.
bool HeaderFooterTextOf(const TDoc& doc, int32_t par, uint32_t& range, int32_t& first, int32_t& last);

// Whether a page point (reference pixels, page's top left) lies in the
// header area (1), the footer area (2) or the body (0).
int HeaderFooterArea(const TPage& page, int32_t y);

// The position nearest to a page point among the lines of `place`; false
// when it has none. `line` receives the line.
bool HeaderFooterPositionAt(TDoc& doc, const TPage& page, const THeaderFooterPlace& place, int32_t x, int32_t y,
                            TPosition& out, TLine** line = nullptr);

// The nearest page before (dir < 0) or after `page` that shows another header
// (or footer) text, paginating on as needed; -1 when there is none.
int32_t PageWithOtherHeaderFooter(TDoc& doc, int32_t page, bool header, int dir);
