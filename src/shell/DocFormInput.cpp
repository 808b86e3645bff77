// The document window's input hooks. Mouse and keyboard editing replace these;
// until then the keys scroll and the mouse takes the focus.
#include <QKeyEvent>
#include <QMouseEvent>

#include "shell/DocForm.h"

void TDocForm::KeyPressed(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_PageDown: ScrollPages(1); break;
    case Qt::Key_PageUp: ScrollPages(-1); break;
    case Qt::Key_Down: ScrollLines(1); break;
    case Qt::Key_Up: ScrollLines(-1); break;
    default: event->ignore();
  }
}
void TDocForm::KeyReleased(QKeyEvent* event) { event->ignore(); }
void TDocForm::MousePressed(QMouseEvent*) { TextArea()->setFocus(); }
void TDocForm::MouseMoved(QMouseEvent*) {}
void TDocForm::MouseReleased(QMouseEvent*) {}
void TDocForm::MouseDoubleClicked(QMouseEvent*) {}
void TDocForm::InputMethod(QInputMethodEvent*) {}
void TDocForm::ContextMenu(QContextMenuEvent*) {}
