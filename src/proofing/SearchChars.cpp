/*
 * Decides how one pattern code compares with one document character, and which characters separate
 * words. SearchCharMatches tries the wildcard codes first, then the classes of spaces, quotes,
 * apostrophes and hyphens, then exact equality, and last a comparison without case through
 * SearchFold. The French option extends that fold to accented capitals. No state is kept; callers
 * pass every option in.
 */
#include "proofing/SearchChars.h"

#include "model/Tags.h"
#include "model/TextCase.h"
#include "proofing/SearchPattern.h"

namespace {

bool IsSpaceClass(char16_t c) {
  return c == u' ' || c == scNbSpace || c == scEnSpace || c == scEmSpace || c == scQuarterSpace;
}
bool IsQuoteClass(char16_t c) {
  return c == u'"' || c == 0xAB || c == 0xBB || c == 0x201C || c == 0x201D || c == 0x201E;
}
bool IsApostropheClass(char16_t c) { return c == u'\'' || c == u'`' || c == 0x2018 || c == 0x2019; }
bool IsHyphenClass(char16_t c) { return c == u'-' || c == scNbHyphen || c == scEmDash || c == scEnDash; }

// French capitals with accents that compare as the bare letter.
char16_t StripFrenchAccent(char16_t c) {
  switch (c) {
    case 0xC0: case 0xC1: case 0xC2: return u'A';
    case 0xC8: case 0xC9: case 0xCA: return u'E';
    case 0xCC: case 0xCD: case 0xCE: return u'I';
    case 0xD2: case 0xD3: case 0xD4: return u'O';
    case 0xD9: case 0xDA: case 0xDB: return u'U';
    default: return c;
  }
}

}  // namespace

char16_t SearchFold(char16_t c, bool frenchFold) {
  // UpperChar runs before the accent table, so the table only needs capitals; with frenchFold off,
  // only case is folded.
  const char16_t u = UpperChar(c);
  return frenchFold ? StripFrenchAccent(u) : u;
}

bool SearchCharMatches(char16_t p, char16_t d, const TCharTestOptions& o) {
  switch (p) {
    case pcAnyChar: return d != scOptHyphen;
    case pcAnyDigit: return d >= u'0' && d <= u'9';
    case pcAnyLetter: return d > scQuarterSpace && IsLetterChar(d);
    default: break;
  }
  // The class is chosen by the pattern code alone: a space-class code matches any space-class
  // character, but a non-class code meets a class character only through the equality test below.
  if (IsSpaceClass(p)) return IsSpaceClass(d);
  if (IsQuoteClass(p)) return IsQuoteClass(d);
  if (IsApostropheClass(p)) return IsApostropheClass(d);
  if (IsHyphenClass(p)) return IsHyphenClass(d);
  if (p == d) return true;
  if (o.CaseSensitive) return false;
  return SearchFold(p, o.FrenchFold) == SearchFold(d, o.FrenchFold);
}

bool IsSearchSeparator(char16_t c, bool spanish) {
  if (c >= 2 && c <= 15) return true;
  if (c == 17 || (c >= 19 && c <= 21)) return true;
  if ((c >= 32 && c <= 37) || (c >= 40 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 95) ||
      (c >= 123 && c <= 126))
    return true;
  switch (c) {
    case 0x20AC: case 0x201A: case 0x201E: case 0x2026: case 0x201C: case 0x201D:
    case 0x2122: case 0xA9: case 0xAB: case 0xAE: case 0xBB:
      return true;
    case 0xA1: case 0xBF: return spanish;
    default: return false;
  }
}

// Only the low ten bits of the language value are compared, so every value sharing those bits
// counts alike.
bool SpanishLocale(int32_t language) { return (language & 0x3FF) == 0x0A; }
bool FrenchLocale(int32_t language) { return (language & 0x3FF) == 0x0C; }
