/*
 * Builds the menu bar from the saved main menu and serves as the command manager's host. The
 * constructor loads hot keys, becomes the host, registers the shell's own commands, installs the
 * key filter on the whole application and builds the bar; the destructor removes the filter and
 * the host. Each drop-down is refreshed and repopulated as it opens, after RefreshLists has
 * rebuilt the recent and window lists that differ from what they were last built from. Most host
 * queries go to hooks the window side installs, with fallbacks when a hook is unset.
 */
#include "shell/CommandMenus.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <filesystem>

#include "base/Errors.h"
#include "base/Prompt.h"
#include "commands/CommandManager.h"
#include "commands/HotKeyManager.h"
#include "settings/OptionsHolder.h"
#include "shell/CustomizeMenuForm.h"
#include "shell/HotKeysForm.h"
#include "shell/KeyFilter.h"
#include "shell/Version.h"

namespace {
QString Qs(const std::string& s) { return QString::fromUtf8(s.data(), int(s.size())); }
}  // namespace

void ExecuteCommandShowingErrors(int32_t id) {
  try {
    // TAbort ends the command silently and any other std::exception becomes an error message;
    // anything else propagates.
    CommandManager().Execute(id);
  } catch (const TAbort&) {
  } catch (const std::exception& e) {
    ShowMessage(e.what(), TPromptIcon::Error);
  }
}

void PopulateQtMenu(QMenu* qmenu, TMenu& items, bool mainMenu) {
  // Clearing first makes each repopulation replace all earlier actions.
  qmenu->clear();
  TCommandManager& m = CommandManager();
  const bool showKeys = OptionsHolder().Options.ShowHotKeys;
  for (auto& item : items) {
    if (!item.Visible) continue;
    if (item.IsSeparator()) {
      qmenu->addSeparator();
      continue;
    }
    // Submenu captions never get a hot key; leaf captions get one only when ShowHotKeys is on.
    QString caption = Qs(m.MenuCaption(item, showKeys && !item.HasSubmenu));
    if (item.HasSubmenu) {
      QMenu* sub = qmenu->addMenu(caption);
      sub->setEnabled(item.Enabled);
      PopulateQtMenu(sub, item.Items, mainMenu);
      continue;
    }
    QAction* action = qmenu->addAction(caption);
    action->setEnabled(item.Enabled);
    // Recent and favorite entries are no commands: their file is the hint.
    action->setStatusTip(item.Target.empty() ? Qs(m.Hint(item.Id)) : Qs(item.Target));
    // Only checked items become checkable; unchecked ones stay plain actions.
    if (item.Checked) {
      action->setCheckable(true);
      action->setChecked(true);
    }
    if (item.Default) {
      QFont f = action->font();
      f.setBold(true);
      action->setFont(f);
    }
    const int32_t id = item.Id;
    // A list item without a target falls through to run its command id.
    if (item.ListItem && !item.Target.empty()) {
      // Recent and favorite entries open their document, wherever the menu is.
      const std::string file = item.Target;
      QObject::connect(action, &QAction::triggered, qmenu, [file] {
        // The host is looked up when the entry fires; if it is not a TCommandMenus, nothing opens.
        if (auto* menus = dynamic_cast<TCommandMenus*>(CommandManager().Host())) menus->OpenListDocument(file);
      });
      continue;
    }
    QObject::connect(action, &QAction::triggered, qmenu, [id] { ExecuteCommandShowingErrors(id); });
  }
}

TCommandMenus::TCommandMenus(QMainWindow* main) : QObject(main), main_(main), filter_(new TKeyFilter(main)) {
  HotKeyManager().Load(OptionsHolder().Options);
  CommandManager().SetHost(this);
  RegisterShellCommands();
  qApp->installEventFilter(filter_);
  RebuildMainMenu();
}

void TCommandMenus::CommandExecuted(int32_t id) {
  for (auto& hook : AfterCommand) hook(id);
}

void TCommandMenus::ViewOptionsChanged() {
  if (ViewOptionsHook) ViewOptionsHook();
}

void TCommandMenus::DocumentViewChanged(TDoc& doc) {
  if (DocumentViewHook) DocumentViewHook(doc);
}

TCommandMenus::~TCommandMenus() {
  qApp->removeEventFilter(filter_);
  // The host is cleared only if it is still this object, so a host set later is left in place.
  if (CommandManager().Host() == this) CommandManager().SetHost(nullptr);
}

void TCommandMenus::RebuildMainMenu() {
  // Replacing menu_ can make it shorter than the bar an older aboutToShow handler was made for.
  menu_ = BuildMainMenu(OptionsHolder().Options.MainMenu);
  QMenuBar* bar = main_->menuBar();
  bar->clear();
  for (size_t i = 0; i < menu_.size(); ++i) {
    TMenuItem& top = menu_[i];
    if (!top.HasSubmenu) {
      QAction* action = bar->addAction(Qs(top.Caption));
      const int32_t id = top.Id;
      connect(action, &QAction::triggered, this, [id] { ExecuteCommandShowingErrors(id); });
      continue;
    }
    QMenu* qmenu = bar->addMenu(Qs(top.Caption));
    // States, captions and dynamic lists are brought up to date as the menu opens.
    connect(qmenu, &QMenu::aboutToShow, this, [this, qmenu, i] {
      // Guards an index that a later rebuild left beyond the end of menu_.
      if (i >= menu_.size()) return;
      // Lists first, then the hooks, then the manager's refresh, so the Qt menu is filled from
      // items already up to date.
      RefreshLists();
      for (auto& hook : BeforeMenuShows) hook(menu_[i].Items);
      CommandManager().RefreshMenu(menu_[i].Items, true);
      PopulateQtMenu(qmenu, menu_[i].Items, true);
    });
    // Filled once now so the menu has content before it is first opened.
    CommandManager().RefreshMenu(top.Items, true);
    PopulateQtMenu(qmenu, top.Items, true);
  }
  // A rebuilt menu holds no list entries yet.
  CommandManager().ListsOutOfDate |= TCommandManager::loRecent | TCommandManager::loWindows;
}

