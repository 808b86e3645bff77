// Writing word-processing packages: what reading them back gives, and the
// details other programs rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "formats/Driver.h"
#include "formats/docx/DocxTestSupport.h"
#include "model/Fields.h"
#include "model/Fonts.h"
#include "model/Lists.h"
#include "model/Objects.h"
#include "model/Sections.h"
#include "model/Styles.h"
#include "model/Tabs.h"
#include "testsupport/TestPictures.h"

namespace {
// A document with most of what the format carries.
TTestPackage RichPackage() {
  TTestPackage p;
  // The left half of the 32x16 image is red and the right half green, so the bytes copied to the
  // written package can be compared with the source.
  TMemory jpeg = TestJpeg(32, 16, TTestJpeg::Rgb, [](int x, int) { return x < 16 ? 0xFF0000u : 0x00FF00u; });
  p.Extra["word/media/p.jpeg"] = std::string(jpeg.View());
  // The header is given whole through Extra. It is reached through relationship "h" from the even
  // headerReference in the body's paragraph-level sectPr.
  p.Extra["word/header1.xml"] =
      "<w:hdr xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:p><w:pPr><w:jc "
      "w:val=\"right\"/></w:pPr><w:r><w:t xml:space=\"preserve\">Page </w:t></w:r><w:fldSimple w:instr=\" PAGE \">"
      "<w:r><w:t>1</w:t></w:r></w:fldSimple></w:p></w:hdr>";
  // The ids h, i and l are the ones the body uses for the header reference, the picture's blip
  // embed and the hyperlink.
  p.Rels = "<Relationship Id=\"h\" Type=\"x/header\" Target=\"header1.xml\"/>"
           "<Relationship Id=\"i\" Type=\"x/image\" Target=\"media/p.jpeg\"/>"
           "<Relationship Id=\"l\" Type=\"x/hyperlink\" Target=\"mailto:a@b.c\" TargetMode=\"External\"/>";
  // Quote is based on Heading1; its tabs clear the inherited 2000 stop and add a dotted right stop
  // at 5000. List takes numbering id 4, so its paragraphs get a list through the style alone.
  p.Styles =
      "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Arial\"/><w:sz w:val=\"22\"/></w:rPr></w:rPrDefault>"
      "<w:pPrDefault><w:pPr><w:spacing w:after=\"160\"/></w:pPr></w:pPrDefault></w:docDefaults>"
      "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/>"
      "<w:pPr><w:tabs><w:tab w:val=\"left\" w:pos=\"2000\"/></w:tabs></w:pPr></w:style>"
      "<w:style w:type=\"paragraph\" w:styleId=\"Heading1\"><w:name w:val=\"heading 1\"/><w:basedOn "
      "w:val=\"Normal\"/><w:next w:val=\"Normal\"/><w:pPr><w:keepNext/><w:outlineLvl w:val=\"0\"/></w:pPr><w:rPr>"
      "<w:b/><w:sz w:val=\"32\"/><w:color w:val=\"2F5496\"/></w:rPr></w:style>"
      "<w:style w:type=\"paragraph\" w:styleId=\"Quote\"><w:name w:val=\"Quote\"/><w:basedOn w:val=\"Heading1\"/>"
      "<w:pPr><w:ind w:left=\"720\"/><w:tabs><w:tab w:val=\"clear\" w:pos=\"2000\"/><w:tab w:val=\"right\" "
      "w:leader=\"dot\" w:pos=\"5000\"/></w:tabs></w:pPr><w:rPr><w:b/><w:i/></w:rPr></w:style>"
      "<w:style w:type=\"paragraph\" w:styleId=\"List\"><w:name w:val=\"List Item\"/><w:pPr><w:numPr><w:numId "
      "w:val=\"4\"/></w:numPr></w:pPr></w:style>";
  // A single abstract list with two levels: decimal starting at 2 with text "%1)" and right
  // alignment, then a bullet with no suffix. Num 4 points to it, and PartsAndNames expects the
  // writer to renumber this as num 1 and abstract 1.
  p.Numbering =
      "<w:abstractNum w:abstractNumId=\"0\"><w:multiLevelType w:val=\"hybridMultilevel\"/>"
      "<w:lvl w:ilvl=\"0\"><w:start w:val=\"2\"/><w:numFmt w:val=\"decimal\"/><w:lvlText w:val=\"%1)\"/><w:lvlJc "
      "w:val=\"right\"/><w:pPr><w:tabs><w:tab w:val=\"left\" w:pos=\"700\"/></w:tabs><w:ind w:left=\"720\" "
      "w:hanging=\"360\"/></w:pPr><w:rPr><w:b/></w:rPr></w:lvl>"
      "<w:lvl w:ilvl=\"1\"><w:numFmt w:val=\"bullet\"/><w:lvlText w:val=\"\u2022\"/><w:suff w:val=\"nothing\"/>"
      "<w:pPr><w:ind w:left=\"1440\" w:hanging=\"360\"/></w:pPr><w:rPr><w:rFonts w:ascii=\"Symbol\"/></w:rPr></w:lvl>"
      "</w:abstractNum><w:num w:numId=\"4\"><w:abstractNumId w:val=\"0\"/></w:num>";
  // One footnote, id 1, with two paragraphs. The first holds the footnoteRef mark and an italic
  // run.
  p.Footnotes = "<w:footnote w:id=\"1\"><w:p><w:r><w:footnoteRef/><w:t xml:space=\"preserve\"> A note with "
                "</w:t></w:r><w:r><w:rPr><w:i/></w:rPr><w:t>italics</w:t></w:r></w:p><w:p><w:r><w:t>Second"
                "</w:t></w:r></w:p></w:footnote>";
  // DescribeDoc prints the zoom and the default tab width. It also prints the section's
  // FacingPages, which evenAndOddHeaders may set.
  p.Settings = "<w:zoom w:percent=\"120\"/><w:defaultTabStop w:val=\"360\"/><w:evenAndOddHeaders/>";
  // Six paragraphs plus a final sectPr. They cover a bookmark; a run that turns off the style's
  // bold; a kwp:hilite XML comment inside run properties; a footnote reference; a tab,
  // non-breaking space, em dash, CJK character and line break; and a list through the style. They
  // also cover a level override with its own indent and hyphen tab, numId 0 to leave the style's
  // list, a paragraph-level sectPr with unequal columns, a hyperlink, a complex DATE field and an
  // inline picture.
  p.Body =
      "<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr><w:bookmarkStart w:id=\"0\" w:name=\"top\"/><w:r><w:t>"
      "Title \u0416</w:t></w:r><w:bookmarkEnd w:id=\"0\"/></w:p>"
      "<w:p><w:pPr><w:pStyle w:val=\"Quote\"/><w:jc w:val=\"both\"/><w:spacing w:before=\"100\" w:line=\"300\" "
      "w:lineRule=\"exact\"/></w:pPr><w:r><w:rPr><w:b w:val=\"0\"/></w:rPr><w:t xml:space=\"preserve\"> lead"
      "</w:t></w:r><w:r><w:rPr><w:highlight w:val=\"yellow\"/><!-- kwp:hilite=1193046 --><w:u w:val=\"dotDash\"/>"
      "<w:vertAlign w:val=\"superscript\"/><w:strike/><w:caps/></w:rPr><w:t>mark</w:t></w:r><w:r>"
      "<w:footnoteReference w:id=\"1\"/></w:r><w:r><w:tab/><w:t>x\u00A0y\u2014z\u4E2D</w:t><w:br/></w:r></w:p>"
      "<w:p><w:pPr><w:pStyle w:val=\"List\"/></w:pPr><w:r><w:t>one</w:t></w:r></w:p>"
      "<w:p><w:pPr><w:pStyle w:val=\"List\"/><w:numPr><w:ilvl w:val=\"1\"/><w:numId w:val=\"4\"/></w:numPr>"
      "<w:ind w:left=\"2000\"/><w:tabs><w:tab w:val=\"center\" w:leader=\"hyphen\" w:pos=\"4000\"/></w:tabs>"
      "</w:pPr><w:r><w:t>two</w:t></w:r></w:p>"
      "<w:p><w:pPr><w:pStyle w:val=\"List\"/><w:numPr><w:numId w:val=\"0\"/></w:numPr>"
      "<w:sectPr><w:headerReference w:type=\"even\" r:id=\"h\"/><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:cols "
      "w:num=\"2\" w:equalWidth=\"0\"><w:col w:w=\"3000\" w:space=\"500\"/><w:col w:w=\"4806\"/></w:cols>"
      "<w:titlePg/></w:sectPr></w:pPr><w:r><w:t>no list</w:t></w:r></w:p>"
      "<w:p><w:hyperlink r:id=\"l\" w:tooltip=\"say &quot;hi&quot;\"><w:r><w:t>mail</w:t></w:r></w:hyperlink><w:r>"
      "<w:fldChar w:fldCharType=\"begin\"/><w:instrText xml:space=\"preserve\"> DATE \\@ \"d MMMM\" </w:instrText>"
      "<w:fldChar w:fldCharType=\"separate\"/><w:t>today</w:t><w:fldChar w:fldCharType=\"end\"/></w:r><w:r>"
      "<w:drawing><wp:inline><wp:extent cx=\"609600\" cy=\"304800\"/><a:graphic><a:graphicData><pic:pic>"
      "<pic:blipFill><a:blip r:embed=\"i\"/></pic:blipFill></pic:pic></a:graphicData></a:graphic></wp:inline>"
      "</w:drawing></w:r></w:p>"
      "<w:sectPr><w:type w:val=\"oddPage\"/><w:pgNumType w:fmt=\"lowerRoman\" w:start=\"3\"/><w:endnotePr><w:pos "
      "w:val=\"sectEnd\"/><w:numFmt w:val=\"upperLetter\"/></w:endnotePr><w:noEndnote/></w:sectPr>";
  return p;
}

// Fonts are printed by name, not by their index in FontManager.
std::string FontName(int32_t font) { return FontManager().Name(font); }

// Everything reading gives for a paragraph, with lists, objects and fonts by what they are.
std::string Describe(TDoc& doc, int32_t i) {
  // AutoList is reduced to 0 or 1 so the list's id is not compared; the list's kind and levels are
  // printed after the tab stops instead.
  TPar& p = *doc.Par(i);
  std::string out = ParText(doc, i) + " |";
  TParFormat f = p.Format;
  const TAutoList* list = ListOf(uint32_t(f.AutoList));
  f.AutoList = list ? 1 : 0;
  for (int a = 0; a < kParAttrCount; ++a) out += " " + std::to_string(f[a]);
  for (uint32_t t : TabManager().Table(p.Format.TabTable).Stops) out += " t" + std::to_string(t);
  if (list) {
    out += " L" + std::to_string(list->Simple);
    for (const TListLevel& l : list->Levels)
      out += " " + std::to_string(l.StartAt) + "/" + std::to_string(l.NumberType) + "/" +
             std::to_string(l.LevelText.size()) + "/" + std::to_string(l.Follow) + "/" +
             std::to_string(l.ParDelta.LeftIndent) + "/" + std::to_string(l.ParDelta.Alignment) + "/" +
             std::to_string(l.CharDelta.Bold);
  }
  // Each character gets a line with its font name and the character attributes from index 1 on. A
  // picture character also gets its object's size, scale and aspect lock, found through the tag
  // stored at its byte offset.
  for (int32_t c = 0; c < p.CharCount(); ++c) {
    TCharFormat cf = p.FormatAt(c);
    out += "\n  " + FontName(cf.Font);
    for (int a = 1; a < kCharAttrCount; ++a) out += " " + std::to_string(cf[a]);
    if (p.CharAt(c) == ccPicture) {
      size_t at = p.CharToOffset(c);
      TDocObject* o = TagObject(doc, tkPicture, TagValue(p.Content.Data() + at));
      if (o)
        out += " pic " + std::to_string(o->Width) + "x" + std::to_string(o->Height) + " " +
               std::to_string(o->ScaleX) + "," + std::to_string(o->ScaleY) + " " + std::to_string(o->LockAspectRatio);
    }
  }
  return out;
}

// Each paragraph is prefixed with its story number, then ranges, sections, styles and the zoom and
// tab width are listed. For sections, only the first column's width is printed.
std::string DescribeDoc(TDoc& doc) {
  std::string out;
  for (int32_t i = 0; i < doc.ParCount(); ++i) out += std::to_string(doc.Story(i)) + ": " + Describe(doc, i) + "\n";
  for (const auto& r : doc.Ranges)
    out += "range " + std::to_string(r->Kind) + " " + std::to_string(r->FieldType) + " " + r->Text + " " +
           r->CustomMark + " " + std::to_string(r->Endnote) + "\n";
  for (const auto& s : doc.Sections) {
    out += "section " + std::to_string(s->Layout.BreakKind) + " " + std::to_string(s->Layout.ColumnCount) + " " +
           std::to_string(s->Layout.EqualColumns) + " " + std::to_string(s->Layout.Columns[0].Width) + " " +
           std::to_string(s->Page.PaperWidth) + " " + std::to_string(s->Page.DifferentFirstPage) + " " +
           std::to_string(s->Page.FacingPages) + " " + std::to_string(s->Page.SuppressEndnotes) + " " +
           std::to_string(s->PageNumberFormat) + " " + std::to_string(s->PageNumberStart) + " " +
           std::to_string(s->Endnotes.Position) + " " + std::to_string(s->Endnotes.NumberFormat);
    // One mark per header/footer slot: "h" when the slot is set, "-" when empty.
    for (uint32_t h : s->HeaderFooter) out += h ? " h" : " -";
    out += "\n";
  }
  const TStyleList& styles = *doc.StyleList;
  for (int32_t i = 0; i < styles.Count(); ++i) {
    const TStyle& s = *styles.Style(i);
    // A style's base and next are printed as indices in the style list.
    out += "style " + s.Name + " " + std::to_string(styles.BaseOf(i)) + " " + std::to_string(styles.NextOf(i)) + " " +
           std::to_string(s.OutlineLevel) + " " + std::to_string(s.AutoList != 0) + "\n";
  }
  out += "zoom " + std::to_string(doc.Zoom) + " tab " + std::to_string(doc.DefaultTabWidth) + "\n";
  return out;
}
}  // namespace

