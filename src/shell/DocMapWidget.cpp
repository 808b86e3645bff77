/*
 * Shows the active document's headings as a scrollable, foldable list, and turns clicks, drags and
 * registered commands into caret moves and heading edits. A timer calls Refresh, which keeps one
 * list state per open document, keyed by serial number. Refresh rebuilds a list when an
 * undo/paragraph stamp changes, derives the visible rows for the current level option and marks
 * the heading that holds the caret. rows_ maps display rows to item indices, and drawing, hit
 * testing and drop slots all read it with the vertical scroll value as the first row. Setting
 * levels_ to -1 after any structural change forces the next Refresh to recompute rows_.
 */
#include "shell/DocMapWidget.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>
#include <algorithm>
#include <cmath>

#include "base/Format.h"
#include "commands/CommandManager.h"
#include "commands/Menus.h"
#include "editing/History.h"
#include "model/Document.h"
#include "settings/OptionsHolder.h"
#include "shell/CommandMenus.h"
#include "shell/DocForm.h"
#include "shell/MainForm.h"

namespace {
// kRefreshMs is the polling period of the refresh timer; a rebuild faster than kSlowRebuildMs
// milliseconds is not cached by stamp (see Refresh).
constexpr int kRefreshMs = 300, kSlowRebuildMs = 2;
using G = TDocMapGeometry;

QString Qs16(const std::u16string& s) { return QString::fromStdU16String(s); }
}  // namespace

TDocMap::TDocMap(TMainForm& main, QWidget* parent)
    : QAbstractScrollArea(parent), main_(main), timer_(new QTimer(this)), scrollTimer_(new QTimer(this)) {
  setFrameShape(QFrame::StyledPanel);
  setFocusPolicy(Qt::ClickFocus);
  viewport()->setMouseTracking(true);
  viewport()->setBackgroundRole(QPalette::Base);
  verticalScrollBar()->setSingleStep(1);
  ApplyFont();
  // Polls only while shown, so a hidden panel does no rebuild work.
  connect(timer_, &QTimer::timeout, this, [this] {
    if (isVisible()) Refresh();
  });
  timer_->start(kRefreshMs);
  connect(scrollTimer_, &QTimer::timeout, this, [this] { AutoScroll(); });
  RegisterCommands();
}

// Unregisters exactly the ids RegisterCommands registers, so the manager keeps no lambdas that
// capture this destroyed widget.
TDocMap::~TDocMap() {
  TCommandManager& m = CommandManager();
  for (int32_t id : {6550, 6551, 6585, 6570, 6571, 6575, 6580, 6581, 6582, 6583}) m.Unregister(id);
  for (int32_t id = 6520; id <= 6528; ++id) m.Unregister(id);
  for (int32_t id = 6560; id <= 6564; ++id) m.Unregister(id);
}

// operator[] creates an empty state the first time a document is seen; Refresh later drops the
// states of closed documents.
TDocMapList* TDocMap::List() {
  if (!doc_) return nullptr;
  return &states_[doc_->SerialNumber].List;
}

