#pragma once
// Where the pages are: what fields and note numbers need to know of the laid-out
// pages. Layout keeps its page list in TDoc::Pages and implements this on it;
// without pages (hidden documents, conversions before layout) nothing is known.
#include <cstdint>
#include <string>

#include "model/Document.h"

class TPagination : public TDocPart {
 public:
  // Pages laid out so far.
  virtual int32_t PageCount() const = 0;
  // Whether the whole document has been paginated (PageCount is final).
  virtual bool Complete() const = 0;
  // The page (0-based) that shows the position (main text or note text), or
  // -1 when pagination has not reached it.
  virtual int32_t PageOfPosition(const TPosition& pos) const = 0;
  // Index of the section a page belongs to (the section of its first line),
  // or -1 for a page not laid out.
  virtual int32_t SectionOfPage(int32_t page) const = 0;
};

// The document's pages, or null.
TPagination* PaginationOf(const TDoc& doc);

// The number shown on a page: the section's start number, or counting on from
// the page before when the section continues (start -1); 1 on the first page.
int64_t PageNumberOfPage(const TDoc& doc, const TPagination& pages, int32_t page);
// That number in the page-number format of the page's section.
std::string PageNumberTextOfPage(const TDoc& doc, const TPagination& pages, int32_t page);
// Pages of the section a page belongs to.
int32_t SectionPageCount(const TPagination& pages, int32_t page);
