// korvelin: the word processor, and its headless command line.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/CommandsCommand.h"
#include "app/Convert.h"
#include "app/ProofingCommands.h"
#include "app/RenderPageCommand.h"
#include "app/StatisticsCommand.h"
#include "proofing/Hyphenation.h"
#include "settings/DataFolders.h"
#include "shell/Application.h"
#include "shell/Version.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  for (const auto& a : args) {
    if (a == "--version") {
      std::printf("%s\n", kApplicationTitle);
      return 0;
    }
    if (a == "--spellcheck") return RunSpellcheck(argc, argv, args);
    if (a == "--hyphenate") return RunHyphenate(args);
    if (a == "--type-into") return RunTypeInto(argc, argv, args);
    if (a == "--hot-keys") return RunHotKeys(args);
    if (a == "--menu") return RunMenu(args);
  }
  for (const auto& a : args) {
    if (a == "--render-page") {
      StartProofing();  // hyphenation and spelling waves as the window shows them
      return RunRenderPage(argc, argv, args);
    }
    if (a == "--convert-to" || a == "--statistics") {
      // Laid-out text hyphenates as in the window.
      InstallHyphenation(DataFolders().Paths().SharedData);
      return a == "--convert-to" ? RunConvert(args) : RunStatistics(argc, argv, args);
    }
  }
  StartProofing();
  return RunGui(argc, argv);
}
