#pragma once
// The headless command line: korvelin --statistics FILE...
#include <string>
#include <vector>

// Lays each document out in print layout and prints its statistics message;
// the process exit status. Messages go to stderr.
int RunStatistics(int argc, char** argv, const std::vector<std::string>& args);
