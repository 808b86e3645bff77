#pragma once
// TStatusBar: the main window's status bar: the panels of the active
// document, their double-clicks and menus, and the message and progress
// display of long operations.
#include <QStatusBar>
#include <QElapsedTimer>
#include <map>
#include <vector>

#include "commands/StatusPanels.h"

class QLabel;
class QProgressBar;
class QTimer;
class TCommandMenus;
class TDoc;
class TMainForm;

// The facts of a document for the panels (statistics are counted by the caller).
TStatusFacts StatusFactsOf(TDoc& doc);

class TStatusBar : public QStatusBar {
  Q_OBJECT
 public:
  TStatusBar(TCommandMenus& menus, TMainForm& main);
  ~TStatusBar() override;

  void Refresh();
  // The panel label of a shown panel, or null.
  QLabel* Panel(int panel) const;
  int32_t Mask() const { return mask_; }

  // Progress (only while the bar is visible) and messages.
  void StartProgress(int64_t total, const std::string& message);
  void StepProgress(int64_t n);
  void EndProgress(bool complete);
  void ShowStatusMessage(const std::string& message);
  void ShowPanels();
  TStatusProgress& Progress() { return progress_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Rebuild();
  void SetPanelText(int panel, const std::string& text);
  void PanelDoubleClicked(int panel);
  void PanelMenu(int panel, const QPoint& at);
  void Customize();

  TCommandMenus& menus_;
  TMainForm& main_;
  std::vector<std::pair<int, QLabel*>> labels_;
  QLabel* message_;
  QProgressBar* bar_;
  QTimer* timer_;
  TPanelWidths widths_;
  TStatusProgress progress_;
  int32_t mask_ = -1;
  int viewMode_ = -1;
  int32_t maxPages_ = 0, pagesDoc_ = 0;
  // Counts are taken again after a change (at most once a second when counting is slow).
  struct TCounts {
    int64_t Without = 0, With = 0, Words = 0;
    int64_t Stamp = -1, CostMs = 0;
    int64_t At = -1;
  };
  std::map<int32_t, TCounts> counts_;
  std::map<int32_t, int64_t> writingMs_;
  QElapsedTimer clock_;
  int64_t lastTick_ = 0;
};
