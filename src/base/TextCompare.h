#pragma once
// ASCII case-insensitive comparison of names (fonts, styles, switches).
#include <string_view>

// <0, 0 or >0 as `a` sorts before, with or after `b`.
int CompareText(std::string_view a, std::string_view b);
inline bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CompareText(a, b) == 0;
}
