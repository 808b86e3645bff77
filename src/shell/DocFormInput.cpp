// The document window's keyboard and mouse: navigation keys, editing keys
// and typing; clicks place the caret and drags select. Hot keys (Ctrl+C,
// Ctrl+Z, ...) never get here: the application's key filter runs them.
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>

#include "editing/Typing.h"
#include "editing/Words.h"
#include "layout/DocLayout.h"
#include "layout/HitTest.h"
#include "layout/Navigation.h"
#include "layout/Page.h"
#include "shell/DocForm.h"

namespace {
struct TMoveKey {
  int Key;
  int Plain, WithCtrl;
};
constexpr TMoveKey kMoveKeys[] = {
    {Qt::Key_Left, cmLeft, cmWordLeft},        {Qt::Key_Right, cmRight, cmWordRight},
    {Qt::Key_Up, cmUp, cmParUp},               {Qt::Key_Down, cmDown, cmParDown},
    {Qt::Key_Home, cmLineStart, cmStoryStart}, {Qt::Key_End, cmLineEnd, cmStoryEnd},
};

std::u16string_view Utf16(const QString& text) {
  return std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size()));
}
}  // namespace

void TDocForm::AfterCaretMove(const TCompoundFragment& before) {
  if (!(before == doc_.Selection)) RepaintSelection(before, doc_.Selection);
  PlaceCaret(doc_.Caret);
  KeepCaretInView(0);
}

void TDocForm::KeyPressed(QKeyEvent* event) {
  const Qt::KeyboardModifiers mods = event->modifiers();
  const bool shift = mods & Qt::ShiftModifier, ctrl = mods & Qt::ControlModifier;
  for (const TMoveKey& k : kMoveKeys) {
    if (event->key() != k.Key) continue;
    const int move = ctrl ? k.WithCtrl : k.Plain;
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
  if (!ctrl && !(mods & Qt::AltModifier) && !text.isEmpty() && text[0].unicode() >= 32 && text[0].unicode() != 127) {
    TypeText(doc_, Utf16(text));
    return;
  }
  event->ignore();
}

void TDocForm::KeyReleased(QKeyEvent* event) { event->ignore(); }

bool TDocForm::PositionAt(QPoint point, TPosition& out) {
  const int64_t cy = int64_t(point.y()) + origin_.Y;
  const int32_t index = PageAtCanvasY(cy);
  TDocLayout& l = DocLayout(doc_);
  if (index < 0 || index >= l.PageCount()) return false;
  const QRect page = PageRect(index);
  if (page.isNull()) return false;
  const int32_t zoom = std::max<int32_t>(doc_.Zoom, 1);
  const int32_t x = int32_t((int64_t(point.x()) + origin_.X - page.left()) * 100 / zoom);
  const int32_t y = int32_t((cy - page.top()) * 100 / zoom);
  return PositionAtPagePoint(doc_, *l.Pages[size_t(index)], x, y, zoom, out);
}

void TDocForm::MousePressed(QMouseEvent* event) {
  TextArea()->setFocus();
  if (event->button() != Qt::LeftButton) return;
  TPosition at;
  if (!PositionAt(event->position().toPoint(), at)) return;
  const TCompoundFragment before = doc_.Selection;
  nav_.GoalX = -1;
  if (event->modifiers() & Qt::ShiftModifier) {
    // The anchor is the end of the selection the caret is not at.
    const TRange whole(doc_.Selection.First().Start, doc_.Selection.Last().End);
    const TPosition anchor = doc_.Caret == whole.Start ? whole.End : whole.Start;
    doc_.Selection.Set(anchor < at ? TRange(anchor, at) : TRange(at, anchor));
    dragAnchor_ = anchor;
  } else {
    doc_.Selection.Set(TRange(at));
    dragAnchor_ = at;
  }
  doc_.Caret = at;
  selecting_ = true;
  AfterCaretMove(before);
}

void TDocForm::MouseMoved(QMouseEvent* event) {
  if (!selecting_ || !(event->buttons() & Qt::LeftButton)) return;
  TPosition at;
  if (!PositionAt(event->position().toPoint(), at)) return;
  const TCompoundFragment before = doc_.Selection;
  doc_.Selection.Set(dragAnchor_ < at ? TRange(dragAnchor_, at) : TRange(at, dragAnchor_));
  doc_.Caret = at;
  AfterCaretMove(before);
}

void TDocForm::MouseReleased(QMouseEvent*) { selecting_ = false; }

void TDocForm::MouseDoubleClicked(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  TPosition at;
  if (!PositionAt(event->position().toPoint(), at)) return;
  const TWordSpan w = WordAt(doc_, at);
  if (w.Length <= 0) return;
  const TCompoundFragment before = doc_.Selection;
  doc_.Selection.Set(TRange(TPosition(at.Par, w.Start), TPosition(at.Par, w.End())));
  doc_.Caret = doc_.Selection.First().End;
  AfterCaretMove(before);
}

void TDocForm::InputMethod(QInputMethodEvent* event) {
  const QString text = event->commitString();
  if (!text.isEmpty()) TypeText(doc_, Utf16(text));
  event->accept();
}

void TDocForm::ContextMenu(QContextMenuEvent*) {}
