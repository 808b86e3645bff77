// Header and footer editing in the document window: entering and leaving the
// mode, the caret in a page's header or footer, the mode's commands.
#include <algorithm>

#include "editing/HeaderFooterEdit.h"
#include "layout/DocLayout.h"
#include "layout/HeaderFooterPlace.h"
#include "layout/MouseSelect.h"
#include "model/Document.h"
#include "model/Notes.h"
#include "model/Sections.h"
#include "painting/PagePainter.h"
#include "shell/DocCanvas.h"
#include "shell/DocForm.h"

// The caret collapses to an empty range at `at`. GoalX is set to -1 so the next vertical move
// starts from the caret's real x. AfterCaretMove then repaints whatever the old selection covered
// and scrolls the caret into view.
void TDocForm::PutCaret(const TPosition& at) {
  const TCompoundFragment before = doc_.Selection;
  doc_.Selection.Set(TRange(at));
  doc_.Caret = at;
  nav_.GoalX = -1;
  AfterCaretMove(before);
}

// The setup runs only when editing is off. It leaves preview and switches to print layout. It
// saves the selection and caret so ToggleHeaderFooter can restore them, then adds empty headers
// and footers. Re-entering while already editing skips all of that and only moves to another page
// or part.
void TDocForm::EnterHeaderFooter(int32_t page, bool footer) {
  TDocLayout& l = DocLayout(doc_);
  if (doc_.HeaderFooterEditing < 0) {
    if (doc_.InPreview) TogglePreview();
    if (doc_.ViewMode != 0) SetViewMode(0);
    l.Options.HideWhiteSpace = false;
    savedSelection_ = doc_.Selection;
    savedCaret_ = doc_.Caret;
    // A negative page counts as page 0. The mode is already on while AddEmptyHeadersFooters runs,
    // and the value is replaced once the page is clamped below.
    doc_.HeaderFooterEditing = std::max(0, page);
    AddEmptyHeadersFooters(doc_);
  }
  // Pagination runs through the requested page first, so PageCount covers it before the clamp. For
  // example, page 12 in a 5-page document becomes page 4; with no pages, the page becomes 0.
  l.Paginate(0, std::max(0, page) + 1);
  page = std::clamp(page, 0, std::max(0, l.PageCount() - 1));
  doc_.HeaderFooterEditing = page;
  editingFooter_ = footer;
  arrangementStale_ = true;
  UpdateScrollBars();
  int32_t first = 0, last = 0;
  // HeaderFooterPlace takes "is header", hence !footer. The caret goes to the start of the part's
  // first paragraph; without a range or paragraphs it stays where it was.
  const THeaderFooterPlace place = HeaderFooterPlace(doc_, page, !footer);
  if (place.Range && HeaderFooterParagraphs(doc_, place.Range, first, last)) PutCaret(TPosition(first, 0));
  canvas_->update();
  emit ViewChanged();
}

// The point becomes a canvas y by adding the scroll origin, then page units by ×100/zoom. At zoom
// 50, 30 canvas pixels below the page top gives 60. Area 0 is neither part and 2 is the footer. In
// draft view the method always answers false.
bool TDocForm::EnterHeaderFooterAt(QPoint point) {
  const int64_t cy = int64_t(point.y()) + origin_.Y;
  const int32_t index = PageAtCanvasY(cy);
  TDocLayout& l = DocLayout(doc_);
  const QRect rect = PageRect(index);
  if (index < 0 || index >= l.PageCount() || rect.isNull() || !l.PrintLayout()) return false;
  const int32_t zoom = std::max<int32_t>(doc_.Zoom, 1);
  const int area = HeaderFooterArea(*l.Pages[size_t(index)], int32_t((cy - rect.top()) * 100 / zoom));
  if (area == 0) return false;
  EnterHeaderFooter(index, area == 2);
  TPageHit hit;
  // Entering put the caret at the part's start; this hit moves it to the spot nearest the click.
  if (HeaderFooterHitAt(point, hit, nullptr, nullptr)) PutCaret(hit.At);
  return true;
}

// Uses the same conversion to page units as HitAt, but only inside the header or footer area. The
// out-parameters are written only when a position is found.
bool TDocForm::HeaderFooterHitAt(QPoint point, TPageHit& hit, int32_t* pageOut, QPoint* pagePoint) {
  const int64_t cy = int64_t(point.y()) + origin_.Y;
  const int32_t index = PageAtCanvasY(cy);
  TDocLayout& l = DocLayout(doc_);
  const QRect rect = PageRect(index);
  if (index < 0 || index >= l.PageCount() || rect.isNull()) return false;
  const TPage& page = *l.Pages[size_t(index)];
  const int32_t zoom = std::max<int32_t>(doc_.Zoom, 1);
  const int32_t x = int32_t((int64_t(point.x()) + origin_.X - rect.left()) * 100 / zoom);
  const int32_t y = int32_t((cy - rect.top()) * 100 / zoom);
  const int area = HeaderFooterArea(page, y);
  if (area == 0) return false;
  const THeaderFooterPlace place = HeaderFooterPlace(doc_, index, area == 1);
  hit = TPageHit();
  if (!HeaderFooterPositionAt(doc_, page, place, x, y, hit.At, &hit.Line)) return false;
  hit.Kind = hkText;
  hit.InsideLine = true;
  // The page whose header or footer the caret goes into is the one edited.
  doc_.HeaderFooterEditing = index;
  editingFooter_ = area == 2;
  if (pageOut) *pageOut = index;
  if (pagePoint) *pagePoint = QPoint(x, y);
  return true;
}

