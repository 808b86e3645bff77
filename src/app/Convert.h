#pragma once
// The headless command line: korvelin --convert-to FORMAT [--outdir DIR] FILE...
#include <string>

#include "app/Headless.h"

// Converts each file; a file that cannot be read gives its message and
// status 1, the others are still converted. Messages go to stderr.
int RunConvert(const THeadlessArgs& args);
// The formats read and written, for --help.
std::string ConvertFormatsHelp();
