/*
 * Parses a headless command line against its row of HeadlessCommands() and answers queries on the
 * result. ParseHeadless sorts each argument into the command's values, its options, the window's
 * switches or the operands. Anything else throws a TUsageError that names the command. Has and
 * Option then look options up by name, and UsageLine renders a row for the help text and for
 * errors.
 */
#include "app/Headless.h"

#include "shell/CommandLine.h"

namespace {
// A lone "-" is not an option, so it is taken as an operand.
bool LooksLikeOption(std::string_view arg) { return arg.size() > 1 && arg[0] == '-'; }

const THeadlessOption* FindOption(const THeadlessCommand& command, std::string_view name) {
  for (const THeadlessOption& o : command.Options)
    if (name == o.Name) return &o;
  return nullptr;
}

[[noreturn]] void Fail(const THeadlessCommand& command, const std::string& what) {
  throw TUsageError(std::string(command.Name) + ": " + what);
}
}  // namespace

bool THeadlessArgs::Has(std::string_view option) const {
  for (const auto& o : Options)
    if (o.first == option) return true;
  return false;
}

// Every option is scanned and the last match kept, so a repeated option takes its final value:
// "--outdir a --outdir b" gives "b".
std::string THeadlessArgs::Option(std::string_view option, std::string_view def) const {
  std::string value(def);
  for (const auto& o : Options)
    if (o.first == option) value = o.second;
  return value;
}

const THeadlessCommand* FindHeadlessCommand(std::string_view name) {
  for (const THeadlessCommand& c : HeadlessCommands())
    if (name == c.Name) return &c;
  return nullptr;
}

std::string UsageLine(const THeadlessCommand& command) {
  std::string line = std::string("korvelin ") + command.Name;
  for (const char* v : command.Values) line += std::string(" ") + v;
  for (const THeadlessOption& o : command.Options)
    line += std::string(" [") + o.Name + (o.Value ? std::string(" ") + o.Value : std::string()) + "]";
  // With MinOperands 0 the operand is shown optional, as in "korvelin --menu [NAME...]"; otherwise
  // it is shown required, as in "FILE...".
  if (command.OperandName) {
    const std::string name = command.OperandName;
    line += command.MinOperands > 0 ? " " + name + "..." : " [" + name + "...]";
  }
  return line;
}

THeadlessArgs ParseHeadless(const THeadlessCommand& command, const std::vector<std::string>& args) {
  THeadlessArgs parsed;
  bool operandsOnly = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // After "--", every argument is an operand, even one like "-x".
    if (operandsOnly || !LooksLikeOption(a)) {
      parsed.Operands.push_back(a);
      continue;
    }
    if (a == "--") {
      operandsOnly = true;
      continue;
    }
    // "--outdir DIR" or "--outdir=DIR".
    const size_t eq = a.find('=');
    const std::string name = a.substr(0, eq);
    // The command may carry its first value after "=": "--convert-to=pdf" and "--convert-to pdf"
    // both give Values {"pdf"}. Any further values always come from the following arguments.
    if (name == command.Name) {
      size_t v = 0;
      if (eq != std::string::npos) {
        if (command.Values.empty()) Fail(command, "takes no value");
        parsed.Values.push_back(a.substr(eq + 1));
        v = 1;
      }
      for (; v < command.Values.size(); ++v) {
        // A value may not look like an option, so "--find -x" is an error rather than a search for
        // "-x"; "--find=-x" is accepted.
        if (i + 1 >= args.size() || LooksLikeOption(args[i + 1]))
          Fail(command, std::string("missing ") + command.Values[v]);
        parsed.Values.push_back(args[++i]);
      }
      continue;
    }
    if (const THeadlessOption* o = FindOption(command, name)) {
      if (!o->Value) {
        if (eq != std::string::npos) Fail(command, name + " takes no value");
        parsed.Options.emplace_back(name, "");
      } else if (eq != std::string::npos) {
        parsed.Options.emplace_back(name, a.substr(eq + 1));
      } else {
        if (i + 1 >= args.size() || LooksLikeOption(args[i + 1]))
          Fail(command, name + " needs " + o->Value);
        parsed.Options.emplace_back(name, args[++i]);
      }
      continue;
    }
    // A second command's name is rejected, so only one command ever runs.
    if (FindHeadlessCommand(name)) Fail(command, "cannot be combined with " + name);
    // Window switches are kept so handlers can load the settings they choose. A switch that takes
    // a value consumes the next argument only when that argument does not look like an option.
    if (const uint8_t sw = SwitchIndex(a); sw != kNoSwitch) {
      parsed.Switches.push_back(a);
      if (kSwitches[sw].TakesValue && i + 1 < args.size() && !LooksLikeOption(args[i + 1]))
        parsed.Switches.push_back(args[++i]);
      continue;
    }
    Fail(command, "unknown option " + a);
  }
  // Operands are checked after the loop, so the count includes those given after "--".
  if (!command.OperandName && !parsed.Operands.empty())
    Fail(command, "unexpected argument \"" + parsed.Operands.front() + "\"");
  if (int(parsed.Operands.size()) < command.MinOperands)
    Fail(command, std::string("missing ") + (command.OperandName ? command.OperandName : "argument"));
  return parsed;
}
