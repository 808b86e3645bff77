#include <gtest/gtest.h>

#include <algorithm>

#include "model/Fonts.h"
#include "model/Kerning.h"
#include "platform/QtFonts.h"

namespace {

// The system's fonts: the Liberation, Carlito, Caladea and DejaVu families
// the tests run with, behind the registry as the program starts it.
class SystemFonts : public ::testing::Test {
 protected:
  void SetUp() override {
    fonts = std::make_unique<TFontManager>(&platform);
    fonts->SetResolution(96);
    SetFontManager(fonts.get());
    fonts->StartUp();
  }
  void TearDown() override {
    KerningManager().Clear();
    SetFontManager(nullptr);
    SetDefaultBoldFont(0);
  }
  TCharFormat Fmt(const char* name, int size) {
    TCharFormat f = DefaultCharFormat();
    f.Font = fonts->Register(name, 0);
    f.Size = size;
    return f;
  }
  static int32_t Scale(int64_t design, int64_t em, int64_t upem) { return int32_t((2 * design * em + upem) / (2 * upem)); }

  TQtFontPlatform platform;
  std::unique_ptr<TFontManager> fonts;
};

TEST_F(SystemFonts, FamiliesWithCharsetsAndPitch) {
  int sans = fonts->FamilyIndex("Liberation Sans");
  int mono = fonts->FamilyIndex("DejaVu Sans Mono");
  ASSERT_GE(sans, 0);
  ASSERT_GE(mono, 0);
  const TFontFamily& s = fonts->Families()[size_t(sans)];
  EXPECT_EQ(s.Charset, 0);
  EXPECT_NE(std::find(s.Charsets.begin(), s.Charsets.end(), 204), s.Charsets.end());
  EXPECT_EQ(s.PitchAndFamily & 3, kVariablePitch);
  EXPECT_EQ(fonts->Families()[size_t(mono)].PitchAndFamily & 3, kFixedPitch);
  EXPECT_TRUE(std::is_sorted(fonts->Families().begin(), fonts->Families().end(),
                             [](const TFontFamily& a, const TFontFamily& b) { return CompareText(a.Name, b.Name) < 0; }));
  // The registry ends with the three fixed names.
  EXPECT_EQ(fonts->Name(fonts->Count() - 3), "Arial");
  EXPECT_EQ(fonts->SansFont(), fonts->Count() - 3);
}

TEST_F(SystemFonts, CoreFontsMeasureAsTheirTwins) {
  struct {
    const char* asked;
    const char* face;
  } cases[] = {{"Arial", "Liberation Sans"},       {"Times New Roman", "Liberation Serif"},
               {"Courier New", "Liberation Mono"}, {"Calibri", "Carlito"},
               {"Cambria", "Caladea"},             {"Consolas", "DejaVu Sans Mono"},
               {"No Such Font At All", "Liberation Sans"}};
  for (const auto& c : cases) EXPECT_EQ(fonts->SelectFont(Fmt(c.asked, 24), kMeasureZoom).FaceName(), c.face) << c.asked;
}

TEST_F(SystemFonts, ArialElevenPointInLayoutUnits) {
  // 11 pt at eight times the size and 96 dpi: an em of round(88 * 96 / 72) = 117 units.
  TSharedFont& f = fonts->SelectFont(Fmt("Arial", 22), kMeasureZoom);
  ASSERT_EQ(f.FaceName(), "Liberation Sans");
  ASSERT_EQ(f.EmHeight, 117);
  // "a" advances 1139 of 2048 design units.
  EXPECT_EQ(f.ByteWidth('a'), Scale(1139, 117, 2048));
  EXPECT_EQ(f.WideWidth(u'a'), f.ByteWidth('a'));
  // Lines are usWinAscent 1854 + usWinDescent 434 high, the hhea line gap of
  // 67 as external leading, as on Windows.
  EXPECT_EQ(f.Ascent, Scale(1854, 117, 2048));
  EXPECT_EQ(f.Descent, Scale(434, 117, 2048));
  EXPECT_EQ(f.Height, Scale(1854, 117, 2048) + Scale(434, 117, 2048));
  EXPECT_EQ(f.ExternalLeading, Scale(67, 117, 2048));
  EXPECT_EQ(f.Above + f.Below, f.Height + f.ExternalLeading);
  EXPECT_EQ(f.AverageWidth, Scale(1187, 117, 2048));
  // Carlito's win metrics already hold its line gap, as Calibri's do.
  TSharedFont& c = fonts->SelectFont(Fmt("Calibri", 22), kMeasureZoom);
  EXPECT_EQ(c.Height, Scale(1950, 117, 2048) + Scale(550, 117, 2048));
  EXPECT_EQ(c.ExternalLeading, 0);
}

TEST_F(SystemFonts, KerningPairs) {
  // Liberation Sans has a 'kern' table; Carlito only GPOS pair adjustments.
  for (const char* name : {"Arial", "Calibri"}) {
    TCharFormat f = Fmt(name, 22);
    EXPECT_LT(KerningManager().Amount(f, kMeasureZoom, U'A', U'V'), 0) << name;
    EXPECT_EQ(KerningManager().Amount(f, kMeasureZoom, U'a', U'a'), 0) << name;
  }
}

TEST_F(SystemFonts, StylesAndScale) {
  TCharFormat regular = Fmt("Arial", 24), bold = regular, italic = regular, wide = regular;
  bold.Bold = 1;
  italic.Italic = 1;
  wide.Scale = 200;
  TSharedFont& r = fonts->SelectFont(regular, kMeasureZoom);
  TSharedFont& b = fonts->SelectFont(bold, kMeasureZoom);
  TSharedFont& i = fonts->SelectFont(italic, kMeasureZoom);
  TSharedFont& w = fonts->SelectFont(wide, kMeasureZoom);
  EXPECT_NE(&r.Face(), &b.Face());
  EXPECT_NE(&r.Face(), &i.Face());
  EXPECT_GT(b.ByteWidth('n'), r.ByteWidth('n'));  // Liberation Sans Bold is wider
  EXPECT_NEAR(w.ByteWidth('n'), 2 * r.ByteWidth('n'), 1);
  EXPECT_EQ(w.Height, r.Height);
  // Characters outside the code page measure through the wide widths.
  EXPECT_GT(r.WideWidth(u'\x416'), 0);  // Cyrillic Zhe
  char16_t pair[2] = {0xD835, 0xDC00};   // a mathematical letter outside the BMP
  int32_t widths[2];
  r.WideWidths(pair, 2, widths);
  EXPECT_EQ(widths[1], 0);
}

}  // namespace
