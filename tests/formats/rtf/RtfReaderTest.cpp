// The RTF reader: tokens, text, formatting, destinations and hostile input.
#include <gtest/gtest.h>

#include "formats/rtf/RtfKeywords.h"
#include "formats/docx/DocxTestSupport.h"
#include "formats/rtf/RtfTestSupport.h"
#include "model/Fields.h"
#include "model/Fonts.h"
#include "model/Lists.h"
#include "model/Sections.h"
#include "model/Styles.h"
#include "testsupport/TestSupport.h"

namespace {
// A document with Arial as font 0 (registry index 0 too) around `body`.
std::string Rtf(std::string_view body) {
  return "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fcharset204 Arial;}{\\f2\\fcharset128 MS "
         "Mincho;}}{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}" +
         std::string(body) + "}";
}

const TField* RangeOf(TDoc& doc, int32_t par, int nth = 0) {
  TStreamScanner s(doc.Par(par)->Content);
  TStreamItem it;
  while (s.Next(it))
    if (it.IsTag && it.Kind == tkRangeStart && nth-- == 0) return FieldOf(it.Value);
  return nullptr;
}

std::string Tag(int kind, int64_t value) { return "{" + std::to_string(kind) + ":" + std::to_string(value) + "}"; }
}  // namespace

TEST(RtfKeywords, LookupIsTheTablePosition) {
  for (int k = 0; k < kRtfKeywordCount; ++k) {
    const char* w = RtfKeywordName(k);
    EXPECT_EQ(RtfKeyword(w, std::strlen(w)), k) << w;
  }
  for (const char* miss : {"", "rtf", "ansi", "zz", "bx", "ulthdashddd", "aa"})
    EXPECT_EQ(RtfKeyword(miss, std::strlen(miss)), kwNone) << miss;
  EXPECT_TRUE(IsRtfDestination(kwFonttbl));
  EXPECT_TRUE(IsRtfDestination(kwXe));
  EXPECT_FALSE(IsRtfDestination(kwB));
}

TEST(RtfReader, TextAndCharacterFormatting) {
  ReadRtfText(Rtf(""));  // registers the fonts of the table
  int cyrillicArial = FontManager().Find("Arial", 204);
  struct {
    std::string body;
    std::string first;  // the first paragraph
  } cases[] = {
      // Control words are read without regard to case.
      {"\\B x\\b0 y\\par", "{2:1}x{2:0}y{P}"},
      // \u takes its fallback; \uc0 has none; a nested group in the fallback is skipped.
      {"a\\u8212?b\\par", "a{23:14}b{P}"},
      {"{\\uc0\\u8212 b}\\par", "{23:14}b{P}"},
      {"\\uc2\\u8220\\'93{\\*\\x y}zw\\par", "\x93w{P}"},
      {"\\u-3913?\\par", "{24:61623}{P}"},
      // A character of another code page switches to the same family in that character set.
      {"a\\u1046?b\\par", "a" + Tag(caFont, cyrillicArial) + "\xC6" + Tag(caFont, 0) + "b{P}"},
      // Unknown words are ignored, unknown ignorable destinations skipped whole.
      {"{\\*\\unknownword text}{\\unknownword kept}\\par", "kept{P}"},
      // Sizes and scales out of range are ignored.
      {"\\fs1 a\\fs2001 b\\charscalex0 c\\charscalex601 d\\fs30 e\\par", "abcd{1:30}e{P}"},
      // Hex escapes, escaped braces and backslash; 0x96, 0x97 and 0xA0 are dashes and the hard space.
      {"caf\\'e9 \\{\\}\\\\ \\'96\\'97\\'a0\x96\\par", "caf\xe9 {}\\ {23:15}{23:14}{23:12}{23:15}{P}"},
      // ... but not in a double-byte font, where they are parts of characters.
      {"\\f2 \\'96\\'a0\\par", Tag(caFont, FontManager().Find("MS Mincho", 128)) + "\x96\xa0{P}"},
      // Binary data is skipped by its length, braces and all.
      {"a\\bin4 }{\\xb\\par", "ab{P}"},
      // Groups restore the formatting; colours come from the table.
      {"a{\\i\\cf1 b}c{\\highlight2\\ul d}\\cf9 e\\par",
       "a{3:1}{15:255}b{3:0}{15:-16777216}c{6:1}{16:16711680}d{6:0}{16:-16777216}e{P}"},
      {"{\\up6 a}{\\dn5 b}{\\expnd2 c}{\\expndtw7 d}\\par", "{20:3}a{20:-2}b{19:10}{20:0}c{19:7}d{19:0}{P}"},
      // Deleted text disappears; the formatting after its group is restored.
      {"a{\\deleted\\b gone\\par}b\\par", "ab{P}"},
      // Specials and quotes.
      {"\\tab\\line\\page\\~\\_\\-\\emdash\\endash\\bullet\\lquote\\rdblquote x\\par",
       "{23:9}{23:7}{23:8}{23:12}{23:13}{23:16}{23:14}{23:15}\x95\x91\x94x{P}"},
      // A literal tab byte is a tab; other control bytes are not text.
      {"a\tb\x01\x02" "c\\par", "a{23:9}bc{P}"},
      // \plain goes back to the defaults, the language to the document's.
      {"\\deflang1031\\b\\lang1036 x\\plain y\\par", "{22:1036}{2:1}x{2:0}{22:1031}y{P}"},
      // Nested table cells are cells; the fallback for readers without nested tables is skipped.
      {"A\\nestcell B\\nestcell{\\nonesttables A B\\par}\\cell\\row\\par", "A{P}"},
  };
  for (const auto& c : cases) {
    auto doc = ReadRtfText(Rtf(c.body));
    EXPECT_EQ(Notation(doc->Par(0)->Content), c.first) << c.body;
  }
}

