/*
 * Maps single UTF-16 units between upper and lower case using fixed code-point ranges for ASCII,
 * Latin-1, Latin Extended-A, Greek and Cyrillic, and returns every other unit unchanged. UpperText
 * and LowerText apply these per-unit mappings to a copy of the text, so surrogate halves are never
 * changed. IsLetterChar treats a unit as a letter when it lies in the Latin, Greek or Cyrillic
 * blocks, or when either mapping changes it.
 */
#include "model/TextCase.h"

#include <cstddef>

namespace {
// Latin Extended-A pairs upper/lower as even/odd code points in two runs.
bool PairedEvenUpper(char16_t c) {
  // In these runs the even code point is the capital and the next odd one is its small letter,
  // e.g. 0x100 upper and 0x101 lower.
  return (c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177);
}
// Here the pairing is shifted by one: the odd code point is the capital, e.g. 0x139 upper and
// 0x13A lower.
bool PairedOddUpper(char16_t c) { return (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E); }

// Greek letters with tonos: lower and upper forms.
constexpr char16_t kTonosLower[] = {0x3AC, 0x3AD, 0x3AE, 0x3AF, 0x3CC, 0x3CD, 0x3CE};
// Paired by index with kTonosLower. Both lookup loops depend on the two arrays having seven
// entries in matching order.
constexpr char16_t kTonosUpper[] = {0x386, 0x388, 0x389, 0x38A, 0x38C, 0x38E, 0x38F};
}  // namespace

char16_t UpperChar(char16_t c) {
  if (c >= u'a' && c <= u'z') return char16_t(c - 32);
  if (c < 0x80) return c;
  // Latin-1 small letters sit 32 above their capitals. 0xF7 is skipped so that it never maps onto
  // 0xD7.
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return char16_t(c - 32);
  // 0xFF has its capital outside Latin-1, so it is handled on its own; LowerChar maps 0x178 back.
  if (c == 0xFF) return 0x178;
  if (PairedEvenUpper(c)) return (c & 1) ? char16_t(c - 1) : c;
  if (PairedOddUpper(c)) return (c & 1) ? c : char16_t(c - 1);
  // 0x3C2 is left alone, matching LowerChar's exclusion of 0x3A2, so the two mappings stay
  // consistent.
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return char16_t(c - 32);
  for (size_t i = 0; i < 7; ++i)
    if (c == kTonosLower[i]) return kTonosUpper[i];
  if (c >= 0x430 && c <= 0x44F) return char16_t(c - 32);
  // This block maps 80 down, e.g. 0x451 becomes 0x401, while 0x430..0x44F moves only 32.
  if (c >= 0x450 && c <= 0x45F) return char16_t(c - 80);
  return c;
}

char16_t LowerChar(char16_t c) {
  if (c >= u'A' && c <= u'Z') return char16_t(c + 32);
  if (c < 0x80) return c;
  if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return char16_t(c + 32);
  if (c == 0x178) return 0xFF;
  if (PairedEvenUpper(c)) return (c & 1) ? c : char16_t(c + 1);
  if (PairedOddUpper(c)) return (c & 1) ? char16_t(c + 1) : c;
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return char16_t(c + 32);
  for (size_t i = 0; i < 7; ++i)
    if (c == kTonosUpper[i]) return kTonosLower[i];
  if (c >= 0x410 && c <= 0x42F) return char16_t(c + 32);
  if (c >= 0x400 && c <= 0x40F) return char16_t(c + 80);
  return c;
}

bool IsLetterChar(char16_t c) {
  if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) return true;
  if (c >= 0xC0 && c <= 0x24F) return c != 0xD7 && c != 0xF7;
  return (c >= 0x370 && c <= 0x3FF) || (c >= 0x400 && c <= 0x4FF) || UpperChar(c) != c || LowerChar(c) != c;
}

std::u16string UpperText(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& c : out) c = UpperChar(c);
  return out;
}

std::u16string LowerText(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& c : out) c = LowerChar(c);
  return out;
}
