/*
 * Turns a typeface's design-unit data into pixel measures. TFontFace reads the metrics once, then
 * fills glyph and advance pages of 256 characters and the kerning table only when they are first
 * asked for. TSharedFont fixes one size and derives its metrics through ScaleY. It also sets a
 * horizontal ratio xNum_/xDen_, which a character scale widens, and from it the character and
 * width of each byte of its code page. Widths of UTF-16 units are cached per page in the same lazy
 * way.
 */
#include "model/SharedFont.h"

#include <algorithm>

#include "base/CodePages.h"
#include "model/SymbolEncoding.h"

namespace {

// a * b / c rounded to nearest, halves away from zero.
int64_t MulDivRound(int64_t a, int64_t b, int64_t c) {
  if (c == 0) return 0;
  int64_t p = a * b;
  if (c < 0) {
    p = -p;
    c = -c;
  }
  // Halves round away from zero, so MulDivRound(5,1,2) gives 3 and MulDivRound(-5,1,2) gives -3.
  return p >= 0 ? (2 * p + c) / (2 * c) : -((-2 * p + c) / (2 * c));
}

// floor(a / b) for b > 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// One entry for each 256-character page of the code space up to U+10FFFF.
constexpr uint32_t kPageCount = 0x110000 / 256;

}  // namespace

int32_t EmPixels(int32_t size, int32_t zoom, int32_t resolution) {
  // The em in pixels is size/2 points × zoom/100 × resolution/72, which is
  // size·zoom·resolution/14400. For example, 24 half-points at 100% and 96 pixels per inch gives
  // 16.
  int64_t p = int64_t(std::max(size, 1)) * std::max(zoom, 1) * std::max(resolution, 1);
  return int32_t(std::clamp<int64_t>((p + 7200) / 14400, 1, 1 << 20));
}

int32_t TwipsToLayout(int64_t twips, int32_t resolution) {
  // There are 1440 twips per inch, and adding 720 rounds halves up. FloorDiv keeps that rounding
  // right for negative twips.
  return int32_t(FloorDiv(8 * twips * resolution + 720, 1440));
}

TFontFace::TFontFace(std::unique_ptr<TFontDesign> design) : design_(std::move(design)) {
  family_ = design_->FamilyName();
  metrics_ = ReadDesignMetrics(design_->Table(FontTag("OS/2")), design_->Table(FontTag("hhea")),
                               design_->Table(FontTag("cmap")), design_->UnitsPerEm(), design_->FallbackMetrics());
  // Every page slot exists but stays null until Page fills it.
  pages_.resize(kPageCount);
}

const TFontFace::TPage& TFontFace::Page(uint32_t index) {
  // A missing page is filled with one call each for the glyphs and the advances of its 256
  // characters.
  std::unique_ptr<TPage>& page = pages_[index];
  if (!page) {
    page = std::make_unique<TPage>();
    char32_t chars[256];
    for (uint32_t i = 0; i < 256; ++i) chars[i] = char32_t(index * 256 + i);
    design_->GlyphIndexes(chars, 256, page->Glyphs.data());
    design_->GlyphAdvances(page->Glyphs.data(), 256, page->Advances.data());
  }
  return *page;
}

uint32_t TFontFace::Glyph(char32_t ch) {
  // Beyond the code space Glyph gives 0, while Advance measures U+FFFD instead.
  if (ch >= 0x110000) return 0;
  return Page(uint32_t(ch) >> 8).Glyphs[ch & 0xFF];
}

int32_t TFontFace::Advance(char32_t ch) {
  if (ch >= 0x110000) ch = 0xFFFD;
  return Page(uint32_t(ch) >> 8).Advances[ch & 0xFF];
}

const TKerningTable& TFontFace::Kerning() {
  if (!kerning_) {
    kerning_ = std::make_unique<TKerningTable>();
    kerning_->Load(design_->Table(FontTag("kern")), design_->Table(FontTag("GPOS")));
  }
  return *kerning_;
}