// The second read is compared with the first read, not with the source package. The second write
// is then compared part by part with the first, so a further round trip leaves the XML unchanged.
TEST(DocxWrite, ReadsBackAsWritten) {
  auto first = ReadPackage(RichPackage());
  ASSERT_TRUE(first);
  TMemory written = WritePackage(*first);
  auto second = ReadPackage(written);
  ASSERT_TRUE(second);
  EXPECT_EQ(DescribeDoc(*second), DescribeDoc(*first));
  // Writing again changes nothing.
  TMemory again = WritePackage(*second);
  for (const char* part : {"word/document.xml", "word/styles.xml", "word/numbering.xml", "word/footnotes.xml",
                           "word/header1.xml", "word/settings.xml", "[Content_Types].xml",
                           "word/_rels/document.xml.rels"})
    EXPECT_EQ(Member(again, part), Member(written, part)) << part;
}

TEST(DocxWrite, PartsAndNames) {
  auto doc = ReadPackage(RichPackage());
  ASSERT_TRUE(doc);
  // Two style names that reduce to one id.
  TStyle a, b;
  a.Name = "My-Style";
  b.Name = "My Style";
  doc->StyleList->Add(a);
  doc->StyleList->Add(b);
  TMemory package = WritePackage(*doc);
  std::string styles = Member(package, "word/styles.xml");
  EXPECT_NE(styles.find("w:styleId=\"MyStyle\"><w:name w:val=\"My-Style\"/>"), std::string::npos);
  EXPECT_NE(styles.find("w:styleId=\"Style0\"><w:name w:val=\"My Style\"/>"), std::string::npos);
  EXPECT_NE(styles.find("<w:name w:val=\"heading 1\"/>"), std::string::npos);

  std::string body = Member(package, "word/document.xml");
  EXPECT_NE(body.find("w:leader=\"hyphen\""), std::string::npos);
  // The XML comment in the run properties survives writing, and the leading space survives through
  // xml:space="preserve".
  EXPECT_NE(body.find("<!-- kwp:hilite=1193046 -->"), std::string::npos);
  EXPECT_NE(body.find("<w:t xml:space=\"preserve\"> lead</w:t>"), std::string::npos);
  // numId 0 is written for the "no list" paragraph but not for "one", which keeps the list from
  // its style.
  EXPECT_NE(body.find("<w:numId w:val=\"0\"/>"), std::string::npos);  // the paragraph that leaves its style's list
  EXPECT_EQ(body.find("<w:numId w:val=\"0\"/></w:numPr></w:pPr><w:r><w:t>one"), std::string::npos);
  // Lists are numbered from 1: 0 names no list.
  std::string numbering = Member(package, "word/numbering.xml");
  // Num 4 and abstract 0 from the source come out as num 1 and abstract 1.
  EXPECT_NE(numbering.find("<w:num w:numId=\"1\"><w:abstractNumId w:val=\"1\"/></w:num>"), std::string::npos);
  EXPECT_EQ(numbering.find("w:numId=\"0\""), std::string::npos);
  EXPECT_NE(numbering.find("<w:lvlText w:val=\"%1)\"/>"), std::string::npos);

  std::string types = Member(package, "[Content_Types].xml");
  // The docProps parts are expected even though RichPackage has none.
  for (const char* part : {"/word/document.xml", "/word/styles.xml", "/word/numbering.xml", "/word/footnotes.xml",
                           "/word/header1.xml", "/docProps/core.xml", "/docProps/app.xml", "/word/settings.xml"})
    EXPECT_NE(types.find(std::string("PartName=\"") + part), std::string::npos) << part;
  EXPECT_NE(types.find("Extension=\"jpeg\""), std::string::npos);
  // The picture is renamed image1.jpeg, and its bytes must match p.jpeg from a freshly built
  // RichPackage.
  EXPECT_FALSE(Member(package, "word/media/image1.jpeg").empty());
  EXPECT_EQ(Member(package, "word/media/image1.jpeg"), Member(MakePackage(RichPackage()), "word/media/p.jpeg"));

  // A document without lists has no numbering part and no relationship to it.
  TTestPackage plain;
  plain.Body = "<w:p><w:r><w:t>plain</w:t></w:r></w:p>";
  auto simple = ReadPackage(plain);
  ASSERT_TRUE(simple);
  TMemory simplePackage = WritePackage(*simple);
  EXPECT_TRUE(Member(simplePackage, "word/numbering.xml").empty());
  EXPECT_EQ(Member(simplePackage, "word/_rels/document.xml.rels").find("numbering"), std::string::npos);
  EXPECT_EQ(Member(simplePackage, "[Content_Types].xml").find("numbering"), std::string::npos);
  EXPECT_TRUE(Member(simplePackage, "word/footnotes.xml").empty());
}

