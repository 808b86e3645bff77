// Reading word-processing packages: formatting, styles, lists, fields,
// notes, sections, pictures, and hostile packages.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "base/AtomicFile.h"
#include "base/TempFolder.h"
#include "base/Utf8.h"
#include "formats/Detect.h"
#include "formats/Driver.h"
#include "formats/FormatCodes.h"
#include "formats/docx/DocxTestSupport.h"
#include "model/Fields.h"
#include "model/Fonts.h"
#include "model/Lists.h"
#include "model/Objects.h"
#include "model/Sections.h"
#include "model/Styles.h"
#include "model/Tabs.h"
#include "testsupport/TestPictures.h"
#include "testsupport/TestSupport.h"

namespace {
// One paragraph holding one run with the given run properties; the text defaults to a single 'x',
// so character 0 carries those properties.
std::string RunXml(const std::string& rPr, const std::string& text = "x") {
  return "<w:p><w:r><w:rPr>" + rPr + "</w:rPr><w:t>" + text + "</w:t></w:r></w:p>";
}

// Returns the nth range of the kind, counting from 0 in the order of doc.Ranges. Because &&
// short-circuits, nth is decremented only on ranges of that kind: with nth = 1 the first match
// takes it to 0 and the second match is returned. Null when there are fewer matches.
TField* RangeOfKind(TDoc& doc, uint8_t kind, size_t nth = 0) {
  for (auto& r : doc.Ranges)
    if (r->Kind == kind && nth-- == 0) return r.get();
  return nullptr;
}

// The paragraph index and whether a range tag for `handle` of `kind` is in it.
int32_t ParOfTag(TDoc& doc, uint8_t kind, uint32_t handle) {
  // Scans every paragraph of every story in order and returns the first that holds the tag, or -1
  // when none does.
  for (int32_t i = 0; i < doc.ParCount(); ++i) {
    TStreamScanner s(doc.Par(i)->Content);
    TStreamItem it;
    while (s.Next(it))
      if (it.IsTag && it.Kind == kind && it.Value == handle) return i;
  }
  return -1;
}
}  // namespace

TEST(DocxRead, RunProperties) {
  // Bold sets bold; Child, based on Bold, repeats bold and adds italic; Red is a character style
  // with a colour and a double underline.
  const std::string styles =
      "<w:style w:type=\"paragraph\" w:styleId=\"Bold\"><w:name w:val=\"Bold Base\"/><w:rPr><w:b/></w:rPr></w:style>"
      "<w:style w:type=\"paragraph\" w:styleId=\"Child\"><w:name w:val=\"Child\"/><w:basedOn w:val=\"Bold\"/>"
      "<w:rPr><w:b/><w:i/></w:rPr></w:style>"
      "<w:style w:type=\"character\" w:styleId=\"Red\"><w:name w:val=\"Red\"/><w:rPr><w:color w:val=\"FF0000\"/>"
      "<w:u w:val=\"double\"/></w:rPr></w:style>";
  // Each case gives the attribute read at character 0 of paragraph 0 and its expected value.
  // Colours are read as RRGGBB and kept with red in the low byte: '112233' gives 0x332211 and
  // Red's 'FF0000' gives 0x0000FF. A highlight carried in the kwp:hilite comment is taken over the
  // named colour, and de-DE maps to its Windows language identifier.
  struct {
    std::string body;
    int attr;
    int32_t value;
  } cases[] = {
      {RunXml("<w:b/>"), caBold, 1},
      {RunXml("<w:b w:val=\"0\"/>"), caBold, 0},
      {RunXml("<w:b w:val=\"false\"/>"), caBold, 0},
      {RunXml("<w:i w:val=\"true\"/>"), caItalic, 1},
      {RunXml("<w:imprint/>"), caEngrave, 1},
      // In a style based on a bold style an empty bold element turns bold off.
      {"<w:p><w:pPr><w:pStyle w:val=\"Child\"/></w:pPr><w:r><w:t>x</w:t></w:r></w:p>", caBold, 0},
      {"<w:p><w:pPr><w:pStyle w:val=\"Child\"/></w:pPr><w:r><w:t>x</w:t></w:r></w:p>", caItalic, 1},
      {"<w:p><w:pPr><w:pStyle w:val=\"Bold\"/></w:pPr><w:r><w:t>x</w:t></w:r></w:p>", caBold, 1},
      {RunXml("<w:color w:val=\"112233\"/>"), caColor, 0x332211},
      {RunXml("<w:color w:val=\"auto\"/>"), caColor, kAutoColor},
      {RunXml("<w:highlight w:val=\"darkBlue\"/>"), caHighlight, 8388608},
      {RunXml("<w:highlight w:val=\"none\"/>"), caHighlight, kAutoColor},
      {RunXml("<w:highlight w:val=\"yellow\"/><!-- kwp:hilite=1193046 -->"), caHighlight, 1193046},
      {RunXml("<w:sz w:val=\"28\"/>"), caSize, 28},
      {RunXml("<w:sz w:val=\"9000\"/>"), caSize, 24},  // out of range: the style's
      {RunXml("<w:vertAlign w:val=\"superscript\"/>"), caVertPos, 1},
      {RunXml("<w:vertAlign w:val=\"subscript\"/>"), caVertPos, 2},
      {RunXml("<w:u w:val=\"wavyHeavy\" w:color=\"0000FF\"/>"), caUnderline, ulWavyHeavy},
      {RunXml("<w:u w:val=\"wavyHeavy\" w:color=\"0000FF\"/>"), caUnderlineColor, 0xFF0000},
      {RunXml("<w:position w:val=\"-7\"/>"), caPosition, -3},
      {RunXml("<w:spacing w:val=\"40\"/>"), caSpacing, 40},
      {RunXml("<w:w w:val=\"150\"/>"), caScale, 150},
      {RunXml("<w:lang w:val=\"de-DE\"/>"), caLanguage, 1031},
      {RunXml("<w:noProof/>"), caLanguage, 1024},
      // A character style fills what the run leaves open.
      {RunXml("<w:rStyle w:val=\"Red\"/>"), caColor, 0x0000FF},
      {RunXml("<w:rStyle w:val=\"Red\"/><w:color w:val=\"00FF00\"/>"), caColor, 0x00FF00},
      {RunXml("<w:rStyle w:val=\"Red\"/>"), caUnderline, ulDouble},
  };
  // Every case gets a fresh package with the same styles plus a document default size of 24, the
  // size the out-of-range 9000 falls back to.
  for (const auto& c : cases) {
    TTestPackage p;
    p.Body = c.body;
    p.Styles = styles + "<w:docDefaults><w:rPrDefault><w:rPr><w:sz w:val=\"24\"/></w:rPr></w:rPrDefault>"
                        "</w:docDefaults>";
    auto doc = ReadPackage(p);
    ASSERT_TRUE(doc) << c.body;
    EXPECT_EQ(doc->Par(0)->FormatAt(0)[c.attr], c.value) << c.body;
  }
}