TSharedFont::TSharedFont(std::shared_ptr<TFontFace> face, const TCharFormat& format, int32_t zoom,
                         int32_t resolution, int charset, bool symbolEncoding)
    : Format(format), NominalSize(format.Size), Zoom(zoom), Charset(charset), face_(std::move(face)) {
  // Size is scaled by the zoom percent and rounded, so 24 at 800% becomes 192.
  Format.Size = int32_t(MulDivRound(format.Size, zoom, 100));
  EmHeight = EmPixels(format.Size, zoom, resolution);
  const TFontDesignMetrics& m = face_->Metrics();
  // Without a character scale the horizontal ratio equals the vertical one, EmHeight/UnitsPerEm.
  xNum_ = EmHeight;
  xDen_ = m.UnitsPerEm;
  Ascent = ScaleY(m.Ascent);
  Descent = ScaleY(m.Descent);
  ExternalLeading = ScaleY(m.ExternalLeading);
  Height = Ascent + Descent;
  // Above gets half the external leading and Below gets the rest, so a leading of 3 adds 1 above
  // and 2 below.
  Above = Ascent + ExternalLeading / 2;
  Below = Descent + (ExternalLeading - ExternalLeading / 2);
  AverageWidth = ScaleY(m.AverageWidth);
  // A scaled font is the same font made wider: width = average width x Scale / 100.
  if (format.Scale != 100 && format.Scale > 0 && format.Scale <= 600 && AverageWidth > 0) {
    int32_t width = std::max<int32_t>(1, int32_t(MulDivRound(AverageWidth, format.Scale, 100)));
    xNum_ = int64_t(EmHeight) * width;
    xDen_ = int64_t(m.UnitsPerEm) * AverageWidth;
    AverageWidth = width;
  }
  int page = codepage::DecodingPage(charset);
  for (int b = 0; b < 256; ++b) {
    char32_t ch = codepage::Decode(page, uint8_t(b));
    // A symbol face with a glyph at U+F000+b takes that character first. Otherwise Symbol encoding
    // maps the byte when SymbolFontChar gives a nonzero value, and otherwise the code page
    // decoding stands.
    if (face_->Symbol() && face_->Glyph(0xF000 + b))
      ch = char32_t(0xF000 + b);
    else if (symbolEncoding && !face_->Symbol() && SymbolFontChar(uint8_t(b)))
      ch = SymbolFontChar(uint8_t(b));
    byteChars_[b] = ch;
    Widths[b] = ScaleX(face_->Advance(ch));
  }
}

int32_t TSharedFont::ScaleX(int32_t design) const { return int32_t(MulDivRound(design, xNum_, xDen_)); }

int32_t TSharedFont::ScaleY(int32_t design) const {
  return int32_t(MulDivRound(design, EmHeight, face_->Metrics().UnitsPerEm));
}

int32_t TSharedFont::WideWidth(char16_t unit) {
  // Each surrogate unit on its own counts 0.
  if (unit >= 0xD800 && unit <= 0xDFFF) return 0;
  size_t index = unit >> 8;
  // The 256 page slots cover U+0000 to U+FFFF, and each page is filled on first use.
  if (widePages_.empty()) widePages_.resize(256);
  auto& page = widePages_[index];
  if (!page) {
    page = std::make_unique<std::array<int32_t, 256>>();
    for (uint32_t i = 0; i < 256; ++i) (*page)[i] = ScaleX(face_->Advance(char32_t(index * 256 + i)));
  }
  return (*page)[unit & 0xFF];
}

int32_t TSharedFont::CharWidth(char32_t ch) {
  if (ch < 0x10000) return WideWidth(char16_t(ch));
  // Characters above U+FFFF are not cached.
  return ScaleX(face_->Advance(ch));
}

void TSharedFont::WideWidths(const char16_t* text, size_t count, int32_t* out) {
  for (size_t i = 0; i < count; ++i) {
    char16_t u = text[i];
    // A high surrogate followed by a low surrogate is combined, so D83D DE00 gives U+1F600. A high
    // surrogate without its pair falls through to WideWidth and gets 0.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < count && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      char32_t ch = 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
      out[i] = CharWidth(ch);
      out[++i] = 0;
    } else {
      out[i] = WideWidth(u);
    }
  }
}