TEST(DocxWrite, DrawingsHaveTheirOwnIds) {
  // The same 8x8 grey image is drawn three times, twice in one paragraph. Each drawing must get
  // its own docPr id, numbered 1, 2, 3 in document order.
  TMemory jpeg = TestJpeg(8, 8, TTestJpeg::Grey, [](int, int) { return 0x80u; });
  TTestPackage p;
  p.Extra["word/media/a.jpeg"] = std::string(jpeg.View());
  p.Rels = "<Relationship Id=\"i\" Type=\"x/image\" Target=\"media/a.jpeg\"/>";
  std::string drawing = "<w:r><w:drawing><wp:inline><wp:extent cx=\"76200\" cy=\"76200\"/><a:graphic><a:graphicData>"
                        "<pic:pic><pic:blipFill><a:blip r:embed=\"i\"/></pic:blipFill></pic:pic></a:graphicData>"
                        "</a:graphic></wp:inline></w:drawing></w:r>";
  p.Body = "<w:p>" + drawing + drawing + "</w:p><w:p>" + drawing + "</w:p>";
  auto doc = ReadPackage(p);
  ASSERT_TRUE(doc);
  std::string body = Member(WritePackage(*doc), "word/document.xml");
  std::vector<std::string> ids;
  // 14 is the length of `<wp:docPr id="`, so the substring runs from just after the opening quote
  // to the closing one.
  for (size_t at = 0; (at = body.find("<wp:docPr id=\"", at)) != std::string::npos; ++at)
    ids.push_back(body.substr(at + 14, body.find('"', at + 14) - at - 14));
  EXPECT_EQ(ids, (std::vector<std::string>{"1", "2", "3"}));
}