// Run 'a' asks for the major theme font directly; run 'b' sets nothing and takes the minor theme
// font and size 22 from the document defaults. The theme maps major to Courier New and minor to
// Arial.
TEST(DocxRead, ThemeAndDocumentDefaults) {
  TTestPackage p;
  p.Body = RunXml("<w:rFonts w:asciiTheme=\"majorHAnsi\"/>", "a") + RunXml("", "b");
  p.Styles = "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:asciiTheme=\"minorHAnsi\"/><w:sz w:val=\"22\"/>"
             "</w:rPr></w:rPrDefault></w:docDefaults>";
  p.Extra["word/theme/theme1.xml"] =
      "<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><a:themeElements><a:fontScheme>"
      "<a:majorFont><a:latin typeface=\"Courier New\"/></a:majorFont><a:minorFont><a:latin typeface=\"Arial\"/>"
      "</a:minorFont></a:fontScheme></a:themeElements></a:theme>";
  // The content types list the theme part beside the main and styles parts.
  std::string types = "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                      "<Override PartName=\"/word/document.xml\" ContentType=\"application/vnd.openxmlformats-"
                      "officedocument.wordprocessingml.document.main+xml\"/><Override PartName=\"/word/styles.xml\" "
                      "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
                      "<Override PartName=\"/word/theme/theme1.xml\" ContentType=\"application/vnd.openxmlformats-"
                      "officedocument.theme+xml\"/></Types>";
  p.Extra["[Content_Types].xml"] = types;
  auto doc = ReadPackage(p);
  ASSERT_TRUE(doc);
  const TFontManager& fm = FontManager();
  EXPECT_EQ(fm.Name(doc->Par(0)->FormatAt(0).Font), "Courier New");
  EXPECT_EQ(fm.Name(doc->Par(1)->FormatAt(0).Font), "Arial");
  EXPECT_EQ(doc->Par(1)->FormatAt(0).Size, 22);
}

TEST(DocxRead, ParagraphProperties) {
  // A default Normal style gives each paragraph a left stop at 1000, a right stop at 3000 and
  // centred alignment, which the empty and unknown cases fall back to.
  const std::string styles =
      "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/>"
      "<w:pPr><w:tabs><w:tab w:val=\"left\" w:pos=\"1000\"/><w:tab w:val=\"right\" w:pos=\"3000\"/></w:tabs>"
      "<w:jc w:val=\"center\"/></w:pPr></w:style>";
  auto par = [](const std::string& pPr) { return "<w:p><w:pPr>" + pPr + "</w:pPr><w:r><w:t>x</w:t></w:r></w:p>"; };
  // As the cases show, alignment codes are start 0, center 1, end 2 and both 3. A hanging indent
  // becomes a negative first indent (360 gives -360), start and end count as left and right, exact
  // line spacing is stored negated (300 gives -300), a zero line reads as 240, autospacing before
  // wins over before=100, and outline level 12 is capped at 9.
  struct {
    std::string pPr;
    int attr;
    int32_t value;
  } cases[] = {
      {"<w:ind w:left=\"720\" w:hanging=\"360\"/>", paLeftIndent, 720},
      {"<w:ind w:left=\"720\" w:hanging=\"360\"/>", paFirstIndent, -360},
      {"<w:ind w:start=\"500\" w:end=\"300\" w:firstLine=\"200\"/>", paRightIndent, 300},
      {"<w:ind w:start=\"500\" w:end=\"300\" w:firstLine=\"200\"/>", paLeftIndent, 500},
      {"", paAlignment, 1},  // from the style
      {"<w:jc w:val=\"both\"/>", paAlignment, 3},
      {"<w:jc w:val=\"start\"/>", paAlignment, 0},
      {"<w:jc w:val=\"end\"/>", paAlignment, 2},
      {"<w:jc w:val=\"distribute\"/>", paAlignment, 1},  // unknown: the style's stays
      {"<w:spacing w:before=\"120\" w:after=\"240\"/>", paSpaceBefore, 120},
      {"<w:spacing w:beforeAutospacing=\"1\" w:before=\"100\"/>", paSpaceBefore, kAutoSpace},
      {"<w:spacing w:line=\"360\" w:lineRule=\"auto\"/>", paLineSpacing, 360},
      {"<w:spacing w:line=\"300\" w:lineRule=\"exact\"/>", paLineSpacing, -300},
      {"<w:spacing w:line=\"300\" w:lineRule=\"atLeast\"/>", paLineMultiple, 0},
      {"<w:spacing w:line=\"0\"/>", paLineSpacing, 240},
      {"<w:keepNext/><w:keepLines w:val=\"1\"/>", paKeepWithNext, 1},
      {"<w:keepNext/><w:keepLines w:val=\"1\"/>", paKeepTogether, 1},
      {"<w:pageBreakBefore/>", paPageBreakBefore, 1},
      {"<w:suppressAutoHyphens/>", paNoHyphenation, 1},
      {"<w:outlineLvl w:val=\"2\"/>", paOutlineLevel, 2},
      {"<w:outlineLvl w:val=\"12\"/>", paOutlineLevel, 9},
  };
  // One fresh package per case, all on the same Normal style, so empty properties read the style's
  // values.
  for (const auto& c : cases) {
    TTestPackage p;
    p.Body = par(c.pPr);
    p.Styles = styles;
    auto doc = ReadPackage(p);
    ASSERT_TRUE(doc) << c.pPr;
    EXPECT_EQ(doc->Par(0)->Format[c.attr], c.value) << c.pPr;
  }
  // A clearing stop removes the inherited stop; the paragraph's stops win.
  TTestPackage p;
  p.Styles = styles;
  p.Body = par("<w:tabs><w:tab w:val=\"clear\" w:pos=\"1000\"/><w:tab w:val=\"decimal\" w:leader=\"hyphen\" "
               "w:pos=\"2000\"/><w:tab w:val=\"center\" w:pos=\"3000\"/></w:tabs>");
  auto doc = ReadPackage(p);
  ASSERT_TRUE(doc);
  // Worked through: the clear at 1000 drops the style's left stop, the center stop at 3000
  // replaces the style's right stop there, and the decimal stop at 2000 with a hyphen leader is
  // added, leaving two stops ordered by position.
  const TTabTable& tabs = TabManager().Table(doc->Par(0)->Format.TabTable);
  ASSERT_EQ(tabs.Count(), 2);
  EXPECT_EQ(tabs.Stops[0], MakeTab(2000, tabDecimal, leaderHyphens));
  EXPECT_EQ(tabs.Stops[1], MakeTab(3000, tabCenter));
}

