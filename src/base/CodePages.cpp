/*
 * Maps between single-byte code pages, font character sets and UTF-16. Decoding indexes a
 * 256-entry table per page, while encoding searches a reverse table built once, on first use, from
 * the same tables. FindPageFor and SplitRuns build on Encode to choose pages for text, consulting
 * the charset table so that only pages which read back the same are chosen. The default character
 * set that SetDefaultCharset stores is process-wide state, read by FromCharset.
 */
#include "base/CodePages.h"

#include <algorithm>
#include <array>
#include <mutex>

namespace korvelin::codepage_tables {
extern const char16_t kCp1250[256], kCp1251[256], kCp1252[256], kCp1253[256], kCp1254[256],
    kCp1255[256], kCp1256[256], kCp1257[256], kCp1258[256], kCp874[256], kCp437[256],
    kCp850[256], kCp10000[256];
}

namespace codepage {
namespace {
using namespace korvelin::codepage_tables;

struct TPage {
  int cp;
  const char16_t* table;
};
// Pages are found by linear search; an entry's position here is also its index into the reverse
// tables.
const TPage kPages[] = {{1252, kCp1252}, {1250, kCp1250}, {1251, kCp1251}, {1253, kCp1253},
                        {1254, kCp1254}, {1255, kCp1255}, {1256, kCp1256}, {1257, kCp1257},
                        {1258, kCp1258}, {874, kCp874},   {437, kCp437},   {850, kCp850},
                        {kMacRoman, kCp10000}};
// 850 only decodes (documents that name it); text is never stored in it.
const int kOrder[] = {1252, 1250, 1251, 1253, 1254, 1255, 1256, 1257, 1258, 874, kMacRoman, 437};

struct TCharsetRow {
  int charset;
  int cp;
};
// Charset 1 is resolved through the default charset in FromCharset and skipped by ToCharset.
const TCharsetRow kCharsets[] = {
    {0, 1252},   {1, 1252},   {2, kSymbol}, {77, kMacRoman}, {128, 932}, {129, 949}, {130, 1361},
    {134, 936},  {136, 950},  {161, 1253},  {162, 1254},     {163, 1258}, {177, 1255}, {178, 1256},
    {186, 1257}, {204, 1251}, {222, 874},   {238, 1250},     {255, 437}};

int g_defaultCharset = 0;

// Reverse tables: characters 0x80 and up, sorted, per page.
struct TReverse {
  std::array<std::pair<char16_t, uint8_t>, 256> entries;
  size_t count = 0;
};

const TReverse& Reverse(size_t pageIndex) {
  static std::array<TReverse, std::size(kPages)> tables;
  static std::once_flag once;
  // call_once builds all the reverse tables a single time, even when several threads encode at
  // once.
  std::call_once(once, [] {
    for (size_t i = 0; i < std::size(kPages); ++i) {
      TReverse& r = tables[i];
      // Bytes below 0x20 are never added, so no control character is found here; ASCII bytes that
      // map to themselves are left to Encode's direct path.
      for (int b = 255; b >= 0x20; --b) {
        char16_t ch = kPages[i].table[b];
        if (ch < 0x80 && ch == b) continue;  // ASCII handled directly
        r.entries[r.count++] = {ch, uint8_t(b)};
      }
      // Stable: for a character two bytes share, the lower byte wins.
      std::stable_sort(r.entries.begin(), r.entries.begin() + r.count,
                       [](auto& a, auto& b) { return a.first < b.first; });
    }
  });
  return tables[pageIndex];
}

int PageIndex(int cp) {
  for (size_t i = 0; i < std::size(kPages); ++i)
    if (kPages[i].cp == cp) return int(i);
  return -1;
}
}  // namespace

const char16_t* Table(int codePage) {
  int i = PageIndex(codePage);
  return i < 0 ? nullptr : kPages[i].table;
}

bool IsSingleByte(int codePage) { return PageIndex(codePage) >= 0; }

int FromCharset(int charset) {
  // Charset 1 stands for the default: with default 204 it gives 1251, and a default of 1 falls
  // back to 0.
  if (charset == 1) charset = g_defaultCharset == 1 ? 0 : g_defaultCharset;
  for (const auto& r : kCharsets)
    if (r.charset == charset) return r.cp;
  // Unknown sets, such as 99, give 1252.
  return 1252;
}

int ToCharset(int codePage) {
  for (const auto& r : kCharsets)
    if (r.cp == codePage && r.charset != 1) return r.charset;
  return -1;
}

int DecodingPage(int charset) {
  int cp = FromCharset(charset);
  // Charset 128 maps to 932, which is not a single-byte page here, so it decodes as 1252; the
  // symbol set and 437 do the same.
  if (cp == kSymbol || cp < 1250 || !IsSingleByte(cp)) return 1252;
  return cp;
}

int DefaultCharset() { return g_defaultCharset; }
void SetDefaultCharset(int charset) { g_defaultCharset = charset; }

char16_t Decode(int codePage, uint8_t byte) {
  const char16_t* t = Table(codePage);
  // An unknown code page decodes through 1252.
  return t ? t[byte] : kCp1252[byte];
}

void DecodeRun(int codePage, std::string_view bytes, std::u16string& out) {
  const char16_t* t = Table(codePage);
  if (!t) t = kCp1252;
  size_t at = out.size();
  // Appends: the existing content of out is kept and the new units follow it.
  out.resize(at + bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) out[at + i] = t[uint8_t(bytes[i])];
}

std::u16string DecodeRun(int codePage, std::string_view bytes) {
  std::u16string s;
  DecodeRun(codePage, bytes, s);
  return s;
}

int Encode(int codePage, char16_t ch) {
  int i = PageIndex(codePage);
  if (i < 0) return -1;
  // A character below 0x80 that the page keeps at the same byte is returned at once, control
  // characters included.
  if (ch < 0x80) {
    // ASCII is the same in every page here except where the table says otherwise.
    if (kPages[i].table[ch] == ch) return ch;
  }
  const TReverse& r = Reverse(size_t(i));
  auto end = r.entries.begin() + r.count;
  // Binary search over the sorted reverse entries; a character the page lacks gives -1.
  auto it = std::lower_bound(r.entries.begin(), end, ch,
                             [](const auto& e, char16_t c) { return e.first < c; });
  if (it != end && it->first == ch) return it->second;
  return -1;
}

std::span<const int> SearchOrder() { return kOrder; }

int FindPageFor(char16_t ch, int preferred) {
  // Surrogates are never put into a code page.
  if (ch >= 0xD800 && ch <= 0xDFFF) return 0;
  // A byte below 0x20 does not count as holding the character.
  if (IsSingleByte(preferred) && Encode(preferred, ch) >= 0x20) return preferred;
  // Only a page text is read back in: 437 and 874 are stored under character sets that
  // decode as 1252, so what only they hold stays a Unicode character.
  for (int cp : kOrder)
    if (cp != preferred && DecodingPage(ToCharset(cp)) == cp && Encode(cp, ch) >= 0x20) return cp;
  return 0;
}

std::vector<TRun> SplitRuns(std::u16string_view text, int preferred) {
  std::vector<TRun> runs;
  for (char16_t ch : text) {
    // A run grows while its own page holds the next character, even when the preferred page would
    // too: with 1252 preferred, "Ωa" gives 'Ω' a 1253 run, and 'a' stays in it.
    if (!runs.empty() && runs.back().codePage != 0) {
      int b = Encode(runs.back().codePage, ch);
      if (b >= 0x20 && !(ch >= 0xD800 && ch <= 0xDFFF)) {
        runs.back().bytes += char(b);
        continue;
      }
    }
    int cp = FindPageFor(ch, preferred);
    // A page-0 run holds one character; runs of page 0 are never extended, so the next character
    // starts a new run.
    if (cp == 0) {
      runs.push_back({0, {}, ch});
    } else {
      runs.push_back({cp, std::string(1, char(Encode(cp, ch))), 0});
    }
  }
  return runs;
}

}  // namespace codepage
