/*
 * A multiple-document child window that shows one document: the canvas, the top and left rulers,
 * two scroll bars, the view-mode buttons and the browse buttons, all laid out inside body_
 * whenever it is resized. Zoom, view mode and print preview change the document's Zoom, ViewMode
 * and InPreview and mark the page arrangement stale. Arrangement() then rebuilds it from the
 * layout's pages, paginating only as far as the view reaches. Every scroll goes through ScrollTo,
 * which clamps the origin, refreshes the arrangement and scroll bars, and then shifts or repaints
 * the canvas. As the document's view, the form answers layout and caret notifications by marking
 * the arrangement stale and repainting, and it passes close requests to the dispatcher.
 */
#include "shell/DocForm.h"
#include "shell/RulerWidget.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QPainter>
#include <QResizeEvent>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <algorithm>

#include "base/Errors.h"
#include "base/Format.h"
#include "commands/CommandManager.h"
#include "editing/Browse.h"
#include "editing/PostActions.h"
#include "layout/DocLayout.h"
#include "layout/Fitting.h"
#include "layout/Idle.h"
#include "model/Document.h"
#include "model/Sections.h"
#include "painting/PagePainter.h"
#include "settings/OptionsHolder.h"
#include "shell/DocCanvas.h"
#include "shell/DocDispatcher.h"
#include "shell/ScrollBar95.h"

namespace {
// Pixels reserved for a visible ruler: the height of the top ruler and the width of the vertical
// one.
constexpr int kRulerSize = 24;

// Writes through this reference change the holder's options themselves, not a copy.
TOptions& Opts() { return OptionsHolder().Options; }

// Applies a percent zoom. The product is taken in 64 bits before dividing, so 3000000 at 150 gives
// 4500000 without overflow; the result truncates toward zero.
int32_t Scale(int64_t v, int32_t zoom) { return int32_t(v * zoom / 100); }

// A flat tool button that never takes focus. It uses the theme icon when the theme has one,
// otherwise the style's standard pixmap.
QToolButton* Button(QWidget* parent, const char* icon, QStyle::StandardPixmap fallback, const QString& tip) {
  auto* b = new QToolButton(parent);
  b->setIcon(QIcon::fromTheme(icon, parent->style()->standardIcon(fallback)));
  b->setToolTip(tip);
  b->setAutoRaise(true);
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}
}  // namespace

// Every child is created under body_, which becomes the subwindow's widget, and body_'s resize
// events are filtered to drive LayoutControls. Delete-on-close is off, so a close never frees the
// form; only DocumentDestroyed removes it. SetDocView registers the form as the document's view
// before the caption and view settings are computed.
TDocForm::TDocForm(TDoc& doc, QWidget* parent) : QMdiSubWindow(parent), TLayoutView(doc), doc_(doc), painter_(std::make_unique<TPagePainter>(doc)) {
  setAttribute(Qt::WA_DeleteOnClose, false);
  body_ = new QWidget(this);
  canvas_ = new TDocCanvas(this, body_);
  ruler_ = new TRuler(*this, false, body_);
  verRuler_ = new TRuler(*this, true, body_);
  for (QWidget* r : {ruler_, verRuler_}) {
    r->setAutoFillBackground(true);
    r->setBackgroundRole(QPalette::Button);
  }
  horBar_ = new TScrollBar95(Qt::Horizontal, body_);
  verBar_ = new TScrollBar95(Qt::Vertical, body_);
  viewPanel_ = new QWidget(body_);
  draftBtn_ = Button(viewPanel_, "view-list-text", QStyle::SP_FileDialogListView, "Draft View");
  printLayoutBtn_ = Button(viewPanel_, "document-preview", QStyle::SP_FileIcon, "Print Layout View");
  draftBtn_->setCheckable(true);
  printLayoutBtn_->setCheckable(true);
  navPanel_ = new QWidget(body_);
  navPrevBtn_ = Button(navPanel_, "go-up", QStyle::SP_ArrowUp, "Previous");
  navObjBtn_ = Button(navPanel_, "edit-find", QStyle::SP_FileDialogContentsView, "Select Browse Object");
  navNextBtn_ = Button(navPanel_, "go-down", QStyle::SP_ArrowDown, "Next");
  setWidget(body_);
  body_->installEventFilter(this);

  // Draft is view mode 1 and print layout is mode 0, matching SetViewMode.
  connect(draftBtn_, &QToolButton::clicked, this, [this] { SetViewMode(1); });
  connect(printLayoutBtn_, &QToolButton::clicked, this, [this] { SetViewMode(0); });
  connect(navPrevBtn_, &QToolButton::clicked, this, [this] { Browse(false); });
  connect(navNextBtn_, &QToolButton::clicked, this, [this] { Browse(true); });
  connect(navObjBtn_, &QToolButton::clicked, this, [this] { ChooseBrowseObject(); });
  // The comparison with origin_ stops a loop: UpdateScrollBars sets values with signals blocked,
  // and a value equal to the origin needs no scroll.
  connect(verBar_, &QScrollBar::valueChanged, this, [this](int v) {
    if (v != origin_.Y) ScrollTo(origin_.X, v);
  });
  connect(horBar_, &QScrollBar::valueChanged, this, [this](int v) {
    if (v != origin_.X) ScrollTo(v, origin_.Y);
  });
  // While the vertical thumb is dragged, ThumbHint shows a page tip; releasing or cancelling the
  // drag hides it.
  connect(verBar_, &TScrollBar95::ThumbDrag, this, &TDocForm::ThumbHint);
  connect(verBar_, &QScrollBar::sliderReleased, this, [this] {
    if (hint_) hint_->hide();
  });
  connect(verBar_, &TScrollBar95::DragCancelled, this, [this] {
    if (hint_) hint_->hide();
  });

  // Toggles caret visibility; RestartCaretBlink starts it at half the system flash time.
  blink_ = new QTimer(this);
  connect(blink_, &QTimer::timeout, this, &TDocForm::BlinkCaret);

  SetDocView(doc_, this);
  setWindowTitle(Caption());
  ApplyViewSettings();
  resize(640, 480);
}