TEST(DocxRead, Lists) {
  TTestPackage p;
  // Definition 5 has two levels; numbers 1 and 2 use it unchanged, number 3 overrides the start of
  // level 0 to 1, and number 0 also points at it.
  p.Numbering =
      "<w:abstractNum w:abstractNumId=\"5\"><w:multiLevelType w:val=\"multilevel\"/>"
      "<w:lvl w:ilvl=\"0\"><w:start w:val=\"3\"/><w:numFmt w:val=\"upperRoman\"/><w:lvlText w:val=\"%1.\"/>"
      "<w:pPr><w:ind w:left=\"720\" w:hanging=\"360\"/></w:pPr></w:lvl>"
      "<w:lvl w:ilvl=\"1\"><w:numFmt w:val=\"lowerLetter\"/><w:lvlText w:val=\"%1.%2.%9)\"/><w:suff "
      "w:val=\"space\"/><w:lvlRestart w:val=\"0\"/></w:lvl></w:abstractNum>"
      "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"5\"/></w:num>"
      "<w:num w:numId=\"2\"><w:abstractNumId w:val=\"5\"/></w:num>"
      "<w:num w:numId=\"3\"><w:abstractNumId w:val=\"5\"/><w:lvlOverride w:ilvl=\"0\"><w:startOverride "
      "w:val=\"1\"/></w:lvlOverride></w:num>"
      "<w:num w:numId=\"0\"><w:abstractNumId w:val=\"5\"/></w:num>";
  auto item = [](int numId, int level) {
    return "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"" + std::to_string(level) + "\"/><w:numId w:val=\"" +
           std::to_string(numId) + "\"/></w:numPr></w:pPr><w:r><w:t>i</w:t></w:r></w:p>";
  };
  // Paragraphs 0 to 6 use numbers 1, 1 at level 1, 2, 3, 1, 0 and 7; number 7 is not defined.
  p.Body = item(1, 0) + item(1, 1) + item(2, 0) + item(3, 0) + item(1, 0) + item(0, 0) + item(7, 0);
  auto doc = ReadPackage(p);
  ASSERT_TRUE(doc);
  auto list = [&](int i) { return ListOf(uint32_t(doc->Par(i)->Format.AutoList)); };
  const TAutoList* first = list(0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->Levels[0].StartAt, 3);
  EXPECT_EQ(first->Levels[0].NumberType, lnUpperRoman);
  // Each %n placeholder becomes the character n - 1, so %1 gives 0 and %2 gives 1; %9 would give 8
  // and is capped at this level's index 1.
  EXPECT_EQ(first->Levels[1].LevelText, std::u16string(u"\x00.\x01.\x01)", 6));  // never above its level
  // Follow 1 comes from the space suffix and NoRestart 1 from lvlRestart 0.
  EXPECT_EQ(first->Levels[1].Follow, 1);
  EXPECT_EQ(first->Levels[1].NoRestart, 1);
  EXPECT_EQ(doc->Par(1)->Format.ListLevel, 1);
  // The level's indents reach the paragraph.
  EXPECT_EQ(doc->Par(0)->Format.LeftIndent, 720);
  EXPECT_EQ(doc->Par(0)->Format.FirstIndent, -360);
  // Another number of the same definition counts on; a start override
  // restarts, and what follows counts on from there.
  EXPECT_EQ(list(2), first);
  ASSERT_TRUE(list(3));
  EXPECT_NE(list(3), first);
  EXPECT_EQ(list(3)->Levels[0].StartAt, 1);
  EXPECT_EQ(list(4), list(3));
  // Number 0 and an unknown number are no list.
  EXPECT_EQ(doc->Par(5)->Format.AutoList, 0);
  EXPECT_EQ(doc->Par(6)->Format.AutoList, 0);
}

