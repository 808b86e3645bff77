// A paragraph on Liberation Sans breaks where LibreOffice breaks it for the
// same text, font and width.
#include <gtest/gtest.h>

#include "layout/DocLayout.h"
#include "layout/LineBuilder.h"
#include "model/Document.h"
#include "model/Fonts.h"
#include "model/Kerning.h"
#include "platform/QtFonts.h"

namespace {

class LiberationLayout : public ::testing::Test {
 protected:
  // The manager is built over the Qt platform, given 96 dpi and installed as the global manager
  // before StartUp, so the registry is filled by the manager the layout code reaches.
  void SetUp() override {
    fonts = std::make_unique<TFontManager>(&platform);
    fonts->SetResolution(96);
    SetFontManager(fonts.get());
    fonts->StartUp();
  }
  // Clears the kerning cache before the global manager is removed and resets the default bold
  // font, so no state leaks into the next test.
  void TearDown() override {
    KerningManager().Clear();
    SetFontManager(nullptr);
    SetDefaultBoldFont(0);
  }
  TQtFontPlatform platform;
  std::unique_ptr<TFontManager> fonts;
};

}  // namespace

TEST_F(LiberationLayout, ParagraphBreaksLikeLibreOffice) {
  // 12 pt Arial (Liberation Sans) on a 6.5-inch line; ’ is byte 146.
  const char* text =
      "Because pandoc\x92s intermediate representation of a document is less expressive than many of the formats "
      "it converts between, one should not expect perfect conversions between every format and every other. "
      "Pandoc attempts to preserve the structural elements of a document, but not formatting details such as "
      "margin size. And some document elements, such as complex tables, may not fit into pandoc\x92s simple "
      "document model. While conversions from pandoc\x92s Markdown to all formats aspire to be perfect, "
      "conversions from formats more expressive than pandoc\x92s Markdown can be expected to be lossy.";
  // The lines as LibreOffice breaks them, each keeping its trailing space, so joined they give the
  // text exactly.
  const char* lines[] = {
      "Because pandoc\x92s intermediate representation of a document is less expressive than ",
      "many of the formats it converts between, one should not expect perfect conversions ",
      "between every format and every other. Pandoc attempts to preserve the structural ",
      "elements of a document, but not formatting details such as margin size. And some ",
      "document elements, such as complex tables, may not fit into pandoc\x92s simple document ",
      "model. While conversions from pandoc\x92s Markdown to all formats aspire to be perfect, ",
      "conversions from formats more expressive than pandoc\x92s Markdown can be expected to ",
      "be lossy.",
  };
  TDoc doc(true);
  TPar& p = *doc.Par(0);
  p.Content.Clear();
  // The font tag comes before the text so all of it is set in Arial; Find gives the registry
  // index.
  AppendTag(p.Content, caFont, uint32_t(fonts->Find("Arial")));
  p.Content.Append(std::string_view(text));
  // The paragraph mark is counted in the last line, hence the extra 1 below.
  AppendTag(p.Content, tkSpecial, scParMark);
  p.ContentChanged();
  TLineEnv env{96, true, false, &DocLayout(doc)};
  // 9360 twips is 6.5 inches at 1440 per inch.
  LayOutParagraph(p, 0, 9360, env, 0, 0);
  // Positions[7] is checked after the loop. Widths scale by 128/2048: B 85.4 gives 85, e, a and u
  // 71.2 give 71, and c and s give 64, totalling 497 after "Because".
  const auto& laid = ParLayoutOf(p)->Lines;
  ASSERT_EQ(laid.size(), std::size(lines));
  int32_t start = 0;
  for (size_t i = 0; i < laid.size(); ++i) {
    // Lines must tile the text, each starting where the previous one ended.
    int32_t n = int32_t(std::string_view(lines[i]).size()) + (i + 1 == laid.size() ? 1 : 0);
    EXPECT_EQ(laid[i]->FirstChar, start) << i;
    EXPECT_EQ(laid[i]->CharCount, n) << i;
    start += n;
    // 12 pt Liberation Sans: 15 pixels above the baseline, 4 below.
    EXPECT_EQ(laid[i]->Ascent, 15);
    EXPECT_EQ(laid[i]->Descent, 4);
    EXPECT_EQ(laid[i]->Height, 19);
  }
  // "Because" at 128 layout units to the em: B 1366, e 1139, c 1024, a 1139, u 1139, s 1024 (of 2048).
  EXPECT_EQ(laid[0]->Positions[7], 85 + 71 + 64 + 71 + 71 + 64 + 71);
}
