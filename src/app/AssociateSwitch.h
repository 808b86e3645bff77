#pragma once
#include <string>

// The "Associate" switch: makes the program the user's default for the types
// its value names ("rtf_docx"; empty: the usual document types), without a window.
// 0 done, 1 failed (message on stderr), 2 an unknown type.
int RunAssociateSwitch(int argc, char** argv, const std::string& value);
