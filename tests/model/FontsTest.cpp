#include <gtest/gtest.h>

#include "base/CodePages.h"
#include "base/Errors.h"
#include "model/Fonts.h"
#include "model/Kerning.h"
#include "testsupport/FakeFonts.h"
#include "testsupport/TestSupport.h"

namespace {

// A system with Arial (Latin and Greek), Liberation Mono, Wingdings (a symbol
// font) and DejaVu Sans; Times New Roman and Symbol are not installed.
class FontRegistry : public ::testing::Test {
 protected:
  void SetUp() override {
    TFakeFace& arial = platform.AddFamily("Arial", {0, 161});
    arial.Advances = {{U'a', 556}, {U'A', 667}, {U'V', 667}};
    arial.Kerning = {{U'A', U'V', -74}};
    TFakeFace& bold = platform.Faces.emplace_back(arial);
    bold.Bold = true;
    bold.DefaultAdvance = 600;
    platform.AddFamily("Liberation Mono", {0}, kFixedPitch | kFamilyModern).DefaultAdvance = 600;
    platform.AddFamily("Wingdings", {2}).Symbol = true;
    platform.AddFamily("DejaVu Sans", {0, 204});
    fonts = std::make_unique<TFontManager>(&platform);
    SetFontManager(fonts.get());
    fonts->StartUp();
  }
  void TearDown() override {
    KerningManager().Clear();
    SetFontManager(nullptr);
    SetDefaultBoldFont(0);
  }
  TCharFormat Fmt(int font, int size = 24) {
    TCharFormat f = DefaultCharFormat();
    f.Font = font;
    f.Size = size;
    return f;
  }

