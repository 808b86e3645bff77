#pragma once
// The two-sided printing wizard (what a printer does with its sheets) and
// the instruction shown before each manual pass.
#include <string>

#include "printing/TwoSided.h"

class QWidget;

// Asks for the printer's code, starting from `code`; true and the new code when confirmed.
bool RunDuplexWizard(QWidget* parent, const std::string& printer, TDuplexCode& code);

// The instruction before pass 0 or 1 of a manual two-sided job; false cancels it.
bool ShowPassInstruction(QWidget* parent, const std::string& printer, int32_t sheets, int32_t pass,
                         const TDuplexCode& code);
