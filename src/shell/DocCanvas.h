/*
 * Declares the canvas widget that TDocForm places in a document window; it overrides only Qt's
 * protected event handlers, and each one forwards to a method of the form given at construction.
 */
#pragma once
// The text area of a document window: paints through the window and hands
// input events to it.
#include <QWidget>

class TDocForm;

class TDocCanvas : public QWidget {
  Q_OBJECT
 public:
  TDocCanvas(TDocForm* form, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  // Set once in the constructor and never deleted here; every handler dereferences it, so the form
  // must outlive the canvas.
  TDocForm* form_;
};