TEST(RtfReader, ParagraphFormatting) {
  struct {
    std::string words;
    int attr;
    int32_t value;
  } cases[] = {
      {"\\sl1000", paLineSpacing, 240}, {"\\sl0", paLineSpacing, 240},   {"\\sl-300", paLineSpacing, -300},
      {"\\sl-300\\slmult1", paLineMultiple, 0}, {"\\sl360\\slmult1", paLineMultiple, 1},
      {"\\sb100\\sbauto1", paSpaceBefore, kAutoSpace}, {"\\sa100\\saauto1\\saauto0", paSpaceAfter, 0},
      {"\\qj", paAlignment, 3}, {"\\keepn\\keepnoff", paKeepWithNext, 0}, {"\\hyphpar0", paNoHyphenation, 1},
      {"\\outlinelevel12", paOutlineLevel, 9}, {"\\outlinelevel2", paOutlineLevel, 2},
      {"\\ilvl12", paListLevel, 8}, {"\\li720\\fi-360", paFirstIndent, -360},
      // Numbers never overflow: they are clamped.
      {"\\li99999999999999999999", paLeftIndent, INT32_MAX},
      {"\\ri-99999999999999999999", paRightIndent, INT32_MIN + 1},
      // \widowctrl is the state \pard returns to.
      {"\\widowctrl\\nowidctlpar\\pard", paWidowControl, 1},
      {"\\nowidctlpar\\pard", paWidowControl, 0},
  };
  for (const auto& c : cases) {
    auto doc = ReadRtfText(Rtf(c.words + " x\\par"));
    EXPECT_EQ(doc->Par(0)->Format[c.attr], c.value) << c.words;
  }
}

