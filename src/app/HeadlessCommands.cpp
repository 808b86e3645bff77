// The table of headless commands. A new command is one row here and its
// handler in a file of its own (see DEVELOPERS.md).
#include "app/CommandsCommand.h"
#include "app/CalculateCommand.h"
#include "app/Convert.h"
#include "app/FindCommand.h"
#include "app/Headless.h"
#include "app/ProofingCommands.h"
#include "app/RenderPageCommand.h"
#include "app/StatisticsCommand.h"
#include "proofing/Hyphenation.h"
#include "settings/DataFolders.h"

namespace {
// Laid-out text hyphenates as in the window.
void InstallHyphenationData() { InstallHyphenation(DataFolders().Paths().SharedData); }
}  // namespace

// The table is a function-local static built on first call and never changed afterwards. Pointers
// returned by FindHeadlessCommand therefore stay valid for the rest of the process.
const std::vector<THeadlessCommand>& HeadlessCommands() {
  // Row order is the order of --help and the order in which FindHeadlessCommand searches.
  // --type-into has no operand name, so any operand is an error for it. --menu takes NAME with a
  // minimum of 0, so NAME may be left out.
  static const std::vector<THeadlessCommand> commands = {
      {"--convert-to", {"FORMAT"}, {{"--outdir", "DIR"}, {"--password-fd", "N"}, {"--execute", "ID,..."}}, "FILE", 1,
       "Converts each FILE to FORMAT in DIR (the current folder by default), running the numbered "
       "commands ID,... on it first; encrypted documents take the password from descriptor N or "
       "KORVELIN_PASSWORD.",
       [](const THeadlessArgs& a) {
         // Hyphenation data is installed before the handler, and only for the commands that lay
         // text out.
         InstallHyphenationData();
         return RunConvert(a);
       },
       ConvertFormatsHelp},
      {"--statistics", {}, {}, "FILE", 1, "Prints the statistics of each FILE as laid out for print.",
       [](const THeadlessArgs& a) {
         InstallHyphenationData();
         return RunStatistics(a);
       }},
      {"--spellcheck", {}, {}, "FILE", 1,
       "Prints PAR:CHAR, the word and its suggestions for each misspelled or doubled word of each FILE.",
       [](const THeadlessArgs& a) { return RunSpellcheck(a.Argc, a.Argv, a.All); }},
      {"--hyphenate", {"LANGID"}, {}, "WORD", 1, "Prints each WORD with its hyphens in language LANGID.",
       [](const THeadlessArgs& a) { return RunHyphenate(a.All); }},
      {"--render-page", {"N"}, {{"--zoom", "Z"}, {"--draft", nullptr}, {"--marks", nullptr}, {"--select", "P:C-P:C"}, {"--client", "WxH"}},
       "FILE OUT.png", 2, "Draws page N (from 0) of FILE into the PNG file OUT.png.",
       [](const THeadlessArgs& a) {
         StartProofing();  // hyphenation and spelling waves as the window shows them
         // Handlers given Argc, Argv and All read the raw arguments again themselves; they do not
         // receive the parsed Values and Options.
         return RunRenderPage(a.Argc, a.Argv, a.All);
       }},
      {"--type-into", {"OUT", "TEXT"}, {{"--language", "N"}}, nullptr, 0,
       "Types TEXT key by key into a new document and saves it as OUT.",
       [](const THeadlessArgs& a) { return RunTypeInto(a.Argc, a.Argv, a.All); }},
      {"--calculate", {}, {}, "FILE", 1,
       "Prints the result of the calculator over the main text of each FILE (each paragraph evaluated, the "
       "results added), or the error.",
       RunCalculate},
      {"--find", {"TEXT"}, {{"--replace", "WITH"}, {"--whole-words", nullptr}, {"--match-case", nullptr}, {"--main-text", nullptr}}, "FILE", 1,
       "Prints the number of matches of TEXT (caret codes allowed) in each FILE, or with --replace the number "
       "of replacements Replace All makes (the file is not changed); --main-text counts in the main text only.",
       RunFind},
      {"--hot-keys", {}, {}, nullptr, 0,
       "Lists the assigned hot keys and their commands (of the settings the switches choose).", RunHotKeys},
      {"--menu", {}, {}, "NAME", 0, "Prints a menu as built: the main menu of the settings, or the built-in NAME.",
       RunMenu},
  };
  return commands;
}
