/*
 * Checks the text that describes styles and formats, lengths in each measuring unit, and color
 * scheme round trips. DescribeStyle names a style's base and then only what differs from it, with
 * the hot key on its own line. DescribeFormat gives one phrase for each defined attribute, and
 * JoinPhrases joins them. For the phrase table only, a TKinds object answers list-kind queries
 * through SetListInfo, and it is cleared again before the test ends.
 */
#include <gtest/gtest.h>

#include <clocale>

#include "model/Colors.h"
#include "model/Fonts.h"
#include "model/ListInfo.h"
#include "model/StyleDescription.h"
#include "model/Styles.h"
#include "model/Tabs.h"

namespace {

// Reports a list's kind as its handle minus one, so handles 1, 2 and 3 give the kinds the phrase
// table shows as bulleted, numbered and outline. It reports no level indents and copies a list by
// returning the same handle.
class TKinds : public TListInfo {
 public:
  int Kind(uint32_t list) const override { return int(list) - 1; }
  bool LevelIndents(uint32_t, int, int32_t*, int32_t*) const override { return false; }
  uint32_t CopyList(uint32_t list, TDoc*, TDoc*) override { return list; }
};

TEST(Description, ThreeStyles) {
  TStyleList l;
  TStyle& normal = *l.Style(0);
  normal.CharDelta.Font = FontManager().Find("Arial");
  // Sizes are in half points: 20 is described as "10 pt", and Big's 28 as "14 pt".
  normal.CharDelta.Size = 20;
  normal.ParDelta.WidowControl = 1;
  normal.HotKey = 78;

  TStyle big;
  big.Name = "Big";
  big.BaseStyle = 0;
  big.CharDelta.Size = 28;
  big.CharDelta.Bold = 1;
  l.Add(big);

  TTabTable tabs;
  tabs.Stops = {MakeTab(720, tabCenter), MakeTab(1440), MakeTab(2880, tabDecimal)};
  TStyle quote;
  quote.Name = "Quote";
  quote.BaseStyle = 0;
  quote.ParDelta.FirstIndent = -360;
  quote.ParDelta.LeftIndent = 1080;
  // With LineMultiple set, a spacing of 360 twips is read as a multiple of 240, which gives "1.5
  // lines spacing".
  quote.ParDelta.LineSpacing = 360;
  quote.ParDelta.LineMultiple = 1;
  quote.ParDelta.Alignment = 1;
  quote.ParDelta.SpaceBefore = 240;
  quote.ParDelta.SpaceAfter = kAutoSpace;
  // The style stores whatever value the interned table returns, and its three stops are listed in
  // order with their alignments.
  quote.ParDelta.TabTable = TabManager().Intern(tabs);
  l.Add(quote);

  TDescribeOptions options;
  // Only key 78 has a name. Any other key gives an empty string, which adds no hot key line.
  options.HotKeyText = [](int32_t key) { return key == 78 ? std::string("Ctrl+Shift+N") : std::string(); };
  EXPECT_EQ(DescribeStyle(l, 1, options), "Normal + font size: 14 pt; bold");
  EXPECT_EQ(DescribeStyle(l, 2, options),
            "Normal + first line outdent: 0.25\"; left indent: 0.5\"; 1.5 lines spacing; centered alignment; "
            "spacing before: 12 pt; spacing after: Auto; tabs: 0.5\" centered, 1\", 2\" decimal");
  // Without a base, font and size are always named; the hot key follows on a new line.
  EXPECT_EQ(DescribeStyle(l, 0, options), "font: Arial; font size: 10 pt; widow/orphan control\rHot key: Ctrl+Shift+N");
  // Once Big's character changes are cleared, it no longer differs from its base, so only "Normal"
  // is left.
  l.Style(1)->CharDelta = TCharFormat::Undefined();
  EXPECT_EQ(DescribeStyle(l, 1, options), "Normal");
}

TEST(Description, Phrases) {
  TKinds kinds;
  SetListInfo(&kinds);
  struct {
    int attr;
    bool par;
    int32_t value;
    const char* phrase;
  } cases[] = {
      {caSize, false, 21, "font size: 10.5 pt"},
      {caItalic, false, 0, "not italic"},
      {caStrike, false, 0, "not strike"},
      {caUnderline, false, 23, "thick dash underline"},
      {caUnderline, false, 5, ""},
      {caUnderlineColor, false, kAutoColor, "underline color: auto"},
      {caAllCaps, false, 1, "all caps"},
      {caEngrave, false, 0, "no engrave"},
      {caColor, false, 0x0000FF, "font color: rgb 255 0 0"},
      {caHighlight, false, kAutoColor, "highlight color: (None)"},
      {caHighlight, false, int32_t(0xFE000000), "highlight color: (Any)"},
      {caHighlight, false, 0xFFFF00, "highlight color: rgb 0 255 255"},
      {caVertPos, false, 2, "subscript"},
      {caScale, false, 100, "no character scaling"},
      {caScale, false, 150, "character scale: 150%"},
      {caSpacing, false, -30, "character spacing: -1.5 pt"},
      {caSpacing, false, 0, "normal character spacing"},
      {caPosition, false, -3, "vertical offset down: 3 pt"},
      {caPosition, false, 6, "vertical offset up: 6 pt"},
      {caKerning, false, 29, "kerning: 14 pt and greater"},
      {caLanguage, false, 1033, ""},
      {caCharStyle, false, 2, ""},
      {paFirstIndent, true, 567, "first line indent: 0.39\""},
      {paRightIndent, true, -720, "right indent: -0.5\""},
      {paKeepTogether, true, 0, "do not keep intact"},
      {paPageBreakBefore, true, 1, "page break before"},
      {paNoHyphenation, true, 1, "do not hyphenate"},
      {paNoHyphenation, true, 0, ""},
      {paOutlineLevel, true, 9, "outline level: body text"},
      {paOutlineLevel, true, 0, "outline level: 1"},
      {paSpaceAfter, true, 50, "spacing after: 2.5 pt"},
      {paTabTable, true, -1, ""},
      {paAutoList, true, 1, "simple bulleted list"},
      {paAutoList, true, 2, "simple numbered list"},
      {paAutoList, true, 3, "outline list (level 1)"},
      {paLineSpacing, true, 480, ""},  // needs LineMultiple too
  };
  // Each case sets one attribute on formats that are otherwise undefined. An empty phrase means
  // that value says nothing alone. Examples from the table: half points for size (21 is 10.5 pt),
  // twentieths of a point for spacing (-30 is -1.5 pt), and red in the low byte of a color.
  TDescribeOptions o;
  for (const auto& c : cases) {
    TCharFormat ch = TCharFormat::Undefined();
    TParFormat p = TParFormat::Undefined();
    (c.par ? p[c.attr] : ch[c.attr]) = c.value;
    EXPECT_EQ(JoinPhrases(DescribeFormat(ch, p, o), ", "), c.phrase) << c.attr << " " << c.value;
  }
  // kinds is local, so the list info is cleared here and later code is not left holding a pointer
  // to it.
  SetListInfo(nullptr);

  // With multiple 1 the spacing is divided by 240 (276 is 1.15). With multiple 0 a negative value
  // means exact and a positive one means at least, in twips over 20 (250 is 12.5 pt).
  struct {
    int32_t multiple, spacing;
    const char* phrase;
  } lines[] = {{1, 240, "single line spacing"},          {1, 480, "double line spacing"},
               {1, 276, "single line spacing multiple: 1.15"}, {0, -300, "line spacing exactly: 15 pt"},
               {0, 0, "line spacing exactly: 0 pt"},      {0, 250, "line spacing at least: 12.5 pt"}};
  for (const auto& c : lines) {
    TParFormat p = TParFormat::Undefined();
    p.LineMultiple = c.multiple;
    p.LineSpacing = c.spacing;
    EXPECT_EQ(JoinPhrases(DescribeFormat(TCharFormat::Undefined(), p, o), ", "), c.phrase);
  }
  // Strike and caps phrases depend on their neighbours.
  TCharFormat f = TCharFormat::Undefined();
  // With DoubleStrike set, Strike 0 does not give "not strike". SmallCaps and AllCaps both at 0
  // merge into "no caps".
  f.Strike = 0;
  f.DoubleStrike = 1;
  f.SmallCaps = 0;
  f.AllCaps = 0;
  EXPECT_EQ(JoinPhrases(DescribeFormat(f, TParFormat::Undefined(), o), ", "), "double strike, no caps");
  f.SmallCaps = 1;
  EXPECT_EQ(JoinPhrases(DescribeFormat(f, TParFormat::Undefined(), o), ", "), "double strike, small caps");
}

TEST(Description, LengthsInEveryUnitWithoutTheLocale) {
  // A locale with a decimal comma must not leak into descriptions.
  const char* old = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  // If the locale cannot be set, setlocale returns null and the cases run under the current
  // locale.
  struct {
    int32_t twips;
    int unit;
    const char* text;
  } cases[] = {
      {720, muInches, "0.5\""},   {1440, muInches, "1\""},      {100, muInches, "0.07\""},
      {720, muCentimeters, "1.27 cm"}, {567, muCentimeters, "1 cm"}, {-720, muCentimeters, "-1.27 cm"},
      {250, muPoints, "13 pt"},   {240, muPicas, "1 pi"},       {300, muPicas, "1.25 pi"},
      {720, muMillimeters, "13 mm"}, {0, muMillimeters, "0 mm"},
  };
  // Points and millimetres round to whole numbers: 250 twips (12.5 pt) shows as "13 pt", and 720
  // twips (12.7 mm) as "13 mm".
  for (const auto& c : cases) EXPECT_EQ(LengthText(c.twips, c.unit), c.text) << c.twips << " " << c.unit;
  // PointsText divides twips by 20 and rounds to one decimal away from zero: 25 is 1.25, which
  // shows as 1.3, and -25 shows as -1.3.
  EXPECT_EQ(PointsText(25), "1.3");
  EXPECT_EQ(PointsText(-25), "-1.3");
  TCharFormat f = TCharFormat::Undefined();
  f.Size = 21;
  EXPECT_EQ(JoinPhrases(DescribeFormat(f, TParFormat::Undefined(), {}), ", "), "font size: 10.5 pt");
  // std::setlocale returns the name it set, or null when it fails, so LC_NUMERIC is put back to
  // "C" only when the switch worked.
  if (old) std::setlocale(LC_NUMERIC, "C");
}

TEST(Colors, NamesAndSchemes) {
  EXPECT_EQ(ColorName(kAutoColor), "Auto");
  // The low byte is red: 0x00FF8001 gives red 1, green 128 and blue 255.
  EXPECT_EQ(ColorName(0x00FF8001), "RGB 1 128 255");
  TColorManager colors;
  TColorScheme s;
  s.Slots[csPage] = 0x102030;
  s.Slots[csMarks] = 0;
  TColorScheme read;
  EXPECT_TRUE(read.FromText(s.ToText()));
  EXPECT_EQ(read, s);
  colors.SetScheme(read);
  EXPECT_EQ(colors.Palette().Color(csPage), 0x102030);
  // A slot the scheme leaves unset takes the manager's default color.
  EXPECT_EQ(colors.Palette().Color(csText), colors.DefaultColor(csText));
  uint32_t generation = colors.Palette().Generation();
  colors.SetDefaultColor(csText, 0x333333);
  EXPECT_EQ(colors.Palette().Color(csText), 0x333333);
  // Changing a default color advances the palette's generation number.
  EXPECT_NE(colors.Palette().Generation(), generation);
  // Settings text from elsewhere: bad values fall back to the defaults.
  for (const char* text : {"", "1,2,x", "16777216,-2", "1,2,3,4,5,6,7,8,9,10,11,12,13,14", "1,,3"}) {
    // The inputs are empty text, a non-number, values out of range, too many values and an empty
    // field. Each one makes FromText return false, and every slot still holds -1 or a 24-bit
    // color.
    TColorScheme bad;
    EXPECT_FALSE(bad.FromText(text)) << text;
    for (int32_t v : bad.Slots) EXPECT_TRUE(v >= -1 && v <= 0xFFFFFF) << text;
  }
}

}  // namespace
