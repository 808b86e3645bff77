// korvelin: the word processor, and its headless command line.
#include "app/Headless.h"

int main(int argc, char** argv) { return RunCommandLine(argc, argv); }