TEST(RtfReader, TablesFonts) {
  auto doc = ReadRtfText(
      "{\\rtf1{\\fonttbl{\\f3\\fcharset77 Foo;}{\\f5\\fcharset0 Bar{\\*\\falt Baz};}\\f7 Old;\\f8 ;}"
      "{\\colortbl\\red1\\green2\\blue3;;}\\f5 a\\f3 b\\f99 c\\f7 d\\cf0 e\\cf1 f\\par}");
  TFontManager& fm = FontManager();
  int foo = fm.Find("Foo"), bar = fm.Find("Bar"), old = fm.Find("Old");
  ASSERT_GE(foo, 0);
  EXPECT_EQ(fm.Charset(foo), 0);  // the Macintosh set is read as 0
  ASSERT_GE(bar, 0);
  ASSERT_GE(old, 0);
  EXPECT_EQ(fm.Find(" "), -1);  // empty names are dropped
  // The first font listed is the default; an unknown number is the lowest-numbered font.
  EXPECT_EQ(Notation(doc->Par(0)->Content), Tag(caFont, bar) + "a" + Tag(caFont, foo) + "bc" +
                                                Tag(caFont, old) + "d" + Tag(caColor, 0x030201) + "e" +
                                                Tag(caColor, kAutoColor) + "f{P}");
  // \deff names the default font.
  auto deff = ReadRtfText("{\\rtf1\\deff5{\\fonttbl{\\f3 Foo;}{\\f5 Bar;}}x\\plain y\\par}");
  EXPECT_EQ(Notation(deff->Par(0)->Content), Tag(caFont, bar) + "xy{P}");
}

TEST(RtfReader, StyleSheet) {
  auto doc = ReadRtfText(Rtf(
      "{\\stylesheet{\\fs20\\widctlpar Normal;}{\\s1\\sbasedon0\\snext0\\b\\fs28\\keepn\\sb240 heading 1;}"
      "{\\*\\cs10\\additive Default Paragraph Font;}{\\*\\cs11\\additive\\i Emphasis;}"
      "{\\s2\\sbasedon3{\\*\\keycode\\shift\\ctrl\\fn5} A;}{\\s3\\sbasedon2 B;}{\\s4\\sbasedon4;}"
      "{\\*\\ts5 Table;}{\\ds6 Section;}{\\s7{\\*\\keycode\\alt q} Q;}}"
      "\\s1 x\\par\\s3\\cs11 y\\par"));
  const TStyleList& list = *doc->StyleList;
  ASSERT_EQ(list.Count(), 7);  // Normal, heading 1, Emphasis, A, B, Style 1, Q
  EXPECT_EQ(list.Style(0)->CharDelta.Size, 20);
  EXPECT_EQ(list.Style(0)->ParDelta.WidowControl, 1);
  const TStyle& h1 = *list.Style(1);
  EXPECT_EQ(h1.Name, "Heading 1");  // built-in names in their own spelling
  EXPECT_EQ(h1.StyleId, 1);
  EXPECT_EQ(h1.BaseStyle, 0);
  EXPECT_EQ(h1.NextStyle, 0);
  EXPECT_EQ(h1.CharDelta.Bold, 1);
  EXPECT_EQ(h1.CharDelta.Italic, kUndefined);
  EXPECT_EQ(h1.ParDelta.SpaceBefore, 240);
  EXPECT_EQ(list.Style(2)->Name, "Emphasis");
  // A cycle of base styles is cut where it closes.
  EXPECT_EQ(list.Style(3)->Name, "A");
  EXPECT_EQ(list.Style(3)->BaseStyle, 4);
  EXPECT_EQ(list.Style(4)->BaseStyle, -1);
  EXPECT_EQ(list.Style(3)->HotKey, 1 | 4 | (116 << 8));
  EXPECT_EQ(list.Style(5)->Name, "Style 1");
  EXPECT_EQ(list.Style(5)->BaseStyle, -1);
  EXPECT_EQ(list.Style(6)->HotKey, 2 | ('Q' << 8));
  EXPECT_EQ(doc->Par(0)->Format.Style, 1);
  EXPECT_EQ(doc->Par(1)->Format.Style, 4);
  EXPECT_EQ(doc->Par(1)->StartFormat().CharStyle, 2);
}

