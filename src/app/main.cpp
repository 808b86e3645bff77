// korvelin: the word processor, and its headless command line.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/CommandsCommand.h"
#include "app/Convert.h"
#include "app/RenderPageCommand.h"
#include "app/StatisticsCommand.h"
#include "shell/Application.h"
#include "shell/Version.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  for (const auto& a : args) {
    if (a == "--version") {
      std::printf("%s\n", kApplicationTitle);
      return 0;
    }
    if (a == "--convert-to") return RunConvert(args);
    if (a == "--statistics") return RunStatistics(argc, argv, args);
    if (a == "--hot-keys") return RunHotKeys(args);
    if (a == "--menu") return RunMenu(args);
    if (a == "--render-page") return RunRenderPage(argc, argv, args);
  }
  return RunGui(argc, argv);
}
