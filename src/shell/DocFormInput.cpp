// The document window's keyboard and mouse: navigation keys, editing keys
// and typing; clicks place the caret and drags select. Hot keys (Ctrl+C,
// Ctrl+Z, ...) never get here: the application's key filter runs them.
#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QStyleHints>
#include <QTimer>
#include <QToolTip>
#include <algorithm>
#include <cmath>

#include "base/Format.h"
#include "base/Prompt.h"
#include "clipboard/ClipFormats.h"
#include "clipboard/ClipboardManager.h"
#include "commands/CommandHost.h"
#include "commands/CommandManager.h"
#include "commands/ContextParts.h"
#include "commands/Menus.h"
#include "editing/EditOptions.h"
#include "editing/Perform.h"
#include "editing/Typing.h"
#include "editing/Words.h"
#include "layout/DocLayout.h"
#include "layout/HitTest.h"
#include "layout/MouseSelect.h"
#include "layout/Navigation.h"
#include "layout/Page.h"
#include "platform/QtClipboard.h"
#include "settings/OptionsHolder.h"
#include "shell/CommandMenus.h"
#include "shell/Cursors.h"
#include "shell/DocCanvas.h"
#include "shell/DocForm.h"
#include "shell/Hyperlinks.h"
#include "shell/SpellingMenu.h"

namespace {
// One movement key: the command without Ctrl and the command with Ctrl. Shift is passed
// separately, as the extend flag.
struct TMoveKey {
  int Key;
  int Plain, WithCtrl;
};
constexpr TMoveKey kMoveKeys[] = {
    {Qt::Key_Left, cmLeft, cmWordLeft},        {Qt::Key_Right, cmRight, cmWordRight},
    {Qt::Key_Up, cmUp, cmParUp},               {Qt::Key_Down, cmDown, cmParDown},
    {Qt::Key_Home, cmLineStart, cmStoryStart}, {Qt::Key_End, cmLineEnd, cmStoryEnd},
};

// The auto-scroll band lies this many pixels inside the text area; the
// pointer must stay outside it a while before scrolling starts.
constexpr int kScrollBand = 10;
// AutoScrollTick scrolls only once more than this much time has passed since the pointer left the
// band.
constexpr qint64 kScrollDelayMs = 199;

// Answers 0 when there is no command host.
int MouseMode() {
  TCommandHost* host = CommandManager().Host();
  return host ? host->MouseMode() : 0;
}

// Strictly between the ends of one of the ranges: a press on a range's edge
// starts a new selection.
bool InsideSelection(const TCompoundFragment& sel, const TPosition& at) {
  for (int i = 0; i < sel.Count(); ++i)
    if (sel.Range(i).Start < at && at < sel.Range(i).End) return true;
  return false;
}

// The range from the earlier position to the later one, whichever argument comes first.
TRange Ordered(const TPosition& a, const TPosition& b) { return a < b ? TRange(a, b) : TRange(b, a); }

// The view borrows the QString's storage, so it must not outlive it. Both callers hand it straight
// to TypeText.
std::u16string_view Utf16(const QString& text) {
  return std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size()));
}
}  // namespace

// The selection is repainted only when it changed, but the caret is always re-placed and kept in
// view.
void TDocForm::AfterCaretMove(const TCompoundFragment& before) {
  if (!(before == doc_.Selection)) RepaintSelection(before, doc_.Selection);
  PlaceCaret(doc_.Caret);
  KeepCaretInView(0);
}