TEST(RtfReader, InformationAndSettings) {
  auto doc = ReadRtfText(Rtf(
      "{\\info{\\title T\\'e9}{\\author A}{\\operator O}{\\keywords K}{\\doccomm C}{\\subject S}"
      "{\\upr{\\title eight}{\\*\\ud{\\title \\u1046?}}}"
      "{\\creatim\\yr2020\\mo2\\dy29\\hr13\\min5}{\\revtim\\yr2020\\mo13\\dy1}{\\*\\company X}}"
      "{\\*\\generator Korvelin Word Processor 1.6.5.9;}"
      "\\deftab0\\viewscale150\\viewzk2\\hyphauto\\hyphcaps0\\hyphhotz200\\dskparnr1\\dskcharnr2"
      "\\paperw11906\\paperh16838\\margl1000\\landscape\\ftntj\\ftnnalc\\aendnotes\\aftnstart0 x\\par y\\par"));
  const TDocProperties& p = doc->Properties;
  EXPECT_EQ(p.Title, "\xD0\x96");  // the Unicode half of \upr
  EXPECT_EQ(p.Author, "A");
  EXPECT_EQ(p.Operator, "O");
  EXPECT_EQ(p.Keywords, "K");
  EXPECT_EQ(p.Comments, "C");
  EXPECT_EQ(p.Subject, "S");
  EXPECT_EQ(p.Company, "");
  EXPECT_EQ(p.Created, (TDocDate{2020, 2, 29, 13, 5, 0}));
  EXPECT_NE(p.Revised.Month, 13);  // a bad date is the current time
  EXPECT_TRUE(p.Revised.Set());
  EXPECT_EQ(p.GeneratorVersion, 10605009);
  EXPECT_EQ(doc->DefaultTabWidth, 720);
  EXPECT_EQ(doc->Zoom, 150);
  EXPECT_EQ(doc->Settings.ZoomKind, 1);
  EXPECT_TRUE(doc->Settings.HyphenateAuto);
  EXPECT_FALSE(doc->Settings.HyphenateCaps);
  EXPECT_EQ(doc->Settings.HyphenationZone, 200);
  EXPECT_EQ(doc->Caret, TPosition(1, 1));  // clamped into the paragraph
  const TSection& s = *doc->Sections[0];
  EXPECT_EQ(s.Page.PaperWidth, 11906);
  EXPECT_EQ(s.Page.LeftMargin, 1000);
  EXPECT_EQ(s.Page.Landscape, 1);
  EXPECT_EQ(s.Footnotes.Position, 2);
  EXPECT_EQ(s.Footnotes.NumberFormat, nfLowerLetter);
  EXPECT_EQ(s.Endnotes.Position, 0);
  EXPECT_EQ(s.Endnotes.Start, 1);
}

