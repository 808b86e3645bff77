/*
 * Exposes the fonts installed through Qt to the layout code. The platform lists families, leaving
 * out private ones and fontconfig's generic aliases, with Windows-style character set numbers and
 * pitch flags. It also loads a face by family, weight and slant. Each loaded face is wrapped as a
 * QRawFont sized to its units per em, so advances and metrics read from it come out in design
 * units. Glyph lookup reaches characters beyond the Basic Multilingual Plane through surrogate
 * pairs.
 */
#include "platform/QtFonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QPointF>
#include <cmath>
#include <vector>

namespace {

// Windows character sets of Qt's writing systems.
void AddCharsets(QFontDatabase::WritingSystem ws, std::vector<int>& out) {
  // Adds each number once, so no duplicates build up across the several writing systems of one
  // family.
  auto add = [&](int c) {
    for (int x : out)
      if (x == c) return;
    out.push_back(c);
  };
  switch (ws) {
    case QFontDatabase::Latin: add(0); add(238); add(162); add(186); break;
    case QFontDatabase::Greek: add(161); break;
    case QFontDatabase::Cyrillic: add(204); break;
    case QFontDatabase::Hebrew: add(177); break;
    case QFontDatabase::Arabic: add(178); break;
    case QFontDatabase::Thai: add(222); break;
    case QFontDatabase::Vietnamese: add(163); break;
    case QFontDatabase::SimplifiedChinese: add(134); break;
    case QFontDatabase::TraditionalChinese: add(136); break;
    case QFontDatabase::Japanese: add(128); break;
    case QFontDatabase::Korean: add(129); break;
    case QFontDatabase::Symbol: add(2); break;
    default: break;
  }
}

int RoundToInt(qreal v) { return int(std::lround(v)); }

}  // namespace

TQtFontDesign::TQtFontDesign(QRawFont raw) : raw_(std::move(raw)) {
  // A non-positive units-per-em value falls back to 1000, so the pixel size set below is always
  // positive.
  upem_ = RoundToInt(raw_.unitsPerEm());
  if (upem_ <= 0) upem_ = 1000;
  // Advances at a pixel size of one em are the design advances.
  raw_.setPixelSize(upem_);
}

std::string TQtFontDesign::FamilyName() const { return raw_.familyName().toStdString(); }

std::string TQtFontDesign::Table(uint32_t tag) const {
  // The tag is unpacked as four bytes, most significant first, plus a terminator; for example
  // 0x676C7966 becomes the name "glyf".
  const char name[5] = {char(tag >> 24), char(tag >> 16), char(tag >> 8), char(tag), 0};
  QByteArray data = raw_.fontTable(name);
  return std::string(data.constData(), size_t(data.size()));
}

// Works in two passes: BMP characters go through one batched call, and supplementary characters go
// through one at a time as surrogate pairs. Lone surrogates and values above 0x10FFFF keep glyph
// 0.
void TQtFontDesign::GlyphIndexes(const char32_t* chars, size_t count, uint32_t* out) const {
  std::vector<QChar> units;
  std::vector<size_t> owner;  // which character each glyph slot answers
  units.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    out[i] = 0;
    char32_t ch = chars[i];
    // Supplementary code points are left for the second pass; surrogate code points stay 0.
    if (ch >= 0x10000 || (ch >= 0xD800 && ch <= 0xDFFF)) continue;
    units.push_back(QChar(char16_t(ch)));
    owner.push_back(i);
  }
  if (!units.empty()) {
    std::vector<quint32> glyphs(units.size());
    int n = int(units.size());
    // Results are used only if Qt returns exactly one glyph per unit, because owner pairs slots
    // with units by index; otherwise every BMP slot stays 0.
    if (raw_.glyphIndexesForChars(units.data(), int(units.size()), glyphs.data(), &n) && n == int(units.size()))
      for (size_t k = 0; k < owner.size(); ++k) out[owner[k]] = glyphs[k];
  }
  for (size_t i = 0; i < count; ++i) {
    char32_t ch = chars[i];
    if (ch < 0x10000 || ch > 0x10FFFF) continue;
    QChar pair[2] = {QChar::highSurrogate(ch), QChar::lowSurrogate(ch)};
    quint32 glyphs[2] = {0, 0};
    int n = 2;
    // The first glyph returned for the pair is taken as the character's glyph.
    if (raw_.glyphIndexesForChars(pair, 2, glyphs, &n) && n >= 1) out[i] = glyphs[0];
  }
}

