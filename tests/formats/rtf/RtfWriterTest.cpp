// The RTF writer: layout, escaping, formatting differences, and what reads back.
#include <gtest/gtest.h>

#include "formats/rtf/RtfTestSupport.h"
#include "model/Fields.h"
#include "model/Lists.h"
#include "model/Sections.h"
#include "model/Styles.h"
#include "testsupport/TestSupport.h"

namespace {
bool Has(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

// A document that uses most of what the format carries.
const char* const kRich =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}}"
    "{\\colortbl;\\red255\\green0\\blue0;}"
    "{\\stylesheet{\\fs22 Normal;}{\\s1\\sbasedon0\\snext0\\b\\fs28\\keepn\\sb240\\sa60 heading 1;}"
    "{\\s2\\sbasedon0{\\*\\keycode\\ctrl \\\\} Key;}}"
    "{\\*\\listtable{\\list{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'00\\\\;}\\fi-360\\li720}"
    "{\\listlevel\\levelnfc23{\\leveltext\\'01\\u8226 ?;}\\f1}\\listid5}}"
    "{\\*\\listoverridetable{\\listoverride\\listid5\\ls1}}"
    "{\\info{\\title Ti\\{tle\\}}{\\author \\u1046?}{\\creatim\\yr2021\\mo3\\dy4\\hr5\\min6\\sec7}}"
    "\\deftab360\\viewscale120\\ftnnrlc\\aenddoc\\margl1000\\margr1100"
    "{\\header\\pard Head {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}\\par}"
    "\\pard\\plain\\s1\\f1\\fs28\\b Title\\par"
    "\\pard\\plain\\qj\\sl360\\slmult1\\li200 one {\\b two} {\\i\\cf1 three} caf\\'e9 "
    "\\{\\}\\\\ \\u1046? \\tab\\emdash\\~x\\chftn{\\footnote\\pard\\plain\\chftn  A note.}\\par"
    "\\pard\\ls1\\ilvl0 item {\\*\\bkmkstart mark}one{\\*\\bkmkend mark}\\par"
    "\\pard\\ls1\\ilvl1\\sb100\\sbauto1 sub {\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt link}}\\par"
    "\\sect\\sectd\\sbknone\\cols2\\linebetcol\\pgnrestart\\pgnstarts3 Second section\\par}";
}  // namespace

TEST(RtfWriter, Layout) {
  auto doc = ReadRtfText(kRich);
  std::string out = WriteRtfText(*doc);
  EXPECT_EQ(out.rfind("{\\rtf1\\ansi\\deff0\\deflang", 0), 0u) << out.substr(0, 60);
  // The first style is written without \s0; heading names in lower case.
  EXPECT_TRUE(Has(out, "{\\stylesheet\r\n{\\snext0") || Has(out, "{\\stylesheet\r\n{\\f")) << out;
  EXPECT_FALSE(Has(out, "\\s0"));
  EXPECT_TRUE(Has(out, "heading 1;}"));
  EXPECT_TRUE(Has(out, "{\\*\\cs3\\additive Default Paragraph Font;}"));
  // A bold word inside plain text is a group; escapes as the byte classes say.
  // A Cyrillic character is a byte in the Cyrillic set of the same family.
  EXPECT_TRUE(Has(out, "one {\\b two} {\\i\\cf1 three} caf\\'e9 \\{\\}\\\\ {\\f2 \\'c6} \\tab\\emdash\\~x"));
  // Escapes in properties, level texts and key characters.
  EXPECT_TRUE(Has(out, "{\\title Ti\\{tle\\}}"));
  EXPECT_TRUE(Has(out, "{\\upr{\\author ?}{\\*\\ud{\\author\\u1046?}}}"));
  EXPECT_TRUE(Has(out, "{\\leveltext\\'02\\'00\\\\;}{\\levelnumbers\\'01;}"));
  EXPECT_TRUE(Has(out, "{\\*\\keycode\\ctrl \\\\}"));
  // Lists are numbered from 1.
  EXPECT_TRUE(Has(out, "{\\listoverride\\listid65536\\listoverridecount0\\ls1}"));
  EXPECT_FALSE(Has(out, "\\ls0"));
  EXPECT_TRUE(Has(out, "{\\*\\generator Korvelin Word Processor 1.6.5.9;}"));
  EXPECT_TRUE(Has(out, "\\creatim\\yr2021\\mo3\\dy4\\hr5\\min6\\sec7"));
  EXPECT_TRUE(Has(out, "\\viewscale120\\deftab360\\htmautsp\\useltbaln\\ftnbj\\ftnnrlc\\aenddoc\\aftnnrlc"));
  EXPECT_TRUE(Has(out, "\\sb280\\sbauto1"));
  EXPECT_TRUE(Has(out, "{\\*\\bkmkstart mark}one{\\*\\bkmkend mark}"));
  EXPECT_TRUE(Has(out, "{\\field{\\*\\fldinst{\\f0  HYPERLINK \"http://x\" }}{\\fldrslt{\\f0 link}}}}"));
  EXPECT_TRUE(Has(out, "\\chftn{\\footnote\\plain\\f0\\fs24\\pard\\cs4\\chftn\\cs3  A note.}\\cs3"));
  EXPECT_TRUE(Has(out, "\\sect\\sectd\\pgnrestart\\pgnstarts3\\cols2\\linebetcol\\sectfullsaved\\sbknone"));
  EXPECT_TRUE(Has(out, "{\\header\\plain\\f0\\fs24\\pard Head "));
  EXPECT_TRUE(Has(out, "\\par\r\n"));
}

