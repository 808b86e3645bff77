/*
 * Places a page's header or footer story on the page and maps clicks into it. HeaderFooterPlace
 * gathers that story's lines for one page and sets their top: the header distance below the page
 * top, or for a footer the footer distance plus the story's height above the page bottom.
 * HeaderFooterPositionAt turns a point into a text position using such a place, while
 * HeaderFooterArea and PageWithOtherHeaderFooter pick the area and the page.
 */
#include "layout/HeaderFooterPlace.h"

#include <algorithm>

#include "layout/DocLayout.h"
#include "layout/Fitting.h"
#include "layout/Units.h"
#include "model/Notes.h"
#include "model/Sections.h"

THeaderFooterPlace HeaderFooterPlace(TDoc& doc, int32_t pageIndex, bool header) {
  THeaderFooterPlace place;
  TDocLayout& layout = DocLayout(doc);
  // A bad page or section, or a page without that story, returns the default place with no Range.
  if (pageIndex < 0 || pageIndex >= layout.PageCount()) return place;
  TPage& page = *layout.Pages[size_t(pageIndex)];
  if (page.Section < 0 || size_t(page.Section) >= doc.Sections.size()) return place;
  const TSection& sec = *doc.Sections[size_t(page.Section)];
  place.Range = header ? page.HeaderStory : page.FooterStory;
  if (!place.Range) return place;
  place.Lines = layout.HeaderFooterLines(place.Range, pageIndex);
  int64_t height = 0;
  for (TLine* l : place.Lines) height = std::max<int64_t>(height, int64_t(l->Top) + l->Height);
  // Negative distances count as 0; height is the bottom of the lowest line.
  const int64_t top =
      header ? TwipsToPixels(std::max(0, sec.Page.HeaderDistance), layout.Resolution())
             : page.Height - TwipsToPixels(std::max(0, sec.Page.FooterDistance), layout.Resolution()) - height;
  place.Top = int32_t(std::clamp<int64_t>(top, INT32_MIN / 2, INT32_MAX / 2));
  return place;
}

bool HeaderFooterTextOf(const TDoc& doc, int32_t par, uint32_t& range, int32_t& first, int32_t& last) {
  if (par < 0 || par >= doc.ParCount() || doc.Story(par) != stHeadersFooters) return false;
  for (const auto& s : doc.Sections)
    for (uint32_t h : s->HeaderFooter)
      if (h && HeaderFooterParagraphs(doc, h, first, last) && first <= par && par <= last) {
        range = h;
        return true;
      }
  return false;
}

// 1 above the top margin, 2 at or below the bottom margin, 0 between.
int HeaderFooterArea(const TPage& page, int32_t y) {
  if (y < page.TopMargin) return 1;
  if (y >= page.Height - page.BottomMargin) return 2;
  return 0;
}

bool HeaderFooterPositionAt(TDoc& doc, const TPage& page, const THeaderFooterPlace& place, int32_t x, int32_t y,
                            TPosition& out, TLine** lineOut) {
  TLine* best = nullptr;
  int64_t bestDistance = INT64_MAX;
  for (TLine* l : place.Lines) {
    const int64_t top = int64_t(place.Top) + l->Top, bottom = top + l->Height;
    // Distance is zero inside a line and counts pixels to its nearest edge otherwise, so some line
    // is always chosen; on equal distance the earlier line stays.
    const int64_t d = y < top ? top - y : y >= bottom ? y - bottom + 1 : 0;
    if (d < bestDistance) best = l, bestDistance = d;
  }
  if (!best || !best->Par) return false;
  TDocLayout& layout = DocLayout(doc);
  // x is made relative to the left margin and hit-tested at 100 %.
  const int32_t i = NearestBoundary(*best, x - page.LeftMargin, 100, &layout);
  const int32_t par = best->Par->Index;
  // The offset is capped at CharCount()-1 of the paragraph, at least 0.
  out = TPosition(par, std::min(best->FirstChar + i, std::max(doc.Par(par)->CharCount() - 1, 0)), 0, best->LineIndex);
  if (lineOut) *lineOut = best;
  return true;
}

int32_t PageWithOtherHeaderFooter(TDoc& doc, int32_t page, bool header, int dir) {
  TDocLayout& layout = DocLayout(doc);
  // Forward searches paginate everything first; blank pages are skipped, and -1 means no page
  // shows a different story.
  if (dir > 0 && !layout.PaginatedToEnd) layout.PaginateAll();
  if (page < 0 || page >= layout.PageCount()) return -1;
  auto shown = [&](int32_t i) {
    const TPage& p = *layout.Pages[size_t(i)];
    return header ? p.HeaderStory : p.FooterStory;
  };
  const uint32_t now = shown(page);
  for (int32_t i = page + (dir > 0 ? 1 : -1); i >= 0 && i < layout.PageCount(); i += dir > 0 ? 1 : -1)
    if (shown(i) != now && !layout.Pages[size_t(i)]->Blank) return i;
  return -1;
}