// Once DocumentDestroyed has run, doc_ is gone, so the view link is cleared only while the
// document still exists.
TDocForm::~TDocForm() {
  if (!destroyed_) SetDocView(doc_, nullptr);
}

// Null when the document has no window or its window is not a TDocForm.
TDocForm* TDocForm::Of(const TDoc& doc) { return dynamic_cast<TDocForm*>(doc.Window); }

QWidget* TDocForm::TextArea() const { return canvas_; }

// Shows the full path or only the file name, depending on the FullPaths option. After destruction
// it returns an empty string, because doc_ must not be touched.
QString TDocForm::Caption() const {
  if (destroyed_) return {};
  std::string name = Opts().FullPaths ? doc_.FileName.string() : doc_.FileName.filename().string();
  return QString::fromStdString(name);
}

// Setting destroyed_ first makes later events, captions and layout calls skip doc_. deleteLater
// defers freeing to the event loop, so the form is not deleted while a call on it is still
// running.
void TDocForm::DocumentDestroyed() {
  destroyed_ = true;
  hide();
  if (QMdiArea* area = mdiArea()) area->removeSubWindow(this);
  deleteLater();
}

// A user close is ignored and forwarded to the dispatcher's CloseDoc, which may ask to save and
// may refuse. The window only disappears through DocumentDestroyed, after which a close is
// accepted.
void TDocForm::closeEvent(QCloseEvent* event) {
  if (destroyed_) {
    event->accept();
    return;
  }
  event->ignore();
  if (TDocDispatcher* d = DocDispatcher()) d->CloseDoc(doc_);
}

// --- controls ---

void TDocForm::ApplyViewSettings() {
  // Preview and normal view each have their own ruler and scroll-bar options. The vertical ruler
  // appears only in print layout. Bit 2 of the scroll-bar value means vertical (bit 1 is
  // horizontal, see LayoutControls). The view buttons are hidden in preview, and the browse
  // buttons follow the vertical bar.
  if (destroyed_) return;
  const TOptions& o = Opts();
  bool preview = doc_.InPreview != 0;
  bool ruler = preview ? o.Preview_Ruler : o.Ruler;
  bool verRuler = (preview ? o.Preview_VerRuler : o.VerRuler) && DocLayout(doc_).PrintLayout();
  int bars = preview ? o.Preview_ScrollBars : o.ScrollBars;
  ruler_->setVisible(ruler);
  verRuler_->setVisible(verRuler);
  bool vertical = bars & 2;
  verBar_->setVisible(vertical);
  viewPanel_->setVisible(vertical && !preview);
  navPanel_->setVisible(vertical);
  draftBtn_->setChecked(!DocLayout(doc_).PrintLayout());
  printLayoutBtn_->setChecked(DocLayout(doc_).PrintLayout());
  LayoutControls();
}