TEST(DocxRead, ListsLinkedToStyles) {
  TTestPackage p;
  // Item asks for level 1 of number 2. Definition 1 behind number 2 only links to the Outline
  // numbering style, whose number 1 uses definition 0, so the levels come from definition 0, where
  // level 0 is a bullet.
  p.Styles =
      "<w:style w:type=\"numbering\" w:styleId=\"Outline\"><w:name w:val=\"Outline\"/><w:pPr><w:numPr><w:numId "
      "w:val=\"1\"/></w:numPr></w:pPr></w:style>"
      "<w:style w:type=\"paragraph\" w:styleId=\"Item\"><w:name w:val=\"Item\"/><w:pPr><w:numPr><w:ilvl "
      "w:val=\"1\"/><w:numId w:val=\"2\"/></w:numPr></w:pPr></w:style>";
  p.Numbering =
      "<w:abstractNum w:abstractNumId=\"0\"><w:styleLink w:val=\"Outline\"/><w:lvl w:ilvl=\"0\"><w:numFmt "
      "w:val=\"bullet\"/><w:lvlText w:val=\"o\"/></w:lvl></w:abstractNum>"
      "<w:abstractNum w:abstractNumId=\"1\"><w:numStyleLink w:val=\"Outline\"/></w:abstractNum>"
      "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>"
      "<w:num w:numId=\"2\"><w:abstractNumId w:val=\"1\"/></w:num>";
  p.Body = "<w:p><w:pPr><w:pStyle w:val=\"Item\"/></w:pPr><w:r><w:t>a</w:t></w:r></w:p>";
  auto doc = ReadPackage(p);
  ASSERT_TRUE(doc);
  const TAutoList* l = ListOf(uint32_t(doc->Par(0)->Format.AutoList));
  ASSERT_TRUE(l);
  EXPECT_EQ(l->Levels[0].NumberType, lnBullet);
  EXPECT_EQ(doc->Par(0)->Format.ListLevel, 1);
  // The paragraph style itself carries the same list handle as the paragraph that uses it.
  int32_t item = doc->StyleList->Find("Item");
  ASSERT_GE(item, 0);
  EXPECT_EQ(doc->StyleList->Style(item)->AutoList, uint32_t(doc->Par(0)->Format.AutoList));
}

TEST(DocxRead, Text) {
  TTestPackage p;
  // The first run keeps its spaces and mixes an en dash, a non-breaking space, Cyrillic, CJK and
  // an emoji outside the Basic Multilingual Plane; the second run, without xml:space, loses its
  // outer spaces.
  p.Body = "<w:p><w:r><w:t xml:space=\"preserve\"> a\u2013b\u00A0c \u0416\u4E2D\U0001F600</w:t><w:tab/>"
           "<w:br/><w:noBreakHyphen/><w:softHyphen/><w:sym w:font=\"Wingdings\" w:char=\"F04A\"/></w:r>"
           "<w:r><w:t>   trimmed   </w:t></w:r></w:p>";
  auto doc = ReadPackage(p);
  ASSERT_TRUE(doc);
  TPar& par = *doc->Par(0);
  std::u16string w = par.WideText();
  // In the wide text the en dash is stored as 0x0F and the no-break space as 0x0C, and the emoji
  // takes two positions as a surrogate pair, so Cyrillic sits at 7, CJK at 8 and the emoji at 9
  // and 10.
  EXPECT_EQ(w.substr(0, 11), std::u16string(u" a\x0F" u"b\x0C" u"c \u0416\u4E2D\xD83D\xDE00"));
  // Cyrillic is text in the same family with the Cyrillic character set.
  TCharFormat cyr = par.FormatAt(7);
  EXPECT_EQ(FontManager().Charset(cyr.Font), 204);
  EXPECT_EQ(FontManager().Name(cyr.Font), FontManager().Name(par.FormatAt(0).Font));
  EXPECT_EQ(par.CharAt(7), uint8_t(0xC6));  // the byte of U+0416 in code page 1251
  // Unlike the Cyrillic letter, the CJK character and both surrogate halves are stored as
  // ccUnicode markers in the byte content.
  EXPECT_EQ(par.CharAt(8), ccUnicode);
  EXPECT_EQ(par.CharAt(9), ccUnicode);
  EXPECT_EQ(par.CharAt(10), ccUnicode);
  // From position 11 on, tab, break, non-breaking hyphen and soft hyphen read as 0x09, 0x07, 0x0D
  // and 0x10, the symbol as its character F04A at 15, then the trimmed text.
  EXPECT_EQ(w.substr(11), std::u16string(u"\x09\x07\x0D\x10\xF04A" u"trimmed\x02"));
  // Only the symbol at 15 takes the Wingdings font from w:sym; position 16, the first letter of
  // the next run, does not.
  EXPECT_EQ(FontManager().Name(par.FormatAt(15).Font), "Wingdings");
  EXPECT_NE(FontManager().Name(par.FormatAt(16).Font), "Wingdings");
}

TEST(DocxRead, DroppedCapitals) {
  // Without frames a dropped capital begins the paragraph that follows it.
  struct TCase {
    const char* DropCap;
    const char* After;  // what follows the capital's paragraph
    const char* Text;
  };
  const TCase cases[] = {
      {"drop", "<w:p><w:r><w:t>rop</w:t></w:r></w:p>", "Drop"},
      {"margin", "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r><w:t>rop</w:t></w:r></w:p>", "Drop"},
      {"none", "<w:p><w:r><w:t>rop</w:t></w:r></w:p>", "D|rop"},
      // Nothing to begin: the capital stays a paragraph.
      {"drop", "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>rop</w:t></w:r></w:p></w:tc></w:tr></w:tbl>", "D|rop"},
      {"drop", "", "D"},
  };
  // Each case puts a three-line capital 'D' of size 96 before c.After; the capital keeps size 96
  // whether or not it merges into the next paragraph.
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.DropCap) + " " + c.After);
    TTestPackage p;
    p.Body = std::string("<w:p><w:pPr><w:framePr w:dropCap=\"") + c.DropCap +
             "\" w:lines=\"3\"/></w:pPr><w:r><w:rPr><w:sz w:val=\"96\"/></w:rPr><w:t>D</w:t></w:r></w:p>" + c.After;
    auto doc = ReadPackage(p);
    ASSERT_TRUE(doc);
    EXPECT_EQ(MainText(*doc), c.Text);
    EXPECT_EQ(doc->Par(0)->FormatAt(0).Size, 96);
  }
  // The paragraph takes the format of the one that follows the capital.
  TTestPackage p;
  p.Body = "<w:p><w:pPr><w:framePr w:dropCap=\"drop\"/></w:pPr><w:r><w:t>D</w:t></w:r></w:p>"
           "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r><w:t>rop</w:t></w:r></w:p>";
  auto doc = ReadPackage(p);
  ASSERT_TRUE(doc);
  // Alignment 1 is centred, taken from the 'rop' paragraph rather than from the capital's.
  EXPECT_EQ(doc->Par(0)->Format.Alignment, 1);
}

