#include "layout/LayoutView.h"

#include <algorithm>

#include "layout/DocLayout.h"

namespace {
// Pages past the change that a view without a window keeps current at once.
constexpr int32_t kAheadPages = 2;
}  // namespace

int32_t TLayoutView::PageOfParagraph(int32_t par) { return DocLayout(doc_).PageOfParagraph(par); }

void TLayoutView::Paginate(int32_t fromPage, int32_t toPage) {
  TDocLayout& l = DocLayout(doc_);
  int32_t from = std::max(0, fromPage);
  int32_t to = toPage < 0 ? std::max(from, VisibleLastPage) + kAheadPages : toPage + 1;
  l.Paginate(from, to);
}

void TLayoutView::Relayout(int32_t fromPar) {
  TDocLayout& l = DocLayout(doc_);
  l.SettleGaps();
  int32_t page = l.PageOfParagraph(fromPar);
  int32_t from = page >= 0 ? page : l.PageCount();
  l.Paginate(from, std::max(from, VisibleLastPage) + kAheadPages);
}