void TDocForm::LayoutControls() {
  // Visibility is read with isHidden rather than isVisible, so the layout is correct before the
  // form is first shown.
  const TOptions& o = Opts();
  bool preview = doc_.InPreview != 0;
  int bars = preview ? o.Preview_ScrollBars : o.ScrollBars;
  const int sb = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  QSize size = body_->size();
  int w = size.width(), h = size.height();
  int rightCol = (bars & 2) ? sb : 0;
  int top = !ruler_->isHidden() ? kRulerSize : 0;
  int left = !verRuler_->isHidden() ? kRulerSize : 0;
  // The horizontal bar only when the page does not fit.
  bool draftWrap = doc_.ViewMode == 1 && o.Draft_WrapToWnd && !DocLayout(doc_).PrintLayout();
  int32_t pageWidth = 0;
  if (!doc_.Sections.empty())
    pageWidth = Scale(int64_t(doc_.Sections[0]->Page.PaperWidth) * DocLayout(doc_).Resolution() / 1440, doc_.Zoom);
  // Only percent zoom, or page-width zoom in draft, can need a horizontal bar. With a page of 816
  // pixels, the bar appears once the canvas is narrower than 836 (816 plus a 20-pixel margin).
  bool kindAllows = zoomKind_ == zkPercent || (!DocLayout(doc_).PrintLayout() && zoomKind_ == zkPageWidth);
  bool horizontal = (bars & 1) && kindAllows && !draftWrap && pageWidth + 20 > w - left - rightCol;
  horBar_->setVisible(horizontal);
  int bottom = horizontal ? sb : 0;
  ruler_->setGeometry(0, 0, w - rightCol, top);
  verRuler_->setGeometry(0, top, left, h - top - bottom);
  canvas_->setGeometry(left, top, std::max(0, w - left - rightCol), std::max(0, h - top - bottom));
  // The horizontal bar is positioned even when hidden, so showing it later needs no extra layout.
  horBar_->setGeometry(0, h - sb, w - rightCol, sb);
  if (rightCol) {
    // In preview the view buttons are hidden, so the vertical bar starts at the top of the right
    // column.
    int viewH = !viewPanel_->isHidden() ? 2 * sb : 0;
    viewPanel_->setGeometry(w - sb, 0, sb, viewH);
    draftBtn_->setGeometry(0, 0, sb, sb);
    printLayoutBtn_->setGeometry(0, sb, sb, sb);
    int navH = 3 * sb;
    navPanel_->setGeometry(w - sb, h - navH, sb, navH);
    navPrevBtn_->setGeometry(0, 0, sb, sb);
    navObjBtn_->setGeometry(0, sb, sb, sb);
    navNextBtn_->setGeometry(0, 2 * sb, sb, sb);
    verBar_->setGeometry(w - sb, viewH, sb, std::max(0, h - viewH - navH));
  }
}

bool TDocForm::eventFilter(QObject* watched, QEvent* event) {
  // The order matters: the controls are laid out first so the canvas has its new size, the fitting
  // zoom is recomputed from that size, and only then is the arrangement rebuilt through
  // UpdateScrollBars.
  if (watched == body_ && event->type() == QEvent::Resize && !destroyed_) {
    LayoutControls();
    RecomputeZoom();
    arrangementStale_ = true;
    UpdateScrollBars();
    canvas_->update();
  }
  return QMdiSubWindow::eventFilter(watched, event);
}

void TDocForm::resizeEvent(QResizeEvent* event) { QMdiSubWindow::resizeEvent(event); }

// --- zoom ---

void TDocForm::RecomputeZoom() {
  // Only the fitting zoom kinds are recomputed. The first section's page and text sizes are
  // converted to pixels and combined with the canvas size. ApplyZoom runs only when the percent
  // changes, so plain resizes cause no relayout or ViewChanged.
  if (zoomKind_ == zkPercent || doc_.Sections.empty()) return;
  const TPageBlock& p = doc_.Sections[0]->Page;
  int32_t res = DocLayout(doc_).Resolution();
  TZoomInput in;
  in.Kind = zoomKind_;
  in.PrintLayout = DocLayout(doc_).PrintLayout();
  in.DraftWrap = Opts().Draft_WrapToWnd;
  in.Width = canvas_->width();
  in.Height = canvas_->height();
  in.PageWidth = int32_t(int64_t(p.PaperWidth) * res / 1440);
  in.PageHeight = int32_t(int64_t(p.PaperHeight) * res / 1440);
  in.TextWidth = int32_t(int64_t(p.TextWidth) * res / 1440);
  in.Dpi = res;
  in.Stored = doc_.Zoom;
  int32_t z = ZoomForKind(in);
  if (z != doc_.Zoom) ApplyZoom(z);
}

void TDocForm::ApplyZoom(int32_t zoom) {
  // In preview, the zoom and its kind are also stored in the options, and TogglePreview starts the
  // next preview from them.
  doc_.Zoom = ClampZoom(zoom);
  if (doc_.InPreview) Opts().Preview_ZoomFactor = doc_.Zoom, Opts().Preview_ZoomKind = zoomKind_;
  arrangementStale_ = true;
  LayoutControls();
  UpdateScrollBars();
  canvas_->update();
  emit ViewChanged();
}

void TDocForm::SetZoom(int32_t percent) {
  zoomKind_ = zkPercent;
  ApplyZoom(percent);
}

void TDocForm::SetZoomKind(int32_t kind) {
  // The kind is clamped to 0..4. For zkPercent, RecomputeZoom returns at once and the current
  // percent stays.
  zoomKind_ = std::clamp(kind, 0, 4);
  RecomputeZoom();
  arrangementStale_ = true;
  UpdateScrollBars();
  canvas_->update();
  emit ViewChanged();
}

void TDocForm::ZoomStep(int32_t points, QPoint anchor) {
  // The canvas point under the anchor stays under it.
  int32_t old = doc_.Zoom;
  int64_t cx = origin_.X + anchor.x(), cy = origin_.Y + anchor.y();
  zoomKind_ = zkPercent;
  ApplyZoom(old + points);
  int32_t now = doc_.Zoom;
  ScrollTo(cx * now / std::max(1, old) - anchor.x(), cy * now / std::max(1, old) - anchor.y());
}

void TDocForm::ZoomStep(int32_t points) { ZoomStep(points, canvas_->rect().center()); }

// --- view modes ---

