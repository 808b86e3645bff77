#pragma once
// Formatting records: plain arrays of signed 32-bit attributes indexed by
// attribute number. A character attribute's number is also its tag kind in a
// content stream, so the order is fixed.
#include <cstddef>
#include <cstdint>

constexpr int32_t kUndefined = INT32_MIN;       // not set, mixed or unchanged
constexpr int32_t kAutoColor = int32_t(0xFF000000);  // automatic color / no highlight
constexpr int32_t kAutoSpace = -20;             // automatic space before/after

enum TCharAttr : int {
  caFont, caSize, caBold, caItalic, caStrike, caDoubleStrike, caUnderline, caUnderlineColor,
  caCharStyle, caSmallCaps, caAllCaps, caShadow, caOutline, caEmboss, caEngrave, caColor,
  caHighlight, caVertPos, caScale, caSpacing, caPosition, caKerning, caLanguage,
  kCharAttrCount
};

enum TParAttr : int {
  paFirstIndent, paLeftIndent, paLineSpacing, paLineMultiple, paRightIndent, paAlignment,
  paKeepWithNext, paKeepTogether, paPageBreakBefore, paWidowControl, paNoHyphenation,
  paSpaceBefore, paSpaceAfter, paStyle, paOutlineLevel, paTabTable, paAutoList, paListLevel,
  paInTable,
  kParAttrCount
};

struct TCharFormat {
  int32_t Font, Size, Bold, Italic, Strike, DoubleStrike, Underline, UnderlineColor, CharStyle,
      SmallCaps, AllCaps, Shadow, Outline, Emboss, Engrave, Color, Highlight, VertPos, Scale,
      Spacing, Position, Kerning, Language;

  int32_t& operator[](int i) { return reinterpret_cast<int32_t*>(this)[i]; }
  int32_t operator[](int i) const { return reinterpret_cast<const int32_t*>(this)[i]; }
  bool operator==(const TCharFormat&) const = default;

  // Every attribute undefined: a change record that changes nothing yet.
  static TCharFormat Undefined();
  // Replaces the defined attributes of `change` in this record.
  void Apply(const TCharFormat& change);
  // Sets to undefined every attribute that differs from `other` (common format).
  void Intersect(const TCharFormat& other);
  bool AllUndefined() const;
};

struct TParFormat {
  int32_t FirstIndent, LeftIndent, LineSpacing, LineMultiple, RightIndent, Alignment,
      KeepWithNext, KeepTogether, PageBreakBefore, WidowControl, NoHyphenation, SpaceBefore,
      SpaceAfter, Style, OutlineLevel, TabTable, AutoList, ListLevel, InTable;

  int32_t& operator[](int i) { return reinterpret_cast<int32_t*>(this)[i]; }
  int32_t operator[](int i) const { return reinterpret_cast<const int32_t*>(this)[i]; }
  bool operator==(const TParFormat&) const = default;

  static TParFormat Undefined();
  void Apply(const TParFormat& change);
  void Intersect(const TParFormat& other);
  bool AllUndefined() const;
};

static_assert(sizeof(TCharFormat) == kCharAttrCount * sizeof(int32_t));
static_assert(sizeof(TParFormat) == kParAttrCount * sizeof(int32_t));
static_assert(offsetof(TCharFormat, Language) == caLanguage * sizeof(int32_t));
static_assert(offsetof(TParFormat, InTable) == paInTable * sizeof(int32_t));

// Underline style codes.
enum : int32_t {
  ulNone = 0, ulSingle = 1, ulWords = 2, ulDouble = 3, ulDotted = 4, ulThick = 6, ulDash = 7,
  ulDotDash = 9, ulDotDotDash = 10, ulWave = 11, ulDottedHeavy = 20, ulDashedHeavy = 23,
  ulDotDashHeavy = 25, ulDotDotDashHeavy = 26, ulWavyHeavy = 27, ulLongDash = 39,
  ulWavyDouble = 43, ulLongDashHeavy = 55
};

// Highlight colors that the file formats name.
struct THighlightName {
  const char* Name;
  int32_t Color;
};
extern const THighlightName kHighlightNames[17];
// The named highlight nearest to `color` (exact names first).
const THighlightName& NearestHighlight(int32_t color);

// Built-in constant records.
const TCharFormat& DefaultCharFormat();
const TCharFormat& CharBaseFormat();       // default with Font and Size undefined
const TCharFormat& DefaultBoldFormat();    // default, bold, Font = "Arial"
const TParFormat& DefaultParFormat();
const TParFormat& ParBaseFormat();         // indents/alignment undefined, widow control on
const TParFormat& ParBaseFormatNoWidow();  // the same with widow control off

// Called once the font registry knows the index of "Arial".
void SetDefaultBoldFont(int32_t fontIndex);
// The default Language of new text (from the locale; tests pin 1033).
void SetDefaultLanguage(int32_t language);
int32_t DefaultLanguage();
