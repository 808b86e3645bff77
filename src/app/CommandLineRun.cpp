// Help, version, the headless commands or the window: decided from the
// arguments alone, before anything starts.
#include <cstdio>
#include <string>
#include <vector>

#include "app/AssociateSwitch.h"
#include "app/Headless.h"
#include "app/ProofingCommands.h"
#include "base/Errors.h"
#include "base/Prompt.h"
#include "settings/DataFolders.h"
#include "shell/Application.h"
#include "shell/CommandLine.h"
#include "shell/Version.h"

namespace {
const char kHelpHint[] = "Try \"korvelin --help\" for the usage.";

// Builds the help from the switch table and the headless command table, so every row of either
// appears without editing this text.
void PrintHelp() {
  std::string text =
      "Usage: korvelin [SWITCH...] [DOCUMENT...]\n"
      "       korvelin COMMAND ...\n"
      "\n"
      "Switches start the window; each has a short and a long name (either case):\n";
  for (const TSwitchDef& s : kSwitches) {
    // Each switch prints as "  -SHORT, -LONG", with " VALUE" appended when it takes one.
    std::string line = std::string("  -") + s.Short + ", -" + s.Long + (s.TakesValue ? " VALUE" : "");
    text += line + "\n";
  }
  text +=
      "\n"
      "Commands run without a window and never read standard input:\n";
  for (const THeadlessCommand& c : HeadlessCommands()) {
    text += "  " + UsageLine(c) + "\n      " + c.Help + "\n";
    if (c.Details) {
      const std::string details = c.Details();
      size_t from = 0;
      // Splits Details() into lines and indents each by six spaces. A trailing newline adds no
      // empty line: for "a\nb\n", from reaches 4, the size, and the loop stops after "b".
      while (from < details.size()) {
        size_t end = details.find('\n', from);
        if (end == std::string::npos) end = details.size();
        text += "      " + details.substr(from, end - from) + "\n";
        from = end + 1;
      }
    }
  }
  text +=
      "  korvelin --help, -h\n      Prints this text.\n"
      "  korvelin --version\n      Prints the program's name and version.\n"
      "\n"
      "Exit status: 0 done, 1 a file could not be read or written, 2 wrong arguments.\n";
  std::fputs(text.c_str(), stdout);
}

// Prints the message, then the command's usage line, or the general hint when no command is known.
// The result is always status 2.
int UsageError(const std::string& message, const THeadlessCommand* command) {
  std::fprintf(stderr, "korvelin: %s\n", message.c_str());
  if (command)
    std::fprintf(stderr, "Usage: %s (korvelin --help for more)\n", UsageLine(*command).c_str());
  else
    std::fprintf(stderr, "%s\n", kHelpHint);
  return 2;
}

int RunHeadless(const THeadlessCommand& command, int argc, char** argv, const std::vector<std::string>& args) {
  // Questions get their safe default and messages go to stderr.
  THeadlessPrompter prompter;
  // The headless prompter stays installed for the whole run. TRestore's destructor puts the
  // previous one back on every exit, including a thrown exception.
  TPrompter* previous = SetPrompter(&prompter);
  struct TRestore {
    TPrompter* Previous;
    ~TRestore() { SetPrompter(Previous); }
  } restore{previous};
  try {
    // Argc, Argv and All are filled in after parsing, since ParseHeadless leaves them empty.
    THeadlessArgs parsed = ParseHeadless(command, args);
    parsed.Argc = argc;
    parsed.Argv = argv;
    parsed.All = args;
    return command.Run(parsed);
  } catch (const TUsageError& e) {
    return UsageError(e.what(), &command);
  } catch (const std::exception& e) {
    // Any other exception is treated as a file error, status 1.
    std::fprintf(stderr, "korvelin: %s\n", DisplayText(e.what()).c_str());
    return 1;
  }
}
}  // namespace

int RunCommandLine(int argc, char** argv) {
  // argv[0], the program name, is left out.
  const std::vector<std::string> args(argv + 1, argv + argc);
  for (const std::string& a : args) {
    // Nothing after "--" is scanned here or in the two loops below; those arguments are operands.
    if (a == "--") break;
    // Help and version win over everything else, whatever their position.
    if (a == "--help" || a == "-h") {
      PrintHelp();
      return 0;
    }
    if (a == "--version") {
      std::printf("%s\n", kApplicationTitle);
      return 0;
    }
  }
  for (const std::string& a : args) {
    if (a == "--") break;
    // Commands are matched on the part before "=", so "--convert-to=pdf" selects --convert-to. The
    // first command found receives the whole argument list, not just what follows it.
    if (const THeadlessCommand* c = FindHeadlessCommand(a.substr(0, a.find('=')))) return RunHeadless(*c, argc, argv, args);
  }
  // The window's switches take one "-"; a "--word" is none of them.
  for (const std::string& a : args) {
    if (a == "--") break;
    // Reaching this point means no command was named, so a known command option is reported as
    // belonging to its command. Anything else is unknown.
    if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
      const std::string name = a.substr(0, a.find('='));
      for (const THeadlessCommand& c : HeadlessCommands())
        for (const THeadlessOption& o : c.Options)
          if (name == o.Name) return UsageError(name + " is an option of " + c.Name, &c);
      return UsageError("unknown option " + name, nullptr);
    }
  }
  // Associations are made here, before any window; a portable copy never makes them.
  TCommandLine switches(args);
  // A portable copy skips the switch here and goes on to start the window.
  if (switches.Has(swAssociate) && !DataFolders().Paths().Portable)
    return RunAssociateSwitch(argc, argv, switches.Value(swAssociate));
  // Proofing starts only on the way to the window; every headless path has already returned above.
  StartProofing();
  return RunGui(argc, argv);
}
