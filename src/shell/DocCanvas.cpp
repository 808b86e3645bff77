/*
 * Turns the document window's text area into a thin relay: every paint, key, mouse, wheel,
 * input-method, context-menu, focus and drag event is passed straight to the owning TDocForm,
 * which does all the work. The canvas keeps no state beyond that form pointer, so any change in
 * behaviour belongs in the form's handlers, not here.
 */
#include "shell/DocCanvas.h"

#include <QDragEnterEvent>
#include <QPaintEvent>
#include <QPainter>

#include "shell/DocForm.h"

// Opaque painting means Qt does not clear the background first, so PaintTextArea must fill the
// whole rectangle it is given. Mouse tracking delivers moves with no button held, strong focus
// lets keys arrive, and the input-method and drop flags enable those events.
TDocCanvas::TDocCanvas(TDocForm* form, QWidget* parent) : QWidget(parent), form_(form) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_InputMethodEnabled);
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  setAcceptDrops(true);
}

void TDocCanvas::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  form_->PaintTextArea(p, event->rect());
}

void TDocCanvas::keyPressEvent(QKeyEvent* e) { form_->KeyPressed(e); }
void TDocCanvas::keyReleaseEvent(QKeyEvent* e) { form_->KeyReleased(e); }
void TDocCanvas::mousePressEvent(QMouseEvent* e) { form_->MousePressed(e); }
void TDocCanvas::mouseMoveEvent(QMouseEvent* e) { form_->MouseMoved(e); }
void TDocCanvas::mouseReleaseEvent(QMouseEvent* e) { form_->MouseReleased(e); }
void TDocCanvas::mouseDoubleClickEvent(QMouseEvent* e) { form_->MouseDoubleClicked(e); }
void TDocCanvas::wheelEvent(QWheelEvent* e) { form_->Wheel(e); }
void TDocCanvas::inputMethodEvent(QInputMethodEvent* e) { form_->InputMethod(e); }
void TDocCanvas::contextMenuEvent(QContextMenuEvent* e) { form_->ContextMenu(e); }
// Gaining and losing focus both go to the same call; the form decides what to do with the caret.
void TDocCanvas::focusInEvent(QFocusEvent*) { form_->CaretFocusChanged(); }
void TDocCanvas::focusOutEvent(QFocusEvent*) { form_->CaretFocusChanged(); }
void TDocCanvas::dragEnterEvent(QDragEnterEvent* e) { form_->DragEntered(e); }
void TDocCanvas::dragMoveEvent(QDragMoveEvent* e) { form_->DragMoved(e); }
void TDocCanvas::dragLeaveEvent(QDragLeaveEvent*) { form_->DragLeft(); }
void TDocCanvas::dropEvent(QDropEvent* e) { form_->Dropped(e); }