TEST(RtfWriter, ReadsBackTheSame) {
  auto doc = ReadRtfText(kRich);
  std::string first = WriteRtfText(*doc);
  auto again = ReadRtfText(first);
  for (int story = 0; story < 4; ++story)
    EXPECT_EQ(again->StoryParCount[story], doc->StoryParCount[story]) << story;
  for (int32_t i = 0; i < doc->ParCount(); ++i) {
    EXPECT_EQ(again->Par(i)->WideText(), doc->Par(i)->WideText()) << i;
    EXPECT_EQ(again->Par(i)->Chars, doc->Par(i)->Chars) << i;
    TParFormat a = again->Par(i)->Format, b = doc->Par(i)->Format;
    a.AutoList = b.AutoList = 0;
    EXPECT_EQ(a, b) << i;
    for (int32_t c = 0; c < doc->Par(i)->CharCount(); ++c)
      EXPECT_EQ(again->Par(i)->FormatAt(c), doc->Par(i)->FormatAt(c)) << i << ":" << c;
  }
  ASSERT_EQ(again->Sections.size(), 2u);
  EXPECT_EQ(again->Sections[1]->Layout.ColumnCount, 2);
  EXPECT_EQ(again->Sections[1]->Layout.LineBetweenColumns, 1);
  EXPECT_EQ(again->Sections[1]->Layout.BreakKind, bkContinuous);
  EXPECT_EQ(again->Sections[1]->PageNumberStart, 3);
  EXPECT_EQ(again->Sections[0]->Page, doc->Sections[0]->Page);
  EXPECT_EQ(again->Properties.Title, "Ti{tle}");
  EXPECT_EQ(again->Properties.Author, "\xD0\x96");
  EXPECT_EQ(again->StyleList->Count(), doc->StyleList->Count());
  EXPECT_EQ(again->StyleList->Style(2)->HotKey, doc->StyleList->Style(2)->HotKey);
  ASSERT_EQ(again->AutoLists.size(), 1u);
  EXPECT_EQ(again->AutoLists[0]->Levels[0].LevelText, doc->AutoLists[0]->Levels[0].LevelText);
  EXPECT_EQ(again->AutoLists[0]->Levels[1].CharDelta, doc->AutoLists[0]->Levels[1].CharDelta);
  EXPECT_EQ(again->Par(3)->Format.ListLevel, 1);
  // And a second round is byte for byte the first.
  EXPECT_EQ(WriteRtfText(*again), first);
}

TEST(RtfWriter, Supercompact) {
  auto doc = ReadRtfText(kRich);
  std::string out = WriteRtfText(*doc, true);
  EXPECT_FALSE(Has(out, "\r\n"));
  EXPECT_FALSE(Has(out, "\\par\r"));
  EXPECT_FALSE(Has(out, "\\par "));
  EXPECT_TRUE(Has(out, "Title\\\r"));
  auto again = ReadRtfText(out);
  EXPECT_EQ(again->ParCount(), doc->ParCount());
  EXPECT_EQ(again->Par(1)->WideText(), doc->Par(1)->WideText());
}

TEST(RtfWriter, Range) {
  auto doc = ReadRtfText("{\\rtf1{\\fonttbl{\\f0 Arial;}}one {\\b two} three\\par four\\par five\\par}");
  struct {
    TRange range;
    std::vector<std::string> texts;
  } cases[] = {
      {TRange(TPosition(0, 4), TPosition(0, 7)), {"two"}},
      {TRange(TPosition(0, 8), TPosition(1, 2)), {"three\x02", "fo"}},
      {TRange(TPosition(1, 0), TPosition(2, 5)), {"four\x02", "five"}},
  };
  for (const auto& c : cases) {
    TMemory m;
    TDocSavingOptions o;
    o.Memory = &m;
    o.RangeOnly = true;
    o.Range = c.range;
    ASSERT_EQ(SaveDocument(*doc, o), srSaved);
    auto part = ReadRtfText(std::string(m.View()));
    std::vector<std::string> texts;
    for (int32_t i = 0; i < part->StoryParCount[stMain]; ++i) {
      std::u16string w = part->Par(i)->WideText();
      texts.emplace_back(w.begin(), w.end());
    }
    // The memory target has no extra mark after a cut last paragraph.
    if (!texts.empty() && texts.back().size() && texts.back().back() == 2 && c.texts.back().back() != 2)
      texts.back().pop_back();
    EXPECT_EQ(texts, c.texts) << c.range.Start.Par << ":" << c.range.Start.Char;
  }
}