void TDocForm::SetViewMode(int mode) {
  // Any nonzero mode means draft. Draft from preview first leaves preview, which restores the
  // saved mode. Header/footer editing ends in draft, and a real mode change drops all layout so
  // the pages are rebuilt.
  mode = mode ? 1 : 0;
  if (doc_.InPreview && mode == 1) TogglePreview();
  if (doc_.ViewMode == mode) {
    ApplyViewSettings();
    return;
  }
  if (mode == 1 && doc_.HeaderFooterEditing >= 0) doc_.HeaderFooterEditing = -1;
  doc_.ViewMode = uint8_t(mode);
  DocLayout(doc_).DropAllLayout();
  ApplyViewSettings();
  RecomputeZoom();
  arrangementStale_ = true;
  UpdateScrollBars();
  KeepCaretInView(0);
  canvas_->update();
  emit ViewChanged();
}

void TDocForm::TogglePreview() {
  // Entering preview saves the mode, zoom, zoom kind and origin, then forces print layout without
  // hidden white space. It repaginates only when one of those was different. Leaving restores the
  // saved values and scroll position, and takes hidden white space from the options again.
  if (!doc_.InPreview) {
    doc_.HeaderFooterEditing = -1;
    savedViewMode_ = doc_.ViewMode, savedZoom_ = doc_.Zoom, savedZoomKind_ = zoomKind_, savedOrigin_ = origin_;
    bool repaginate = doc_.ViewMode != 0 || DocLayout(doc_).Options.HideWhiteSpace;
    doc_.InPreview = 1;
    doc_.ViewMode = 0;
    DocLayout(doc_).Options.HideWhiteSpace = false;
    if (repaginate) DocLayout(doc_).DropAllLayout();
    zoomKind_ = Opts().Preview_ZoomKind;
    doc_.Zoom = ClampZoom(Opts().Preview_ZoomFactor);
    RecomputeZoom();
  } else {
    doc_.InPreview = 0;
    bool repaginate = savedViewMode_ != 0 || Opts().HideWhiteSpace;
    doc_.ViewMode = uint8_t(savedViewMode_);
    DocLayout(doc_).Options.HideWhiteSpace = Opts().HideWhiteSpace;
    if (repaginate) DocLayout(doc_).DropAllLayout();
    zoomKind_ = savedZoomKind_;
    doc_.Zoom = savedZoom_;
    RecomputeZoom();
  }
  ApplyViewSettings();
  arrangementStale_ = true;
  UpdateScrollBars();
  if (!doc_.InPreview) ScrollTo(savedOrigin_.X, savedOrigin_.Y);
  canvas_->update();
  emit ViewChanged();
}

// --- arrangement and scrolling ---

const TArrangement& TDocForm::Arrangement() {
  // The arrangement is rebuilt lazily, only when something has marked it stale.
  if (arrangementStale_) Rearrange();
  return arrangement_;
}

void TDocForm::Rearrange() {
  // The view's settings are copied into the layout options first: white space is never hidden in
  // preview or while editing headers and footers, and the canvas width feeds draft wrapping. Any
  // difference drops all layout.
  arrangementStale_ = false;
  TDocLayout& l = DocLayout(doc_);
  const TOptions& o = Opts();
  TLayoutOptions lo = l.Options;
  lo.HideWhiteSpace = o.HideWhiteSpace && !doc_.InPreview && doc_.HeaderFooterEditing < 0;
  lo.DraftWrapToWindow = o.Draft_WrapToWnd;
  lo.WindowWidth = canvas_->width();
  if (!(lo == l.Options)) {
    l.Options = lo;
    l.DropAllLayout();
  }
  const int32_t zoom = doc_.Zoom;
  const int32_t H = canvas_->height();
  // Each page box uses the full page height in print layout, the used height in draft, or the text
  // height plus 10 when white space is hidden (never more than the page).
  auto build = [&] {
    TArrangeInput in;
    in.PrintLayout = l.PrintLayout();
    in.DraftWrap = o.Draft_WrapToWnd;
    in.HideWhiteSpace = lo.HideWhiteSpace;
    in.Kind = zoomKind_;
    in.Width = canvas_->width();
    in.Height = H;
    in.Dpi = l.Resolution();
    for (const auto& page : l.Pages) {
      TArrangeInput::TPageBox b;
      b.Width = Scale(page->Width, zoom);
      int32_t h = page->Height;
      if (!in.PrintLayout)
        h = page->UsedHeight;
      else if (in.HideWhiteSpace)
        h = std::min(page->Height, page->TextBottom - page->TextTop + 10);
      b.Height = Scale(h, zoom);
      b.LeftMargin = Scale(page->LeftMargin, zoom);
      in.Pages.push_back(b);
    }
    in.Unfinished = !l.PaginatedToEnd;
    if (!doc_.Sections.empty()) {
      const TPageBlock& p = doc_.Sections.back()->Page;
      // While pagination is unfinished, the placeholder is sized from the last section's paper.
      in.Placeholder.Width = Scale(int64_t(p.PaperWidth) * l.Resolution() / 1440, zoom);
      in.Placeholder.Height = Scale(int64_t(p.PaperHeight) * l.Resolution() / 1440, zoom);
    }
    // Holds the previous unfinished canvas height for the next build; it is reset to 0 once
    // pagination reaches the end.
    in.PreviousHeight = lastCanvasHeight_;
    return ArrangePages(in);
  };
  // An empty layout first gets pages 0 to 2 built.
  if (l.PageCount() == 0) l.Paginate(0, 2);
  arrangement_ = build();
  // Pages as far as the view reaches.
  for (int guard = 0; guard < 1000 && !l.PaginatedToEnd; ++guard) {
    int64_t bottom = 0;
    if (!arrangement_.Places.empty()) {
      size_t last = arrangement_.Places.size() - 1;
      bottom = arrangement_.Places[last].Y + Scale(l.Pages[last]->Height, zoom);
    }
    if (bottom > origin_.Y + H) break;
    l.Paginate(l.FirstUnbuiltPage(), l.PageCount() + 2);
    arrangement_ = build();
  }
  lastCanvasHeight_ = l.PaginatedToEnd ? 0 : arrangement_.CanvasHeight;
  // VisibleLastPage ends up -1 when no page overlaps the window.
  VisibleLastPage = 0;
  int32_t last = 0;
  VisiblePages(last);
  VisibleLastPage = last;
}

