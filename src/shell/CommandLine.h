#pragma once
// The program's command line: sixteen switches with short and long names,
// the documents named, the start mode and the text kept for a restart.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TSwitchDef {
  const char* Short;
  const char* Long;
  bool TakesValue;
};

enum TSwitch : uint8_t {
  swPrint = 0, swPrintTo = 1, swNoPrintDialog = 2, swDontCreateNewDoc = 3, swRestored = 4,
  swMaximized = 5, swDontLoadSettings = 6, swLoadSettingsFromIni = 7, swLoadSettingsFromReg = 8,
  swDontSaveSettings = 9, swSaveSettingsToIni = 10, swSaveSettingsToReg = 11, swFullScreen = 12,
  swAssociate = 13, swSettingsFileName = 14, swShutDown = 15,
  kSwitchCount = 16, kNoSwitch = 255
};

extern const TSwitchDef kSwitches[kSwitchCount];

// Index of the switch an argument names ("-p", "-Print", case-insensitive), or 255.
// Only a leading "-" makes a switch; "/" starts an absolute path.
uint8_t SwitchIndex(std::string_view arg);

class TCommandLine {
 public:
  TCommandLine() = default;
  // `args` without the program name; `cwd` makes document names absolute.
  explicit TCommandLine(std::vector<std::string> args, const std::string& cwd = {});

  bool Has(int index) const;
  // The argument after the switch, or `def` when there is none.
  std::string Value(int index, std::string_view def = {}) const;

  const std::vector<std::string>& Args() const { return args_; }
  // 0 no documents; 2 documents with switch 0 or 1; 1 documents otherwise.
  uint8_t StartMode = 0;
  std::vector<std::string> Documents;
  std::string RestartText;

 private:
  std::vector<std::string> args_;
};
