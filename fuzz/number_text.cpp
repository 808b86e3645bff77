// Roman and hexadecimal number texts, and every number style of the values they give.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "model/NumberFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  // The same text is read both as Roman and as hexadecimal.
  int64_t roman = ParseRoman(text, -1);
  int32_t hex = ParseHex(text);
  IsCanonicalRoman(text);
  // Each of the two values goes through 9 list styles in 7 languages and through 10 page and note
  // styles; any text longer than 4096 (notes 40000) bytes traps.
  for (int64_t n : {roman, int64_t(hex)}) {
    for (int32_t language : {1033, 1031, 1036, 3082, 1053, 1030, 1027}) {
      for (int32_t style : {0, 1, 2, 3, 4, 5, 6, 7, 22})
        if (ListNumberText(n, style, language).size() > 4096) __builtin_trap();
    }
    for (int32_t style = 0; style < 10; ++style) {
      if (PageNumberText(n, style).size() > 4096) __builtin_trap();
      if (NoteNumberText(n, style).size() > 40000) __builtin_trap();
    }
  }
  return 0;
}