int32_t TDocForm::VisiblePages(int32_t& last) {
  // Reads arrangement_ without rebuilding it, so callers need a current arrangement; Rearrange
  // calls this right after building. A page counts when its span touches the window, with both
  // ends inclusive. Returns -1 when no page does.
  const TArrangement& a = arrangement_;
  TDocLayout& l = DocLayout(doc_);
  int32_t first = -1;
  last = -1;
  for (size_t i = 0; i < a.Places.size() && i < size_t(l.PageCount()); ++i) {
    int64_t top = a.Places[i].Y, bottom = top + Scale(l.Pages[i]->Height, doc_.Zoom);
    if (bottom >= origin_.Y && top <= origin_.Y + canvas_->height()) {
      if (first < 0) first = int32_t(i);
      last = int32_t(i);
    }
  }
  return first;
}

QRect TDocForm::PageRect(int32_t index) {
  const TArrangement& a = Arrangement();
  TDocLayout& l = DocLayout(doc_);
  // An index outside the placed pages or the layout's pages gives a null rect, which callers test
  // with isNull.
  if (index < 0 || size_t(index) >= a.Places.size() || index >= l.PageCount()) return {};
  const TPage& p = *l.Pages[size_t(index)];
  return QRect(int(a.Places[size_t(index)].X), int(a.Places[size_t(index)].Y), Scale(p.Width, doc_.Zoom),
               Scale(p.Height, doc_.Zoom));
}

int32_t TDocForm::PageAtCanvasY(int64_t y) {
  const TArrangement& a = Arrangement();
  // Returns the last page whose top is at or above y. With tops 0, 1100 and 2200, y 1500 gives 1.
  // A y above the first page gives -1.
  int32_t best = -1;
  for (size_t i = 0; i < a.Places.size(); ++i)
    if (a.Places[i].Y <= y) best = int32_t(i);
  return best;
}

void TDocForm::UpdateScrollBars() {
  const TArrangement& a = Arrangement();
  const int w = canvas_->width(), h = canvas_->height();
  // The origin is clamped to the canvas, and signals are blocked so setting values does not call
  // ScrollTo back.
  origin_ = ClampOrigin(origin_, a.CanvasWidth, a.CanvasHeight, w, h);
  QSignalBlocker bv(verBar_), bh(horBar_);
  // A line step is 16 pixels at zoom 100, never below 1. A page step is 90% of the height, or one
  // page plus 10 in whole-page and two-page zoom.
  int lineStep = std::max(1, 16 * doc_.Zoom / 100);
  int large = h * 9 / 10;
  if (DocLayout(doc_).PrintLayout() && (zoomKind_ == zkWholePage || zoomKind_ == zkTwoPages) &&
      !DocLayout(doc_).Pages.empty())
    large = Scale(DocLayout(doc_).Pages[0]->Height, doc_.Zoom) + 10;
  verBar_->setRange(0, int(std::max<int64_t>(0, a.CanvasHeight - h)));
  verBar_->SetChanges(lineStep, large);
  verBar_->setValue(int(origin_.Y));
  horBar_->setRange(0, int(std::max<int64_t>(0, a.CanvasWidth - w)));
  horBar_->SetChanges(lineStep, w * 9 / 10);
  horBar_->setValue(int(origin_.X));
}

void TDocForm::ScrollTo(int64_t x, int64_t y) {
  const TArrangement& a0 = Arrangement();
  // Clamping means a target outside the canvas stops at its edge; an unchanged origin does
  // nothing.
  TScrollOrigin next = ClampOrigin({x, y}, a0.CanvasWidth, a0.CanvasHeight, canvas_->width(), canvas_->height());
  if (next == origin_) return;
  int64_t dy = origin_.Y - next.Y, dx = origin_.X - next.X;
  origin_ = next;
  // Pages the new position needs.
  arrangementStale_ = true;
  Arrangement();
  UpdateScrollBars();
  // A purely vertical move of less than 85% of the height shifts the existing pixels; with a
  // height of 600, that means moves under 510. Anything else repaints the whole canvas.
  if (dx == 0 && std::abs(dy) < canvas_->height() * 85 / 100)
    canvas_->scroll(0, int(dy));
  else
    canvas_->update();
  emit ViewChanged();
}

