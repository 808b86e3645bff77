#pragma once
// TControlBoard: the side panel of the main window with its tool panels,
// one at a time, chosen by the tab buttons; each tab has a toolbar of its
// commands along the bottom. Only the headings tab (the document map) is
// built so far.
#include <QWidget>
#include <vector>

class QDockWidget;
class QStackedWidget;
class QTimer;
class QToolButton;
class TCommandMenus;
class TDocMap;
class TMainForm;
class TToolButton;

class TControlBoard : public QWidget {
  Q_OBJECT
 public:
  TControlBoard(TCommandMenus& menus, TMainForm& main);
  ~TControlBoard() override;

  TDocMap* DocMap() const { return map_; }
  QDockWidget* Dock() const { return dock_; }
  // Shows or hides the board as the settings say (command 6500, full screen).
  void ApplyVisibility();
  void Refresh();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ChooseTab(int index);

  TMainForm& main_;
  QDockWidget* dock_;
  QStackedWidget* pages_;
  TDocMap* map_;
  std::vector<QToolButton*> tabs_;
  std::vector<TToolButton*> tools_;
  QTimer* timer_;
};
