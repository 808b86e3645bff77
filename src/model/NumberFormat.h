#pragma once
// Numbers as the document shows them: list numbers, page numbers, note marks,
// dialog previews. Pure functions; texts are UTF-8.
#include <cstdint>
#include <string>
#include <string_view>

class TPar;

// List number styles.
enum TListNumberStyle : int32_t {
  lnDecimal = 0,
  lnRoman = 1,
  lnLowerRoman = 2,
  lnLetters = 3,
  lnLowerLetters = 4,
  lnOrdinal = 5,       // 1st, 2nd
  lnCardinalText = 6,  // One, Two
  lnOrdinalText = 7,   // First, Second
  lnDecimalZero = 22,  // 01, 02 ... 10
};

// Page number styles of a section.
enum TPageNumberStyle : int32_t {
  pnDecimal = 0,
  pnLowerLetters = 1,
  pnLetters = 2,
  pnLowerRoman = 3,
  pnRoman = 4,
};

// Numbers beyond this are shown in decimal by the styles whose text grows with
// the number (letters, roman, symbols), so a start number from a hostile file
// cannot make a text of millions of characters.
constexpr int32_t kMaxRepeatedStyleNumber = 32767;

// Readers clamp start numbers and page starts from files into this range.
constexpr int32_t kMinStartNumber = -32767;
constexpr int32_t kMaxStartNumber = 32767;
int32_t ClampStartNumber(int64_t n);

std::string DecimalText(int64_t n);
// 1 A, 26 Z, 27 AA, 28 BB; empty for n <= 0.
std::string LettersText(int64_t n);
// 1994 MCMXCIV; empty for n <= 0.
std::string RomanText(int64_t n);
// Decimal with the language's ordinal suffix: 1st, 1., 1er, 1:a.
std::string OrdinalText(int64_t n, int32_t language);
// "One hundred twenty-three", "Einundzwanzig"; n >= 0.
std::string CardinalWords(int64_t n, int32_t language);
// "Twenty-first", "Zweite"; n >= 0.
std::string OrdinalWords(int64_t n, int32_t language);

std::string ListNumberText(int64_t n, int32_t style, int32_t language);
// In the language in force at the paragraph's end.
std::string ListNumberText(int64_t n, int32_t style, const TPar& par);
std::string PageNumberText(int64_t n, int32_t style);
// Styles as the sections number notes (0 decimal, 1 I, 2 i, 3 A, 4 a); any
// other style gives the symbols * † ‡ §, then ** †† ...
std::string NoteNumberText(int64_t n, int32_t style);

// Value of an upper-case roman numeral ("" gives 0), or `fallback` when the
// text holds anything else or the value exceeds 32 bits.
int64_t ParseRoman(std::string_view text, int64_t fallback);
// True when `text` is a roman numeral in its one canonical spelling ("XIV",
// not "IIII", "IM" or "MID"); case-insensitive.
bool IsCanonicalRoman(std::string_view text);
// Value of a text of hexadecimal digits, or INT32_MIN (undefined) when the text
// is empty, holds another character or exceeds 0x7FFFFFFF.
int32_t ParseHex(std::string_view text);

// Primary language number of a language identifier (its low 10 bits).
inline int32_t PrimaryLanguage(int32_t language) { return language & 0x3FF; }