TEST(RtfReader, SectionsHeadersAndNotes) {
  auto doc = ReadRtfText(Rtf(
      "\\margl1000{\\header H1\\par}{\\footerf F1\\par}"
      "Body\\chftn{\\footnote\\pard\\plain{\\chftn} Note\\par two}*{\\footnote\\ftnalt End}"
      "\\sect\\sectd\\sbknone\\cols2\\colno1\\colw3000\\colsr200\\colno2\\colw4000\\pgnrestart\\pgnstarts5"
      "{\\headerl H2\\par}{\\header H3\\par}{\\header dropped\\par}Two\\sect three\\par"));
  ASSERT_EQ(doc->Sections.size(), 3u);
  const TSection& s1 = *doc->Sections[0];
  const TSection& s2 = *doc->Sections[1];
  EXPECT_EQ(s1.Layout.BreakKind, bkNewPage);
  EXPECT_EQ(s2.Layout.BreakKind, bkContinuous);
  EXPECT_EQ(s2.Page.LeftMargin, 1000);  // \sectd takes the first section's margins
  EXPECT_EQ(s2.Layout.ColumnCount, 2);
  EXPECT_EQ(s2.Layout.EqualColumns, 0);
  EXPECT_EQ(s2.Layout.Columns[0].Width, 3000);
  EXPECT_EQ(s2.Layout.Columns[0].SpaceAfter, 200);
  EXPECT_EQ(s2.PageNumberStart, 5);
  EXPECT_EQ(doc->Sections[2]->Layout.BreakKind, bkContinuous);  // \sect alone copies the section before
  // Headers: slots per section, later sections keep the earlier texts, a second text for a slot is dropped.
  EXPECT_NE(s1.HeaderFooter[hfHeader], 0u);
  EXPECT_NE(s1.HeaderFooter[hfFirstFooter], 0u);
  EXPECT_NE(s2.HeaderFooter[hfHeader], s1.HeaderFooter[hfHeader]);
  EXPECT_NE(s2.HeaderFooter[hfEvenHeader], 0u);
  EXPECT_EQ(s2.HeaderFooter[hfFirstFooter], s1.HeaderFooter[hfFirstFooter]);
  EXPECT_EQ(doc->Sections[2]->HeaderFooter[hfHeader], s2.HeaderFooter[hfHeader]);
  auto headers = StoryNotations(*doc, stHeadersFooters);
  ASSERT_EQ(headers.size(), 4u);
  EXPECT_EQ(headers[0], Tag(tkRangeStart, s1.HeaderFooter[hfHeader]) + "H1" + Tag(tkRangeEnd, s1.HeaderFooter[hfHeader]) + "{P}");
  // The main text: the note references enclose their marks.
  auto main = StoryNotations(*doc, stMain);
  ASSERT_EQ(main.size(), 3u);
  const TField* ref = RangeOf(*doc, 0, 0);
  const TField* custom = RangeOf(*doc, 0, 1);
  ASSERT_TRUE(ref && custom);
  EXPECT_EQ(ref->Kind, rkNoteRef);
  EXPECT_FALSE(ref->Endnote);
  EXPECT_TRUE(custom->Endnote);
  EXPECT_EQ(custom->CustomMark, "*");
  EXPECT_EQ(main[0], "Body" + Tag(tkRangeStart, ref->Handle()) + "{23:17}" + Tag(tkRangeEnd, ref->Handle()) +
                         Tag(tkRangeStart, custom->Handle()) + "*" + Tag(tkRangeEnd, custom->Handle()) +
                         Tag(tkSectionBreak, s1.Handle()));
  EXPECT_EQ(main[1], "Two" + Tag(tkSectionBreak, s2.Handle()));
  // Note texts: footnotes in story 1, endnotes in story 2, each range around the whole text.
  uint32_t text = ref->Partner;
  EXPECT_EQ(StoryNotations(*doc, stFootnotes),
            (std::vector<std::string>{Tag(tkRangeStart, text) + "{23:17} Note{P}", "two" + Tag(tkRangeEnd, text) + "{P}"}));
  EXPECT_EQ(StoryNotations(*doc, stEndnotes),
            (std::vector<std::string>{Tag(tkRangeStart, custom->Partner) + "End" + Tag(tkRangeEnd, custom->Partner) + "{P}"}));
  EXPECT_EQ(FieldOf(text)->Partner, ref->Handle());
}