TEST(DocxWrite, TimestampsInUtc) {
  const char* old = std::getenv("TZ");
  std::string saved = old ? old : "";
  // tzset makes the C library pick up the changed TZ.
  setenv("TZ", "XYZ-3", 1);  // three hours ahead of UTC
  tzset();
  TTestPackage plain;
  plain.Body = "<w:p/>";
  plain.Extra["docProps/core.xml"] =
      "<cp:coreProperties xmlns:cp=\"x\" xmlns:dc=\"y\" xmlns:dcterms=\"z\"><dcterms:created>2024-05-01T09:30:00Z"
      "</dcterms:created><dcterms:modified>2024-05-02T23:00:00+01:00</dcterms:modified><dc:title>T&amp;C</dc:title>"
      "</cp:coreProperties>";
  // Content types are given here, so MakePackage does not generate them; this list names the
  // core-properties part.
  plain.Extra["[Content_Types].xml"] =
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Override "
      "PartName=\"/word/document.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml."
      "document.main+xml\"/><Override PartName=\"/docProps/core.xml\" ContentType=\"application/"
      "vnd.openxmlformats-package.core-properties+xml\"/></Types>";
  auto doc = ReadPackage(plain);
  ASSERT_TRUE(doc);
  // Reading gives local time at UTC+3. 09:30Z becomes 12:30, and 23:00+01:00 is 22:00Z on May 2,
  // which becomes 01:00 on May 3.
  EXPECT_EQ(doc->Properties.Created, (TDocDate{2024, 5, 1, 12, 30, 0}));
  EXPECT_EQ(doc->Properties.Revised, (TDocDate{2024, 5, 3, 1, 0, 0}));
  EXPECT_EQ(doc->Properties.Title, "T&C");
  // The write happens before TZ is restored so it sees the same offset. It must turn 12:30 and
  // 01:00 May 3 local back into 09:30Z and 22:00Z on May 2.
  std::string core = Member(WritePackage(*doc), "docProps/core.xml");
  // TZ is put back before the checks below, so a failed expectation there still leaves TZ restored
  // for later tests.
  if (old)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
  EXPECT_NE(core.find(">2024-05-01T09:30:00Z</dcterms:created>"), std::string::npos) << core;
  EXPECT_NE(core.find(">2024-05-02T22:00:00Z</dcterms:modified>"), std::string::npos) << core;
  EXPECT_NE(core.find("<dc:title>T&amp;C</dc:title>"), std::string::npos);
}

