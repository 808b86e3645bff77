// Content streams and paragraph formats as files deliver them, laid out and
// paginated: any tag values, indents, spacing and tab stops.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "layout/DocLayout.h"
#include "layout/Fitting.h"
#include "model/Document.h"
#include "model/Fonts.h"
#include "model/Sections.h"
#include "model/Tabs.h"

namespace {

// Fixed metrics, so that the run does not depend on the system's fonts.
class TFixedDesign : public TFontDesign {
 public:
  // Glyph indexes are char % 500 + 1 below U+3000 and 0 above it; advances are 200 + glyph % 700
  // on a 1000-unit em. Example: 'A' (65) gives glyph 66 and advance 266.
  std::string FamilyName() const override { return "Arial"; }
  int UnitsPerEm() const override { return 1000; }
  std::string Table(uint32_t) const override { return {}; }
  void GlyphIndexes(const char32_t* chars, size_t count, uint32_t* out) const override {
    for (size_t i = 0; i < count; ++i) out[i] = chars[i] < 0x3000 ? uint32_t(chars[i] % 500 + 1) : 0;
  }
  void GlyphAdvances(const uint32_t* glyphs, size_t count, int32_t* out) const override {
    for (size_t i = 0; i < count; ++i) out[i] = int32_t(200 + glyphs[i] % 700);
  }
  TFontFallbackMetrics FallbackMetrics() const override { return {800, 200, 30, 500}; }
};

class TFixedPlatform : public TFontPlatform {
 public:
  // There is a single family, and every LoadDesign call returns the fixed design whatever name and
  // style are asked for.
  std::vector<TFontFamilyInfo> Families() override { return {{"Arial", {0}, 2}}; }
  std::unique_ptr<TFontDesign> LoadDesign(const std::string&, bool, bool) override {
    return std::make_unique<TFixedDesign>();
  }
};

// Reads the next 4 bytes as an int32 in host byte order and advances. With fewer than 4 left it
// returns 0 and consumes nothing, so a short input leaves the later fields zero and its bytes
// become content.
int32_t Take(const uint8_t*& p, size_t& n) {
  int32_t v = 0;
  if (n >= 4) {
    std::memcpy(&v, p, 4);
    p += 4;
    n -= 4;
  }
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TFixedPlatform platform;
  // Built, installed and started once per process, so every run lays out with the same fixed
  // fonts.
  static TFontManager* fonts = [] {
    auto* f = new TFontManager(&platform);
    SetFontManager(f);
    f->StartUp();
    return f;
  }();
  (void)fonts;
  const uint8_t* p = data;
  size_t n = size;
  TDoc doc(true);
  TPar& par = *doc.Par(0);
  TParFormat& f = par.Format;
  f.FirstIndent = Take(p, n);
  f.LeftIndent = Take(p, n);
  f.RightIndent = Take(p, n);
  f.LineSpacing = Take(p, n);
  // The masks keep LineMultiple in 0–1 and Alignment in 0–3; the indents and spacings take any
  // int32, negatives included.
  f.LineMultiple = Take(p, n) & 1;
  f.Alignment = Take(p, n) & 3;
  f.SpaceBefore = Take(p, n);
  f.SpaceAfter = Take(p, n);
  f.WidowControl = 1;
  TTabTable tabs;
  // Tab positions are read as uint32, so a negative input becomes a large position.
  for (int i = 0; i < 4; ++i) tabs.Add(uint32_t(Take(p, n)));
  f.TabTable = TabManager().Intern(tabs);
  // Two paragraphs of the same stream, so that pagination has something to stack.
  par.Content.Assign(p, n);
  par.ContentChanged();
  auto second = doc.NewPar();
  second->Content.Assign(p, n);
  second->Format = f;
  second->ContentChanged();
  std::vector<std::unique_ptr<TPar>> more;
  more.push_back(std::move(second));
  doc.InsertPars(1, std::move(more), stMain);
  doc.SectionRanges.assign(1, {0, 1});
  // A short paper height makes the two paragraphs break across pages sooner.
  doc.Sections[0]->Page.PaperHeight = 4000;
  TDocLayout& l = DocLayout(doc);
  l.PaginateAll();
  for (int32_t i = 0; i < doc.ParCount(); ++i)
    if (const TParLayout* pl = ParLayoutOf(*doc.Par(i)))
      for (const auto& line : pl->Lines) {
        // Probes each laid-out line at its end character and near a point.
        CharacterX(*line, line->CharCount, 75, &l);
        NearestBoundary(*line, 100, 150, &l);
      }
  return 0;
}
