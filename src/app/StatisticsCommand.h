#pragma once
// The headless command line: korvelin --statistics FILE...
#include "app/Headless.h"

// Lays each document out in print layout and prints its statistics message;
// the process exit status. Messages go to stderr.
int RunStatistics(const THeadlessArgs& args);
