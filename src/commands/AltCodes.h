#pragma once
// Characters typed by their code with Alt and the numeric keypad.
#include <cstdint>
#include <string_view>

struct TAltCode {
  int32_t Char = -1;        // UTF-16 unit; -1: nothing to insert
  bool InCurrentFont = false;  // ANSI codes, the nonbreaking space and the optional hyphen
  bool OptionalHyphen = false;
};

// `digits` as typed: decimal digits, or "X" then hexadecimal digits.
// No leading zero: the OEM code page (437); one: the ANSI page `ansiPage`;
// two: Unicode. 256 to 65533 are Unicode whatever the zeros.
TAltCode AltCodeCharacter(std::string_view digits, int ansiPage = 1252);
