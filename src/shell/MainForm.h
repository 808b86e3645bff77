#pragma once
// The main window: the document area with one child window per open document,
// the caption, the timers that drive idle work, dropped files and the close
// request. Commands it serves itself run through ExecuteCommand.
#include <QElapsedTimer>
#include <QMainWindow>
#include <functional>

#include "layout/Idle.h"
#include "shell/DocDispatcher.h"
#include "shell/SideBySide.h"

class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTimer;
class TDocForm;

class TMainForm : public QMainWindow, public TWindowHost, public TIdleScheduler {
  Q_OBJECT
 public:
  explicit TMainForm(QWidget* parent = nullptr);
  ~TMainForm() override;
  QMdiArea* Area() const { return area_; }
  // Closes without questions (switch "sd").
  void SetCloseWithoutQuestions(bool value) { closeWithoutQuestions_ = value; }
  void SetDispatcher(TDocDispatcher* dispatcher);
  TDocDispatcher* Dispatcher() const { return dispatcher_; }
  // The caption documents are added to.
  void SetBaseCaption(const QString& caption) { baseCaption_ = caption; RefreshCaption(); }
  void RefreshCaption();

  // The commands served here (file, view and window commands); false when the
  // number is not one of them or nothing is active to run it on.
  bool ExecuteCommand(int command);
  bool IsServed(int command) const;
  TDocForm* ActiveForm() const;
  // Side by side viewing (90400-90406).
  TSideBySide SideBySide{*this};

  // Busy states in which timers do nothing.
  std::function<bool()> ExtraBusy;
  void NoteInput() { lastInput_ = clock_.elapsed(); }

  // TWindowHost.
  TDocWindow* CreateDocWindow(TDoc& doc) override;
  void ShowDocWindow(TDoc& doc, bool maximized) override;
  TDoc* ActiveDoc() override;
  void ActivateDoc(TDoc& doc) override;
  void DocListChanged() override;
  void ShowMainWindow() override;
  bool IsMaximized(TDoc& doc) override;
  void DocClosing(TDoc& doc) override;
  void Quit() override;
  // TIdleScheduler.
  int64_t NowMs() override { return clock_.elapsed(); }
  int64_t LastInputMs() override { return lastInput_; }
  bool Busy() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMenus();
  void RebuildRecentMenu();
  void RebuildWindowMenu();
  void Tick100();
  void TickIdle();

  QMdiArea* area_;
  TDocDispatcher* dispatcher_ = nullptr;
  bool closeWithoutQuestions_ = false;
  QString baseCaption_;
  QElapsedTimer clock_;
  int64_t lastInput_ = 0;
  bool fieldsRefreshed_ = true;
  QTimer* timer100_;
  QTimer* timerIdle_;
  QMenu* recentMenu_ = nullptr;
  QMenu* windowMenu_ = nullptr;
  std::vector<QMdiSubWindow*> minimizedByUs_;
};