// Movement keys are checked first, with Ctrl choosing the second command and Shift extending the
// selection. Any other key forgets the goal column. Keys the method does not handle are ignored so
// the event can go on to the parent.
void TDocForm::KeyPressed(QKeyEvent* event) {
  const Qt::KeyboardModifiers mods = event->modifiers();
  const bool shift = mods & Qt::ShiftModifier, ctrl = mods & Qt::ControlModifier;
  for (const TMoveKey& k : kMoveKeys) {
    if (event->key() != k.Key) continue;
    const int move = ctrl ? k.WithCtrl : k.Plain;
    // Only moves that keep the goal column keep GoalX; every other move clears it.
    if (!KeepsGoalColumn(move)) nav_.GoalX = -1;
    const TCompoundFragment before = doc_.Selection;
    MoveCaret(doc_, move, shift, nav_);
    AfterCaretMove(before);
    return;
  }
  nav_.GoalX = -1;
  switch (event->key()) {
    case Qt::Key_PageDown:
    case Qt::Key_PageUp:
      // Ctrl+Page Up/Down browses by the chosen object kind instead of paging.
      if (ctrl)
        Browse(event->key() == Qt::Key_PageDown);
      else
        PageStep(event->key() == Qt::Key_PageDown ? 1 : -1, shift);
      return;
    case Qt::Key_Backspace: DeleteBackward(doc_); return;
    case Qt::Key_Delete: DeleteForward(doc_); return;
    case Qt::Key_Return:
    case Qt::Key_Enter: TypeText(doc_, u"\r"); return;
    case Qt::Key_Tab: TypeText(doc_, u"\t"); return;
    default: break;
  }
  const QString text = event->text();
  // Only printable text without Ctrl or Alt is typed; characters below 32 and 127 are rejected.
  if (!ctrl && !(mods & Qt::AltModifier) && !text.isEmpty() && text[0].unicode() >= 32 && text[0].unicode() != 127) {
    TypeText(doc_, Utf16(text));
    return;
  }
  event->ignore();
}

void TDocForm::KeyReleased(QKeyEvent* event) { event->ignore(); }

// While headers and footers are edited, hit testing goes to HeaderFooterHitAt, which may also
// change the edited page. The page index and page point are written before HitTestPage runs, so
// they are set even when the hit test fails.
bool TDocForm::HitAt(QPoint point, TPageHit& hit, int32_t* pageOut, QPoint* pagePoint) {
  if (doc_.HeaderFooterEditing >= 0) return HeaderFooterHitAt(point, hit, pageOut, pagePoint);
  const int64_t cy = int64_t(point.y()) + origin_.Y;
  const int32_t index = PageAtCanvasY(cy);
  TDocLayout& l = DocLayout(doc_);
  if (index < 0 || index >= l.PageCount()) return false;
  const QRect page = PageRect(index);
  if (page.isNull()) return false;
  const int32_t zoom = std::max<int32_t>(doc_.Zoom, 1);
  const int32_t x = int32_t((int64_t(point.x()) + origin_.X - page.left()) * 100 / zoom);
  const int32_t y = int32_t((cy - page.top()) * 100 / zoom);
  if (pageOut) *pageOut = index;
  if (pagePoint) *pagePoint = QPoint(x, y);
  return HitTestPage(doc_, *l.Pages[size_t(index)], x, y, zoom, hit);
}

bool TDocForm::PositionAt(QPoint point, TPosition& out) {
  TPageHit hit;
  if (!HitAt(point, hit)) return false;
  out = hit.At;
  return true;
}