void TDocMap::RegisterCommands() {
  TCommandManager& m = CommandManager();
  auto hasItems = [this] { return doc_ && List() && !List()->Items.empty(); };
  // A levels_ of -1 never equals a clamped level, so the Refresh that follows recomputes rows_
  // from the list.
  auto after = [this] {
    levels_ = -1;  // rows again
    Refresh();
  };
  m.Register(6550, [this, after] { if (TDocMapList* l = List()) l->SetAllCollapsed(false), after(); }, hasItems);
  m.Register(6551, [this, after] { if (TDocMapList* l = List()) l->SetAllCollapsed(true), after(); }, hasItems);
  m.Register(6585, [this] { CopyToClipboard(); }, [] { return true; });
  // One checkable command per level option value 0..8, with its checked state mirroring the
  // option.
  for (int32_t k = 0; k <= 8; ++k) {
    TCommandExecutor e;
    e.Execute = [k, after] { OptionsHolder().Options.DocMap_Lvls = k, after(); };
    e.Enabled = [] { return true; };
    e.State = [k] { return OptionsHolder().Options.DocMap_Lvls == k ? csChecked : csUnchecked; };
    m.Register(6520 + k, std::move(e));
  }
  // The same for the font size values 0..4; ApplyFont picks up the new option before Refresh.
  for (int32_t k = 0; k <= 4; ++k) {
    TCommandExecutor e;
    e.Execute = [this, k] {
      OptionsHolder().Options.DocMap_FntSize = k;
      ApplyFont();
      Refresh();
    };
    e.Enabled = [] { return true; };
    e.State = [k] { return OptionsHolder().Options.DocMap_FntSize == k ? csChecked : csUnchecked; };
    m.Register(6560 + k, std::move(e));
  }
  // Wraps a heading edit: the Refresh before it makes Chosen reflect the current document and
  // list, and the one after shows the result.
  auto edit = [this](auto fn) {
    return [this, fn] {
      TDocMapList* l = List();
      if (!l || !doc_) return;
      Refresh();
      fn(*doc_, *l, l->Chosen());
      Refresh();
    };
  };
  m.Register(6570, edit([](TDoc& d, TDocMapList& l, auto items) { DeleteHeadings(d, l, items, false); }), hasItems);
  m.Register(6571, edit([](TDoc& d, TDocMapList& l, auto items) { DeleteHeadings(d, l, items, true); }), hasItems);
  m.Register(6575, edit([](TDoc& d, TDocMapList& l, auto items) { HeadingsToBodyText(d, l, items); }), hasItems);
  m.Register(6582, edit([](TDoc& d, TDocMapList& l, auto items) { ChangeHeadingLevels(d, l, items, -1); }), hasItems);
  m.Register(6583, edit([](TDoc& d, TDocMapList& l, auto items) { ChangeHeadingLevels(d, l, items, 1); }), hasItems);
  for (int k = 0; k < 2; ++k)
    m.Register(6580 + k, edit([k](TDoc& d, TDocMapList& l, auto items) {
                 SelectHeadings(d, l, items, k == 1);
                 if (TDocForm* f = TDocForm::Of(d)) {
                   f->KeepCaretInView(1);
                   f->TextArea()->update();
                 }
               }),
               hasItems);
}

void TDocMap::ApplyFont() {
  // Returns early when the clamped size is unchanged, so Refresh can call this on every tick at
  // little cost.
  const int32_t size = std::clamp(OptionsHolder().Options.DocMap_FntSize, 0, 4);
  if (size == fontSize_) return;
  fontSize_ = size;
  QFont f = QApplication::font();
  f.setPointSize(DocMapFontPoints(size));
  setFont(f);
  viewport()->setFont(f);
  rowHeight_ = G::RowHeight(QFontMetrics(f).height());
  // The row height changed, so rows_ and the scroll ranges must be rebuilt on the next Refresh.
  levels_ = -1;
}

void TDocMap::Refresh() {
  TDoc* doc = main_.ActiveDoc();
  // A document in preview counts as no document, which leaves the panel empty.
  if (doc && doc->InPreview) doc = nullptr;
  // Documents that closed take their lists with them.
  if (TDocDispatcher* d = main_.Dispatcher()) {
    // erase returns the next iterator, so the loop stays valid while it removes states of
    // documents no longer open.
    for (auto it = states_.begin(); it != states_.end();) {
      const auto& open = d->OpenDocs();
      bool found = std::any_of(open.begin(), open.end(), [&](TDoc* x) { return x->SerialNumber == it->first; });
      it = found ? std::next(it) : states_.erase(it);
    }
  }
  // A new document at the same address is caught by its different serial number.
  bool changed = doc != doc_ || (doc && doc->SerialNumber != docSerial_);
  doc_ = doc;
  docSerial_ = doc ? doc->SerialNumber : -1;
  ApplyFont();
  if (!doc_) {
    // Clears and repaints only when something was shown or the document changed.
    if (changed || !rows_.empty()) rows_.clear(), viewport()->update(), UpdateScrollBars();
    return;
  }
  TDocState& s = states_[doc_->SerialNumber];
  const TUndoHistory& history = HistoryOf(*doc_);
  // The stamp mixes the last undo serial, the undo list length and the paragraph count, so a
  // change in any of them triggers a rebuild.
  const int64_t stamp = int64_t(history.LastSerial()) << 20 ^ int64_t(history.UndoList.size()) ^
                        int64_t(doc_->ParCount()) << 40;
  // Typing inside one undo step keeps the stamp: cheap lists are read again every time.
  static thread_local QElapsedTimer clock;
  clock.start();
  if (stamp != s.Stamp || s.Stamp == -2 || changed) {
    if (s.List.Rebuild(*doc_)) changed = true, ++rebuilds_;
    // Only a rebuild taking at least kSlowRebuildMs stores the stamp; a faster one stores -2,
    // which forces a rebuild on every tick. For example, a 1 ms rebuild repeats each time, while a
    // 5 ms one waits until the stamp changes.
    s.Stamp = clock.elapsed() >= kSlowRebuildMs ? stamp : -2;
  }
  const int32_t levels = std::clamp(OptionsHolder().Options.DocMap_Lvls, 0, 8);
  if (changed || levels != levels_) {
    levels_ = levels;
    // rows_ holds the item indices of headings visible at this level and not folded away.
    rows_ = s.List.VisibleRows(levels);
    UpdateScrollBars();
    changed = true;
  }
  const int32_t caretPar = doc_->Caret.Par;
  const int32_t current = s.List.CurrentFor(caretPar, levels_);
  // Repaints when only the caret paragraph moved, but scrolls only when the current heading itself
  // changed or the rows were rebuilt.
  if (current != s.List.Current || caretPar != s.CaretPar || changed) {
    bool moved = current != s.List.Current || changed;
    s.List.Current = current;
    s.CaretPar = caretPar;
    if (moved) FollowCaret(true);
    viewport()->update();
  }
}

