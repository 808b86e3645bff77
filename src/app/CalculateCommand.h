#pragma once
// korvelin --calculate FILE...: the calculator over each file's main text.
#include "app/Headless.h"

int RunCalculate(const THeadlessArgs& args);