void TDocForm::ScrollLines(int lines) { ScrollTo(origin_.X, origin_.Y + int64_t(lines) * verBar_->singleStep()); }

void TDocForm::ScrollPages(int pages) { ScrollTo(origin_.X, origin_.Y + int64_t(pages) * verBar_->pageStep()); }

void TDocForm::CenterHorizontally() {
  // When the canvas is wider than the page this is negative, and ScrollTo clamps it.
  ScrollTo((Arrangement().CanvasWidth - canvas_->width()) / 2, origin_.Y);
}

QRect TDocForm::CaretRect() {
  // Returns a rect in canvas coordinates, not window coordinates. The paragraph index is clamped,
  // and carets in headers and footers are handled separately. EnsurePosition makes sure the
  // caret's line is laid out.
  if (doc_.Story(std::clamp(doc_.Caret.Par, 0, doc_.ParCount() - 1)) == stHeadersFooters) return HeaderFooterCaretRect();
  TDocLayout& l = DocLayout(doc_);
  TLinePlace place = l.EnsurePosition(doc_.Caret);
  if (!place.Line || !place.Page) return {};
  QRect page = PageRect(place.Page->Index);
  if (page.isNull()) return {};
  // Where painting puts the glyphs, so the caret meets their edges at any zoom.
  painter_->Settings.Zoom = doc_.Zoom;
  TLine& line = *place.Line;
  const int32_t i = std::clamp(doc_.Caret.Char - line.FirstChar, 0, line.CharCount);
  const int x = page.left() + painter_->CharX(line, i);
  const int base = page.top() + painter_->LineBaseline(line);
  const int up = std::max(1, painter_->Scale(line.Ascent)), down = painter_->Scale(line.Descent);
  // The caret is 2 pixels wide and at least 1 pixel above the baseline.
  return QRect(x, base - up, 2, up + down);
}

void TDocForm::RestartCaretBlink() {
  // The caret is shown at once. It blinks only when the canvas has focus and the system flash time
  // is positive.
  caretVisible_ = true;
  const int flash = QApplication::cursorFlashTime();
  if (flash > 0 && canvas_->hasFocus())
    blink_->start(flash / 2);
  else
    blink_->stop();
}

void TDocForm::BlinkCaret() {
  // Without focus, blinking stops and the caret stays visible.
  if (!canvas_->hasFocus()) {
    blink_->stop();
    caretVisible_ = true;
    return;
  }
  caretVisible_ = !caretVisible_;
  const QRect r = CaretRect();
  // Only the caret's rect is repainted, moved into window coordinates and grown by one pixel on
  // each side.
  if (!r.isNull()) canvas_->update(r.translated(int(-origin_.X), int(-origin_.Y)).adjusted(-1, -1, 1, 1));
}

void TDocForm::CaretFocusChanged() {
  RestartCaretBlink();
  canvas_->update();
}

void TDocForm::KeepCaretInView(int mode) {
  QRect r = CaretRect();
  if (r.isNull()) return;
  const TArrangement& a = Arrangement();
  TCaretViewInput in;
  in.Mode = mode;
  // QRect's right and bottom are inclusive, so 1 is added to make the edges exclusive.
  in.Left = r.left(), in.Top = r.top(), in.Right = r.right() + 1, in.Bottom = r.bottom() + 1;
  in.LineHeight = r.height();
  in.ScrollX = origin_.X, in.ScrollY = origin_.Y;
  in.ClientWidth = canvas_->width(), in.ClientHeight = canvas_->height();
  in.CanvasWidth = a.CanvasWidth, in.CanvasHeight = a.CanvasHeight;
  in.ScrollBarHeight = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  in.TextWidthZoom = zoomKind_ == zkTextWidth;
  TScrollOrigin o = CaretInView(in);
  ScrollTo(o.X, o.Y);
}

void TDocForm::ThumbHint(int position) {
  // The tooltip label is created once and reused.
  if (!hint_) {
    hint_ = new QLabel(this, Qt::ToolTip);
    hint_->setTextFormat(Qt::PlainText);
    hint_->setForegroundRole(QPalette::ToolTipText);
    hint_->setBackgroundRole(QPalette::ToolTipBase);
    hint_->setAutoFillBackground(true);
    QFont f = hint_->font();
    f.setBold(true);
    hint_->setFont(f);
  }
  TDocLayout& l = DocLayout(doc_);
  int range = std::max(1, verBar_->maximum());
  // Past 90% of the range while pagination is unfinished, layout is built in proportion to the
  // position. For example, with a range of 1000, position 950 paginates toward 0.95.
  if (!l.PaginatedToEnd && position * 10 > range * 9) PaginateForScroll(doc_, double(position) / range);
  if (!l.PrintLayout()) {
    hint_->hide();
    return;
  }
  // The page shown is the one at the middle of the window, numbered from 1, and 1 when there is
  // none.
  int32_t page = PageAtCanvasY(position + canvas_->height() / 2);
  QString text = QString::fromStdString(Format("Page %d", std::max(0, page) + 1));
  hint_->setText(text);
  hint_->adjustSize();
  // The tip sits left of the bar, at a height in proportion to the thumb position.
  QPoint at = verBar_->mapToGlobal(QPoint(-hint_->width() - 4, verBar_->height() * position / range));
  hint_->move(at);
  hint_->show();
}