// The order of checks matters. Any press ends middle-button scrolling, a middle press starts it,
// the hand and magnifier modes consume the press, and only then does a left press place the caret
// or select.
void TDocForm::MousePressed(QMouseEvent* event) {
  TextArea()->setFocus();
  const QPoint point = event->position().toPoint();
  lastMouse_ = pressPoint_ = point;
  if (wheelScroll_) {
    StopWheelScroll();
    return;
  }
  if (event->button() == Qt::MiddleButton) {
    StartWheelScroll(point);
    return;
  }
  const int mode = MouseMode();
  if (mode == 1 && event->button() == Qt::LeftButton) {  // Easy Hand
    handGrab_ = true;
    grabOrigin_ = origin_;
    canvas_->setCursor(NamedCursor("FIST"));
    return;
  }
  // Each click zooms by 10 points around the pointer: left zooms in, right zooms out.
  if (mode == 3 && (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)) {  // Magnifying Glass
    ZoomStep(event->button() == Qt::LeftButton ? 10 : -10, point);
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  TPageHit hit;
  int32_t page = -1;
  QPoint pagePoint;
  if (!HitAt(point, hit, &page, &pagePoint)) return;
  const TPosition at = hit.At;
  const Qt::KeyboardModifiers mods = event->modifiers();
  const TCompoundFragment before = doc_.Selection;
  nav_.GoalX = -1;
  dragMode_ = dmCharacter;
  // MouseDoubleClicked starts lastDouble_. A press within the double-click interval after it is
  // the third click. The timer is then invalidated so a fourth click is not another triple.
  const bool triple = lastDouble_.isValid() &&
                      lastDouble_.elapsed() < QGuiApplication::styleHints()->mouseDoubleClickInterval();
  lastDouble_.invalidate();
  const bool needCtrl = OptionsHolder().Options.CtrlClkToFollowHLink;
  // Ctrl is needed to follow a link only when CtrlClkToFollowHLink is set. A Shift-click never
  // follows a link.
  if (!(mods & Qt::ShiftModifier) && hit.Kind == hkText && hit.InsideLine &&
      (!needCtrl || (mods & Qt::ControlModifier)) && FollowHyperlinkAt(doc_, at))
    return;
  if (mods & Qt::ShiftModifier) {
    // The anchor is the end of the selection the caret is not at.
    const TRange whole(doc_.Selection.First().Start, doc_.Selection.Last().End);
    // For example, selection 10..20 with the caret at 10 gives anchor 20. A Shift-click at 5 then
    // selects 5..20.
    const TPosition anchor = doc_.Caret == whole.Start ? whole.End : whole.Start;
    doc_.Selection.Set(Ordered(anchor, at));
    anchorUnit_ = TRange(anchor);
    doc_.Caret = at;
  } else if ((mods & Qt::AltModifier) && doc_.HeaderFooterEditing < 0) {
    blockSelecting_ = true;
    blockPage_ = page;
    blockPoint_ = pagePoint;
    doc_.Selection.Set(TRange(at));
    doc_.Caret = at;
  } else if (triple && hit.Kind != hkSelectionBar) {
    dragMode_ = dmParagraph;
    anchorUnit_ = UnitAt(doc_, dmParagraph, hit);
    doc_.Selection.Set(anchorUnit_);
    doc_.Caret = anchorUnit_.End;
  } else if (EditOptions().DragDrop && hit.Kind == hkText && InsideSelection(doc_.Selection, at)) {
    // A press inside the selection may start dragging it.
    dragArmed_ = true;
    // Returns before the anchor and selecting flags are set. The selection stays as it is until
    // the pointer moves far enough or the button is released.
    return;
  } else if (hit.Kind == hkSelectionBar) {
    dragMode_ = triple ? dmParagraph : dmLine;
    anchorUnit_ = UnitAt(doc_, dragMode_, hit);
    doc_.Selection.Set(anchorUnit_);
    doc_.Caret = anchorUnit_.End;
  } else if ((mods & Qt::ControlModifier) && doc_.Selection.IsCaret()) {
    dragMode_ = dmWord;
    anchorUnit_ = UnitAt(doc_, dmWord, hit);
    doc_.Selection.Set(anchorUnit_);
    doc_.Caret = anchorUnit_.End;
  } else {
    anchorUnit_ = TRange(at);
    doc_.Selection.Set(anchorUnit_);
    doc_.Caret = at;
  }
  // A block selection is tracked by blockSelecting_, so selecting_ stays false for it. MouseMoved
  // accepts either flag.
  dragAnchor_ = anchorUnit_.Start;
  selecting_ = !blockSelecting_;
  AfterCaretMove(before);
}

// For a block, the anchor is hit-tested again on its page at every step, and both ends must land
// on a line. Each line then gets its own range from BlockRanges. An empty result leaves just a
// caret at the pointer.
void TDocForm::ExtendTo(QPoint point) {
  TPageHit hit;
  int32_t page = -1;
  QPoint pagePoint;
  if (!HitAt(point, hit, &page, &pagePoint)) return;
  const TCompoundFragment before = doc_.Selection;
  if (blockSelecting_) {
    TDocLayout& l = DocLayout(doc_);
    TPageHit anchor;
    if (blockPage_ < 0 || blockPage_ >= l.PageCount() ||
        !HitTestPage(doc_, *l.Pages[size_t(blockPage_)], blockPoint_.x(), blockPoint_.y(), doc_.Zoom, anchor) ||
        !anchor.Line || !hit.Line)
      return;
    const std::vector<TRange> ranges =
        BlockRanges(doc_, *anchor.Line, blockPoint_.x(), *hit.Line, pagePoint.x(), std::max<int32_t>(doc_.Zoom, 1));
    if (ranges.empty()) {
      doc_.Selection.Set(TRange(hit.At));
    } else {
      doc_.Selection.Set(ranges.front());
      for (size_t i = 1; i < ranges.size(); ++i) doc_.Selection.Add(ranges[i]);
    }
    doc_.Caret = hit.At;
  } else {
    // After a double-click, dragging extends by characters even though the anchor unit is a word.
    const int unit = dragMode_ == dmCharacterAfterDouble ? dmCharacter : dragMode_;
    TPosition caret;
    doc_.Selection.Set(ExtendByUnits(anchorUnit_, UnitAt(doc_, unit, hit), caret));
    doc_.Caret = caret;
  }
  AfterCaretMove(before);
}

void TDocForm::MouseMoved(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  lastMouse_ = point;
  // With only the middle button held, nothing happens here: the wheel-scroll timer reads
  // lastMouse_ itself.
  if (!(event->buttons() & (Qt::LeftButton | Qt::MiddleButton))) {
    Hover(point, event->modifiers());
    return;
  }
  if (!(event->buttons() & Qt::LeftButton)) return;
  if (handGrab_) {
    // The page follows the pointer. Moving it 30 pixels down sets the origin 30 above where the
    // grab began.
    ScrollTo(grabOrigin_.X - (point.x() - pressPoint_.x()), grabOrigin_.Y - (point.y() - pressPoint_.y()));
    return;
  }
  if (dragArmed_) {
    if ((point - pressPoint_).manhattanLength() >= QApplication::startDragDistance()) {
      dragArmed_ = false;
      StartSelectionDrag();
    }
    return;
  }
  if (!selecting_ && !blockSelecting_) return;
  ExtendTo(point);
  // Outside the band inside the text area: scroll after a short while.
  const QRect band = TextArea()->rect().adjusted(kScrollBand, kScrollBand, -kScrollBand, -kScrollBand);
  if (band.contains(point)) {
    outsideSince_.invalidate();
    if (autoScroll_) autoScroll_->stop();
    return;
  }
  // Started only on the first move out of the band, so the delay counts from the moment the
  // pointer left.
  if (!outsideSince_.isValid()) outsideSince_.start();
  if (!autoScroll_) {
    // Created once, owned by the form, and ticking every 50 ms.
    autoScroll_ = new QTimer(this);
    autoScroll_->setInterval(50);
    connect(autoScroll_, &QTimer::timeout, this, [this] { AutoScrollTick(); });
  }
  if (!autoScroll_->isActive()) autoScroll_->start();
}

void TDocForm::AutoScrollTick() {
  // The release may happen outside the window, so the button state is read from the application
  // rather than from an event.
  if ((!selecting_ && !blockSelecting_) || !(QGuiApplication::mouseButtons() & Qt::LeftButton)) {
    autoScroll_->stop();
    return;
  }
  if (!outsideSince_.isValid() || outsideSince_.elapsed() <= kScrollDelayMs) return;
  const QRect band = TextArea()->rect().adjusted(kScrollBand, kScrollBand, -kScrollBand, -kScrollBand);
  const QPoint p = lastMouse_;
  const int dx = p.x() < band.left() ? p.x() - band.left() : (p.x() > band.right() ? p.x() - band.right() : 0);
  const int dy = p.y() < band.top() ? p.y() - band.top() : (p.y() > band.bottom() ? p.y() - band.bottom() : 0);
  if (!dx && !dy) return;
  // The distance beyond the band is scaled by 5/9. A pointer 18 pixels below the band scrolls
  // lround(10.0) = 10 pixels per tick. The selection is then extended again, since the text moved
  // under the pointer.
  ScrollTo(origin_.X + std::lround(dx * 5.0 / 9.0), origin_.Y + std::lround(dy * 5.0 / 9.0));
  ExtendTo(p);
}

void TDocForm::MouseReleased(QMouseEvent* event) {
  // Holding the middle button and moving more than 8 pixels ends wheel scrolling on release. A
  // plain click keeps it running until the next press.
  if (wheelScroll_ && event->button() == Qt::MiddleButton &&
      (event->position().toPoint() - wheelPoint_).manhattanLength() > 8) {
    StopWheelScroll();
    return;
  }
  if (dragArmed_) {
    // Released without dragging: the caret goes to the point.
    dragArmed_ = false;
    TPosition at;
    if (PositionAt(event->position().toPoint(), at)) {
      const TCompoundFragment before = doc_.Selection;
      doc_.Selection.Set(TRange(at));
      doc_.Caret = at;
      AfterCaretMove(before);
    }
  }
  if (handGrab_) canvas_->unsetCursor();
  handGrab_ = false;
  selecting_ = false;
  blockSelecting_ = false;
  if (autoScroll_) autoScroll_->stop();
  outsideSince_.invalidate();
}

// Does nothing in the hand and magnifier modes. lastDouble_ starts before the unit is checked, so
// a third click still counts as a triple even when no word was found.
void TDocForm::MouseDoubleClicked(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || MouseMode() == 1 || MouseMode() == 3) return;
  TPageHit hit;
  if (!HitAt(event->position().toPoint(), hit)) return;
  dragArmed_ = false;
  lastDouble_.start();
  const TCompoundFragment before = doc_.Selection;
  if (hit.Kind == hkSelectionBar) {
    dragMode_ = dmParagraph;
    anchorUnit_ = UnitAt(doc_, dmParagraph, hit);
  } else {
    // The word becomes the anchor, and dragging from it then extends by characters.
    dragMode_ = dmCharacterAfterDouble;
    anchorUnit_ = UnitAt(doc_, dmWord, hit);
  }
  if (anchorUnit_.Empty()) return;
  doc_.Selection.Set(anchorUnit_);
  doc_.Caret = anchorUnit_.End;
  selecting_ = true;
  AfterCaretMove(before);
}

