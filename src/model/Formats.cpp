/*
 * Implements attribute-wise operations on the format records and the built-in default records.
 * Apply overlays the defined attributes of a change, Intersect reduces two records to their common
 * values, and AllUndefined tests for an empty change. The defaults are built once, on first
 * access, from the file-level language and bold-font values. The setters update both those values
 * and the built records, so they take effect whether called before or after first use.
 * NearestHighlight maps any color to a named highlight.
 */
#include "model/Formats.h"

#include <cstdlib>
#include <cstring>

#include "model/Language.h"

const THighlightName kHighlightNames[17] = {
    {"black", 0},          {"blue", 16711680},     {"cyan", 16776960},
    {"darkBlue", 8388608}, {"darkCyan", 8421376},  {"darkGray", 8421504},
    {"darkGreen", 32768},  {"darkMagenta", 8388736}, {"darkRed", 128},
    {"darkYellow", 32896}, {"green", 65280},       {"lightGray", 12632256},
    {"magenta", 16711935}, {"none", kAutoColor},   {"red", 255},
    {"white", 16777215},   {"yellow", 65535}};

// The automatic color gives the "none" entry at index 13. Otherwise the search skips that entry,
// returns an exact 32-bit match at once, and else picks the smallest sum of squared differences
// over the low three bytes; the top byte is left out. Example: bytes differing by 3, 0 and 4 give
// 9+0+16=25. On ties the earlier table row wins, because the test is strict.
const THighlightName& NearestHighlight(int32_t color) {
  const THighlightName* best = &kHighlightNames[13];
  if (color == kAutoColor) return *best;
  long bestDist = -1;
  for (const auto& h : kHighlightNames) {
    if (h.Color == kAutoColor) continue;
    if (h.Color == color) return h;
    long d = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      long a = (uint32_t(color) >> shift) & 0xFF, b = (uint32_t(h.Color) >> shift) & 0xFF;
      d += (a - b) * (a - b);
    }
    if (bestDist < 0 || d < bestDist) {
      bestDist = d;
      best = &h;
    }
  }
  return *best;
}

namespace {
// 0 means not yet chosen; DefaultLanguage fills it from SystemLanguage on first use.
int32_t g_language = 0;
int32_t g_boldFont = 0;

TCharFormat MakeDefaultChar() {
  TCharFormat f{};
  f.Font = 0;
  f.Size = 24;
  f.UnderlineColor = kAutoColor;
  f.CharStyle = -1;
  f.Color = kAutoColor;
  f.Highlight = kAutoColor;
  f.Scale = 100;
  f.Language = DefaultLanguage();
  return f;
}

TParFormat MakeDefaultPar() {
  TParFormat f{};
  f.LineSpacing = 240;
  f.LineMultiple = 1;
  f.OutlineLevel = 9;
  f.TabTable = -1;
  f.AutoList = 0;
  return f;
}

// baseChar and boldChar start as copies of defChar, so all three share its language; the paragraph
// records carry no language.
struct TConstants {
  TCharFormat defChar, baseChar, boldChar;
  TParFormat defPar, basePar, baseParNoWidow;
  void Build() {
    defChar = MakeDefaultChar();
    baseChar = defChar;
    baseChar.Font = kUndefined;
    baseChar.Size = kUndefined;
    boldChar = defChar;
    boldChar.Bold = 1;
    boldChar.Font = g_boldFont;
    defPar = MakeDefaultPar();
    basePar = defPar;
    basePar.FirstIndent = basePar.LeftIndent = basePar.RightIndent = basePar.Alignment = kUndefined;
    basePar.WidowControl = 1;
    baseParNoWidow = basePar;
    baseParNoWidow.WidowControl = 0;
  }
};

// The function-local static is built on the first call only; SetDefaultLanguage and
// SetDefaultBoldFont later patch the built records in place.
TConstants& Constants() {
  static TConstants c = [] {
    TConstants k;
    if (g_language == 0) g_language = SystemLanguage();
    k.Build();
    return k;
  }();
  return c;
}
}  // namespace

// Indexing through operator[] treats the record as an array; the header's static_asserts pin its
// size and field order to the attribute enum.
TCharFormat TCharFormat::Undefined() {
  TCharFormat f;
  for (int i = 0; i < kCharAttrCount; ++i) f[i] = kUndefined;
  return f;
}

// Example: a change with only Bold=1 replaces Bold and leaves every other attribute as it was.
void TCharFormat::Apply(const TCharFormat& change) {
  for (int i = 0; i < kCharAttrCount; ++i)
    if (change[i] != kUndefined) (*this)[i] = change[i];
}

// Example: Size 24 against Size 20 becomes undefined, while equal values stay. An attribute is
// kept only when both sides hold the same value, including both undefined.
void TCharFormat::Intersect(const TCharFormat& other) {
  for (int i = 0; i < kCharAttrCount; ++i)
    if ((*this)[i] != other[i]) (*this)[i] = kUndefined;
}

bool TCharFormat::AllUndefined() const {
  for (int i = 0; i < kCharAttrCount; ++i)
    if ((*this)[i] != kUndefined) return false;
  return true;
}

TParFormat TParFormat::Undefined() {
  TParFormat f;
  for (int i = 0; i < kParAttrCount; ++i) f[i] = kUndefined;
  return f;
}

void TParFormat::Apply(const TParFormat& change) {
  for (int i = 0; i < kParAttrCount; ++i)
    if (change[i] != kUndefined) (*this)[i] = change[i];
}

void TParFormat::Intersect(const TParFormat& other) {
  for (int i = 0; i < kParAttrCount; ++i)
    if ((*this)[i] != other[i]) (*this)[i] = kUndefined;
}

bool TParFormat::AllUndefined() const {
  for (int i = 0; i < kParAttrCount; ++i)
    if ((*this)[i] != kUndefined) return false;
  return true;
}

const TCharFormat& DefaultCharFormat() { return Constants().defChar; }
const TCharFormat& CharBaseFormat() { return Constants().baseChar; }
const TCharFormat& DefaultBoldFormat() { return Constants().boldChar; }
const TParFormat& DefaultParFormat() { return Constants().defPar; }
const TParFormat& ParBaseFormat() { return Constants().basePar; }
const TParFormat& ParBaseFormatNoWidow() { return Constants().baseParNoWidow; }

// g_boldFont is read by Build, while the direct write covers records already built, so the order
// of this call and first use does not matter.
void SetDefaultBoldFont(int32_t fontIndex) {
  g_boldFont = fontIndex;
  Constants().boldChar.Font = fontIndex;
}

void SetDefaultLanguage(int32_t language) {
  g_language = language;
  TConstants& c = Constants();
  c.defChar.Language = c.baseChar.Language = c.boldChar.Language = language;
}

int32_t DefaultLanguage() {
  if (g_language == 0) g_language = SystemLanguage();
  return g_language;
}
