/*
 * Derives the numbers shown on laid-out pages from the sections' start numbers and formats, asking
 * the pagination which section each page belongs to.
 */
#include "model/Pagination.h"

#include "model/NumberFormat.h"
#include "model/Sections.h"

TPagination* PaginationOf(const TDoc& doc) { return dynamic_cast<TPagination*>(doc.Pages.get()); }

namespace {
const TSection* SectionAt(const TDoc& doc, int32_t index) {
  if (index < 0 || index >= int32_t(doc.Sections.size())) return nullptr;
  return doc.Sections[size_t(index)].get();
}
}  // namespace

int64_t PageNumberOfPage(const TDoc& doc, const TPagination& pages, int32_t page) {
  // Walk the pages from the first: each section either starts anew or counts on.
  int64_t number = 0;
  // -2 matches no section, not even -1 for a page that is not laid out, so page 0 always starts a
  // run. Example: pages in sections 0, 0, 1, 1 with starts -1 and 5 are numbered 1, 2, 5, 6.
  int32_t section = -2;
  for (int32_t p = 0; p <= page; ++p) {
    const int32_t s = pages.SectionOfPage(p);
    if (s != section) {
      const TSection* sec = SectionAt(doc, s);
      if (sec && sec->PageNumberStart != -1)
        number = ClampStartNumber(sec->PageNumberStart);
      else
        number = p == 0 ? 1 : number + 1;
      section = s;
    } else {
      ++number;
    }
  }
  return number;
}

std::string PageNumberTextOfPage(const TDoc& doc, const TPagination& pages, int32_t page) {
  const TSection* sec = SectionAt(doc, pages.SectionOfPage(page));
  // Format 0 (decimal) is used when the page's section is not known.
  return PageNumberText(PageNumberOfPage(doc, pages, page), sec ? sec->PageNumberFormat : 0);
}

int32_t SectionPageCount(const TPagination& pages, int32_t page) {
  const int32_t s = pages.SectionOfPage(page);
  if (s < 0) return 0;
  int32_t first = page, last = page;
  while (first > 0 && pages.SectionOfPage(first - 1) == s) --first;
  while (last + 1 < pages.PageCount() && pages.SectionOfPage(last + 1) == s) ++last;
  return last - first + 1;
}