// Only committed text is typed; preedit text is not shown. The event is always accepted.
void TDocForm::InputMethod(QInputMethodEvent* event) {
  const QString text = event->commitString();
  if (!text.isEmpty()) TypeText(doc_, Utf16(text));
  event->accept();
}

// For a mouse request, the menu's target is the clicked position. The caret moves there unless the
// click falls in a non-empty selection. A spelling menu, when one is shown, replaces the context
// menu.
void TDocForm::ContextMenu(QContextMenuEvent* event) {
  QPoint at = event->pos();
  TPosition where = doc_.Caret;
  if (event->reason() == QContextMenuEvent::Mouse) {
    // Outside the selection the caret first goes to the point.
    TPosition p;
    if (PositionAt(at, p)) {
      where = p;
      if (!(doc_.Selection.Contains(p) && !doc_.Selection.IsCaret())) {
        const TCompoundFragment before = doc_.Selection;
        doc_.Selection.Set(TRange(p));
        doc_.Caret = p;
        AfterCaretMove(before);
        if (ShowSpellingMenu(doc_, p, TextArea(), TextArea()->mapToGlobal(at))) return;
      }
    }
  } else {
    // From the keyboard, the menu opens at the caret's bottom-left. That point is converted from
    // canvas pixels to the text area by subtracting the scroll origin.
    at = CaretRect().bottomLeft() - QPoint(int(origin_.X), int(origin_.Y));
  }
  TMenu items = ContextMenuFor(ContextTargetAt(doc_, where));
  QMenu menu(TextArea());
  PopulateQtMenu(&menu, items, false);
  menu.exec(TextArea()->mapToGlobal(at));
}

