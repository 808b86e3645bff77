/*
 * Compares byte by byte, folding only ASCII A-Z to lowercase. Other bytes, including UTF-8,
 * compare by their unsigned value, and a prefix sorts first, so "abc" comes before "ABCD".
 */
#include "base/TextCompare.h"

#include <algorithm>
#include <cstdint>

int CompareText(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = uint8_t(a[i]), y = uint8_t(b[i]);
    if (x >= 'A' && x <= 'Z') x = uint8_t(x + 32);
    if (y >= 'A' && y <= 'Z') y = uint8_t(y + 32);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}