TEST(RtfWriter, ListsOnlyWhatIsUsed) {
  // A list no paragraph or style uses is left out, and so is its font.
  auto doc = ReadRtfText(
      "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Wingdings;}}"
      "{\\*\\listtable{\\list\\listsimple{\\listlevel\\levelnfc23{\\leveltext\\'01\\'a7;}\\f1}\\listid3}}"
      "{\\*\\listoverridetable{\\listoverride\\listid3\\ls1}}text\\par}");
  std::string out = WriteRtfText(*doc);
  EXPECT_FALSE(Has(out, "Wingdings"));
  EXPECT_FALSE(Has(out, "listtable"));
}

TEST(RtfWriter, FieldAcrossParagraphs) {
  // The groups of a field result that spans paragraphs undo the paragraph
  // formatting written inside them; the paragraph the field ends in keeps its own.
  auto doc = ReadRtfText(
      "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\li720 {\\field{\\*\\fldinst TOC}{\\fldrslt one\\par two}}\\pard\\qc  end\\par}");
  ASSERT_EQ(doc->Par(1)->Format.Alignment, 1);
  // A result that ends with a paragraph mark: the end is written where a
  // reader puts it, so the file reads back the same.
  auto marked = ReadRtfText("{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\field{\\*\\fldinst TOC}{\\fldrslt a\\par\\par}}b\\par}");
  std::string once = WriteRtfText(*marked);
  EXPECT_EQ(WriteRtfText(*ReadRtfText(once)), once);
  auto again = ReadRtfText(WriteRtfText(*doc));
  ASSERT_EQ(again->ParCount(), 2);
  EXPECT_EQ(again->Par(0)->Format.LeftIndent, 720);
  EXPECT_EQ(again->Par(1)->Format.Alignment, 1);
  EXPECT_EQ(again->Par(1)->Format.LeftIndent, 0);
}

// Empty paragraphs at the end of a note or of a field result: what is written
// reads back as the same document, so writing it again changes nothing.
TEST(RtfWriter, EmptyParagraphsAtTheEndWrittenAgainTheSame) {
  for (const char* rtf : {
           "{\\rtf1 a\\chftn{\\footnote\\pard\\chftn F\\par\\par\\qc\\par\\par}b\\par}",
           "{\\rtf1 a\\chftn{\\footnote\\pard\\chftn\\par}b\\par}",
           "{\\rtf1 a\\chftn{\\footnote\\pard\\chftn {\\field{\\*\\fldinst HYPERLINK \"x\"}"
           "{\\fldrslt F\\par\\par\\sb280}}\\qc\\par\\par}b\\par}",
           "{\\rtf1 a{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt F\\par\\par\\par\\sb280}}\\qc\\par\\par}",
       }) {
    std::string once = WriteRtfText(*ReadRtfText(rtf));
    auto again = ReadRtfText(once);
    EXPECT_EQ(WriteRtfText(*again), once) << rtf;
  }
}

TEST(RtfWriter, SectionsAfterALandscapeOne) {
  // \sectd keeps the first section's paper and margins but not its orientation.
  auto doc = ReadRtfText(
      "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\landscape\\paperw15840\\paperh12240\\margl700 a\\sect\\sectd"
      "\\pgwsxn12240\\pghsxn15840 b\\sect\\sectd\\lndscpsxn c\\par}");
  auto again = ReadRtfText(WriteRtfText(*doc));
  ASSERT_EQ(again->Sections.size(), 3u);
  struct {
    uint8_t Landscape;
    int32_t Width, LeftMargin;
  } want[] = {{1, 15840, 700}, {0, 12240, 700}, {1, 15840, 700}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(again->Sections[i]->Page.Landscape, want[i].Landscape) << i;
    EXPECT_EQ(again->Sections[i]->Page.PaperWidth, want[i].Width) << i;
    EXPECT_EQ(again->Sections[i]->Page.LeftMargin, want[i].LeftMargin) << i;
    EXPECT_EQ(again->Sections[i]->Page, doc->Sections[i]->Page) << i;
  }
}