TEST(RtfReader, FieldsAndBookmarks) {
  auto doc = ReadRtfText(Rtf(
      "{\\field{\\*\\fldinst{ HYPERLINK \"x\" }}{\\fldrslt{\\ul link}}}"
      "{\\field{\\*\\fldinst NOSUCHFIELD}{\\fldrslt plain}}"
      "{\\field{\\*\\fldinst PAGE}{\\fldrslt }}"
      "{\\field{\\*\\fldinst PRIVATE data}{\\fldrslt }}"
      "{\\field{\\*\\fldinst SYMBOL 183 \\\\f \"Symbol\" \\\\s 10}{\\fldrslt }}"
      "{\\*\\bkmkstart one}a{\\*\\bkmkstart ONE}b{\\*\\bkmkend one}\\par"
      "{\\field{\\*\\fldinst TOC}{\\fldrslt first\\par second\\par}}{\\*\\bkmkstart open}\\par"));
  std::vector<const TField*> f;
  for (int i = 0;; ++i) {
    const TField* r = RangeOf(*doc, 0, i);
    if (!r) break;
    f.push_back(r);
  }
  ASSERT_EQ(f.size(), 4u);
  EXPECT_EQ(f[0]->FieldType, ftHyperlink);
  EXPECT_EQ(f[0]->Text, "HYPERLINK \"x\"");
  EXPECT_EQ(f[1]->FieldType, ftPage);
  EXPECT_EQ(f[2]->FieldType, ftSymbol);
  EXPECT_EQ(f[3]->Kind, rkBookmark);
  EXPECT_EQ(f[3]->Text, "one");
  auto h = [&](int i) { return f[size_t(i)]->Handle(); };
  int symbol = FontManager().Find("Symbol");
  EXPECT_EQ(Notation(doc->Par(0)->Content),
            Tag(tkRangeStart, h(0)) + "{6:1}link" + Tag(tkRangeEnd, h(0)) + "{6:0}plain" + Tag(tkRangeStart, h(1)) +
                Tag(tkRangeEnd, h(1)) + Tag(tkRangeStart, h(2)) + Tag(caFont, symbol) + "\xb7" +
                Tag(tkRangeEnd, h(2)) + Tag(tkRangeStart, h(3)) + Tag(caFont, 0) + "ab" + Tag(tkRangeEnd, h(3)) +
                "{P}");
  // A result that ends with a paragraph end closes in the paragraph before.
  const TField* toc = RangeOf(*doc, 1);
  ASSERT_TRUE(toc);
  EXPECT_EQ(Notation(doc->Par(2)->Content), "second" + Tag(tkRangeEnd, toc->Handle()) + "{P}");
  // Inside a table of contents the hyperlink style's own look is not taken.
  auto contents = ReadRtfText(Rtf(
      "{\\stylesheet{Normal;}{\\*\\cs1\\ul\\cf2 Hyperlink;}}"
      "{\\field{\\*\\fldinst TOC}{\\fldrslt{\\cs1\\ul\\cf2 entry}\\par}}{\\cs1\\ul\\cf2 link}\\par"));
  EXPECT_EQ(contents->Par(0)->FormatAt(0).Underline, 0);
  EXPECT_EQ(contents->Par(0)->FormatAt(0).CharStyle, 1);
  EXPECT_EQ(contents->Par(1)->FormatAt(0).Underline, 1);
  // A bookmark never closed ends with the text.
  const TField* open = RangeOf(*doc, 3);
  ASSERT_TRUE(open);
  EXPECT_EQ(Notation(doc->Par(3)->Content), Tag(tkRangeStart, open->Handle()) + Tag(tkRangeEnd, open->Handle()) + "{P}");
}

