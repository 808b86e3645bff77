/*
 * Holds the executors by id and decides, through the command rules, whether each command is
 * enabled and checked. Execute first closes popups, then checks IsEnabled, then runs the executor
 * with running_ set, so document commands cannot nest. The target document set by a caller lasts
 * one run only: it is cleared after success, after an exception and when the command has no
 * executor. Names come from the static texts, and hints add hot keys and categories.
 */
#include "commands/CommandManager.h"

#include <algorithm>

#include "base/Errors.h"
#include "base/Format.h"
#include "base/ManagerSlot.h"
#include "commands/CommandTexts.h"
#include "commands/CommandRules.h"
#include "commands/HotKeyManager.h"
#include "commands/KeyCodes.h"
#include "model/Colors.h"
#include "model/Document.h"

namespace {
// Holds the application-wide manager returned by CommandManager().
TManagerSlot<TCommandManager> g_slot;

// Clears a flag when the scope ends, also on an exception.
struct TRunning {
  // Sets the flag on construction and clears it in the destructor, so running_ ends false even
  // when an executor throws.
  bool& flag;
  explicit TRunning(bool& f) : flag(f) { flag = true; }
  ~TRunning() { flag = false; }
};

bool InRange(int32_t id, int32_t a, int32_t b) { return id >= a && id <= b; }
}  // namespace

TCommandManager& CommandManager() { return g_slot.Get(); }
void SetCommandManager(TCommandManager* manager) { g_slot.Install(manager); }

bool TCommandHost::IsModified(TDoc& doc) { return doc.Modified(); }

// Example: 3840 and 9310 need a document by range; 6000 does not, so its rule decides alone.
bool NeedsDocument(int32_t id) {
  return InRange(id, 3000, 5999) || InRange(id, 9000, 17999) || id >= 200000;
}

// The built-in executors exist from construction on; a later Register for the same id replaces
// them.
TCommandManager::TCommandManager() { RegisterBuiltInCommands(*this); }
TCommandManager::~TCommandManager() { g_slot.Forget(this); }

void TCommandManager::Register(int32_t id, TCommandExecutor executor) { executors_[id] = std::move(executor); }

void TCommandManager::Register(int32_t id, std::function<void()> execute, std::function<bool()> enabled) {
  TCommandExecutor e;
  e.Execute = std::move(execute);
  e.Enabled = std::move(enabled);
  Register(id, std::move(e));
}

void TCommandManager::Unregister(int32_t id) { executors_.erase(id); }

// The target set through SetTargetDocument wins; otherwise the host's active document, or null
// without a host.
TDoc* TCommandManager::Document() {
  if (target_) return target_;
  return host_ ? host_->ActiveDocument() : nullptr;
}

void TCommandManager::DocumentClosing(TDoc& doc) {
  if (target_ == &doc) target_ = nullptr;
}

bool TCommandManager::IsEnabled(int32_t id) {
  TDoc* doc = Document();
  // Parameter commands need only a document; 203500 follows the paste command 3360, and the others
  // skip executors and rules alike.
  if (id >= 200000) {
    if (!doc) return false;
    if (id == 203500) return IsEnabled(3360);
    return true;
  }
  // Commands nobody knows stay disabled: clicking them must not look as if
  // something happened.
  if (!FindCommandInfo(id) && !HasExecutor(id)) return false;
  // The range check comes before the executor's own Enabled, so such a function never runs without
  // a document.
  if (NeedsDocument(id) && !doc) return false;
  // An executor's Enabled replaces the rules entirely; without one the rules of CommandRules
  // decide.
  if (auto it = executors_.find(id); it != executors_.end() && it->second.Enabled) return it->second.Enabled();
  return CommandRuleEnabled(*this, id, doc);
}

int TCommandManager::State(int32_t id) {
  // Same order as enabling: the executor's State, then the built-in state rules against the
  // current document.
  if (auto it = executors_.find(id); it != executors_.end() && it->second.State) return it->second.State();
  return CommandRuleState(*this, id, Document());
}

bool TCommandManager::Execute(int32_t id) {
  // Popups close even when the command then turns out to be disabled.
  if (host_) host_->ClosePopups();
  if (!IsEnabled(id)) return false;
  bool documentCommand = NeedsDocument(id);
  // A document command never starts inside another one still running.
  if (documentCommand && running_) return false;
  // Non-document commands may still run inside another one, since the guard above covers document
  // commands only.
  auto it = executors_.find(id);
  if (it == executors_.end() || !it->second.Execute) {
    // The target is cleared before throwing, so a later command does not act on it.
    target_ = nullptr;
    throw TNotAvailable(Format("The \"%s\" command (%d) is not available yet.", Name(id), id));
  }
  {
    TRunning running(running_);
    try {
      it->second.Execute();
    } catch (...) {
      target_ = nullptr;
      throw;
    }
  }
  target_ = nullptr;
  // The host hears of each completed command to refresh the status bar and the toolbar states.
  if (host_) host_->CommandExecuted(id);
  return true;
}

