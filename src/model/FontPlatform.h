#pragma once
// What the text engine needs from the system's fonts, without the system:
// the installed families, and typefaces that answer in font design units.
// Sizes, rounding and caching are the font manager's (Fonts.h), so results
// never depend on the screen or on hinting.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One installed family as the system lists it.
struct TFontFamilyInfo {
  std::string Name;
  std::vector<int> Charsets;  // Windows character sets the family covers; first = its own
  int PitchAndFamily = 0;     // low bits 1 fixed, 2 variable; high bits the family kind
};

enum : int { kFixedPitch = 1, kVariablePitch = 2, kFamilyRoman = 0x10, kFamilySwiss = 0x20, kFamilyModern = 0x30 };

// Vertical metrics in design units, for fonts without OS/2 and hhea tables.
struct TFontFallbackMetrics {
  int Ascent = 0, Descent = 0, LineGap = 0, AverageWidth = 0;
};

// One typeface (family, weight and slant) in design units.
class TFontDesign {
 public:
  virtual ~TFontDesign() = default;
  // The family the system actually gave (may differ from the one asked for).
  virtual std::string FamilyName() const = 0;
  virtual int UnitsPerEm() const = 0;
  // A raw sfnt table by tag ('OS/2', 'hhea', 'kern', 'GPOS', 'cmap'); empty when absent.
  virtual std::string Table(uint32_t tag) const = 0;
  // Glyph ids of characters (0 = the font lacks it). Painting draws these ids
  // at the positions layout computed.
  virtual void GlyphIndexes(const char32_t* chars, size_t count, uint32_t* out) const = 0;
  // Design advances of glyphs.
  virtual void GlyphAdvances(const uint32_t* glyphs, size_t count, int32_t* out) const = 0;
  virtual TFontFallbackMetrics FallbackMetrics() const = 0;
};

class TFontPlatform {
 public:
  virtual ~TFontPlatform() = default;
  virtual std::vector<TFontFamilyInfo> Families() = 0;
  // The typeface of `family` closest to the weight and slant asked for; never
  // null (the system picks a replacement for an unknown family).
  virtual std::unique_ptr<TFontDesign> LoadDesign(const std::string& family, bool bold, bool italic) = 0;
};

constexpr uint32_t FontTag(const char (&s)[5]) {
  return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
         uint32_t(uint8_t(s[3]));
}