void TDocMap::FollowCaret(bool scroll) {
  TDocMapList* l = List();
  if (!l || !scroll || l->Current < 0) return;
  auto it = std::find(rows_.begin(), rows_.end(), l->Current);
  if (it == rows_.end()) return;
  l->FirstRow = verticalScrollBar()->value();
  // FirstRow is seeded from the scroll bar, ScrollIntoView gets the row index and the number of
  // whole rows shown, and the resulting FirstRow is written back.
  l->ScrollIntoView(int32_t(it - rows_.begin()), std::max(1, (viewport()->height() - G::kTop) / rowHeight_));
  verticalScrollBar()->setValue(l->FirstRow);
}

void TDocMap::UpdateScrollBars() {
  // Counts the whole rows that fit below the top margin, at least one. For example, 30 rows with
  // 10 shown give a range of 0..20, so the last row can sit at the bottom.
  const int shown = std::max(1, (viewport()->height() - G::kTop) / rowHeight_);
  verticalScrollBar()->setRange(0, std::max(0, int(rows_.size()) - shown));
  verticalScrollBar()->setPageStep(shown);
  int widest = 0;
  if (TDocMapList* l = List()) {
    QFontMetrics fm(font());
    for (int32_t i : rows_) {
      const TDocMapItem& it = l->Items[size_t(i)];
      // The horizontal extent is the widest visible row's indented text plus 8 pixels of padding.
      widest = std::max(widest, G::TextX(it.Level, 0) + fm.horizontalAdvance(Qs16(it.Text)) + 8);
    }
  }
  horizontalScrollBar()->setRange(0, std::max(0, widest - viewport()->width()));
  horizontalScrollBar()->setPageStep(viewport()->width());
  horizontalScrollBar()->setSingleStep(G::kIndent);
  // Setting the range may clamp the value, so FirstRow is synchronised again.
  if (TDocMapList* l = List()) l->FirstRow = verticalScrollBar()->value();
}

QRect TDocMap::ItemRect(int32_t item) const {
  auto* self = const_cast<TDocMap*>(this);
  TDocMapList* l = self->List();
  // Returns an empty rect for an out-of-range item, or for one missing from rows_ because it is
  // folded or above the level limit.
  if (!l || item < 0 || item >= int32_t(l->Items.size())) return {};
  auto it = std::find(rows_.begin(), rows_.end(), item);
  if (it == rows_.end()) return {};
  // The row is counted from the first shown row, so it is negative for items scrolled out above.
  const int row = int(it - rows_.begin()) - verticalScrollBar()->value();
  const TDocMapItem& d = l->Items[size_t(item)];
  const int x = G::TextX(d.Level, horizontalScrollBar()->value());
  // The width is the text advance plus 4, which leaves room for the 2-pixel text inset in
  // paintEvent.
  return QRect(x, G::RowY(row, rowHeight_), QFontMetrics(font()).horizontalAdvance(Qs16(d.Text)) + 4, rowHeight_);
}

