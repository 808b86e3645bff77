// The menu reader on hostile stored menus: whatever it accepts must write
// back and read again to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "commands/Menus.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TMenu menu;
  if (!ReadMenu(std::string_view(reinterpret_cast<const char*>(data), size), menu)) return 0;
  PrepareMenu(menu);
  std::string once = WriteMenu(menu);
  TMenu again;
  if (!ReadMenu(once, again)) std::abort();
  if (WriteMenu(again) != once) std::abort();
  CleanSeparators(menu);
  return 0;
}