TEST(RtfReader, Lists) {
  auto doc = ReadRtfText(Rtf(
      "{\\stylesheet{Normal;}{\\s1\\ls2\\ilvl1 Listed;}}"
      "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc0\\leveljc1\\levelfollow1\\levelstartat3"
      "{\\leveltext\\'03\\'00.\\u8226 ?;}{\\levelnumbers\\'01;}\\fi-360\\li720\\b\\lang1036}"
      "{\\listlevel\\levelnfc23{\\leveltext\\'01\\'b7;}\\f1}{\\listname L;}\\listid7}"
      "{\\list\\listsimple{\\listlevel\\levelnfc4{\\leveltext\\'02\\'00);}}\\listid9}}"
      "{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls1}"
      "{\\listoverride\\listid7\\listoverridecount0\\ls2}"
      "{\\listoverride\\listid7\\listoverridecount1{\\lfolevel\\listoverridestartat\\levelstartat9}\\ls3}"
      "{\\listoverride\\listid9\\ls4}}"
      "\\ls2\\ilvl1 a\\par\\pard\\ls3 b\\par\\ls4 c\\par\\ls5 d\\par"
      "{\\pntext 1.}{\\*\\pn\\pnlvlbody\\pnstart4{\\pntxta )}}e\\par"));
  ASSERT_EQ(doc->AutoLists.size(), 4u);
  const TAutoList& l1 = *doc->AutoLists[0];
  EXPECT_EQ(l1.ListId, 7);
  EXPECT_EQ(l1.OverrideNumbers, (std::vector<int32_t>{1, 2}));
  const TListLevel& lv = l1.Levels[0];
  EXPECT_EQ(lv.StartAt, 3);
  EXPECT_EQ(lv.Follow, 1);
  EXPECT_EQ(lv.LevelText, std::u16string(u"\x0000.\u2022", 3));
  EXPECT_EQ(lv.ParDelta.FirstIndent, -360);
  EXPECT_EQ(lv.ParDelta.LeftIndent, 720);
  EXPECT_EQ(lv.ParDelta.Alignment, 1);
  EXPECT_EQ(lv.CharDelta.Bold, 1);
  EXPECT_EQ(lv.CharDelta.Language, kUndefined);  // not one of the level's words
  EXPECT_EQ(l1.Levels[1].NumberType, lnBullet);
  EXPECT_EQ(l1.Levels[1].LevelText, u"\u00b7");
  EXPECT_EQ(l1.Levels[1].CharDelta.Font, FontManager().Find("Arial", 204));
  // An override with its own start number makes a list of its own.
  EXPECT_EQ(doc->AutoLists[1]->Levels[0].StartAt, 9);
  EXPECT_EQ(doc->AutoLists[1]->OverrideNumbers, (std::vector<int32_t>{3}));
  EXPECT_EQ(doc->AutoLists[2]->Simple, 1);
  // A style names a list of the table that follows the style sheet.
  EXPECT_EQ(doc->StyleList->Style(1)->AutoList, l1.Handle());
  EXPECT_EQ(doc->StyleList->Style(1)->ListLevel, 1);
  EXPECT_EQ(doc->Par(0)->Format.AutoList, int32_t(l1.Handle()));
  EXPECT_EQ(doc->Par(0)->Format.ListLevel, 1);
  EXPECT_EQ(doc->Par(1)->Format.AutoList, int32_t(doc->AutoLists[1]->Handle()));
  EXPECT_EQ(doc->Par(2)->Format.AutoList, int32_t(doc->AutoLists[2]->Handle()));
  EXPECT_EQ(doc->Par(3)->Format.AutoList, 0);  // no such override
  // Old-style numbering makes a one-level list; its rendered number is not text.
  const TAutoList& pn = *doc->AutoLists[3];
  EXPECT_EQ(pn.Levels[0].StartAt, 4);
  EXPECT_EQ(pn.Levels[0].LevelText, std::u16string(u"\x0000)", 2));
  EXPECT_EQ(doc->Par(4)->Format.AutoList, int32_t(pn.Handle()));
  EXPECT_EQ(Notation(doc->Par(4)->Content), "e{P}");
}

TEST(RtfReader, HostileInput) {
  // Deep nesting is capped; the text inside the cut groups is skipped, the rest read.
  std::string deep = std::string(100000, '{') + "deep" + std::string(100000, '}');
  auto doc = ReadRtfText(Rtf("a" + deep + "b\\par"));
  EXPECT_EQ(Notation(doc->Par(0)->Content), "ab{P}");
  // Cut short anywhere: what was read stays, open groups are closed.
  std::string full = Rtf("{\\b bold {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}}{\\footnote note}\\'e");
  for (size_t n = 1; n < full.size(); ++n) {
    TScriptedPrompter prompts;
    ReadRtfText(full.substr(0, n));
  }
  auto cut = ReadRtfText("{\\rtf1 {\\b abc");
  EXPECT_EQ(Notation(cut->Par(0)->Content), "{2:1}abc{P}");
  // Binary data longer than the file, a huge \uc and a huge \bin do not run away.
  ReadRtfText("{\\rtf1 a\\bin99999999999 b}");
  ReadRtfText("{\\rtf1 \\uc999999999\\u65 abc}");
  // Tables inside tables are skipped.
  auto nested = ReadRtfText(
      "{\\rtf1{\\*\\listtable{\\list{\\*\\listtable{\\list\\listid1}}\\listid2{\\stylesheet{\\s1 S;}}}}x\\par}");
  EXPECT_EQ(nested->StyleList->Count(), 1);
  auto words = ReadRtfText("{\\rtf1 \\" + std::string(100, 'x') + "9999 text}");
  EXPECT_EQ(Notation(words->Par(0)->Content), "text{P}");
}

