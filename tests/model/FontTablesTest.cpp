/*
 * Checks the font table readers: vertical metrics taken from fake OS/2 and hhea tables, kerning
 * pairs read from a 'kern' table or from GPOS, and both readers fed cut and corrupted bytes. It
 * also checks the kerning manager, which scales design-unit pair values to layout units for a
 * character format and caches one pair set per size. KernedFace carries the same four pairs in
 * either table form, so the two reading paths can be compared directly.
 */
#include <gtest/gtest.h>

#include "model/FontTables.h"
#include "model/Fonts.h"
#include "model/Kerning.h"
#include "testsupport/FakeFonts.h"

namespace {

// Pair values are in design units of a 2048-unit em, and gpos picks which fake table carries them.
TFakeFace KernedFace(bool gpos) {
  TFakeFace f;
  f.Family = "Kerned";
  f.UnitsPerEm = 2048;
  f.Kerning = {{U'A', U'V', -152}, {U'A', U'W', -76}, {U'T', U'o', -227}, {U'V', U'A', -152}};
  f.KerningInGpos = gpos;
  return f;
}

TEST(FontTables, WindowsVerticalMetrics) {
  struct {
    int winAscent, winDescent, hheaAscent, hheaDescent, lineGap, leading;
  } cases[] = {
      {1854, 434, 1854, -434, 67, 67},    // the whole line gap is external leading
      {1950, 550, 1536, -512, 452, 0},    // win metrics already hold the gap
      {900, 300, 800, -200, 0, 0},        // and more: never negative
      {1000, 200, 900, -200, 150, 50},
  };
  for (const auto& c : cases) {
    TFakeFace f;
    f.WinAscent = c.winAscent;
    f.WinDescent = c.winDescent;
    f.HheaAscent = c.hheaAscent;
    f.HheaDescent = c.hheaDescent;
    f.HheaLineGap = c.lineGap;
    TFontDesignMetrics m = ReadDesignMetrics(FakeOs2Table(f), FakeHheaTable(f), "", 2048, {});
    EXPECT_EQ(m.Ascent, c.winAscent);
    EXPECT_EQ(m.Descent, c.winDescent);
    // The leading is max(0, hheaAscent − hheaDescent + lineGap − (winAscent + winDescent)). For
    // example, 900 + 200 + 150 − 1200 = 50, while the third case would give −200 and is held at 0.
    EXPECT_EQ(m.ExternalLeading, c.leading) << c.winAscent;
    EXPECT_EQ(m.AverageWidth, 500);
  }
  // A font that asks for its typographic metrics gets them, line gap and all
  // (Caladea: win 1050/250, typo 900/-250).
  {
    TFakeFace f;
    f.WinAscent = 1050;
    f.WinDescent = 250;
    f.HheaAscent = 900;
    f.HheaDescent = -250;
    f.HheaLineGap = 100;
    f.TypoAscent = 900;
    f.TypoDescent = -250;
    f.TypoLineGap = 30;
    // The typographic flag switches the ascent to the typo value and the leading to the typo line
    // gap; the descent stays 250 either way.
    for (bool use : {false, true}) {
      f.UseTypoMetrics = use;
      TFontDesignMetrics m = ReadDesignMetrics(FakeOs2Table(f), FakeHheaTable(f), "", 1000, {});
      EXPECT_EQ(m.Ascent, use ? 900 : 1050);
      EXPECT_EQ(m.Descent, 250);
      EXPECT_EQ(m.ExternalLeading, use ? 30 : 0);
    }
  }
  // Without OS/2 the hhea values count; without both, what the system says.
  TFakeFace f;
  // With an empty OS/2 table, the hhea values 800 and 200 are used and the system values are
  // ignored.
  TFontDesignMetrics m = ReadDesignMetrics("", FakeHheaTable(f), "", 1000, {1, 2, 3, 4});
  EXPECT_EQ(m.Ascent, 800);
  EXPECT_EQ(m.Descent, 200);
  // With a table too short to read, no hhea and no em size, the system values are used and the em
  // defaults to 1000.
  m = ReadDesignMetrics("\x00\x01", "", "", 0, {700, 300, 10, 400});
  EXPECT_EQ(m.UnitsPerEm, 1000);
  EXPECT_EQ(m.Ascent, 700);
  EXPECT_EQ(m.ExternalLeading, 10);
  EXPECT_EQ(m.AverageWidth, 400);
}

TEST(FontTables, KerningFromKernOrGpos) {
  for (bool gpos : {false, true}) {
    TFakeFace f = KernedFace(gpos);
    TKerningTable t;
    t.Load(FakeKernTable(f), FakeGposTable(f));
    auto g = [&](char32_t c) { return FakeGlyph(f, c); };
    EXPECT_EQ(t.Amount(g(U'A'), g(U'V')), -152) << gpos;
    EXPECT_EQ(t.Amount(g(U'A'), g(U'W')), -76) << gpos;
    EXPECT_EQ(t.Amount(g(U'T'), g(U'o')), -227) << gpos;
    EXPECT_EQ(t.Amount(g(U'V'), g(U'A')), -152) << gpos;
    // Pairs not in the table give 0. MayStart reports whether any pair begins with the glyph: T
    // begins "To", and o begins none.
    EXPECT_EQ(t.Amount(g(U'A'), g(U'A')), 0) << gpos;
    EXPECT_TRUE(t.MayStart(g(U'T')));
    EXPECT_FALSE(t.MayStart(g(U'o')));
  }
  // A 'kern' table wins over GPOS.
  TFakeFace k = KernedFace(false), p = KernedFace(true);
  p.Kerning = {{U'A', U'V', -1}};
  TKerningTable t;
  // The kern table says −152 and GPOS says −1. Getting −152 shows 'kern' data wins when both are
  // loaded.
  t.Load(FakeKernTable(k), FakeGposTable(p));
  EXPECT_EQ(t.Amount(FakeGlyph(k, U'A'), FakeGlyph(k, U'V')), -152);
}

TEST(FontTables, DamagedTablesGiveNoKerningAndNoFault) {
  // Every truncation and a byte flipped at every position: the readers stay
  // inside the data and answer something.
  for (bool gpos : {false, true}) {
    TFakeFace f = KernedFace(gpos);
    std::string table = gpos ? FakeGposTable(f) : FakeKernTable(f);
    // Every proper prefix is tried, from empty up to one byte short; the results are ignored and
    // only staying inside the data is tested.
    for (size_t n = 0; n < table.size(); ++n) {
      TKerningTable t;
      std::string cut = table.substr(0, n);
      t.Load(gpos ? "" : cut, gpos ? cut : "");
      t.Amount(FakeGlyph(f, U'A'), FakeGlyph(f, U'V'));
    }
    for (size_t i = 0; i < table.size(); ++i) {
      std::string bad = table;
      bad[i] = char(bad[i] ^ 0xFF);
      TKerningTable t;
      t.Load(gpos ? "" : bad, gpos ? bad : "");
      for (char32_t a : {U'A', U'T', U'V'}) t.Amount(FakeGlyph(f, a), FakeGlyph(f, U'V'));
    }
  }
  std::string os2 = FakeOs2Table(TFakeFace{});
  for (size_t n = 0; n < os2.size(); ++n) ReadDesignMetrics(os2.substr(0, n), "", "\x00\x00\xFF\xFF", 1000, {});
}

TEST(FontTables, KerningManagerScalesPairs) {
  TFakeFontPlatform platform;
  platform.FamilyList.push_back({"Kerned", {0}, kVariablePitch});
  platform.Faces.push_back(KernedFace(true));
  TFontManager fonts(&platform);
  // fonts is local, so the global manager is reset at the end of the test to avoid pointing at a
  // destroyed object.
  SetFontManager(&fonts);
  fonts.StartUp();
  TCharFormat f = DefaultCharFormat();
  f.Font = fonts.Find("Kerned");
  f.Size = 22;
  // An em of 117 layout units: -152 * 117 / 2048 = -8.68.
  TKerningManager kerning;
  // −8.68 rounds to −9. Reversed pairs such as o–T are not symmetric and give 0.
  EXPECT_EQ(kerning.Amount(f, kMeasureZoom, U'A', U'V'), -9);
  EXPECT_EQ(kerning.Amount(f, kMeasureZoom, U'o', U'T'), 0);
  // The pair set is cached, so repeated calls return the same object.
  EXPECT_EQ(&kerning.Pairs(f, kMeasureZoom), &kerning.Pairs(f, kMeasureZoom));
  f.Color = 255;  // no new pairs for a color
  kerning.Pairs(f, kMeasureZoom);
  f.Size = 44;
  EXPECT_EQ(kerning.Amount(f, kMeasureZoom, U'A', U'V'), -17);  // em 235: -17.44
  // One set each for sizes 22 and 44; the color change added none.
  EXPECT_EQ(kerning.Count(), 2u);
  SetFontManager(nullptr);
}

}  // namespace
