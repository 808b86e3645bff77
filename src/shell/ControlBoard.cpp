/*
 * Builds the main window's left side panel inside a fixed dock with no title bar: a row of tab
 * buttons, a page stack holding the document map, and a toolbar of heading commands. It registers
 * command 6500 to toggle the panel through the ControlBoard option. It refreshes itself after each
 * command and on a 300 ms timer. Refresh does nothing while the dock is hidden, so the visibility
 * set by ApplyVisibility also gates the map and button updates. The chosen tab and the dragged
 * width are written back into the options.
 */
#include "shell/ControlBoard.h"

#include <QDockWidget>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "commands/CommandManager.h"
#include "settings/OptionsHolder.h"
#include "shell/CommandMenus.h"
#include "shell/DocForm.h"
#include "shell/DocMapWidget.h"
#include "shell/MainForm.h"
#include "shell/ToolbarManager.h"

namespace {
// kMinWidth is both the dock's minimum width and the smallest width ever restored. kRefreshMs
// paces the polling refresh.
constexpr int kMinWidth = 172, kRefreshMs = 300;
// Tab 0: the headings; image and the commands of its toolbar.
constexpr int32_t kHeadingsImage = 150230;
constexpr int32_t kHeadingsTools[] = {6582, 6583, 6570, 6571, 6575, 6580, 6581};
}  // namespace

TControlBoard::TControlBoard(TCommandMenus& menus, TMainForm& main)
    : QWidget(nullptr), main_(main), dock_(new QDockWidget(&main)), pages_(new QStackedWidget(this)),
      map_(nullptr), timer_(new QTimer(this)) {
  setObjectName("ControlBoard");
  dock_->setObjectName("ControlBoardDock");
  dock_->setFeatures(QDockWidget::NoDockWidgetFeatures);
  // An empty title widget takes the place of the dock's title bar, so none is drawn.
  dock_->setTitleBarWidget(new QWidget(dock_));
  dock_->setWidget(this);
  main.addDockWidget(Qt::LeftDockWidgetArea, dock_);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 4, 2, 2);
  layout->setSpacing(2);
  auto* tabRow = new QHBoxLayout;
  tabRow->setContentsMargins(2, 0, 0, 0);
  tabRow->setSpacing(0);
  auto* headings = new QToolButton(this);
  headings->setIcon(CommandIcon(kHeadingsImage));
  headings->setToolTip("Headings");
  headings->setCheckable(true);
  headings->setChecked(true);
  headings->setAutoRaise(true);
  headings->setFixedSize(22, 22);
  connect(headings, &QToolButton::clicked, this, [this] { ChooseTab(0); });
  tabs_.push_back(headings);
  tabRow->addWidget(headings);
  tabRow->addStretch(1);
  layout->addLayout(tabRow);

  // The map is page 0 of the stack, matching tab 0.
  map_ = new TDocMap(main, pages_);
  pages_->addWidget(map_);
  layout->addWidget(pages_, 1);

  auto* bar = new QToolBar(this);
  bar->setIconSize(QSize(16, 16));
  for (int32_t id : kHeadingsTools) {
    auto* b = new TToolButton(id, bar);
    b->setIcon(CommandIcon(id));
    b->setToolTip(QString::fromStdString(CommandManager().Hint(id, true)));
    b->setFixedSize(23, 22);
    // A click runs the command through ExecuteCommandShowingErrors. Whether the button is enabled
    // is decided in Refresh, not here.
    connect(b, &QToolButton::clicked, this, [id] { ExecuteCommandShowingErrors(id); });
    bar->addWidget(b);
    tools_.push_back(b);
  }
  layout->addWidget(bar);

  TCommandExecutor show;
  show.Execute = [this] {
    TOptions& o = OptionsHolder().Options;
    // Flips the option first, so ApplyVisibility and the State callback both read the new value.
    o.ControlBoard = !o.ControlBoard;
    ApplyVisibility();
  };
  show.Enabled = [] { return true; };
  show.State = [] { return OptionsHolder().Options.ControlBoard ? csChecked : csUnchecked; };
  CommandManager().Register(6500, std::move(show));
  // Refreshing after each command keeps the tool buttons' enabled state in step with the command
  // that just ran. The timer also refreshes between commands.
  menus.AfterCommand.push_back([this](int32_t) { Refresh(); });
  connect(timer_, &QTimer::timeout, this, [this] { Refresh(); });
  timer_->start(kRefreshMs);
  ApplyVisibility();
}

TControlBoard::~TControlBoard() = default;

void TControlBoard::ApplyVisibility() {
  const TOptions& o = OptionsHolder().Options;
  const bool shown = o.ControlBoard;
  // A stored width below the minimum is raised to it: ControlBoardWidth 100 gives 172.
  const int width = std::max(kMinWidth, o.ControlBoardWidth);
  dock_->setMinimumWidth(kMinWidth);
  // The stored width is applied only when the dock goes from hidden to shown, so a visible panel
  // keeps whatever width it has.
  if (shown && dock_->isHidden()) main_.resizeDocks({dock_}, {width}, Qt::Horizontal);
  dock_->setVisible(shown);
  if (shown) Refresh();
}

void TControlBoard::ChooseTab(int index) {
  OptionsHolder().Options.ControlBoardTab = index;
  for (size_t i = 0; i < tabs_.size(); ++i) tabs_[i]->setChecked(int(i) == index);
  // The index is clamped to the last page. With the single map page, index 2 gives min(2, 0) = 0,
  // while the tab buttons still check the requested index.
  pages_->setCurrentIndex(std::min(index, pages_->count() - 1));
  Refresh();
  // Focus returns to the active document's text, so picking a tab does not leave keyboard focus in
  // the panel.
  if (TDocForm* f = main_.ActiveForm()) f->TextArea()->setFocus();
}

void TControlBoard::Refresh() {
  if (dock_->isHidden()) return;
  map_->Refresh();
  TCommandManager& m = CommandManager();
  for (TToolButton* b : tools_) b->setEnabled(m.IsEnabled(b->Id()));
}

void TControlBoard::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Only sizes of at least kMinWidth from a visible panel are stored. The dock's width is saved,
  // because that is the width ApplyVisibility restores.
  if (isVisible() && event->size().width() >= kMinWidth) OptionsHolder().Options.ControlBoardWidth = dock_->width();
}