TEST(DocxRead, Fields) {
  TTestPackage p;
  // The hyperlink target is an external relationship whose address holds a space; it reaches the
  // field code quoted.
  p.Rels = "<Relationship Id=\"rL\" Type=\"x/hyperlink\" Target=\"http://example.com/a b\" TargetMode=\"External\"/>";
  p.Body =
      // A complex field with a result.
      "<w:p><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText xml:space=\"preserve\"> DATE "
      "</w:instrText></w:r><w:r><w:instrText>\\@ \"d\"</w:instrText></w:r><w:r><w:fldChar "
      "w:fldCharType=\"separate\"/></w:r><w:r><w:t>today</w:t></w:r><w:r><w:fldChar "
      "w:fldCharType=\"end\"/></w:r></w:p>"
      // A hyperlink without text gets a space; an empty field result too.
      "<w:p><w:hyperlink r:id=\"rL\" w:anchor=\"top\"/><w:r><w:fldChar w:fldCharType=\"begin\"/><w:instrText>PAGE"
      "</w:instrText><w:fldChar w:fldCharType=\"end\"/></w:r></w:p>"
      // An unknown field keeps its result as text; a field inside an instruction makes none.
      "<w:p><w:fldSimple w:instr=\"FROBNICATE\"><w:r><w:t>kept</w:t></w:r></w:fldSimple><w:r><w:fldChar "
      "w:fldCharType=\"begin\"/><w:instrText xml:space=\"preserve\">IF </w:instrText><w:fldChar w:fldCharType=\"begin\"/><w:instrText>"
      "PAGE</w:instrText><w:fldChar w:fldCharType=\"separate\"/><w:t>1</w:t><w:fldChar w:fldCharType=\"end\"/>"
      "<w:instrText xml:space=\"preserve\"> = 1 yes</w:instrText><w:fldChar w:fldCharType=\"separate\"/><w:t>yes</w:t><w:fldChar "
      "w:fldCharType=\"end\"/></w:r></w:p>"
      // A result that ends at the start of a paragraph ends with the paragraph before.
      "<w:p><w:r><w:fldChar w:fldCharType=\"begin\"/><w:instrText>TOC \\o</w:instrText><w:fldChar "
      "w:fldCharType=\"separate\"/><w:t>entry</w:t></w:r></w:p><w:p><w:r><w:fldChar "
      "w:fldCharType=\"end\"/></w:r><w:r><w:t>after</w:t></w:r></w:p>";
  auto doc = ReadPackage(p);
  ASSERT_TRUE(doc);
  // Paragraph 1 is two spaces, one for the empty hyperlink and one for PAGE's empty result. In
  // paragraph 2, FROBNICATE leaves 'kept', and the nested PAGE's result '1' becomes part of the IF
  // code, so only 'yes' is shown.
  EXPECT_EQ(MainText(*doc), "today|  |keptyes|entry|after");
  std::vector<std::string> codes;
  for (auto& r : doc->Ranges)
    if (r->Kind == rkField) codes.push_back(r->Text);
  // Codes in the order of Ranges: instruction pieces are joined and trimmed, so ' DATE ' and the
  // format switch give 'DATE \@ "d"', and the anchor becomes a \l switch. FROBNICATE and the
  // nested PAGE make no field.
  std::vector<std::string> expected = {"DATE \\@ \"d\"", "HYPERLINK \"http://example.com/a b\" \\l \"top\"", "PAGE",
                                       "IF 1 = 1 yes", "TOC \\o"};
  EXPECT_EQ(codes, expected);
  // Index 4 is the TOC field; its end, written at the start of paragraph 4, is placed in paragraph
  // 3 with its start.
  TField* toc = RangeOfKind(*doc, rkField, 4);
  EXPECT_EQ(ParOfTag(*doc, tkRangeStart, toc->Handle()), 3);
  EXPECT_EQ(ParOfTag(*doc, tkRangeEnd, toc->Handle()), 3);

  // Complex fields that do not nest with a hyperlink around them end with it.
  TTestPackage odd;
  // An end before any begin, then a begin and a separate inside the hyperlink, and the matching
  // end after it.
  odd.Body = "<w:p><w:hyperlink w:anchor=\"a\"><w:r><w:fldChar w:fldCharType=\"end\"/><w:t>in</w:t><w:fldChar "
             "w:fldCharType=\"begin\"/><w:instrText>PAGE</w:instrText><w:fldChar w:fldCharType=\"separate\"/>"
             "</w:r></w:hyperlink><w:r><w:t>out</w:t><w:fldChar w:fldCharType=\"end\"/></w:r></w:p>";
  doc = ReadPackage(odd);
  ASSERT_TRUE(doc);
  EXPECT_EQ(MainText(*doc), "in out");
  // Every range, hyperlink and field alike, must start and end in paragraph 0.
  for (auto& r : doc->Ranges) {
    EXPECT_EQ(ParOfTag(*doc, tkRangeStart, r->Handle()), 0) << r->Text;
    EXPECT_EQ(ParOfTag(*doc, tkRangeEnd, r->Handle()), 0) << r->Text;
  }
}

