#pragma once
// korvelin --find TEXT [--replace WITH] [--whole-words] [--match-case] FILE...
#include "app/Headless.h"

int RunFind(const THeadlessArgs& args);
