#pragma once
// Single-byte code pages (1250-1258, 874, 437, 850, Mac Roman) and the
// character-set <-> code-page table.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace codepage {

constexpr int kMacRoman = 10000;
constexpr int kSymbol = 42;  // code page of the symbol character set

// The 256-entry table of a single-byte code page, or null.
const char16_t* Table(int codePage);
bool IsSingleByte(int codePage);

// Code page of a font character set (0 -> 1252, 204 -> 1251, ...); 1252 for unknown sets.
int FromCharset(int charset);
// Character set of a code page, or -1.
int ToCharset(int codePage);
// The code page text of a font with `charset` is decoded with: the symbol set,
// the double-byte sets and any code page below 1250 decode as 1252.
int DecodingPage(int charset);
// System default character set (a setting; 0 unless changed).
int DefaultCharset();
void SetDefaultCharset(int charset);

char16_t Decode(int codePage, uint8_t byte);
// Appends the UTF-16 form of `bytes` in `codePage` to `out`.
void DecodeRun(int codePage, std::string_view bytes, std::u16string& out);
std::u16string DecodeRun(int codePage, std::string_view bytes);
// The byte of `ch` in `codePage`, or -1 when the page lacks it.
int Encode(int codePage, char16_t ch);

// Single-byte code pages in the order they are tried for a character:
// 1252 first, then the others.
std::span<const int> SearchOrder();
// A single-byte code page holding `ch`: `preferred` when it does, else the
// first of SearchOrder() that does; 0 when none does.
int FindPageFor(char16_t ch, int preferred);

// A run of text in one code page, or a single character no page holds
// (codePage 0, the character in `unit`).
struct TRun {
  int codePage;
  std::string bytes;
  char16_t unit = 0;
};
// Splits UTF-16 text into code-page runs, preferring `preferred` and keeping
// a run's page while it holds the next character. Surrogates always become
// single-unit runs.
std::vector<TRun> SplitRuns(std::u16string_view text, int preferred);

}  // namespace codepage
