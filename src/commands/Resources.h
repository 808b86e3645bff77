#pragma once
// The command tables, built-in menus and default hot keys, generated at
// build time from the readable sources in resources/commands.
#include <cstdint>
#include <span>
#include <string_view>

struct TCommandInfo {
  int32_t Id;
  const char* Name;  // menu-style name with "&", "" when the command has none
  const char* Hint;
  uint8_t Categories;  // bit i: category i of CommandCategoryName
};

struct TMenuResource {
  const char* Name;
  std::string_view Bytes;  // the binary menu format
};

// Sorted by id.
std::span<const TCommandInfo> CommandInfos();
// The default key table: keys and commands side by side, sorted by command;
// the first three are the prefixes of two-stroke keys (command 0).
std::span<const uint32_t> DefaultHotKeys();
std::span<const int32_t> DefaultHotKeyCommands();
// The keys as the source wrote them (for checking the key texts).
std::span<const char* const> DefaultHotKeyTexts();
std::span<const TMenuResource> MenuResources();