// --- drag and drop ---

void TDocForm::StartSelectionDrag() {
  // The selection is copied before exec, which runs its own event loop and may change the
  // document. The source is deleted only if the text was moved elsewhere, this window still
  // exists, and the selection is the same single range.
  const TCompoundFragment sel = doc_.Selection;
  if (sel.IsCaret()) return;
  auto* drag = new QDrag(canvas_);
  drag->setMimeData(new TOfferMimeData(TClipboardManager::RenderSelection(doc_)));
  droppedHere_ = false;
  const Qt::DropAction done = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
  // Moved to another program or window: the text leaves this document.
  if (done == Qt::MoveAction && !droppedHere_ && !destroyed_ && sel == doc_.Selection && sel.Count() == 1)
    PerformOperation(doc_, acDeleteText, TActionArgs(sel.First()));
}

// Data with no known content kind is refused. The drop is a move unless Ctrl is held or the source
// does not allow moving.
void TDocForm::DragEntered(QDragEnterEvent* event) {
  TMimeDataSource source(event->mimeData());
  const std::vector<std::string> formats = source.Formats();
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  // Files without Ctrl are opened as documents by the main window.
  const bool files = IsFilesMime(PreferredPasteFormatOf(formats));
  if (ContentKindOf(formats) == 0 || (files && !ctrl)) {
    event->ignore();
    return;
  }
  event->setDropAction(ctrl || !(event->possibleActions() & Qt::MoveAction) ? Qt::CopyAction : Qt::MoveAction);
  event->accept();
}