TEST(DocxRead, BookmarksNotesHeadersSections) {
  TTestPackage p;
  p.Rels = "<Relationship Id=\"h1\" Type=\"x/header\" Target=\"header1.xml\"/>"
           "<Relationship Id=\"f1\" Type=\"x/footer\" Target=\"footer1.xml\"/>";
  p.Extra["word/header1.xml"] = "<w:hdr xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                                "<w:p><w:bookmarkStart w:id=\"9\" w:name=\"inHeader\"/><w:r><w:t>Head</w:t></w:r>"
                                "</w:p></w:hdr>";
  p.Extra["word/footer1.xml"] = "<w:ftr xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                                "<w:p><w:r><w:t>Foot</w:t></w:r></w:p></w:ftr>";
  // Note 0 is a separator and is not read as a note; note 1 has text after its reference mark, and
  // note 2 is empty.
  p.Footnotes = "<w:footnote w:id=\"0\" w:type=\"separator\"><w:p><w:r><w:separator/></w:r></w:p></w:footnote>"
                "<w:footnote w:id=\"1\"><w:p><w:r><w:footnoteRef/><w:t xml:space=\"preserve\"> Note</w:t></w:r>"
                "</w:p></w:footnote><w:footnote w:id=\"2\"/>";
  p.Body =
      "<w:p><w:bookmarkStart w:id=\"1\" w:name=\"mark\"/><w:r><w:t>One</w:t></w:r><w:bookmarkEnd w:id=\"1\"/>"
      "<w:bookmarkStart w:id=\"2\" w:name=\"MARK\"/><w:r><w:footnoteReference w:id=\"1\"/></w:r>"
      "<w:r><w:footnoteReference w:customMarkFollows=\"1\" w:id=\"2\"/><w:t>\u2020</w:t></w:r>"
      "<w:r><w:t>z</w:t></w:r></w:p>"
      "<w:p><w:pPr><w:sectPr><w:headerReference w:type=\"default\" r:id=\"h1\"/><w:footerReference w:type=\"first\" "
      "r:id=\"f1\"/><w:titlePg/><w:pgSz w:w=\"15840\" w:h=\"12240\" w:orient=\"landscape\"/><w:pgMar w:top=\"-1000\" "
      "w:bottom=\"900\" w:left=\"1000\" w:right=\"1100\" w:header=\"500\" w:footer=\"600\"/><w:cols w:num=\"2\" "
      "w:space=\"400\" w:sep=\"1\"/><w:pgNumType w:fmt=\"upperRoman\" w:start=\"4\"/></w:sectPr></w:pPr>"
      "<w:r><w:t>Two</w:t></w:r></w:p>"
      "<w:p><w:r><w:t>Three</w:t></w:r></w:p>"
      "<w:sectPr><w:type w:val=\"continuous\"/><w:footnotePr><w:numFmt w:val=\"lowerLetter\"/><w:numRestart "
      "w:val=\"eachPage\"/></w:footnotePr></w:sectPr>";
  auto doc = ReadPackage(p);
  ASSERT_TRUE(doc);
  // Note 1's reference shows as '*'; for note 2 the dagger run after a custom-mark reference
  // becomes the mark and appears once, not twice.
  EXPECT_EQ(MainText(*doc), "One*\u2020z|Two|Three");

  // One bookmark: the second name differs only in case.
  TField* mark = RangeOfKind(*doc, rkBookmark);
  ASSERT_TRUE(mark);
  EXPECT_EQ(mark->Text, "mark");
  EXPECT_FALSE(RangeOfKind(*doc, rkBookmark, 1));  // nor any in the header

  // Notes: the pair, the custom mark, the text in story 1, an empty note.
  TField* ref = RangeOfKind(*doc, rkNoteRef);
  ASSERT_TRUE(ref);
  TField* text = FieldOf(ref->Partner);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->Kind, rkNoteText);
  EXPECT_TRUE(RangeOfKind(*doc, rkNoteRef, 1)->CustomMark == "\u2020");
  ASSERT_EQ(doc->StoryParCount[stFootnotes], 2);
  int32_t notes = doc->StoryFirst(stFootnotes);
  // The note text begins with its '*' reference mark, and the empty note 2 holds a single space.
  EXPECT_EQ(ParText(*doc, notes), "* Note");
  EXPECT_EQ(ParText(*doc, notes + 1), " ");

  // Sections: the first from the paragraph's properties, the second takes
  // its headers but not its other settings.
  ASSERT_EQ(doc->Sections.size(), 2u);
  const TSection& s1 = *doc->Sections[0];
  const TSection& s2 = *doc->Sections[1];
  EXPECT_EQ(s1.Page.PaperWidth, 15840);
  EXPECT_EQ(s1.Page.Landscape, 1);
  // The negative top margin of -1000 is read as 1000.
  EXPECT_EQ(s1.Page.TopMargin, 1000);
  EXPECT_EQ(s1.Page.RightMargin, 1100);
  EXPECT_EQ(s1.Page.DifferentFirstPage, 1);
  EXPECT_EQ(s1.Layout.ColumnCount, 2);
  EXPECT_EQ(s1.Layout.ColumnSpacing, 400);
  EXPECT_EQ(s1.Layout.LineBetweenColumns, 1);
  // upperRoman is stored as page number format 4.
  EXPECT_EQ(s1.PageNumberFormat, 4);
  EXPECT_EQ(s1.PageNumberStart, 4);
  EXPECT_NE(s1.HeaderFooter[hfHeader], 0u);
  EXPECT_NE(s1.HeaderFooter[hfFirstFooter], 0u);
  EXPECT_EQ(s1.HeaderFooter[hfFooter], 0u);
  EXPECT_EQ(s2.HeaderFooter, s1.HeaderFooter);
  EXPECT_EQ(s2.Page.DifferentFirstPage, 0);
  // The second section does not keep the first one's 15840 width; with no pgNumType start it holds
  // -1, and the eachPage restart is stored as 2.
  EXPECT_EQ(s2.Page.PaperWidth, 12240);
  EXPECT_EQ(s2.Layout.BreakKind, bkContinuous);
  EXPECT_EQ(s2.PageNumberStart, -1);
  EXPECT_EQ(s2.Footnotes.NumberFormat, nfLowerLetter);
  EXPECT_EQ(s2.Footnotes.Restart, 2);
  // The paragraph that carries the sectPr ends with a section break.
  EXPECT_EQ(doc->Par(1)->EndChar(), ccSectionBreak);
  ASSERT_EQ(doc->StoryParCount[stHeadersFooters], 2);
  int32_t hf = doc->StoryFirst(stHeadersFooters);
  EXPECT_EQ(ParText(*doc, hf), "Head");
  EXPECT_EQ(ParText(*doc, hf + 1), "Foot");
}

