#include "shell/CommandMenus.h"

#include <QApplication>
#include <QClipboard>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>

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
std::function<void(const std::string&)> g_listTargetOpener;
}  // namespace

void SetListTargetOpener(std::function<void(const std::string&)> opener) { g_listTargetOpener = std::move(opener); }

void ExecuteCommandShowingErrors(int32_t id) {
  try {
    CommandManager().Execute(id);
  } catch (const TAbort&) {
  } catch (const std::exception& e) {
    ShowMessage(e.what(), TPromptIcon::Error);
  }
}

void PopulateQtMenu(QMenu* qmenu, TMenu& items, bool mainMenu) {
  qmenu->clear();
  TCommandManager& m = CommandManager();
  const bool showKeys = OptionsHolder().Options.ShowHotKeys;
  for (auto& item : items) {
    if (!item.Visible) continue;
    if (item.IsSeparator()) {
      qmenu->addSeparator();
      continue;
    }
    QString caption = Qs(m.MenuCaption(item, showKeys && !item.HasSubmenu));
    if (item.HasSubmenu) {
      QMenu* sub = qmenu->addMenu(caption);
      sub->setEnabled(item.Enabled);
      PopulateQtMenu(sub, item.Items, mainMenu);
      continue;
    }
    QAction* action = qmenu->addAction(caption);
    action->setEnabled(item.Enabled);
    action->setStatusTip(Qs(m.Hint(item.Id)));
    if (item.Checked) {
      action->setCheckable(true);
      action->setChecked(true);
    }
    if (item.Default) {
      QFont f = action->font();
      f.setBold(true);
      action->setFont(f);
    }
    if (item.ListItem && !item.Target.empty()) {
      // A document of a list opens whether or not another document is active.
      std::string target = item.Target;
      QObject::connect(action, &QAction::triggered, qmenu, [target] {
        if (g_listTargetOpener) g_listTargetOpener(target);
      });
      continue;
    }
    const int32_t id = item.Id;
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

TCommandMenus::~TCommandMenus() {
  qApp->removeEventFilter(filter_);
  if (CommandManager().Host() == this) CommandManager().SetHost(nullptr);
}

void TCommandMenus::RebuildMainMenu() {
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
      if (i >= menu_.size()) return;
      for (auto& hook : BeforeMenuShows) hook(menu_[i].Items);
      CommandManager().RefreshMenu(menu_[i].Items, true);
      PopulateQtMenu(qmenu, menu_[i].Items, true);
    });
    CommandManager().RefreshMenu(top.Items, true);
    PopulateQtMenu(qmenu, top.Items, true);
  }
}

TDoc* TCommandMenus::ActiveDocument() { return ActiveDocumentHook ? ActiveDocumentHook() : nullptr; }

int TCommandMenus::DocumentCount() {
  if (DocumentCountHook) return DocumentCountHook();
  return ActiveDocument() ? 1 : 0;
}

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
    if (form.exec() == QDialog::Accepted) RebuildMainMenu();
    ReturnFocus();
  });
  m.Register(642, [this] {
    THotKeysFrm form(main_);
    if (form.exec() == QDialog::Accepted) RebuildMainMenu();
    ReturnFocus();
  });
  m.Register(100070, [this] { ShowAssignedHotKeys(main_); });
  m.Register(101220, [this] {
    QMessageBox::about(main_, tr("About Korvelin"), QString::fromUtf8(kApplicationTitle));
  });
}
