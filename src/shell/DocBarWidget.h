#pragma once
// TDocBar: the strip with one button per open document along an edge of the
// main window: a click activates, a drag reorders or (dropped well outside)
// closes, the hover button closes, data dragged from other programs over a
// button brings its document forward.
#include <QToolButton>
#include <QWidget>
#include <string>
#include <vector>

#include "commands/DocBar.h"

class QDockWidget;
class QTimer;
class TCommandMenus;
class TDoc;
class TMainForm;

class TDocBarButton : public QToolButton {
  Q_OBJECT
 public:
  TDocBarButton(int32_t serial, QWidget* parent) : QToolButton(parent), Serial(serial) {}
  int32_t Serial;
  std::string FullName, DisplayName;
};

class TDocBar : public QWidget {
  Q_OBJECT
 public:
  TDocBar(TCommandMenus& menus, TMainForm& main);
  ~TDocBar() override;

  QDockWidget* Dock() const { return dock_; }
  const std::vector<TDocBarButton*>& Buttons() const { return buttons_; }
  TDocBarButton* CloseButton() const { return close_; }
  const TDocBarLayout& Layout() const { return layout_; }
  // Follows the settings and the document list (the idle refresh).
  void Refresh();
  void Relayout(bool keepActive = false);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void RegisterCommands();
  void ApplyPlacement();
  void RebuildButtons();
  TDoc* DocOf(int32_t serial) const;
  int IndexAt(QPoint p) const;  // button under a point of the bar, -1 none
  void ShowCloseOn(int index);
  void ButtonDragMove(int index, QPoint barPoint);
  void ButtonDragEnd(int index, QPoint barPoint, bool cancelled);
  bool OnEdge(QPoint p) const;

  TMainForm& main_;
  QDockWidget* dock_;
  std::vector<TDocBarButton*> buttons_;
  QToolButton* prev_;
  QToolButton* next_;
  TDocBarButton* close_;
  int32_t hoverSerial_ = -1;
  TDocBarLayout layout_;
  int first_ = 0, align_ = -1;
  std::vector<std::pair<int32_t, std::string>> shown_;  // serial, file name
  int32_t activeSerial_ = -1;
  bool flat_ = false, exts_ = false;
  // Button drags.
  int pressIndex_ = -1;
  QPoint pressAt_;
  bool dragging_ = false;
  int dropSlot_ = -1;
  bool far_ = false;
  // Edge drag.
  bool edgeDrag_ = false;
  // Outside drops.
  QTimer* dropTimer_;
  int32_t dropSerial_ = -1;
  QTimer* timer_;
};