TEST(DocxRead, Pictures) {
  // A 96 by 48 pixel JPEG of one colour, stored as media/a.jpeg in the package.
  TMemory jpeg = TestJpeg(96, 48, TTestJpeg::Rgb, [](int, int) { return 0x336699u; });
  TTestPackage p;
  // i1 is the package member, x1 an external link, and e1 a relative path that climbs out of the
  // package.
  p.Rels = "<Relationship Id=\"i1\" Type=\"x/image\" Target=\"media/a.jpeg\"/>"
           "<Relationship Id=\"x1\" Type=\"x/image\" Target=\"file:///etc/hostname\" TargetMode=\"External\"/>"
           "<Relationship Id=\"e1\" Type=\"x/image\" Target=\"../../../etc/hostname\"/>";
  p.Extra["word/media/a.jpeg"] = std::string(jpeg.View());
  auto drawing = [](const std::string& id, int64_t cx, int64_t cy, const char* attr = "r:embed") {
    return "<w:r><w:drawing><wp:inline><wp:extent cx=\"" + std::to_string(cx) + "\" cy=\"" + std::to_string(cy) +
           "\"/><a:graphic><a:graphicData><pic:pic><pic:nvPicPr><pic:cNvPicPr><a:picLocks noChangeAspect=\"1\"/>"
           "</pic:cNvPicPr></pic:nvPicPr><pic:blipFill><a:blip " +
           attr + "=\"" + id + "\"/></pic:blipFill></pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r>";
  };
  // 96 x 48 pixels at 96 dpi: 1440 x 720 twips, 914400 x 457200 EMU.
  p.Body = "<w:p>" + drawing("i1", 914400 * 2, 457200 * 2) + drawing("i1", 914400 * 10, 457200 * 20) +
           drawing("x1", 914400, 914400, "r:link") + drawing("e1", 914400, 914400) +
           "<w:r><w:pict><v:shape style=\"width:36pt;height:0.25in\"><v:imagedata r:id=\"i1\"/>"
           "<o:lock aspectratio=\"t\"/></v:shape></w:pict></w:r></w:p>";
  auto doc = ReadPackage(p);
  ASSERT_TRUE(doc);
  // Of the five drawings, four leave picture tags in paragraph 0: the two of i1, e1 and the VML
  // shape; x1 is checked as a field below.
  std::vector<TDocObject*> pictures;
  TStreamScanner s(doc->Par(0)->Content);
  TStreamItem it;
  while (s.Next(it))
    if (it.IsTag && it.Kind == tkPicture) pictures.push_back(TagObject(*doc, tkPicture, it.Value));
  ASSERT_EQ(pictures.size(), 4u);
  EXPECT_EQ(pictures[0]->Width, 1440);
  EXPECT_EQ(pictures[0]->ScaleX, 200);
  EXPECT_EQ(pictures[0]->ScaleY, 200);
  // noChangeAspect in the drawing sets the aspect lock.
  EXPECT_TRUE(pictures[0]->LockAspectRatio);
  EXPECT_EQ(pictures[1]->ScaleX, 1000);  // ten and twenty times: clamped
  EXPECT_EQ(pictures[1]->ScaleY, 1000);
  // A member outside the package names nothing: its place is kept by a stand-in.
  EXPECT_TRUE(pictures[2]->Image->Empty());
  EXPECT_EQ(pictures[3]->ScaleX, 50);
  EXPECT_EQ(pictures[3]->ScaleY, 50);
  // A linked picture is a field, never fetched.
  TField* link = RangeOfKind(*doc, rkField);
  ASSERT_TRUE(link);
  EXPECT_EQ(link->Text, "INCLUDEPICTURE \"file:///etc/hostname\"");
}

TEST(DocxRead, PackagesAsTheyCome) {
  // Another prefix for the main namespace.
  {
    TTestPackage p;
    // The main namespace under the prefix ns0 instead of w must still be recognized, run
    // formatting included.
    p.Body = "<?xml version=\"1.0\"?><ns0:document xmlns:ns0=\"http://schemas.openxmlformats.org/wordprocessingml/"
             "2006/main\"><ns0:body><ns0:p><ns0:r><ns0:rPr><ns0:b/></ns0:rPr><ns0:t>ref</ns0:t></ns0:r></ns0:p>"
             "</ns0:body></ns0:document>";
    auto doc = ReadPackage(p);
    ASSERT_TRUE(doc);
    EXPECT_EQ(MainText(*doc), "ref");
    EXPECT_EQ(doc->Par(0)->FormatAt(0).Bold, 1);
  }
  // The main part typed by its extension only.
  {
    TTestPackage p;
    p.Body = "<w:p><w:r><w:t>found</w:t></w:r></w:p>";
    // The content types give no override for the main part, only a default for every .xml member.
    p.Extra["[Content_Types].xml"] =
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default Extension=\"xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>";
    auto doc = ReadPackage(p);
    ASSERT_TRUE(doc);
    EXPECT_EQ(MainText(*doc), "found");
  }
  // Wrappers are entered; deletions are not read, of alternative content only
  // one form; a text box follows the paragraph that anchors it.
  {
    TTestPackage p;
    p.Body = "<w:sdt><w:sdtPr><w:rPr><w:b/></w:rPr><w:alias w:val=\"no\"/></w:sdtPr><w:sdtContent><w:tbl><w:tr>"
             "<w:tc><w:p><w:r><w:t>cell</w:t></w:r><w:r><w:pict><v:textbox><w:txbxContent><w:p><w:r><w:t>box"
             "</w:t></w:r></w:p></w:txbxContent></v:textbox></w:pict></w:r><w:ins><w:r><w:t>+</w:t></w:r></w:ins>"
             "<w:del><w:r><w:tab/><w:delText>gone</w:delText></w:r></w:del><w:smartTag><w:r><w:t>!</w:t></w:r>"
             "</w:smartTag><w:r><mc:AlternateContent><mc:Choice Requires=\"x\"><w:t>new</w:t></mc:Choice>"
             "<mc:Fallback><w:t>old</w:t></mc:Fallback></mc:AlternateContent></w:r></w:p></w:tc></w:tr></w:tbl>"
             "</w:sdtContent></w:sdt>";
    auto doc = ReadPackage(p);
    ASSERT_TRUE(doc);
    // The sdtPr's bold formats no text, Fallback 'old' is read instead of Choice 'new', the
    // inserted '+' and the smart tag's '!' are kept, and the deleted tab and text are dropped.
    EXPECT_EQ(MainText(*doc), "cell+!old|box");
    EXPECT_EQ(doc->Par(0)->FormatAt(0).Bold, 0);
  }
  // Not a word-processing package: no document, and no message.
  {
    TTestPackage p;
    // Content types that name no part: reading fails and detection returns -1.
    p.Extra["[Content_Types].xml"] = "<Types/>";
    TMemory package = MakePackage(p);
    EXPECT_FALSE(ReadPackage(package));
    TFileProbe probe(package.Data(), package.Size());
    EXPECT_EQ(probe.PackageFormat(), -1);
  }
  // Detection.
  {
    TTestPackage p;
    p.Body = "<w:p/>";
    TMemory package = MakePackage(p);
    TFileProbe probe(package.Data(), package.Size());
    EXPECT_EQ(probe.PackageFormat(), fcDocx);
    TTestPackage odt;
    // A mimetype member naming OpenDocument text makes the package ODT even though it also carries
    // content types.
    odt.Extra["mimetype"] = "application/vnd.oasis.opendocument.text";
    odt.Extra["[Content_Types].xml"] = "<Types/>";
    TMemory o = MakePackage(odt);
    TFileProbe odtProbe(o.Data(), o.Size());
    EXPECT_EQ(odtProbe.PackageFormat(), fcOdt);
  }
}