// --- browsing ---

void TDocForm::ChooseBrowseObject() {
  // An entry's index is the value stored in NavObjType, which Browse compares with the bk
  // constants, so the order of this list decides what each entry browses.
  static const char* const kKinds[] = {"Find",     "Graphic",   "Heading",  "Section", "Page",       "Field",
                                       "Hyperlink", "Bookmark", "Footnote", "Endnote", "Repetition", "Overlong sentence"};
  QMenu menu(this);
  menu.setTitle("Select browse object");
  for (int32_t k = 0; k < int32_t(std::size(kKinds)); ++k) {
    QAction* a = menu.addAction(kKinds[k]);
    a->setCheckable(true);
    a->setChecked(Opts().NavObjType == k);
    a->setData(k);
  }
  // The menu opens to the left of the browse-object button, and focus then returns to the text.
  QAction* chosen = menu.exec(navObjBtn_->mapToGlobal(QPoint(-menu.sizeHint().width(), 0)));
  if (chosen) Opts().NavObjType = chosen->data().toInt();
  TextArea()->setFocus();
}

void TDocForm::PageStep(int direction, bool extend) {
  const TCompoundFragment before = doc_.Selection;
  // Without extend, a selection first collapses to its edge in the direction of movement.
  if (!extend && !doc_.Selection.IsCaret()) {
    doc_.Caret = direction < 0 ? doc_.Selection.First().Start : doc_.Selection.Last().End;
    doc_.Selection.Set(TRange(doc_.Caret));
  }
  // In whole-page and two-page print layout, the step moves by one or two pages instead of by the
  // window.
  if ((zoomKind_ == zkWholePage || zoomKind_ == zkTwoPages) && DocLayout(doc_).PrintLayout()) {
    for (int i = zoomKind_ == zkTwoPages ? 2 : 1; i > 0; --i) BrowsePage(direction > 0);
    return;
  }
  // The caret's rect is read before scrolling, so the caret can keep its place in the window.
  const QRect caret = CaretRect();
  const int64_t startY = origin_.Y;
  ScrollTo(origin_.X, origin_.Y + int64_t(direction) * std::max(1, canvas_->height() * 9 / 10));
  TPosition to = doc_.Caret;
  bool found = false;
  if (origin_.Y != startY && !caret.isNull()) {
    // The caret keeps its place in the window.
    const QPoint at(std::clamp(int(caret.left() - origin_.X), 0, std::max(0, canvas_->width() - 1)),
                    std::clamp(int(caret.center().y() - startY), 0, std::max(0, canvas_->height() - 1)));
    found = PositionAt(at, to);
  }
  if (!found) {
    // At the top or bottom: the first or last line.
    TCaretNav nav = nav_;
    TPosition at = doc_.Caret;
    for (int guard = 0; guard < 100000; ++guard) {
      TPosition next = CaretTarget(doc_, at, direction < 0 ? cmUp : cmDown, nav);
      if (next == at) break;
      at = next;
    }
    to = at;
  }
  const TRange whole(doc_.Selection.First().Start, doc_.Selection.Last().End);
  // The anchor is the selection end opposite the caret, so an extended range is ordered whichever
  // way it grows.
  const TPosition anchor = doc_.Caret == whole.Start ? whole.End : whole.Start;
  doc_.Caret = to;
  doc_.Selection.Set(!extend ? TRange(to) : anchor < to ? TRange(anchor, to) : TRange(to, anchor));
  AfterCaretMove(before);
}

void TDocForm::BrowsePage(bool next) {
  TDocLayout& l = DocLayout(doc_);
  // The current page is the one 10 pixels below the window top. A target page without lines is
  // passed over by one more step.
  int32_t current = PageAtCanvasY(origin_.Y + 10);
  int32_t target = std::clamp(current + (next ? 1 : -1), 0, std::max(0, l.PageCount() - 1));
  if (target < l.PageCount() && l.Pages[size_t(target)]->Lines.empty())
    target = std::clamp(target + (next ? 1 : -1), 0, l.PageCount() - 1);
  QRect r = PageRect(target);
  // Scrolls so the target page starts 10 pixels below the window top. Outside header/footer
  // editing, the caret moves to the start of the page's first line.
  ScrollTo(origin_.X, r.top() - 10);
  if (doc_.HeaderFooterEditing < 0 && target < l.PageCount() && !l.Pages[size_t(target)]->Lines.empty()) {
    TLine* first = l.Pages[size_t(target)]->Lines.front();
    if (first && first->Par) {
      TPosition p;
      p.Par = first->Par->Index;
      p.Char = first->FirstChar;
      doc_.Caret = p;
      doc_.Selection.Set(TRange{p, p});
      PlaceCaret(p);
    }
  }
}

