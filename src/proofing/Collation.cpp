/*
 * Builds, per ANSI code page, 256-entry byte tables for lower case, upper case, extra letters and
 * sort keys. Each byte is decoded to UTF-16, paired with its lower-case form, and that form is
 * encoded back to the page. Compare, ToLower, ToUpper and CaseShape then only index these tables,
 * so they work on page bytes and not on UTF-16. CollationFor builds each page's tables once and
 * returns the same object on every later call.
 */
#include "proofing/Collation.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <mutex>

#include "base/CodePages.h"

// Only the low 10 bits of the language choose the page, so variants sharing those bits share a
// page; anything not listed gets 1252.
int LanguageCodePage(int32_t language) {
  switch (language & 0x3FF) {
    case 5: case 14: case 21: case 24: case 26: case 27: case 28: case 36:
      return 1250;  // Czech, Hungarian, Polish, Romanian, Croatian, Slovak, Albanian, Slovenian
    case 2: case 25: case 34: case 35: case 47: case 63: case 68:
      return 1251;  // Bulgarian, Russian, Ukrainian, Belarusian, Macedonian, Kazakh, Tatar
    case 8: return 1253;
    case 31: case 44: case 67: return 1254;
    case 13: return 1255;
    case 1: case 32: case 41: return 1256;
    case 37: case 38: case 39: return 1257;
    case 42: return 1258;
    case 30: return 874;
    default: return 1252;
  }
}

namespace {
// Simple case pairs of the characters single-byte pages hold.
char16_t LowerOf(char16_t c) {
  if (c >= 'A' && c <= 'Z') return char16_t(c + 32);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return char16_t(c + 32);
  if (c == 0x178) return 0xFF;
  // In Latin Extended-A the capital usually sits at the even code with its small form one above;
  // in the two odd-based stretches the capital is odd, e.g. 0x139 lowers to 0x13A. The five codes
  // tested first are returned unchanged.
  if (c >= 0x100 && c <= 0x17F) {
    // Latin Extended-A: pairs at even/odd, except the odd-based stretch 0x139-0x148 and 0x179-0x17E.
    bool oddBased = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
    if (oddBased ? (c & 1) : !(c & 1)) return char16_t(c + 1);
    return c;
  }
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return char16_t(c + 32);  // Greek
  if (c == 0x386) return 0x3AC;
  if (c >= 0x388 && c <= 0x38A) return char16_t(c + 37);
  if (c == 0x38C) return 0x3CC;
  if (c == 0x38E || c == 0x38F) return char16_t(c + 63);
  if (c >= 0x410 && c <= 0x42F) return char16_t(c + 32);  // Cyrillic
  if (c >= 0x400 && c <= 0x40F) return char16_t(c + 80);
  if (c == 0x490) return 0x491;
  return c;
}
bool IsOtherLetter(char16_t c) {
  return c == 0xDF || c == 0xAA || c == 0xBA || (c >= 0x5D0 && c <= 0x5EA) || (c >= 0x620 && c <= 0x64A) ||
         (c >= 0xE01 && c <= 0xE2E) || c == 0x131 || c == 0x138;
}
}  // namespace

TCollation::TCollation(int codePage) : codePage_(codePage) {
  // Every byte starts as its own partner and not a letter, so a byte without a case pair stays
  // unchanged in both tables.
  for (int b = 0; b < 256; ++b) {
    lower_[b] = upper_[b] = uint8_t(b);
    letter_[b] = false;
  }
  for (int b = 0; b < 256; ++b) {
    char16_t u = b < 128 ? char16_t(b) : codepage::Decode(codePage, uint8_t(b));
    letter_[b] = IsOtherLetter(u);
    char16_t l = LowerOf(u);
    if (l == u) continue;
    // A lower-case form the page cannot hold leaves the byte without a pair; otherwise both
    // directions are written (lower_['A'] = 'a', upper_['a'] = 'A'), which is what IsUpper and
    // IsLower test.
    int lb = l < 128 ? l : codepage::Encode(codePage, l);
    if (lb < 0 || lb > 255 || lb == b) continue;
    lower_[b] = uint8_t(lb);
    upper_[lb] = uint8_t(b);
  }
  // Folded order: every byte weighs as its lower-case form.
  for (int b = 0; b < 256; ++b) key_[b] = lower_[b];
}

// Byte by byte on the folded key, so "Apple" equals "apple"; when one is a prefix of the other,
// the shorter sorts first ("ab" before "abc").
int TCollation::Compare(std::string_view a, std::string_view b) const {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    uint8_t x = key_[uint8_t(a[i])], y = key_[uint8_t(b[i])];
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

std::string TCollation::ToLower(std::string_view s) const {
  std::string r(s);
  for (char& c : r) c = char(lower_[uint8_t(c)]);
  return r;
}
std::string TCollation::ToUpper(std::string_view s) const {
  std::string r(s);
  for (char& c : r) c = char(upper_[uint8_t(c)]);
  return r;
}

// The mutex serialises lookups and the one-time build; each collation stays in the static map, so
// the returned reference remains valid.
const TCollation& CollationFor(int codePage) {
  static std::mutex lock;
  static std::map<int, std::unique_ptr<TCollation>> all;
  std::lock_guard<std::mutex> g(lock);
  auto& slot = all[codePage];
  if (!slot) slot = std::make_unique<TCollation>(codePage);
  return *slot;
}

// Only case-paired bytes count; letters without a partner and other bytes are ignored. "'Tis" is
// Capitalized, "McDonald" (two capitals) is Mixed, "ABC" is AllCaps.
TCaseShape CaseShape(const TCollation& c, std::string_view word) {
  int upper = 0, lower = 0;
  bool firstUpper = false, seenLetter = false;
  for (char ch : word) {
    uint8_t b = uint8_t(ch);
    if (c.IsUpper(b)) {
      ++upper;
      if (!seenLetter) firstUpper = true;
      seenLetter = true;
    } else if (c.IsLower(b)) {
      ++lower;
      seenLetter = true;
    }
  }
  if (!upper && !lower) return TCaseShape::NoLetters;
  if (!upper) return TCaseShape::Lower;
  if (!lower) return TCaseShape::AllCaps;
  if (firstUpper && upper == 1) return TCaseShape::Capitalized;
  return TCaseShape::Mixed;
}