int32_t TDocMap::ItemAt(QPoint p, bool* onFold) const {
  if (onFold) *onFold = false;
  auto* self = const_cast<TDocMap*>(this);
  TDocMapList* l = self->List();
  if (!l || p.y() < G::kTop) return -1;
  const int row = (p.y() - G::kTop) / rowHeight_ + verticalScrollBar()->value();
  if (row < 0 || row >= int(rows_.size())) return -1;
  const int32_t item = rows_[size_t(row)];
  const QRect r = ItemRect(item);
  // A hit on the text rect wins. The fold box to its left is tested only when the caller passes
  // onFold and the item has children.
  if (p.x() >= r.left() && p.x() < r.right()) return item;
  const int foldLeft = r.left() - G::kFoldBefore;
  if (onFold && l->HasChildren(item) && p.x() >= foldLeft && p.x() < foldLeft + G::kFoldWidth) {
    *onFold = true;
    return item;
  }
  return -1;
}

void TDocMap::paintEvent(QPaintEvent*) {
  QPainter p(viewport());
  const QPalette& pal = palette();
  p.fillRect(viewport()->rect(), pal.color(QPalette::Base));
  p.setFont(font());
  TDocMapList* l = List();
  if (!l || l->Items.empty()) {
    if (doc_) {
      p.setPen(pal.color(QPalette::Disabled, QPalette::Text));
      p.drawText(QRect(4, G::kTop, viewport()->width() - 8, rowHeight_), Qt::AlignLeft | Qt::AlignVCenter,
                 Qs16(kNoHeadingText));
    }
    return;
  }
  const int first = verticalScrollBar()->value();
  // One extra row covers a partly visible last row. The loop bound is inclusive, so one more row
  // may be drawn and clipped.
  const int shown = viewport()->height() / rowHeight_ + 1;
  for (int row = first; row < int(rows_.size()) && row <= first + shown; ++row) {
    const int32_t i = rows_[size_t(row)];
    const TDocMapItem& it = l->Items[size_t(i)];
    const QRect r = ItemRect(i);
    const bool current = i == l->Current;
    if (current) p.fillRect(r, pal.color(QPalette::Highlight));
    if (it.Selected) {
      p.setPen(QPen(pal.color(current ? QPalette::HighlightedText : QPalette::Highlight), 1, Qt::DotLine));
      p.drawRect(r.adjusted(0, 0, -1, -1));
    }
    p.setPen(pal.color(current ? QPalette::HighlightedText : QPalette::Text));
    p.drawText(r.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, Qs16(it.Text));
    if (l->HasChildren(i)) {
      // The fold box sits kFoldBefore pixels left of the text, centred vertically in the row. It
      // shows a minus, plus a vertical bar when the item is collapsed.
      const QRect box(r.left() - G::kFoldBefore, r.top() + (rowHeight_ - G::kFoldWidth) / 2, G::kFoldWidth - 1,
                      G::kFoldWidth - 1);
      p.setPen(pal.color(QPalette::Mid));
      p.drawRect(box);
      p.setPen(pal.color(QPalette::Text));
      const int cy = box.center().y() + 1, cx = box.center().x() + 1;
      p.drawLine(box.left() + 2, cy, box.right() - 2, cy);
      if (it.Collapsed) p.drawLine(cx, box.top() + 2, cx, box.bottom() - 2);
    }
  }
  // Where a moved heading would land.
  if (drag_ == dkMove) {
    // A slot equal to Items.size() is not in rows_, so find yields end and the line is drawn below
    // the last row.
    const int32_t slot = DropSlot(dragAt_.y());
    auto at = std::find(rows_.begin(), rows_.end(), slot);
    const int row = int(at - rows_.begin()) - first;
    const int y = G::RowY(row, rowHeight_);
    p.setPen(QPen(pal.color(QPalette::Text), 2));
    p.drawLine(4, y, viewport()->width() - 4, y);
  }
}

int32_t TDocMap::DropSlot(int y) const {
  auto* self = const_cast<TDocMap*>(this);
  TDocMapList* l = self->List();
  if (!l) return -1;
  // Rounds to the nearest row boundary. With a rowHeight_ of 11, an offset of 16 below kTop gives
  // 1.45 + 0.5, so row 1; an offset of 17 gives 2.05, so row 2.
  int row = int(std::floor(double(y - G::kTop) / rowHeight_ + 0.5)) + verticalScrollBar()->value();
  row = std::clamp(row, 0, int(rows_.size()));
  // Clamped to rows_.size(); that slot maps to Items.size(), meaning after the last heading.
  return row < int(rows_.size()) ? rows_[size_t(row)] : int32_t(l->Items.size());
}