void TDocForm::Browse(bool next) {
  // Header/footer editing ends before any browsing. Page browsing works only in print layout, and
  // Repetition and Overlong throw TNotAvailable.
  const int32_t kind = Opts().NavObjType;
  if (doc_.HeaderFooterEditing >= 0) ToggleHeaderFooter();
  if (kind == bkPage) {
    if (DocLayout(doc_).PrintLayout()) BrowsePage(next);
    return;
  }
  if (kind == bkFind) {
    // The find dialog repeats or starts the search.
    CommandManager().Execute(3640);
    return;
  }
  if (kind == bkRepetition || kind == bkOverlong)
    throw TNotAvailable("Browsing by repetitions and overlong sentences is not available yet.");
  TPosition to;
  // When there is no target, the caret and selection stay as they are. GoalX is reset so vertical
  // moves start from the new column.
  if (!BrowseTarget(doc_, doc_.Caret, kind, next, to)) return;
  const TCompoundFragment before = doc_.Selection;
  nav_.GoalX = -1;
  doc_.Caret = to;
  doc_.Selection.Set(TRange(to));
  AfterCaretMove(before);
}

// --- wheel ---

void TDocForm::Wheel(QWheelEvent* event) {
  // With Ctrl, every 120 units of angle zooms by 10 percent about the canvas centre. The remainder
  // is kept, so small high-resolution steps add up.
  if (event->modifiers() & Qt::ControlModifier) {
    wheelRemainder_ += event->angleDelta().y();
    while (wheelRemainder_ >= 120) ZoomStep(10), wheelRemainder_ -= 120;
    while (wheelRemainder_ <= -120) ZoomStep(-10), wheelRemainder_ += 120;
    return;
  }
  // Pixel deltas from touchpads scroll the canvas by exactly that many pixels.
  if (!event->pixelDelta().isNull()) {
    ScrollTo(origin_.X - event->pixelDelta().x(), origin_.Y - event->pixelDelta().y());
    return;
  }
  wheelRemainder_ += event->angleDelta().y();
  int lines = QApplication::wheelScrollLines();
  // Each notch scrolls the system's wheel lines times the line step, or a whole page with Shift or
  // when that would reach a page. For example, 3 lines of 16 pixels scroll 48.
  bool page = (event->modifiers() & Qt::ShiftModifier) || lines * verBar_->singleStep() >= verBar_->pageStep();
  while (std::abs(wheelRemainder_) >= 120) {
    int dir = wheelRemainder_ > 0 ? -1 : 1;
    wheelRemainder_ += dir * 120;
    if (page)
      ScrollPages(dir);
    else
      ScrollTo(origin_.X, origin_.Y + int64_t(dir) * lines * verBar_->singleStep());
  }
}

// --- idle ---

bool TDocForm::IdleSlice(TIdleScheduler& scheduler) {
  TDocLayout& l = DocLayout(doc_);
  // Returns whether background pagination has more to do, and false at once when it is finished.
  // It repaints only when pages were added or pagination ended.
  if (l.PaginatedToEnd) return false;
  int32_t before = l.PageCount();
  bool more = RunBackgroundPagination(doc_, scheduler);
  if (l.PageCount() != before || !more) {
    arrangementStale_ = true;
    UpdateScrollBars();
    canvas_->update();
  }
  return more;
}

// --- TDocView ---

TViewSnapshot TDocForm::Snapshot() {
  // The visible canvas area, as the scroll origin plus the canvas size.
  TViewSnapshot s;
  s.ScrollX = int32_t(origin_.X);
  s.ScrollY = int32_t(origin_.Y);
  s.Right = canvas_->width();
  s.Bottom = canvas_->height();
  return s;
}

void TDocForm::PlaceCaret(const TPosition&) {
  RestartCaretBlink();
  canvas_->update();
}

void TDocForm::Paginate(int32_t fromPage, int32_t toPage) {
  // The base class does the work; the arrangement is only marked stale and rebuilt on the next
  // Arrangement call.
  TLayoutView::Paginate(fromPage, toPage);
  arrangementStale_ = true;
}

void TDocForm::Relayout(int32_t fromPar) {
  TLayoutView::Relayout(fromPar);
  arrangementStale_ = true;
}

void TDocForm::RecreateCaret() { canvas_->update(); }

void TDocForm::RepaintAll() {
  // The rebuild happens through UpdateScrollBars, so the ranges match the new pages.
  arrangementStale_ = true;
  UpdateScrollBars();
  canvas_->update();
}

void TDocForm::RepaintWaitingLines() { canvas_->update(); }

void TDocForm::RepaintSelection(const TCompoundFragment&, const TCompoundFragment&) { canvas_->update(); }

void TDocForm::RepaintFrom(int32_t) { canvas_->update(); }

void TDocForm::ScrollCaretIntoView(bool asTyping) { KeepCaretInView(asTyping ? 0 : 0); }

void TDocForm::RefreshStatus() {}

void TDocForm::RefreshCommands() {}

void TDocForm::Activate() {
  // Asks the MDI area, if there is one, to make this subwindow active.
  if (mdiArea()) mdiArea()->setActiveSubWindow(this);
}
