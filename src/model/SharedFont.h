#pragma once
// Fonts made for measuring and drawing. A TFontFace holds what one typeface
// gives in design units (cached per character); a TSharedFont is that face at
// one size, with its metrics and widths in pixels of that size. Layout selects
// fonts at eight times the nominal size, so its widths come back in layout
// units (1/8 pixel at the reference resolution).
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/FontPlatform.h"
#include "model/FontTables.h"
#include "model/Formats.h"

// The zoom (percent of the nominal size) layout measures at.
constexpr int kMeasureZoom = 800;

// Pixels of the em of a font of `size` half-points at `zoom` percent and
// `resolution` pixels per inch, halves rounded up; at least 1.
int32_t EmPixels(int32_t size, int32_t zoom, int32_t resolution);
// Twips -> layout units at `resolution`: round(8 * t * R / 1440), halves up.
int32_t TwipsToLayout(int64_t twips, int32_t resolution);

// One typeface with its design metrics, kerning and per-character caches.
class TFontFace {
 public:
  explicit TFontFace(std::unique_ptr<TFontDesign> design);
  TFontFace(const TFontFace&) = delete;
  TFontFace& operator=(const TFontFace&) = delete;

  const TFontDesign& Design() const { return *design_; }
  const std::string& FamilyName() const { return family_; }
  const TFontDesignMetrics& Metrics() const { return metrics_; }
  bool Symbol() const { return metrics_.Symbol; }
  uint32_t Glyph(char32_t ch);
  int32_t Advance(char32_t ch);  // design units
  // Kerning table, read on first use.
  const TKerningTable& Kerning();

 private:
  struct TPage {
    std::array<uint32_t, 256> Glyphs;
    std::array<int32_t, 256> Advances;
  };
  const TPage& Page(uint32_t index);

  std::unique_ptr<TFontDesign> design_;
  std::string family_;
  TFontDesignMetrics metrics_;
  std::vector<std::unique_ptr<TPage>> pages_;  // 256 characters each, up to U+10FFFF
  std::unique_ptr<TKerningTable> kerning_;
};

// A face at one size: what the text engine measures and draws with.
class TSharedFont {
 public:
  // `format` is the format the font is made for; `zoom` scales its size.
  // With `symbolEncoding`, bytes are the Symbol font's (drawn with a text
  // font when the face is not a symbol font).
  TSharedFont(std::shared_ptr<TFontFace> face, const TCharFormat& format, int32_t zoom, int32_t resolution,
              int charset, bool symbolEncoding = false);

  TCharFormat Format;   // the format it was made for, Size at the zoomed value
  int32_t NominalSize;  // Size of the format before zooming
  int32_t Zoom;
  int32_t EmHeight;     // pixels of the em
  int Charset;          // character set of the registry entry
  // Text metrics in pixels of this size, the Windows way.
  int32_t Ascent, Descent, ExternalLeading, Height, AverageWidth;
  int32_t Above;        // Ascent + half the external leading (rounded toward zero)
  int32_t Below;        // Descent + the rest of the external leading
  int32_t Widths[256];  // advance of each byte of the character set's code page
  uint32_t UseCount = 0;

  const std::string& FaceName() const { return face_->FamilyName(); }
  TFontFace& Face() const { return *face_; }
  const std::shared_ptr<TFontFace>& FacePtr() const { return face_; }
  bool Symbol() const { return face_->Symbol(); }

  int32_t ByteWidth(uint8_t b) const { return Widths[b]; }
  // Advance of one UTF-16 unit (a surrogate counts 0: measure the pair with CharWidth).
  int32_t WideWidth(char16_t unit);
  int32_t CharWidth(char32_t ch);
  // Advances of `count` UTF-16 units; a surrogate pair gives its width to the
  // first unit and 0 to the second.
  void WideWidths(const char16_t* text, size_t count, int32_t* out);
  // The character drawn for byte `b` (symbol fonts use the U+F0xx range).
  char32_t ByteChar(uint8_t b) const { return byteChars_[b]; }
  // The glyph painting draws for a character, at the positions layout gave.
  uint32_t Glyph(char32_t ch) const { return face_->Glyph(ch); }
  // A length in design units as pixels of this font (horizontal scale applied).
  int32_t ScaleX(int32_t design) const;
  int32_t ScaleY(int32_t design) const;
  // The horizontal design -> pixel ratio (ScaleX = design * num / den).
  int64_t ScaleNum() const { return xNum_; }
  int64_t ScaleDen() const { return xDen_; }

 private:
  std::shared_ptr<TFontFace> face_;
  int64_t xNum_, xDen_;  // design units -> pixels horizontally
  char32_t byteChars_[256];
  std::vector<std::unique_ptr<std::array<int32_t, 256>>> widePages_;
};
