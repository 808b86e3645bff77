#pragma once
// The fixed texts of numbered commands: menu names, hints, categories.
#include <cstdint>
#include <string>
#include <string_view>

#include "commands/Resources.h"

// Categories of the customization dialogs, in display order.
inline constexpr int kCategoryCount = 8;
const char* CommandCategoryName(int index);

// The table entry of a command, or null.
const TCommandInfo* FindCommandInfo(int32_t id);
// The menu name, else the hint; "&" removed unless `keepAccelerators`;
// "Unknown command" for an id without a text.
std::string StaticCommandName(int32_t id, bool keepAccelerators = false);
// The hint, "Unknown command" for an id without one.
std::string StaticCommandHint(int32_t id);
// The first category that lists the id, or -1.
int FirstCategory(int32_t id);

// Removes single "&" accelerator marks, "&&" becoming "&".
std::string StripAccelerators(std::string_view caption);
