#pragma once
// The headless command line: korvelin --convert-to FORMAT [--outdir DIR] FILE...
#include <string>
#include <vector>

// Runs the conversion; the process exit status. Messages go to stderr.
int RunConvert(const std::vector<std::string>& args);