// Text boxes are read once, as paragraphs after the paragraph that anchors
// them, whether DrawingML, VML, or both as alternatives.
TEST(DocxRead, TextBoxesOnce) {
  // The same box content goes into a DrawingML wrapper and a VML wrapper.
  const std::string box = "<w:txbxContent><w:p><w:r><w:t>Box</w:t></w:r></w:p></w:txbxContent>";
  const std::string drawing = "<w:drawing><wp:anchor><a:graphic><a:graphicData><wps:wsp><wps:txbx>" + box +
                              "</wps:txbx></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing>";
  const std::string vml = "<w:pict><v:shape><v:textbox>" + box + "</v:textbox></v:shape></w:pict>";
  // Side by side, the DrawingML and VML forms are two boxes and both are read; as alternatives
  // only one is.
  const struct {
    std::string run;
    const char* text;
  } cases[] = {
      {drawing, "beforeafter|Box"},
      {vml, "beforeafter|Box"},
      {"<mc:AlternateContent><mc:Choice Requires=\"wps\">" + drawing + "</mc:Choice><mc:Fallback>" + vml +
           "</mc:Fallback></mc:AlternateContent>",
       "beforeafter|Box"},
      {drawing + vml, "beforeafter|Box|Box"},
      // A box inside a box follows the paragraph of the outer one.
      {"<w:pict><v:shape><v:textbox><w:txbxContent><w:p><w:r><w:t>Outer</w:t></w:r><w:r>" + vml +
           "</w:r></w:p></w:txbxContent></v:textbox></v:shape></w:pict>",
       "beforeafter|Outer|Box"},
  };
  for (const auto& c : cases) {
    TTestPackage p;
    // The box run sits between 'before' and 'after', which stay one paragraph; the boxes follow
    // it.
    p.Body = "<w:p><w:r><w:t>before</w:t></w:r><w:r>" + c.run + "</w:r><w:r><w:t>after</w:t></w:r></w:p>";
    auto doc = ReadPackage(p);
    ASSERT_TRUE(doc) << c.run;
    EXPECT_EQ(MainText(*doc), c.text) << c.run;
  }
}

TEST(DocxRead, EveryBodyOfThePart) {
  TTestPackage p;
  // The body string closes the first body and opens a second, so the part has two body elements.
  p.Body = "<w:p><w:r><w:t>one</w:t></w:r></w:p></w:body><w:body><w:p><w:r><w:t>two</w:t></w:r></w:p>";
  auto doc = ReadPackage(p);
  ASSERT_TRUE(doc);
  EXPECT_EQ(MainText(*doc), "one|two");
}

// Opening accepts tracked changes and says so once.
TEST(DocxRead, TrackedChangesAcceptedWithOneMessage) {
  const char* message = "The changes tracked in this document have been accepted; the deleted text is not kept.";
  // moveFrom content is dropped like a deletion and moveTo is kept like an insertion, so in the
  // third case the first paragraph reads empty.
  const struct {
    const char* body;
    const char* text;
    bool told;
  } cases[] = {
      {"<w:p><w:r><w:t xml:space=\"preserve\">kept </w:t></w:r><w:del><w:r><w:delText>gone</w:delText></w:r></w:del>"
       "<w:ins><w:r><w:t>new</w:t></w:r></w:ins><w:del><w:r><w:delText>again</w:delText></w:r></w:del></w:p>",
       "kept new", true},
      {"<w:p><w:ins><w:r><w:t>inserted</w:t></w:r></w:ins></w:p>", "inserted", true},
      {"<w:p><w:moveFrom><w:r><w:t>old place</w:t></w:r></w:moveFrom></w:p>"
       "<w:p><w:moveTo><w:r><w:t>new place</w:t></w:r></w:moveTo></w:p>",
       "|new place", true},
      {"<w:p><w:r><w:t>plain</w:t></w:r></w:p>", "plain", false},
  };
  for (const auto& c : cases) {
    // Each case goes through a real temporary file, since this OpenDocument call is given only a
    // file name.
    const std::filesystem::path file = NewTempPath("tracked", ".docx");
    const TMemory package = MakePackage(TTestPackage{c.body});
    WriteFileAtomic(file, std::span<const uint8_t>(package.Data(), package.Size()));
    TScriptedPrompter prompter;
    TDoc doc(true);
    TDocOpeningOptions o;
    o.FileName = file;
    o.ReadOnly = true;
    ASSERT_TRUE(OpenDocument(doc, o)) << c.body;
    EXPECT_EQ(MainText(doc), c.text) << c.body;
    // The first case has two deletions and an insertion yet expects the message once; the plain
    // case expects none.
    EXPECT_EQ(std::count(prompter.Shown.begin(), prompter.Shown.end(), message), c.told ? 1 : 0) << c.body;
    // The document keeps the file it opened; closing it first lets the temporary file be removed.
    doc.File.Close();
    std::filesystem::remove(file);
  }
}