TEST(DocxWrite, RangesKeepFieldsBalanced) {
  TTestPackage p;
  // The first paragraph reads "ab", then a PAGE field whose result is "cd", then "ef", giving
  // "abcdef" as text. The second paragraph is "gh".
  p.Body = "<w:p><w:r><w:t>ab</w:t><w:fldChar w:fldCharType=\"begin\"/><w:instrText>PAGE</w:instrText><w:fldChar "
           "w:fldCharType=\"separate\"/><w:t>cd</w:t><w:fldChar w:fldCharType=\"end\"/><w:t>ef</w:t></w:r></w:p>"
           "<w:p><w:r><w:t>gh</w:t></w:r></w:p>";
  auto doc = ReadPackage(p);
  ASSERT_TRUE(doc);
  // The count advances one character past each match, so overlapping matches are counted too.
  auto count = [](const std::string& s, const std::string& what) {
    size_t n = 0;
    for (size_t at = 0; (at = s.find(what, at)) != std::string::npos; ++at) ++n;
    return n;
  };
  // The expected begin count also serves as the expected end count, so begin and end markers must
  // come in pairs. A range that ends inside the field's result keeps the whole field, while one
  // that starts inside it writes only plain text.
  struct {
    TRange range;
    size_t begins;
    const char* text;
  } cases[] = {
      {TRange(TPosition(0, 0), TPosition(0, 3)), 1, "abc"},     // ends inside the result
      {TRange(TPosition(0, 3), TPosition(1, 2)), 0, "defgh"},   // starts inside it
      {TRange(TPosition(0, 0), TPosition(1, 2)), 1, "abcdefgh"},
  };
  for (const auto& c : cases) {
    TMemory m;
    TDocSavingOptions o;
    o.Format = fcDocx;
    o.Memory = &m;
    // RangeOnly makes the save write just c.range into the package.
    o.RangeOnly = true;
    o.Range = c.range;
    ASSERT_EQ(SaveDocument(*doc, o), srSaved);
    std::string body = Member(m, "word/document.xml");
    EXPECT_EQ(count(body, "fldCharType=\"begin\""), c.begins) << c.text;
    EXPECT_EQ(count(body, "fldCharType=\"end\""), c.begins) << c.text;
    auto back = ReadPackage(m);
    ASSERT_TRUE(back);
    std::string text = MainText(*back);
    // Paragraph separators are removed, so only the characters are compared, not where the
    // paragraphs split.
    text.erase(std::remove(text.begin(), text.end(), '|'), text.end());
    EXPECT_EQ(text, c.text);
  }
}