TEST(RtfReader, MacCharacterSet) {
  auto doc = ReadRtfText("{\\rtf1\\mac{\\fonttbl{\\f0 Arial;}}caf\\'8e \\'d0\\par}");
  EXPECT_EQ(Notation(doc->Par(0)->Content), "caf\xe9 {23:15}{P}");
}

// Text in shapes, text boxes and old drawing objects is read once, in place;
// what a shape looks like to readers without shapes is read only when the
// shape itself has no text.
TEST(RtfReader, ShapeTextOnce) {
  const struct {
    const char* rtf;
    const char* text;
  } cases[] = {
      {"{\\rtf1 a{\\shp{\\*\\shpinst\\shpleft0{\\sp{\\sn shapeType}{\\sv 202}}{\\shptxt \\pard Boxed\\par}}"
       "{\\shprslt{\\*\\do\\dobxcolumn\\dptxbx{\\dptxbxtext\\pard Boxed\\par}}}}b\\par}",
       "aBoxed|b"},
      {"{\\rtf1 {\\*\\shpinst{\\sp{\\sn fillColor}{\\sv 255}}{\\shptxt Only\\par}}\\par}", "Only|"},
      {"{\\rtf1 {\\shp{\\*\\shpinst{\\sp{\\sn shapeType}{\\sv 75}}}{\\shprslt Fallback\\par}}\\par}", "Fallback|"},
      {"{\\rtf1 x{\\*\\do\\dobxpage\\dptxbx\\dptxlrtb{\\dptxbxtext\\pard Drawn\\par}\\dpx0\\dpy0}y\\par}", "xDrawn|y"},
      {"{\\rtf1 {\\*\\do\\dpgroup{\\*\\do\\dptxbx{\\dptxbxtext Inner\\par}}\\dpendgroup}\\par}", "Inner|"},
      {"{\\rtf1 {\\deleted{\\shp{\\*\\shpinst{\\shptxt Gone\\par}}}}kept\\par}", "kept"},
  };
  for (const auto& c : cases) {
    auto doc = ReadRtfText(c.rtf);
    ASSERT_TRUE(doc) << c.rtf;
    EXPECT_EQ(MainText(*doc), c.text) << c.rtf;
  }
}

// \pc, \pca and \mac name the document's code page for text bytes and \'hh,
// unless the font's character set names its own.
TEST(RtfReader, DocumentCodePages) {
  const struct {
    const char* rtf;
    const char* text;
  } cases[] = {
      {"{\\rtf1\\pc \\'f1\\'f2\\'f3\\par}", "\xC2\xB1\xE2\x89\xA5\xE2\x89\xA4"},
      {"{\\rtf1\\pca \\'82\\'9c\\'d5\\par}", "\xC3\xA9\xC2\xA3\xC4\xB1"},
      {"{\\rtf1\\mac caf\\'8e\\par}", "caf\xC3\xA9"},
      {"{\\rtf1\\pc{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset204 Arial;}}\\f1 \\'c4\\f0 \\'c4\\par}", "\xD0\x94\xE2\x94\x80"},
      {"{\\rtf1\\ansi \\'f1\\par}", "\xC3\xB1"},
  };
  for (const auto& c : cases) {
    auto doc = ReadRtfText(c.rtf);
    ASSERT_TRUE(doc) << c.rtf;
    EXPECT_EQ(ParText(*doc, 0), c.text) << c.rtf;
  }
}