bool TCommandManager::Execute(int32_t id, const TCommandParam& param) {
  if (host_) host_->ClosePopups();
  if (!IsEnabled(id)) return false;
  // Unlike the plain Execute, any running command blocks a parameter command.
  if (running_) return false;
  auto it = executors_.find(id);
  if (it == executors_.end() || !it->second.ExecuteWith) {
    target_ = nullptr;
    throw TNotAvailable(Format("The \"%s\" command (%d) is not available yet.", Name(id), id));
  }
  {
    TRunning running(running_);
    try {
      it->second.ExecuteWith(param);
    } catch (...) {
      target_ = nullptr;
      throw;
    }
  }
  target_ = nullptr;
  if (host_) host_->CommandExecuted(id);
  return true;
}

std::string TCommandManager::Name(int32_t id, bool keepAccelerators) const {
  return StaticCommandName(id, keepAccelerators);
}

std::string TCommandManager::Hint(int32_t id, bool withHotKey, bool withCategory) {
  std::string hint = DynamicHint(*this, id);
  if (withHotKey) {
    // Some parameter commands show the hot key of a related plain command: 209050 uses the keys of
    // 9060. Only the first key is shown, as "hint (key)".
    int32_t keyId = id == 206100 ? 6160 : id == 209050 ? 9060 : id == 212100 ? 12060 : id == 212200 ? 12080 : id;
    auto keys = HotKeyManager().KeysOf(keyId);
    if (!keys.empty()) hint = Format("%s (%s)", hint, KeyText(keys[0]));
  }
  if (withCategory) {
    int c = FirstCategory(id);
    if (c >= 0) hint = Format("%s (Category: %s)", hint, CommandCategoryName(c));
  }
  return hint;
}

std::string TCommandManager::ParamText(const TCommandParam& p) {
  switch (p.What) {
    case TCommandParam::pkText: return Format("Font (%s)", p.Value);
    case TCommandParam::pkNumber: {
      // Number holds half points: 21 gives "10.5" and 24 gives "12".
      std::string pt = IntToStr(p.Number / 2) + (p.Number % 2 ? ".5" : "");
      return Format("Font size (%s pt)", pt);
    }
    case TCommandParam::pkColor:
      // 0xFF000000 stands for the automatic colour, shown as "Auto" here and "(None)" for
      // highlighting.
      return Format("Font color (%s)", uint32_t(p.Number) == 0xFF000000u ? std::string("Auto") : ColorName(p.Number));
    case TCommandParam::pkColorOrNone:
      return Format("Highlight color (%s)",
                    uint32_t(p.Number) == 0xFF000000u ? std::string("(None)") : ColorName(p.Number));
  }
  return {};
}

void TCommandManager::AddCategoryCommands(uint8_t mask, std::vector<std::pair<std::string, int32_t>>& list) const {
  for (const auto& info : CommandInfos()) {
    if (!(info.Categories & mask)) continue;
    // Ids already in the list are skipped, so repeated calls with overlapping masks add each
    // command once.
    if (std::any_of(list.begin(), list.end(), [&](const auto& e) { return e.second == info.Id; })) continue;
    list.emplace_back(info.Hint, info.Id);
  }
}

std::string TCommandManager::MenuCaption(const TMenuItem& item, bool showHotKeys) const {
  // Without a tab, find gives npos and the whole caption is kept.
  std::string caption = item.Caption.substr(0, item.Caption.find('\t'));
  // The numbered window list items 90105 to 90113 and list items never show key text.
  if (showHotKeys && item.Id > 0 && !InRange(item.Id, 90105, 90113) && !item.ListItem) {
    auto keys = HotKeyManager().KeysOf(item.Id);
    if (!keys.empty()) caption += "\t" + KeyText(keys[0]);
  }
  return caption;
}

void TCommandManager::RefreshMenu(TMenu& menu, bool mainMenu) {
  // The state cache lives for the whole refresh, so every item reads the selection's common
  // formats computed once.
  TStateCache cache(*this);
  RefreshItems(menu, mainMenu);
}

void TCommandManager::RefreshItems(TMenu& menu, bool mainMenu) {
  for (auto& item : menu) {
    // Submenus are refreshed before their head, depth first.
    if (item.HasSubmenu) RefreshItems(item.Items, mainMenu);
    if (item.Id == 0 || item.ListItem || item.Id == kFolderSubmenuId) continue;
    if (IsListAnchorId(item.Id)) {
      item.Visible = false;
      continue;
    }
    // A submenu head is a command only where a rule says so.
    item.Enabled = item.HasSubmenu ? true : IsEnabled(item.Id);
    // Called after Enabled is set, which the visibility rules there read.
    RefreshMenuItem(*this, item, mainMenu);
  }
}