void TCommandMenus::RefreshLists() {
  TCommandManager& m = CommandManager();
  const TOptions& o = OptionsHolder().Options;
  // Opening, saving under a new name and the history commands all end in the
  // recent list; windows change on activation, closing, renaming and reordering.
  if (o.RecentDocs.Names() != recentShown_) m.ListsOutOfDate |= TCommandManager::loRecent;
  std::vector<TWindowEntry> windows = WindowListHook ? WindowListHook() : std::vector<TWindowEntry>{};
  if (windows != windowsShown_) m.ListsOutOfDate |= TCommandManager::loWindows;
  const QFontMetrics metrics(main_->font());
  auto width = [&metrics](std::string_view text) {
    return metrics.horizontalAdvance(QString::fromUtf8(text.data(), int(text.size())));
  };
  if (m.ListsOutOfDate & TCommandManager::loRecent) {
    recentShown_ = o.RecentDocs.Names();
    std::vector<std::string> captions;
    // Recent captions follow the FullPaths option, while window captions always pass true; both
    // are shortened with the main window font's text width.
    for (const std::string& file : recentShown_) captions.push_back(ShortenPath(file, o.FullPaths, width));
    RebuildRecentList(menu_, captions, recentShown_);
    m.ListsOutOfDate &= ~TCommandManager::loRecent;
  }
  if (m.ListsOutOfDate & TCommandManager::loWindows) {
    windowsShown_ = windows;
    for (TWindowEntry& w : windows) w.Caption = ShortenPath(w.Caption, true, width);
    RebuildWindowList(menu_, windows);
    m.ListsOutOfDate &= ~TCommandManager::loWindows;
  }
}

void TCommandMenus::OpenListDocument(const std::string& file) {
  if (!OpenDocumentHook) return;
  try {
    OpenDocumentHook(file);
  } catch (const TAbort&) {
  } catch (const std::exception& e) {
    ShowMessage(e.what(), TPromptIcon::Error);
  }
}

TDoc* TCommandMenus::ActiveDocument() { return ActiveDocumentHook ? ActiveDocumentHook() : nullptr; }

int TCommandMenus::DocumentCount() {
  if (DocumentCountHook) return DocumentCountHook();
  // Without a count hook the count is 1 with an active document and 0 without.
  return ActiveDocument() ? 1 : 0;
}

// A visible modal dialog counts as the main window being disabled.
bool TCommandMenus::MainWindowEnabled() { return main_->isEnabled() && !QApplication::activeModalWidget(); }

bool TCommandMenus::FullScreen() { return main_->isFullScreen(); }

void TCommandMenus::SetFullScreen(bool on) {
  if (on)
    main_->showFullScreen();
  else
    main_->showNormal();
}

bool TCommandMenus::CanPaste() {
  const QMimeData* data = QApplication::clipboard()->mimeData();
  // Text, HTML, an image or "text/rtf" on the clipboard allows pasting; an empty clipboard does
  // not.
  return data && (data->hasText() || data->hasHtml() || data->hasImage() || data->hasFormat("text/rtf"));
}

// Without a window manager nobody gives the main window the keyboard back
// once a dialog closes over a document window; the menu keys need it.
void TCommandMenus::ReturnFocus() {
  main_->raise();
  main_->activateWindow();
}

void TCommandMenus::RegisterShellCommands() {
  TCommandManager& m = CommandManager();
  m.Register(360, [this] { main_->close(); });
  m.Register(635, [this] {
    TCustomizeMenuFrm form(main_);
    // The menu is rebuilt only when the dialog is accepted; focus is returned either way.
    if (form.exec() == QDialog::Accepted) RebuildMainMenu();
    ReturnFocus();
  });
  m.Register(642, [this] {
    THotKeysFrm form(main_);
    if (form.exec() == QDialog::Accepted) RebuildMainMenu();
    ReturnFocus();
  });
  // The history commands of the menus: drop vanished entries, or all.
  struct THistory {
    int32_t Obsolete, All;
    TFileList TOptions::*List;
  };
  // Each entry pairs its Obsolete and All command ids with a TFileList member of TOptions, e.g.
  // 340 and 343 for RecentDocs.
  static const THistory kHistories[] = {{340, 343, &TOptions::RecentDocs},
                                        {345, 346, &TOptions::InsertDoc_Files},
                                        {349, 350, &TOptions::InsertPicture_Files},
                                        {351, 352, &TOptions::OpenDoc_Files}};
  auto always = [] { return true; };
  for (const THistory& h : kHistories) {
    TFileList TOptions::*list = h.List;
    m.Register(h.Obsolete, [list] {
      auto exists = [](const std::string& name) {
        std::error_code ec;
        // The error_code overload makes a name that cannot be checked count as vanished instead of
        // throwing.
        return std::filesystem::exists(name, ec);
      };
      (OptionsHolder().Options.*list).DropVanished(exists, [](const std::string&) { return false; });
    }, always);
    // Assigning an empty list empties that history completely.
    m.Register(h.All, [list] { (OptionsHolder().Options.*list).Assign({}); }, always);
  }
  m.Register(100070, [this] { ShowAssignedHotKeys(main_); });
  m.Register(101220, [this] {
    QMessageBox::about(main_, tr("About Korvelin"), QString::fromUtf8(kApplicationTitle));
  });
}