void TQtFontDesign::GlyphAdvances(const uint32_t* glyphs, size_t count, int32_t* out) const {
  std::vector<QPointF> advances(count);
  std::vector<quint32> ids(glyphs, glyphs + count);
  // On failure every advance is 0 rather than a partial result.
  if (!raw_.advancesForGlyphIndexes(ids.data(), advances.data(), int(count), QRawFont::UseDesignMetrics)) {
    for (size_t i = 0; i < count; ++i) out[i] = 0;
    return;
  }
  // Since the pixel size equals units per em, an advance of 1229.4 pixels rounds to 1229 design
  // units.
  for (size_t i = 0; i < count; ++i) out[i] = RoundToInt(advances[i].x());
}

TFontFallbackMetrics TQtFontDesign::FallbackMetrics() const {
  TFontFallbackMetrics m;
  // These metrics are read at the one-em pixel size, so they are in design units too.
  m.Ascent = RoundToInt(raw_.ascent());
  m.Descent = RoundToInt(raw_.descent());
  m.LineGap = RoundToInt(raw_.leading());
  m.AverageWidth = RoundToInt(raw_.averageCharWidth());
  return m;
}

std::vector<TFontFamilyInfo> TQtFontPlatform::Families() {
  std::vector<TFontFamilyInfo> out;
  for (const QString& family : QFontDatabase::families()) {
    // fontconfig's generic names stand for whatever it prefers: not fonts a document can name.
    static const char* const kGeneric[] = {"Sans", "Sans Serif", "Serif", "Mono", "Monospace", "System-ui",
                                           "Cursive", "Fantasy", "Emoji", "Math"};
    if (QFontDatabase::isPrivateFamily(family)) continue;
    bool generic = false;
    for (const char* g : kGeneric)
      if (family.compare(QLatin1String(g), Qt::CaseInsensitive) == 0) generic = true;
    if (generic) continue;
    TFontFamilyInfo info;
    info.Name = family.toStdString();
    for (QFontDatabase::WritingSystem ws : QFontDatabase::writingSystems(family)) AddCharsets(ws, info.Charsets);
    // A family that only has symbols is a symbol font.
    bool symbol = info.Charsets.size() == 1 && info.Charsets[0] == 2;
    // A family with no mapped writing system is still listed, with character set 0.
    if (info.Charsets.empty()) info.Charsets.push_back(0);
    // Moves set 0 to the front for families that are not symbol fonts; for example {204, 0, 238}
    // becomes {0, 204, 238}.
    if (!symbol)
      for (size_t i = 1; i < info.Charsets.size(); ++i)
        if (info.Charsets[i] == 0) std::swap(info.Charsets[0], info.Charsets[i]);
    // Fixed-pitch families are also marked as the modern family; all others get variable pitch
    // only.
    info.PitchAndFamily =
        QFontDatabase::isFixedPitch(family) ? (kFixedPitch | kFamilyModern) : kVariablePitch;
    out.push_back(std::move(info));
  }
  return out;
}

// Asks for an outline face without font merging, so the raw font holds that one face, and turns
// hinting off. The pixel size of 64 only serves to resolve the font, because TQtFontDesign resets
// it to units per em.
std::unique_ptr<TFontDesign> TQtFontPlatform::LoadDesign(const std::string& family, bool bold, bool italic) {
  QFont font(QString::fromStdString(family));
  font.setWeight(bold ? QFont::Bold : QFont::Normal);
  font.setItalic(italic);
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::NoFontMerging));
  font.setPixelSize(64);
  QRawFont raw = QRawFont::fromFont(font);
  // When the family does not resolve to a valid raw font, Qt's default font is used, so a design
  // is always returned.
  if (!raw.isValid()) raw = QRawFont::fromFont(QFont());
  return std::make_unique<TQtFontDesign>(std::move(raw));
}