void TDocMap::GoTo(int32_t item) {
  TDocMapList* l = List();
  if (!l || !doc_ || item < 0 || item >= int32_t(l->Items.size())) return;
  TDoc& doc = *doc_;
  TDocForm* form = TDocForm::Of(doc);
  // Leaves header/footer editing first, so the caret lands in the body text.
  if (form && doc.HeaderFooterEditing >= 0) form->ToggleHeaderFooter();
  // Clamped to the last paragraph in case the list is older than the text. The caret goes to the
  // paragraph's start with an empty selection.
  const int32_t par = std::min(l->Items[size_t(item)].Par, doc.ParCount() - 1);
  const TPosition pos(par, 0);
  doc.Caret = pos;
  doc.Selection.Set(TRange{pos, pos});
  if (form) {
    form->KeepCaretInView(1);
    form->TextArea()->update();
  }
  Refresh();
}

void TDocMap::CopyToClipboard() {
  std::u16string text(kNoHeadingText);
  if (TDocMapList* l = List()) {
    // Refresh brings the list up to date before it is copied.
    Refresh();
    // levels_ is -1 right after a structural change, so the option value is used instead.
    text = l->ClipboardText(levels_ < 0 ? OptionsHolder().Options.DocMap_Lvls : levels_);
  }
  QApplication::clipboard()->setText(Qs16(text));
  QApplication::beep();
}

void TDocMap::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
  TDocMapList* l = List();
  bool onFold = false;
  const int32_t item = ItemAt(event->position().toPoint(), &onFold);
  // A press off any item does nothing, and a press on a fold box only toggles folding.
  if (!l || item < 0) return;
  if (onFold) {
    l->ToggleCollapsed(item, levels_);
    levels_ = -1;
    Refresh();
    return;
  }
  const bool ctrl = event->modifiers() & Qt::ControlModifier, shift = event->modifiers() & Qt::ShiftModifier;
  l->Click(item, ctrl, shift);
  // Only a plain click navigates; Ctrl and Shift clicks just change the selection through Click.
  if (!ctrl && !shift) {
    GoTo(item);
    // Typing goes on in the document at the heading.
    if (TDocForm* f = doc_ ? TDocForm::Of(*doc_) : nullptr) f->TextArea()->setFocus();
  }
  viewport()->update();
  // Any press on an item arms a possible drag, and mouseMoveEvent decides its kind.
  drag_ = dkPressed;
  dragItem_ = item;
  pressAt_ = dragAt_ = event->position().toPoint();
}

void TDocMap::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (drag_ == dkNone) return;
  TDocMapList* l = List();
  // The list may have shrunk since the press, in which case the drag is dropped.
  if (!l || dragItem_ >= int32_t(l->Items.size())) return EndDrag();
  if (drag_ == dkPressed) {
    const int dx = std::abs(at.x() - pressAt_.x()), dy = std::abs(at.y() - pressAt_.y());
    // Vertical movement is tested first: 5 pixels start a move, but only with more than one
    // heading. Otherwise, more than 4 pixels sideways start a level change.
    if (dy >= 5 && l->Items.size() > 1) {
      drag_ = dkMove;
      viewport()->setCursor(Qt::DragMoveCursor);
    } else if (dx > 4) {
      drag_ = dkLevel;
      viewport()->setCursor(Qt::SizeHorCursor);
    }
  }
  dragAt_ = at;
  if (drag_ == dkLevel) {
    // Each kIndent pixels sideways counts as one level, rounded. The tooltip shows the clamped
    // level 0..8 as 1..9.
    const int delta = int(std::lround(double(at.x() - pressAt_.x()) / G::kIndent));
    const int level = std::clamp(l->Items[size_t(dragItem_)].Level + delta, 0, 8) + 1;
    QToolTip::showText(viewport()->mapToGlobal(QPoint(at.x(), pressAt_.y() + rowHeight_)),
                       QString::fromStdString(Format("Level %d", level)), viewport());
  }
  if (drag_ == dkMove) {
    const bool outside = at.y() < 0 || at.y() >= viewport()->height();
    // While the pointer is above or below the viewport, the scroll timer steps one row every 80
    // ms.
    if (outside && !scrollTimer_->isActive()) scrollTimer_->start(80);
    if (!outside) scrollTimer_->stop();
    viewport()->update();
  }
}

