// korvelin: the word processor, and its headless command line.
#include <cstdio>
#include <cstring>

#include "shell/Application.h"
#include "shell/Version.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("%s\n", kApplicationTitle);
      return 0;
    }
  }
  return RunGui(argc, argv);
}