void TDocForm::DragMoved(QDragMoveEvent* event) {
  TPosition at;
  const QPoint point = event->position().toPoint();
  if (!PositionAt(point, at)) {
    event->ignore();
    return;
  }
  // The insertion caret follows the pointer; a drop on the dragged text itself does nothing.
  if (event->source() == canvas_ && InsideSelection(doc_.Selection, at)) {
    event->ignore();
    return;
  }
  // Only the shown caret follows the pointer; doc_.Caret stays. This is why DragLeft can restore
  // the caret from doc_.Caret.
  PlaceCaret(at);
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  event->setDropAction(ctrl || !(event->possibleActions() & Qt::MoveAction) ? Qt::CopyAction : Qt::MoveAction);
  event->accept();
}

void TDocForm::DragLeft() { PlaceCaret(doc_.Caret); }

void TDocForm::Dropped(QDropEvent* event) {
  TPosition at;
  if (!PositionAt(event->position().toPoint(), at)) {
    event->ignore();
    return;
  }
  const bool copy = (event->modifiers() & Qt::ControlModifier) || !(event->possibleActions() & Qt::MoveAction);
  event->setDropAction(copy ? Qt::CopyAction : Qt::MoveAction);
  event->accept();
  // A drop of this window's own single-range selection becomes one acDragDrop operation, with the
  // copy flag 1 or 0. droppedHere_ keeps StartSelectionDrag from deleting the text a second time.
  if (event->source() == canvas_ && doc_.Selection.Count() == 1) {
    droppedHere_ = true;
    PerformOperation(doc_, acDragDrop, TActionArgs(doc_.Selection.First(), at, int32_t(copy ? 1 : 0)));
    return;
  }
  // Data from elsewhere is pasted at a caret placed at the drop point.
  const TCompoundFragment before = doc_.Selection;
  doc_.Selection.Set(TRange(at));
  doc_.Caret = at;
  AfterCaretMove(before);
  TMimeDataSource source(event->mimeData());
  TClipboardManager reader(source);
  reader.Paste(doc_);
}