void TDocMap::AutoScroll() {
  // The timer stops itself once the move drag has ended.
  if (drag_ != dkMove) return scrollTimer_->stop();
  QScrollBar* bar = verticalScrollBar();
  bar->setValue(bar->value() + (dragAt_.y() < 0 ? -1 : 1));
  viewport()->update();
}

void TDocMap::mouseReleaseEvent(QMouseEvent* event) {
  // The kind and item are read before EndDrag resets them.
  const auto kind = drag_;
  const int32_t item = dragItem_;
  const QPoint at = event->position().toPoint();
  EndDrag();
  TDocMapList* l = List();
  if (!l || !doc_ || item < 0 || item >= int32_t(l->Items.size())) return;
  if (kind == dkMove) {
    MoveHeadings(*doc_, *l, item, DropSlot(at.y()));
  } else if (kind == dkLevel) {
    const int delta = int(std::lround(double(at.x() - pressAt_.x()) / G::kIndent));
    // Dragging a selected item changes all chosen items, while an unselected item changes alone; a
    // delta of zero changes nothing.
    std::vector<int32_t> items = l->Items[size_t(item)].Selected ? l->Chosen() : std::vector<int32_t>{item};
    if (delta) ChangeHeadingLevels(*doc_, *l, items, delta);
  } else {
    // A press released without dragging leaves the list unchanged.
    return;
  }
  levels_ = -1;
  Refresh();
}

void TDocMap::EndDrag() {
  drag_ = dkNone;
  dragItem_ = -1;
  scrollTimer_->stop();
  viewport()->unsetCursor();
  QToolTip::hideText();
  viewport()->update();
}

void TDocMap::mouseDoubleClickEvent(QMouseEvent* event) {
  TDocMapList* l = List();
  bool onFold = false;
  const int32_t item = ItemAt(event->position().toPoint(), &onFold);
  // Fold boxes are excluded here because mousePressEvent already toggles them.
  if (!l || item < 0 || onFold) return;
  l->ToggleCollapsed(item, levels_);
  levels_ = -1;
  Refresh();
}

void TDocMap::contextMenuEvent(QContextMenuEvent* event) {
  // The menu's items come from the "DOCMAP" layout, with their enabled and checked states
  // refreshed from the registered commands.
  TMenu items = BuildMenu("DOCMAP");
  CommandManager().RefreshMenu(items, false);
  QMenu menu;
  PopulateQtMenu(&menu, items, false);
  if (!menu.isEmpty()) menu.exec(event->globalPos());
}

bool TDocMap::viewportEvent(QEvent* event) {
  // Tooltips are suppressed during a drag. Otherwise the full text shows only when the item runs
  // past the right edge, and the event is always consumed.
  if (event->type() == QEvent::ToolTip && drag_ == dkNone) {
    auto* help = static_cast<QHelpEvent*>(event);
    const int32_t item = ItemAt(help->pos());
    const QRect r = ItemRect(item);
    if (item >= 0 && r.right() > viewport()->width())
      // Heading texts come from the document: never read as markup.
      QToolTip::showText(help->globalPos(), "<qt>" + Qs16(List()->Items[size_t(item)].Text).toHtmlEscaped() + "</qt>",
                         viewport(), r);
    else
      QToolTip::hideText();
    return true;
  }
  return QAbstractScrollArea::viewportEvent(event);
}

void TDocMap::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // The number of whole rows shown depends on the height, so the scroll ranges must follow it.
  UpdateScrollBars();
}

void TDocMap::scrollContentsBy(int, int) {
  // FirstRow follows the scroll bar, and the whole viewport repaints because rows are drawn from
  // the scroll value.
  if (TDocMapList* l = List()) l->FirstRow = verticalScrollBar()->value();
  viewport()->update();
}

void TDocMap::changeEvent(QEvent* event) {
  // Colours are read from the palette at paint time, so a repaint is enough.
  if (event->type() == QEvent::PaletteChange) viewport()->update();
  QAbstractScrollArea::changeEvent(event);
}
