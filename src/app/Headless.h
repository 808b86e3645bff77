#pragma once
// The headless commands: korvelin --COMMAND ... converts, measures or checks
// documents without a window, without the event loop and without reading
// standard input. Each command is one row of HeadlessCommands() and a handler
// in a file of its own; the row drives parsing, errors and the help text.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// An option a command accepts besides its operands ("--outdir DIR").
struct THeadlessOption {
  const char* Name;   // "--outdir"
  const char* Value;  // "DIR"; null for a flag
};

// What a command was given, already checked against its row.
struct THeadlessArgs {
  int Argc = 0;            // the process arguments, for a QGuiApplication
  char** Argv = nullptr;   // (offscreen, never a window) where fonts are needed
  std::vector<std::string> Values;  // the row's fixed values, in order
  std::vector<std::pair<std::string, std::string>> Options;  // name, value ("" for flags)
  std::vector<std::string> Operands;
  // The window's switches given too ("-dls", "-sfn", "FILE"): the settings they choose.
  std::vector<std::string> Switches;
  // Every argument as given (without the program's name), for handlers that read them again.
  std::vector<std::string> All;

  bool Has(std::string_view option) const;
  // The value of the last `option` given, or `def`.
  std::string Option(std::string_view option, std::string_view def = {}) const;
};

// Wrong arguments: the message names the command or option at fault; the
// process ends with status 2 after the command's usage line.
struct TUsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

using THeadlessHandler = int (*)(const THeadlessArgs& args);

struct THeadlessCommand {
  const char* Name;                     // "--convert-to"
  std::vector<const char*> Values;      // names of the values right after it: {"FORMAT"}
  std::vector<THeadlessOption> Options;
  const char* OperandName;              // "FILE"; null when it takes none
  int MinOperands;
  const char* Help;                     // one line for --help
  THeadlessHandler Run;                 // the exit status; messages go to stderr
  std::string (*Details)() = nullptr;   // more lines for --help (the formats it takes)
};

// The table of headless commands.
const std::vector<THeadlessCommand>& HeadlessCommands();
// The row named `name`, or null.
const THeadlessCommand* FindHeadlessCommand(std::string_view name);
// "korvelin --convert-to FORMAT [--outdir DIR] FILE..."
std::string UsageLine(const THeadlessCommand& command);
// Checks `args` (without the program name) against the row; throws TUsageError.
THeadlessArgs ParseHeadless(const THeadlessCommand& command, const std::vector<std::string>& args);

// The whole command line: help, version, a headless command, or the window.
int RunCommandLine(int argc, char** argv);
