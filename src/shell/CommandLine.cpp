/*
 * Parses the program's arguments against the sixteen-entry switch table. A leading "-" marks a
 * switch, matched case-insensitively by short or long name; other arguments become document names
 * made absolute. Switches, and the values of those that take one, are gathered into RestartText.
 * Has and Value scan the stored arguments again on each call, so only the first occurrence of a
 * switch counts for Value.
 */
#include "shell/CommandLine.h"

#include <filesystem>

#include "model/Fonts.h"

const TSwitchDef kSwitches[kSwitchCount] = {
    {"p", "Print", false},
    {"pt", "PrintTo", false},
    {"npd", "NoPrintDialog", false},
    {"n", "DontCreateNewDoc", false},
    {"r", "Restored", false},
    {"m", "Maximized", false},
    {"dls", "DontLoadSettings", false},
    {"lsi", "LoadSettingsFromIni", false},
    {"lsr", "LoadSettingsFromReg", false},
    {"dss", "DontSaveSettings", false},
    {"ssi", "SaveSettingsToIni", false},
    {"ssr", "SaveSettingsToReg", false},
    {"fs", "FullScreen", false},
    {"assoc", "Associate", true},
    {"sfn", "SettingsFileName", true},
    {"sd", "ShutDown", false},
};

uint8_t SwitchIndex(std::string_view arg) {
  // "-" alone strips to an empty name, which matches no entry.
  if (arg.empty() || arg[0] != '-') return kNoSwitch;
  arg.remove_prefix(1);
  for (uint8_t i = 0; i < kSwitchCount; ++i)
    if (SameText(arg, kSwitches[i].Short) || SameText(arg, kSwitches[i].Long)) return i;
  return kNoSwitch;
}

namespace {
// A lone "-" is not switch-like, so the constructor takes it as a document name.
bool IsSwitchLike(std::string_view arg) { return arg.size() > 1 && arg[0] == '-'; }

std::string LongName(const std::string& arg, const std::string& cwd) {
  std::filesystem::path p(arg);
  // Relative names are joined to cwd, or to the process's current folder when cwd is empty.
  if (p.is_relative()) p = (cwd.empty() ? std::filesystem::current_path() : std::filesystem::path(cwd)) / p;
  return p.lexically_normal().string();
}
}  // namespace

TCommandLine::TCommandLine(std::vector<std::string> args, const std::string& cwd) : args_(std::move(args)) {
  // With PrintTo present, the loop adds no documents; afterwards only args_[1] is taken, e.g. "-pt
  // a.rtf printer" gives the single document a.rtf.
  bool printTo = Has(swPrintTo);
  for (size_t i = 0; i < args_.size(); ++i) {
    const std::string& a = args_[i];
    if (!IsSwitchLike(a)) {
      if (!printTo) Documents.push_back(LongName(a, cwd));
      continue;
    }
    // Unknown switches go into RestartText too, each after a space; a value-taking switch brings
    // the next non-switch argument in quotes, e.g. "-sfn my.ini" adds ` -sfn "my.ini"` and skips
    // "my.ini" as a document.
    RestartText += ' ';
    RestartText += a;
    uint8_t sw = SwitchIndex(a);
    if (sw != kNoSwitch && kSwitches[sw].TakesValue && i + 1 < args_.size() && !IsSwitchLike(args_[i + 1])) {
      RestartText += " \"" + args_[i + 1] + "\"";
      ++i;
    }
  }
  if (printTo) {
    Documents.clear();
    if (args_.size() > 1 && !args_[1].empty()) Documents.push_back(LongName(args_[1], cwd));
  }
  // E.g. "a.rtf" gives 1, "-p a.rtf" gives 2, "-p" alone gives 0.
  if (Documents.empty())
    StartMode = 0;
  else
    StartMode = (Has(swPrint) || printTo) ? 2 : 1;
}

bool TCommandLine::Has(int index) const {
  for (const auto& a : args_)
    if (SwitchIndex(a) == index) return true;
  return false;
}

std::string TCommandLine::Value(int index, std::string_view def) const {
  for (size_t i = 0; i < args_.size(); ++i)
    if (SwitchIndex(args_[i]) == index) {
      // A switch followed by nothing or by another switch yields def.
      if (i + 1 < args_.size() && !IsSwitchLike(args_[i + 1])) return args_[i + 1];
      break;
    }
  return std::string(def);
}
