// The table of headless commands. A new command is one row here and its
// handler in a file of its own (see DEVELOPERS.md).
#include "app/CommandsCommand.h"
#include "app/Convert.h"
#include "app/Headless.h"
#include "app/StatisticsCommand.h"

const std::vector<THeadlessCommand>& HeadlessCommands() {
  static const std::vector<THeadlessCommand> commands = {
      {"--convert-to", {"FORMAT"}, {{"--outdir", "DIR"}, {"--execute", "ID,..."}}, "FILE", 1,
       "Converts each FILE to FORMAT in DIR (the current folder by default), running the numbered "
       "commands ID,... on it first.",
       RunConvert, ConvertFormatsHelp},
      {"--statistics", {}, {}, "FILE", 1, "Prints the statistics of each FILE as laid out for print.", RunStatistics},
      {"--hot-keys", {}, {}, nullptr, 0,
       "Lists the assigned hot keys and their commands (of the settings the switches choose).", RunHotKeys},
      {"--menu", {}, {}, "NAME", 0, "Prints a menu as built: the main menu of the settings, or the built-in NAME.",
       RunMenu},
  };
  return commands;
}
