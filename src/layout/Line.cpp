/*
 * Queries on a line's last character, and the unlinking that keeps pages consistent when a
 * paragraph's lines go away: the paragraph layout's destructor notifies the owning layout, then
 * every page still holding one of its lines clears that slot and counts a hole.
 */
#include "layout/Line.h"

#include <algorithm>

#include "layout/DocLayout.h"
#include "layout/Page.h"

uint8_t TLine::LastCharCode() const {
  if (!Par || CharCount <= 0) return 0;
  return Par->CharAt(FirstChar + CharCount - 1);
}

bool TLine::EndsWithBreak() const {
  uint8_t c = LastCharCode();
  return c == scPageBreak || c == scColumnBreak || c == ccSectionBreak;
}

TParLayout::~TParLayout() {
  // The owner comes from the first line placed on a page; unplaced header or footer lines report a
  // header/footer change instead.
  TDocLayout* owner = nullptr;
  for (const auto& l : Lines)
    if (l->Page) {
      owner = l->Page->Context;
      break;
    }
  if (owner) {
    owner->LinesGone(*this);
  } else if (HeaderFooter && Par && Par->Doc) {
    if (TDocLayout* dl = FindDocLayout(*Par->Doc)) dl->HeaderFooterChanged();
  }
  // Whatever still points at the lines lets go of them.
  for (const auto& l : Lines)
    if (l->Page) l->Page->Unlink(l.get());
}

namespace {
void ClearSlot(std::vector<TLine*>& list, TLine* line, int32_t hint) {
  // The hint is tried first, then a linear search.
  if (hint >= 0 && size_t(hint) < list.size() && list[size_t(hint)] == line) {
    list[size_t(hint)] = nullptr;
    return;
  }
  auto it = std::find(list.begin(), list.end(), line);
  if (it != list.end()) *it = nullptr;
}
}  // namespace

void TPage::Unlink(TLine* line) {
  if (!line || line->Page != this) return;
  ClearSlot(Lines, line, line->IndexOnPage);
  ClearSlot(BodyLines, line, -1);
  ClearSlot(FootnoteLines, line, -1);
  ClearSlot(EndnoteLines, line, -1);
  if (FirstFlowLine == line) FirstFlowLine = nullptr;
  line->Page = nullptr;
  line->Column = -1;
  ++Holes;
  if (Listed && Context) Context->NoteHoles(1);
}
