// The table of headless commands. A new command is one row here and its
// handler in a file of its own (see DEVELOPERS.md).
#include "app/Convert.h"
#include "app/Headless.h"
#include "app/StatisticsCommand.h"

const std::vector<THeadlessCommand>& HeadlessCommands() {
  static const std::vector<THeadlessCommand> commands = {
      {"--convert-to", {"FORMAT"}, {{"--outdir", "DIR"}}, "FILE", 1,
       "Converts each FILE to FORMAT in DIR (the current folder by default).", RunConvert, ConvertFormatsHelp},
      {"--statistics", {}, {}, "FILE", 1,
       "Prints the statistics of each FILE as laid out for print.", RunStatistics},
  };
  return commands;
}
