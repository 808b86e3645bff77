#pragma once
// The main window's menu bar built from the user's main menu, and the
// shell side of the command manager: its host, the executors of the
// customization dialogs, and the application-wide hot key filter.
#include <QObject>
#include <functional>
#include <vector>

#include "commands/CommandHost.h"
#include "commands/Menus.h"

class QMainWindow;
class QMenu;
class QMenuBar;
class TKeyFilter;

// Fills a Qt menu from menu items (refreshed by the command manager first).
void PopulateQtMenu(QMenu* qmenu, TMenu& items, bool mainMenu);
// Runs a command, showing why it could not run.
void ExecuteCommandShowingErrors(int32_t id);
// Opens the document a list item (recent, favorite) names.
void SetListTargetOpener(std::function<void(const std::string&)> opener);

class TCommandMenus : public QObject, public TCommandHost {
  Q_OBJECT
 public:
  explicit TCommandMenus(QMainWindow* main);
  ~TCommandMenus() override;

  // The main menu from the settings (after customization).
  void RebuildMainMenu();
  TMenu& MainMenu() { return menu_; }
  QMainWindow* MainWindow() const { return main_; }

  // The window side installs what it knows.
  std::function<TDoc*()> ActiveDocumentHook;
  std::function<int()> DocumentCountHook;
  // Run after every command (toolbars, status bar).
  std::vector<std::function<void(int32_t)>> AfterCommand;
  // Run on a menu's items before it opens (the dynamic lists).
  std::vector<std::function<void(TMenu&)>> BeforeMenuShows;

  // TCommandHost
  TDoc* ActiveDocument() override;
  int DocumentCount() override;
  bool MainWindowEnabled() override;
  int MouseMode() override { return mouseMode_; }
  void SetMouseMode(int mode) override { mouseMode_ = mode; }
  bool FullScreen() override;
  void SetFullScreen(bool on) override;
  bool CanPaste() override;
  void CommandExecuted(int32_t id) override;

 private:
  void RegisterShellCommands();
  void ReturnFocus();

  QMainWindow* main_;
  TMenu menu_;
  TKeyFilter* filter_;
  int mouseMode_ = 0;
};