  TFakeFontPlatform platform;
  std::unique_ptr<TFontManager> fonts;
};

TEST_F(FontRegistry, StartUpOrderAndDefaults) {
  // Every installed family (sorted), then the three fixed names.
  std::vector<std::string> names;
  for (int i = 0; i < fonts->Count(); ++i) names.push_back(fonts->Name(i));
  EXPECT_EQ(names, (std::vector<std::string>{"Arial", "DejaVu Sans", "Liberation Mono", "Wingdings",
                                              "Times New Roman", "Symbol"}));
  EXPECT_EQ(fonts->SansFont(), 0);
  EXPECT_EQ(fonts->SerifFont(), 4);
  EXPECT_EQ(DefaultBoldFormat().Font, 0);
  EXPECT_TRUE(fonts->Font(0).Installed);
  EXPECT_FALSE(fonts->Font(4).Installed);
  EXPECT_EQ(fonts->Font(4).FamilyIndex, -1);
  EXPECT_EQ(fonts->Charset(3), kSymbolCharset);
  EXPECT_EQ(fonts->Charset(5), kSymbolCharset);
  EXPECT_EQ(fonts->Font(2).FamilyIndex, fonts->FamilyIndex("liberation mono"));
}

TEST_F(FontRegistry, RegisterRules) {
  struct {
    const char* name;
    int charset;
    bool prefix;
    const char* expectName;
    int expectCharset;
    bool installed;
  } cases[] = {
      {"Arial Italic", 0, true, "Arial", 0, true},          // prefix match on an installed family
      {"Arial Narrow", 0, true, "Arial Narrow", 0, false},  // a font of its own (a substitution row)
      {"arial", -1, false, "Arial", 0, true},               // undefined set: the family's first entry
      {"Arial", 161, false, "Arial", 161, true},            // a Greek entry of the family
      {"Arial", kSymbolCharset, false, "Arial", 0, true},   // symbol set on a text font: default set
      {"Wingdings", 0, false, "Wingdings", 2, true},        // a symbol font keeps the symbol set
      {"Calibri Bold", 0, true, "Calibri", 0, false},       // substituted core fonts match by prefix too
      {"Calibri Light", 0, true, "Calibri Light", 0, false},  // a name of its own is kept
      {"Frutiger Bold", 0, true, "Frutiger Bold", 0, false},  // an unknown prefix is not guessed
      {"Unknown Face", 238, false, "Unknown Face", 238, false},
  };
  for (const auto& c : cases) {
    int i = fonts->Register(c.name, c.charset, c.prefix);
    EXPECT_EQ(fonts->Name(i), c.expectName) << c.name;
    EXPECT_EQ(fonts->Charset(i), c.expectCharset) << c.name;
    EXPECT_EQ(fonts->Font(i).Installed, c.installed) << c.name;
    EXPECT_EQ(fonts->Register(c.name, c.charset, c.prefix), i) << c.name << " registered twice";
  }
  // A family whose Greek entry appears later still shares the FontId.
  EXPECT_EQ(fonts->Font(fonts->Find("Arial", 161)).FontId, fonts->Font(0).FontId);
}

TEST_F(FontRegistry, SameFamilyKeepsTheRunsScript) {
  // The entry is made once, with its own registered set.
  int count = fonts->Count();
  int greek = fonts->SameFamily(fonts->Font(0).FontId, 161);
  ASSERT_GE(greek, count);
  EXPECT_EQ(fonts->Font(greek).RegisteredCharset, 161);
  EXPECT_EQ(fonts->SameFamily(fonts->Font(0).FontId, 161), greek);
  EXPECT_EQ(fonts->SameFamily(fonts->Font(0).FontId, 0), 0);
  // Not installed families work the same way.
  int times = fonts->SerifFont();
  int cyr = fonts->SameFamily(fonts->Font(times).FontId, 204);
  EXPECT_EQ(fonts->Name(cyr), "Times New Roman");
  EXPECT_EQ(fonts->Font(cyr).FontId, fonts->Font(times).FontId);
  EXPECT_EQ(fonts->SameFamily(12345, 0), -1);
}

TEST_F(FontRegistry, ValidateAsksBeforeRegistering) {
  TScriptedPrompter prompter;
  EXPECT_EQ(fonts->Validate("  "), -1);
  EXPECT_EQ(fonts->Validate("ARIAL"), 0);
  int count = fonts->Count();
  prompter.Answers = {TPromptAnswer::No, TPromptAnswer::Yes};
  EXPECT_EQ(fonts->Validate("My Font"), -1);
  EXPECT_EQ(fonts->Count(), count);
  int added = fonts->Validate("My Font");
  EXPECT_EQ(fonts->Name(added), "My Font");
  EXPECT_EQ(prompter.Shown, (std::vector<std::string>{
                                "Font name cannot be blank.",
                                "The \"My Font\" font is absent from the System Font List. Use this font anyway?",
                                "The \"My Font\" font is absent from the System Font List. Use this font anyway?"}));
}

TEST_F(FontRegistry, Substitution) {
  platform.AddFamily("Liberation Sans");
  fonts->Refresh();
  EXPECT_EQ(fonts->Substitute("Arial"), "Arial");  // installed here
  EXPECT_EQ(fonts->Substitute("Helvetica"), "Liberation Sans");
  EXPECT_EQ(fonts->Substitute("Arial MT"), "Arial");
  EXPECT_EQ(fonts->Substitute("Courier New"), "Liberation Mono");
  EXPECT_EQ(fonts->Substitute("Consolas"), "Liberation Mono");
  EXPECT_EQ(fonts->Substitute("Verdana"), "DejaVu Sans");
  EXPECT_EQ(fonts->Substitute("Nothing Like It"), "Nothing Like It");
  fonts->SetUserSubstitution("Nothing Like It", "Arial");
  EXPECT_EQ(fonts->Substitute("nothing like it"), "Arial");
}

TEST(FontSubstitutes, TableShape) {
  TFontSubstitutes table;
  EXPECT_EQ(BuiltInFontSubstitutes().size(), 71u);
  EXPECT_EQ(table.Count(), 71u);
  // A monospaced font is only ever replaced by a monospaced one.
  auto monospaced = [](const std::string& n) {
    for (const char* m : {"Mono", "Cousine", "Courier", "Cursor", "Consolas", "Lucida Console", "Lucida Sans Typewriter",
                          "Andale", "Monaco", "Menlo", "Cascadia"})
      if (n.find(m) != std::string::npos) return true;
    return false;
  };
  for (const char* name : {"Courier New", "Courier", "Consolas", "Lucida Console", "Lucida Sans Typewriter",
                           "Andale Mono", "Monaco", "Menlo", "Cascadia Code", "Cascadia Mono"}) {
    const auto* alts = table.Alternatives(name);
    ASSERT_TRUE(alts) << name;
    for (const std::string& a : *alts) EXPECT_TRUE(monospaced(a)) << name << " -> " << a;
  }
  // Rows that lead to each other end.
  EXPECT_EQ(table.Resolve("Palatino", [](const std::string&) { return false; }), "");
}

TEST_F(FontRegistry, RefreshFollowsTheSystem) {
  TCharFormat f = Fmt(0);
  fonts->SelectFont(f, 100);
  KerningManager().Pairs(f, 100);
  fonts->SetUserSubstitution("X", "Arial");
  int relayouts = 0;
  fonts->SetFontsChangedHandler([&] { ++relayouts; });
  // Liberation Mono is removed, Times New Roman and a new family appear.
  platform.FamilyList.erase(platform.FamilyList.begin() + 1);
  platform.AddFamily("Times New Roman");
  platform.AddFamily("Brand New");
  int count = fonts->Count();
  fonts->Refresh();
  EXPECT_FALSE(fonts->Font(2).Installed);
  EXPECT_TRUE(fonts->Font(fonts->SerifFont()).Installed);
  EXPECT_EQ(fonts->Families()[size_t(fonts->Font(fonts->SerifFont()).FamilyIndex)].Name, "Times New Roman");
  EXPECT_EQ(fonts->Count(), count + 1);
  EXPECT_EQ(fonts->Name(count), "Brand New");
  EXPECT_TRUE(fonts->SharedFonts().empty());
  EXPECT_EQ(KerningManager().Count(), 0u);
  EXPECT_EQ(fonts->UserSubstitutionCount(), 0u);
  EXPECT_EQ(relayouts, 1);
}

TEST_F(FontRegistry, SharedFontMetricsAndCache) {
  // Arial 12 pt at the measuring zoom and 96 dpi: an em of 128 pixels.
  TCharFormat f = Fmt(0);
  TSharedFont& font = fonts->SelectFont(f, kMeasureZoom);
  EXPECT_EQ(font.EmHeight, 128);
  EXPECT_EQ(font.FaceName(), "Arial");
  EXPECT_EQ(font.Format.Size, 192);
  EXPECT_EQ(font.Ascent, 102);  // 800 * 128 / 1000 = 102.4
  EXPECT_EQ(font.Descent, 26);  // 25.6
  EXPECT_EQ(font.Height, 128);
  EXPECT_EQ(font.ByteWidth('a'), 71);  // 556 * 0.128 = 71.17
  EXPECT_EQ(font.ByteWidth('x'), 64);
  EXPECT_EQ(font.WideWidth(u'\x3b1'), 64);
  // The same font answers again, from the last-used slot or from the cache.
  EXPECT_EQ(&fonts->SelectFont(f, kMeasureZoom), &font);
  TCharFormat colored = f;
  colored.Color = 255;
  colored.Underline = 1;
  EXPECT_EQ(&fonts->SelectFont(colored, kMeasureZoom), &font);
  TSharedFont& screen = fonts->SelectFont(Fmt(0), 100);
  EXPECT_NE(&screen, &font);
  EXPECT_EQ(&fonts->SelectFont(f, kMeasureZoom), &font);
  EXPECT_EQ(font.UseCount, 4u);
  // New fonts go to the front; housekeeping puts the most used first.
  EXPECT_EQ(fonts->SharedFonts().front().get(), &screen);
  fonts->Housekeeping();
  EXPECT_EQ(fonts->SharedFonts().front().get(), &font);
  // Widths come from the caches: no more glyph look-ups for known pages.
  int calls = platform.GlyphCalls;
  for (int i = 0; i < 1000; ++i) font.WideWidth(char16_t(u'a' + i % 26));
  EXPECT_EQ(platform.GlyphCalls, calls);
}

TEST_F(FontRegistry, SharedFontStylesScaleAndFallback) {
  TCharFormat b = Fmt(0);
  b.Bold = 1;
  EXPECT_EQ(fonts->SelectFont(b, 100).ByteWidth('x'), 10);  // 600 at an em of 16
  TCharFormat wide = Fmt(0);
  wide.Scale = 200;
  TSharedFont& w = fonts->SelectFont(wide, kMeasureZoom);
  EXPECT_EQ(w.AverageWidth, 128);  // 64 x 200 %
  EXPECT_EQ(w.ByteWidth('x'), 128);
  EXPECT_EQ(w.Ascent, 102);  // only the width changes
  // Times New Roman is neither installed nor substitutable here: it measures
  // as the Arial substitute, and the choice is remembered.
  TSharedFont& t = fonts->SelectFont(Fmt(fonts->SerifFont()), 100);
  EXPECT_EQ(t.FaceName(), "Arial");
  EXPECT_EQ(fonts->Substitute("Times New Roman"), "Arial");
  // A symbol font draws its bytes from the U+F0xx range.
  TSharedFont& s = fonts->SelectFont(Fmt(3), 100);
  EXPECT_TRUE(s.Symbol());
  EXPECT_EQ(s.ByteChar(0x41), char32_t(0xF041));
  // Without a symbol font, "Symbol" text is drawn through the Symbol encoding.
  TSharedFont& greek = fonts->SelectFont(Fmt(fonts->Find("Symbol")), 100);
  EXPECT_FALSE(greek.Symbol());
  EXPECT_EQ(greek.ByteChar('a'), U'\x3b1');
  EXPECT_EQ(greek.ByteChar(0xB7), U'\x2022');
  EXPECT_EQ(greek.ByteChar(0x80), U'\x20ac');  // undefined there: the code page's character
  // A font index outside the registry measures as the default sans font.
  EXPECT_EQ(fonts->SelectFont(Fmt(999), 100).FaceName(), "Arial");
}

TEST(FontRegistryWithoutSystem, NoPlatformIsAnError) {
  TFontManager fonts;
  fonts.Add("Arial", 0);
  EXPECT_THROW(fonts.SelectFont(DefaultCharFormat(), 100), TError);
}

TEST(FontMeasure, Conversions) {
  struct {
    int32_t size, zoom, dpi, em;
  } ems[] = {{22, 800, 96, 117}, {24, 800, 96, 128}, {20, 100, 96, 13}, {21, 100, 96, 14}, {0, 100, 96, 1}};
  for (const auto& c : ems) EXPECT_EQ(EmPixels(c.size, c.zoom, c.dpi), c.em) << c.size;
  struct {
    int64_t twips;
    int32_t dpi, units;
  } twips[] = {{1440, 96, 768}, {15, 96, 8}, {1, 96, 1}, {-1, 96, -1}, {-90, 96, -48}, {1, 120, 1}, {9, 96, 5}};
  for (const auto& c : twips) EXPECT_EQ(TwipsToLayout(c.twips, c.dpi), c.units) << c.twips;
}

}  // namespace
