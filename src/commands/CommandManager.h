#pragma once
// TCommandManager: every numbered command ends here. It answers whether a
// command is enabled, checked, what it is called, and runs it against the
// target document (or the active one) through the executor registered for
// its id.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "commands/CommandHost.h"
#include "commands/Menus.h"

class TDoc;

// Parameter of a parameter command (ids of 200000 and up).
struct TCommandParam {
  enum Kind : uint8_t { pkText = 0, pkNumber = 1, pkColor = 2, pkColorOrNone = 3 } What = pkText;
  std::string Value;   // Text
  int32_t Number = 0;  // Number (half-units), Color, ColorOrNone (0xFF000000 automatic / none)
};

// Checked states.
enum : int { csChecked = 0, csUnchecked = 1, csMixed = 2 };

struct TCommandExecutor {
  std::function<void()> Execute;
  std::function<void(const TCommandParam&)> ExecuteWith;  // parameter commands
  std::function<bool()> Enabled;  // null: the rules of the id's range and table
  std::function<int()> State;     // null: the built-in state rules
};

class TCommandManager {
 public:
  TCommandManager();
  ~TCommandManager();

  // The window side; null: no document, nothing open.
  void SetHost(TCommandHost* host) { host_ = host; }
  TCommandHost* Host() const { return host_; }

  // Executors by id (a later registration replaces an earlier one).
  void Register(int32_t id, TCommandExecutor executor);
  void Register(int32_t id, std::function<void()> execute, std::function<bool()> enabled = nullptr);
  void Unregister(int32_t id);
  bool HasExecutor(int32_t id) const { return executors_.count(id) != 0; }

  // Runs a command when it is enabled; true when it ran. A command without
  // an executor throws TNotAvailable ("The "%s" command (%d) is not available yet.").
  bool Execute(int32_t id);
  bool Execute(int32_t id, const TCommandParam& param);
  bool IsEnabled(int32_t id);
  int State(int32_t id);
  bool IsChecked(int32_t id) { return State(id) == csChecked; }

  std::string Name(int32_t id, bool keepAccelerators = false) const;
  std::string Hint(int32_t id, bool withHotKey = false, bool withCategory = false);
  // Display text of a parameter command's value.
  static std::string ParamText(const TCommandParam& param);
  // Adds the commands of the categories in `mask` (hint, id) not yet listed.
  void AddCategoryCommands(uint8_t mask, std::vector<std::pair<std::string, int32_t>>& list) const;

  // The document commands act on: the target when set, else the active one.
  TDoc* Document();
  void SetTargetDocument(TDoc* doc) { target_ = doc; }
  TDoc* TargetDocument() const { return target_; }
  // A document is closing: it stops being the target.
  void DocumentClosing(TDoc& doc);

  // Refreshes a menu before it opens (enabled, checked, visible, captions).
  void RefreshMenu(TMenu& menu, bool mainMenu);
  // Caption of a menu item as shown: cut at its tab, with the key text.
  std::string MenuCaption(const TMenuItem& item, bool showHotKeys) const;

  // Flags of the running command.
  uint32_t Flags = 225;
  enum : uint32_t { cfFromPopup = 0x100, cfDropPaste = 0x2 };

  // Dynamic lists of the menus whose contents changed; the main window's
  // refresh rebuilds them and clears the bits.
  enum : uint32_t { loRecent = 1, loFavorites = 2, loWindows = 4 };
  uint32_t ListsOutOfDate = loRecent | loFavorites | loWindows;

  // Copied formats (9020, 12020) and the current colours (704, 705, 12500, 12520).
  bool HasCopiedParFormat = false, HasCopiedCharFormat = false;

 private:
  bool RangeEnabled(int32_t id);
  bool RuleEnabled(int32_t id, TDoc* doc);
  void RefreshItems(TMenu& menu, bool mainMenu);

  TCommandHost* host_ = nullptr;
  TDoc* target_ = nullptr;
  bool running_ = false;
  std::unordered_map<int32_t, TCommandExecutor> executors_;
};

// The application's manager (a default one is made on first use).
TCommandManager& CommandManager();
void SetCommandManager(TCommandManager* manager);

// Whether a command needs an active document by its range.
bool NeedsDocument(int32_t id);
// Registers the executors the layers below the windows already provide:
// formatting, characters, undo and redo, selection, view settings, styles,
// lists, fields, notes.
void RegisterBuiltInCommands(TCommandManager& manager);
