#pragma once
// The system's fonts through Qt (fontconfig underneath): installed families
// with their character sets and pitch, and typefaces read in design units.
#include <QRawFont>

#include "model/FontPlatform.h"

class TQtFontDesign : public TFontDesign {
 public:
  explicit TQtFontDesign(QRawFont raw);
  std::string FamilyName() const override;
  int UnitsPerEm() const override { return upem_; }
  std::string Table(uint32_t tag) const override;
  void GlyphIndexes(const char32_t* chars, size_t count, uint32_t* out) const override;
  void GlyphAdvances(const uint32_t* glyphs, size_t count, int32_t* out) const override;
  TFontFallbackMetrics FallbackMetrics() const override;

  // For drawing: a copy of the face, to be sized with setPixelSize and drawn
  // as glyph runs at the positions layout computed.
  const QRawFont& RawFont() const { return raw_; }

 private:
  QRawFont raw_;  // at a pixel size of one em in design units
  int upem_;
};

class TQtFontPlatform : public TFontPlatform {
 public:
  std::vector<TFontFamilyInfo> Families() override;
  std::unique_ptr<TFontDesign> LoadDesign(const std::string& family, bool bold, bool italic) override;
};
