/*
 * Runs the command manager's hot keys, menus and numbered commands without a window. LoadOptions
 * reads the settings that the window's switches select, with saving turned off; it feeds
 * RunHotKeys and the main-menu branch of RunMenu. ExecuteCommandList drives a TCommandManager
 * whose host, THeadlessHost, reports the single document being converted as the active one.
 */
#include "app/CommandsCommand.h"

#include <charconv>
#include <cstdio>
#include <memory>

#include "base/Errors.h"
#include "base/Format.h"
#include "base/Prompt.h"
#include "commands/CommandManager.h"
#include "commands/HotKeyManager.h"
#include "commands/Menus.h"
#include "model/Document.h"
#include "settings/OptionsHolder.h"
#include "shell/CommandLine.h"

namespace {
// The options the settings switches choose, loaded as the program would
// (never saved by a headless command).
std::unique_ptr<TOptionsHolder> LoadOptions(const std::vector<std::string>& args) {
  TCommandLine cl(args);
  TSettingsSwitches sw;
  sw.DontLoad = cl.Has(swDontLoadSettings);
  sw.LoadFromIni = cl.Has(swLoadSettingsFromIni);
  sw.LoadFromReg = cl.Has(swLoadSettingsFromReg);
  // DontSave is set unconditionally; the switches only choose where the settings are read from.
  sw.DontSave = true;
  // "Korvelin.ini" is used when no settings file name switch is given.
  sw.FileName = cl.Value(swSettingsFileName, "Korvelin.ini");
  auto holder = std::make_unique<TOptionsHolder>(sw, DataFolders().Paths());
  holder->Load();
  return holder;
}

void PrintMenu(const TMenu& menu, int depth) {
  for (const auto& item : menu) {
    // Each item is indented two spaces per level, followed by a tab and its command id: at depth
    // 1, an item with id 42 prints as "  Caption\t42".
    std::printf("%*s%s\t%d\n", depth * 2, "", item.Caption.c_str(), int(item.Id));
    if (item.HasSubmenu) PrintMenu(item.Items, depth + 1);
  }
}

// One document for the commands: the active one and the target.
class THeadlessHost : public TCommandHost {
 public:
  explicit THeadlessHost(TDoc& doc) : doc_(doc) {}
  TDoc* ActiveDocument() override { return &doc_; }

 private:
  TDoc& doc_;
};
}  // namespace

int RunHotKeys(const THeadlessArgs& args) {
  try {
    auto options = LoadOptions(args.Switches);
    THotKeyManager keys;
    keys.Load(options->Options);
    std::fputs(keys.AssignedHotKeysText().c_str(), stdout);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", DisplayText(e.what()).c_str());
    return 1;
  }
  return 0;
}

int RunMenu(const THeadlessArgs& args) {
  // Thrown before the try, so it reaches RunHeadless as a usage error: status 2 plus the usage
  // line.
  if (args.Operands.size() > 1) throw TUsageError("--menu: one NAME at most");
  const std::string name = args.Operands.empty() ? std::string() : args.Operands.front();
  try {
    TMenu menu;
    if (name.empty()) {
      auto options = LoadOptions(args.Switches);
      menu = BuildMainMenu(options->Options.MainMenu);
    } else {
      // An unknown built-in name returns status 2 before BuildMenu is called.
      if (BuiltInMenuBytes(name).empty()) {
        std::fprintf(stderr, "korvelin: no menu \"%s\"\n", name.c_str());
        return 2;
      }
      menu = BuildMenu(name);
    }
    PrintMenu(menu, 0);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", DisplayText(e.what()).c_str());
    return 1;
  }
  return 0;
}

bool ExecuteCommandList(TDoc& doc, const std::string& ids) {
  THeadlessHost host(doc);
  TCommandManager manager;
  manager.SetHost(&host);
  size_t start = 0;
  // The "<=" makes an empty list or a trailing comma yield an empty item, which fails the number
  // check. For "12,,7", command 12 runs and then the list stops at the empty item.
  while (start <= ids.size()) {
    size_t comma = ids.find(',', start);
    if (comma == std::string::npos) comma = ids.size();
    std::string item = ids.substr(start, comma - start);
    start = comma + 1;
    int32_t id = 0;
    auto [end, ec] = std::from_chars(item.data(), item.data() + item.size(), id);
    // Trailing characters and non-positive numbers are rejected: "12x" and "0" both fail.
    if (ec != std::errc() || end != item.data() + item.size() || id <= 0) {
      std::fprintf(stderr, "korvelin: \"%s\" is no command number\n", item.c_str());
      return false;
    }
    try {
      // Commands run in order and the list stops at the first failure; commands already run stay
      // applied to the document.
      if (!manager.Execute(id)) {
        std::fprintf(stderr, "%s\n",
                     Format("The \"%s\" command (%d) is not enabled.", manager.Name(id), id).c_str());
        return false;
      }
    } catch (const TAbort&) {
      // An abort ends the list without printing anything here.
      return false;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", DisplayText(e.what()).c_str());
      return false;
    }
  }
  return true;
}