// Wheel scrolling keeps its own cursor. The hyperlink tooltip shows only when Ctrl is required and
// the link under the pointer changed, and it hides when the pointer leaves a link. The cursor is
// chosen in order of precedence: no page, link, selection bar, selection, then text.
void TDocForm::Hover(QPoint point, Qt::KeyboardModifiers mods) {
  if (wheelScroll_) return;
  const int mode = MouseMode();
  if (mode == 1 || mode == 3) {
    canvas_->setCursor(NamedCursor(mode == 1 ? "HAND" : "MAGNGLASS"));
    return;
  }
  TPageHit hit;
  const bool over = HitAt(point, hit);
  const bool inText = over && hit.Kind == hkText && hit.InsideLine;
  const std::string link = inText ? HyperlinkTargetAt(doc_, hit.At) : std::string();
  const bool needCtrl = OptionsHolder().Options.CtrlClkToFollowHLink;
  if (link.empty() && !hoverLink_.empty()) QToolTip::hideText();
  if (!link.empty() && link != hoverLink_ && needCtrl)
    QToolTip::showText(TextArea()->mapToGlobal(point),
                       QString::fromStdString(DisplayText(Format("%s\r\rUse Ctrl+Click to follow hyperlink", link))),
                       TextArea());
  hoverLink_ = link;
  if (!over) {
    canvas_->unsetCursor();
  } else if (!link.empty() && (!needCtrl || (mods & Qt::ControlModifier))) {
    canvas_->setCursor(NamedCursor("FINGER"));
  } else if (hit.Kind == hkSelectionBar) {
    canvas_->setCursor(NamedCursor("SELLINE"));
  } else if (InsideSelection(doc_.Selection, hit.At)) {
    canvas_->setCursor(Qt::ArrowCursor);  // the selection can be dragged
  } else {
    TPar& p = *doc_.Par(hit.At.Par);
    // Reads the format of the character at the hit, or of the last character when the hit is at
    // the paragraph's end. An empty paragraph gets the normal caret.
    const bool italic = p.CharCount() > 0 && p.FormatAt(std::min(hit.At.Char, p.CharCount() - 1)).Italic > 0;
    canvas_->setCursor(NamedCursor(italic ? "ITCAR" : "NORMCAR"));
  }
}

// Middle button: scroll towards the pointer, faster the farther it is, until
// the next press (or the release after a drag).
void TDocForm::StartWheelScroll(QPoint point) {
  // The mark is created once and then reused. It is centred on the press point, and mouse events
  // pass through it to the canvas.
  wheelScroll_ = true;
  wheelPoint_ = point;
  if (!wheelMark_) wheelMark_ = new QLabel(TextArea());
  wheelMark_->setPixmap(NamedCursorPixmap("WHLSCL11STAT"));
  wheelMark_->setAttribute(Qt::WA_TransparentForMouseEvents);
  wheelMark_->setGeometry(point.x() - 16, point.y() - 16, 32, 32);
  wheelMark_->show();
  canvas_->setCursor(NamedCursor("WHLSCL11"));
  if (!wheelTimer_) {
    wheelTimer_ = new QTimer(this);
    wheelTimer_->setInterval(30);
    connect(wheelTimer_, &QTimer::timeout, this, [this] {
      const QPoint d = lastMouse_ - wheelPoint_;
      // Eight pixels around the press point are a dead zone, and beyond it a third of the distance
      // is scrolled. For example, 20 pixels down scrolls 4 pixels per 30 ms tick. The cursor's row
      // and column (0, 1, 2) show the direction.
      auto step = [](int v) { return std::abs(v) <= 8 ? 0 : (v - (v > 0 ? 8 : -8)) / 3; };
      const int dx = step(d.x()), dy = step(d.y());
      const int row = dy < 0 ? 0 : (dy > 0 ? 2 : 1), col = dx < 0 ? 0 : (dx > 0 ? 2 : 1);
      canvas_->setCursor(NamedCursor("WHLSCL" + std::to_string(row) + std::to_string(col)));
      if (dx || dy) ScrollTo(origin_.X + dx, origin_.Y + dy);
    });
  }
  wheelTimer_->start();
}

// Leaves the timer and mark in place for the next start.
void TDocForm::StopWheelScroll() {
  wheelScroll_ = false;
  if (wheelTimer_) wheelTimer_->stop();
  if (wheelMark_) wheelMark_->hide();
  canvas_->unsetCursor();
}
