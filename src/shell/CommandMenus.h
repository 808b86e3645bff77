#pragma once
// The main window's menu bar built from the user's main menu, and the
// shell side of the command manager: its host, the executors of the
// customization dialogs, and the application-wide hot key filter.
#include <QObject>
#include <functional>
#include <string>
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
  // Opens a document of the recent or favorites list; false when it did not open.
  std::function<bool(const std::string&)> OpenDocumentHook;
  // The open documents in document bar order: caption, active.
  std::function<std::vector<TWindowEntry>()> WindowListHook;

  // View options changed (marks, rulers, bars...): every window follows.
  std::function<void()> ViewOptionsHook;
  // A document's view mode or zoom changed.
  std::function<void(TDoc&)> DocumentViewHook;

  // What other parts of the window know (panels, histories); unset: false.
  std::function<bool()> FactHooks[hfFactCount];
  std::function<std::vector<TDoc*>()> DocumentsHook;

  // Rebuilds the dynamic lists of the main menu that are out of date.
  void RefreshLists();
  // A recent or favorite entry was picked.
  void OpenListDocument(const std::string& file);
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
  void ViewOptionsChanged() override;
  bool Fact(THostFact fact) override { return FactHooks[fact] && FactHooks[fact](); }
  std::vector<TDoc*> Documents() override { return DocumentsHook ? DocumentsHook() : std::vector<TDoc*>{}; }
  void DocumentViewChanged(TDoc& doc) override;

 private:
  void RegisterShellCommands();
  void ReturnFocus();

  QMainWindow* main_;
  TMenu menu_;
  TKeyFilter* filter_;
  int mouseMode_ = 0;
  // What the lists were last built from.
  std::vector<std::string> recentShown_;
  std::vector<TWindowEntry> windowsShown_;
};