// The edited part is tried first, then the other. The chosen line is the last line whose paragraph
// is the caret's and which starts at or before the caret's character.
QRect TDocForm::HeaderFooterCaretRect() {
  TDocLayout& l = DocLayout(doc_);
  const int32_t index = doc_.HeaderFooterEditing;
  if (index < 0 || index >= l.PageCount()) return {};
  const QRect rect = PageRect(index);
  if (rect.isNull()) return {};
  TPage& page = *l.Pages[size_t(index)];
  for (bool header : {!editingFooter_, editingFooter_}) {
    const THeaderFooterPlace place = HeaderFooterPlace(doc_, index, header);
    TLine* line = nullptr;
    for (TLine* candidate : place.Lines)
      if (candidate->Par && candidate->Par->Index == doc_.Caret.Par && candidate->FirstChar <= doc_.Caret.Char)
        line = candidate;
    if (!line) continue;
    // Placed as painting places it, for the one measurement.
    TPage* keepPage = line->Page;
    const int32_t keepTop = line->Top;
    line->Page = &page;
    line->Top = place.Top + keepTop;
    painter_->Settings.Zoom = doc_.Zoom;
    // Keeps the offset within the line. For example, caret char 50 on a line starting at 40 with 8
    // characters gives 8.
    const int32_t i = std::clamp(doc_.Caret.Char - line->FirstChar, 0, line->CharCount);
    const int x = rect.left() + painter_->CharX(*line, i);
    const int base = rect.top() + painter_->LineBaseline(*line);
    const int up = std::max(1, painter_->Scale(line->Ascent)), down = painter_->Scale(line->Descent);
    line->Page = keepPage;
    line->Top = keepTop;
    return QRect(x, base - up, 2, up + down);
  }
  return {};
}

// Leaving restores the selection and caret saved on entry. It drops all layout, since the headers
// and footers may have changed the pages, and rebuilds the view around the caret.
void TDocForm::ToggleHeaderFooter() {
  if (doc_.HeaderFooterEditing >= 0) {
    doc_.HeaderFooterEditing = -1;
    hideBody_ = false;
    doc_.Selection = savedSelection_;
    doc_.Caret = savedCaret_;
    // Positions may have moved while headers changed.
    const int32_t last = doc_.StoryLast(stMain);
    if (doc_.Caret.Par > last) doc_.Caret = TPosition(last, 0), doc_.Selection.Set(TRange(doc_.Caret));
    DocLayout(doc_).DropAllLayout();
    arrangementStale_ = true;
    UpdateScrollBars();
    PlaceCaret(doc_.Caret);
    KeepCaretInView(0);
    canvas_->update();
    emit ViewChanged();
    return;
  }
  // The page of the caret when it is in view, else the first page shown.
  Arrangement();
  int32_t last = 0;
  int32_t page = VisiblePages(last);
  const TLinePlace place = DocLayout(doc_).EnsurePosition(doc_.Caret);
  if (place.Page && place.Page->Index >= page && place.Page->Index <= last) page = place.Page->Index;
  EnterHeaderFooter(std::max(0, page), false);
}

// Has effect only while headers and footers are edited. It flips hideBody_ and repaints.
void TDocForm::ToggleBodyText() {
  if (doc_.HeaderFooterEditing < 0) return;
  hideBody_ = !hideBody_;
  canvas_->update();
}

// Editing is already on, so EnterHeaderFooter saves nothing again. It only moves the caret to the
// start of the other part on the same page.
void TDocForm::SwitchHeaderFooter() {
  if (doc_.HeaderFooterEditing < 0) return;
  EnterHeaderFooter(doc_.HeaderFooterEditing, !editingFooter_);
  KeepCaretInView(0);
}

// Applies SameAsPrevious to the edited part's slot in the page's section. Re-entering then
// repaginates and puts the caret back at the part's start.
void TDocForm::SameAsPreviousHeaderFooter() {
  TDocLayout& l = DocLayout(doc_);
  const int32_t index = doc_.HeaderFooterEditing;
  if (index < 0 || index >= l.PageCount()) return;
  const TPage& page = *l.Pages[size_t(index)];
  SameAsPrevious(doc_, page.Section, editingFooter_ ? page.FooterSlot : page.HeaderSlot);
  EnterHeaderFooter(index, editingFooter_);
}

// PageWithOtherHeaderFooter answers a negative page when there is none in that direction, and
// nothing changes. Otherwise the page's top is scrolled near the top of the window.
void TDocForm::OtherHeaderFooterPage(bool next) {
  if (doc_.HeaderFooterEditing < 0) return;
  const int32_t page = PageWithOtherHeaderFooter(doc_, doc_.HeaderFooterEditing, !editingFooter_, next ? 1 : -1);
  if (page < 0) return;
  arrangementStale_ = true;
  UpdateScrollBars();
  EnterHeaderFooter(page, editingFooter_);
  const QRect rect = PageRect(page);
  if (!rect.isNull()) ScrollTo(origin_.X, rect.top() - 10);
  KeepCaretInView(0);
}
