// The ODT reader on small packages made here.
#include <gtest/gtest.h>

#include "base/Utf8.h"
#include "formats/Driver.h"
#include "formats/FormatCodes.h"
#include "formats/docx/DocxTestSupport.h"
#include "formats/odt/OdtValues.h"
#include "formats/zip/ZipFile.h"
#include "model/Fields.h"
#include "model/Lists.h"
#include "model/Styles.h"
#include "testsupport/TestSupport.h"

namespace {

// Namespace declarations placed on the root element of each of the three XML parts that Package
// generates.
constexpr const char* kNs =
    "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
    "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
    "xmlns:xlink=\"http://www.w3.org/1999/xlink\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
    "xmlns:meta=\"urn:oasis:names:tc:opendocument:xmlns:meta:1.0\" "
    "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\"";

struct TOdt {
  std::string Body;        // children of office:text
  std::string Automatic;   // children of office:automatic-styles in content.xml
  std::string Styles;      // children of office:styles
  std::string Meta;        // children of office:meta
  // Additional package members keyed by path. Package assigns mimetype, content.xml, styles.xml
  // and meta.xml after copying this map, so those keys set here are overwritten.
  std::map<std::string, std::string> Extra;
};

// Wraps the four parts in their root elements and zips them. mimetype is added first and the rest
// follow in the map's name order. A failed Close is reported through EXPECT_TRUE, but the buffer
// is still returned.
TMemory Package(const TOdt& p) {
  std::map<std::string, std::string> m = p.Extra;
  m["mimetype"] = "application/vnd.oasis.opendocument.text";
  m["content.xml"] = std::string("<?xml version=\"1.0\"?><office:document-content ") + kNs +
                     "><office:automatic-styles>" + p.Automatic +
                     "</office:automatic-styles><office:body><office:text>" + p.Body +
                     "</office:text></office:body></office:document-content>";
  m["styles.xml"] = std::string("<?xml version=\"1.0\"?><office:document-styles ") + kNs + "><office:styles>" +
                    p.Styles + "</office:styles></office:document-styles>";
  m["meta.xml"] = std::string("<?xml version=\"1.0\"?><office:document-meta ") + kNs + "><office:meta>" + p.Meta +
                  "</office:meta></office:document-meta>";
  TMemory out;
  TZipFile zip;
  zip.Open(&out);
  zip.AddData("mimetype", m["mimetype"]);
  for (const auto& [name, data] : m)
    if (name != "mimetype") zip.AddData(name, data);
  EXPECT_TRUE(zip.Close());
  return out;
}

// Opens with the format fixed to fcOdt and Strict set. Returns null when OpenDocument fails, so
// tests can assert on a refused package.
std::unique_ptr<TDoc> Read(const TOdt& p) {
  TMemory package = Package(p);
  auto doc = std::make_unique<TDoc>(true);
  TDocOpeningOptions o;
  o.SourceKind = 1;
  o.Format = fcOdt;
  o.Strict = true;
  o.FileName = "test.odt";
  o.Memory = package.Data();
  o.MemoryLength = package.Size();
  if (!OpenDocument(*doc, o)) return nullptr;
  return doc;
}

// Lengths come out in twentieths of a point. 12pt is 240, and 1in, 2.54cm and 96px are each 1440.
// 12mm is 12/25.4 of 1440, which is 680.3 and truncates to 680. Percentages keep their number with
// Percent set, and a bare number stays as written.
TEST(OdtValues, LengthsAndColours) {
  using odt::ParseLength;
  struct {
    std::u16string_view Text;
    int32_t Value;
    bool Percent;
  } cases[] = {
      {u"12pt", 240, false}, {u"1in", 1440, false}, {u"2.54cm", 1440, false}, {u"12mm", 680, false},
      {u"1pc", 240, false},  {u"96px", 1440, false}, {u"150%", 150, true}, {u"-0.5in", -720, false},
      {u"7", 7, false},
  };
  for (const auto& c : cases) {
    auto l = ParseLength(c.Text);
    ASSERT_TRUE(l) << Utf16ToUtf8(c.Text);
    EXPECT_EQ(l->Value, c.Value) << Utf16ToUtf8(c.Text);
    EXPECT_EQ(l->Percent, c.Percent) << Utf16ToUtf8(c.Text);
  }
  EXPECT_FALSE(ParseLength(u"pt"));
  EXPECT_FALSE(ParseLength(u""));
  // #112233 becomes 0x00332211: the first pair lands in the low byte. Five digits and colour names
  // are rejected.
  EXPECT_EQ(odt::ParseColor(u"#112233"), 0x00332211);
  EXPECT_FALSE(odt::ParseColor(u"transparent"));
  EXPECT_FALSE(odt::ParseColor(u"#12345"));
}

// Whitespace runs collapse to one blank, leading blanks go and a trailing one stays. text:s
// repeats blanks c times. MainText joins paragraphs with "|". Tracked changes and annotations are
// dropped, while frame text, table cells, sections and unknown wrappers all keep their paragraphs.
TEST(OdtReader, InlineElements) {
  struct {
    const char* Body;
    const char* Text;
  } cases[] = {
      {"<text:p>a<text:s text:c=\"3\"/>b<text:s/>c</text:p>", "a   b c"},
      {"<text:p>a<text:tab/>b<text:line-break/>c</text:p>", "a\tb\nc"},
      {"<text:p>  one \n  two  </text:p>", "one two "},
      {"<text:p>x<text:span>y</text:span>z</text:p><text:p/>", "xyz|"},
      {"<text:p>a<text:s text:c=\"99999999\"/></text:p>", nullptr},
      {"<text:p>a<text:tracked-changes>gone</text:tracked-changes>b</text:p>", "ab"},
      {"<text:p>a<office:annotation><text:p>note</text:p></office:annotation>b</text:p>", "ab"},
      {"<text:p>out<draw:frame><draw:text-box><text:p>in</text:p></draw:text-box></draw:frame></text:p>", "out in"},
      {"<table:table><table:table-row><table:table-cell><text:p>c1</text:p></table:table-cell>"
       "<table:table-cell><text:p>c2</text:p></table:table-cell></table:table-row></table:table>",
       "c1|c2"},
      {"<text:section><text:p>inside</text:p></text:section><text:p>after</text:p>", "inside|after"},
      {"<unknown:wrapper><text:p>kept</text:p></unknown:wrapper>", "kept"},
  };
  for (const auto& c : cases) {
    // Brace initialisation fills only Body and leaves the other parts empty.
    auto doc = Read({c.Body});
    ASSERT_TRUE(doc) << c.Body;
    std::string text = MainText(*doc);
    if (c.Text) EXPECT_EQ(text, c.Text) << c.Body;
    else EXPECT_EQ(text.size(), 1001u) << c.Body;  // spaces capped
  }
}

// P1 inherits Body, whose 14pt overrides the default 11pt. T1's 50% is taken of that inherited
// size.
TEST(OdtReader, CharacterAndParagraphProperties) {
  TOdt p;
  p.Automatic =
      "<style:style style:name=\"T1\" style:family=\"text\"><style:text-properties fo:font-weight=\"bold\" "
      "fo:font-style=\"italic\" fo:color=\"#FF0000\" style:text-underline-style=\"dotted\" "
      "style:text-underline-width=\"bold\" style:text-position=\"super 58%\" fo:font-size=\"50%\"/></style:style>"
      "<style:style style:name=\"P1\" style:family=\"paragraph\" style:parent-style-name=\"Body\">"
      "<style:paragraph-properties fo:margin-left=\"1in\" fo:text-indent=\"-0.5in\" fo:text-align=\"center\" "
      "fo:line-height=\"150%\" fo:break-before=\"page\" fo:keep-with-next=\"always\"/></style:style>";
  p.Styles =
      "<style:default-style style:family=\"paragraph\"><style:text-properties fo:font-size=\"11pt\"/>"
      "</style:default-style>"
      "<style:style style:name=\"Body\" style:display-name=\"Body Text\" style:family=\"paragraph\">"
      "<style:text-properties fo:font-size=\"14pt\"/></style:style>";
  p.Body = "<text:p text:style-name=\"P1\">a<text:span text:style-name=\"T1\">b</text:span></text:p>";
  auto doc = Read(p);
  ASSERT_TRUE(doc);
  TPar& par = *doc->Par(0);
  // margin-left 1in gives 1440 and text-indent -0.5in gives -720.
  EXPECT_EQ(par.Format.LeftIndent, 1440);
  EXPECT_EQ(par.Format.FirstIndent, -720);
  EXPECT_EQ(par.Format.Alignment, 1);
  // line-height 150% becomes 1.5 times 240, that is 360, with LineMultiple marking a proportional
  // spacing.
  EXPECT_EQ(par.Format.LineSpacing, 360);
  EXPECT_EQ(par.Format.LineMultiple, 1);
  EXPECT_EQ(par.Format.PageBreakBefore, 1);
  EXPECT_EQ(par.Format.KeepWithNext, 1);
  EXPECT_EQ(doc->StyleList->Style(par.Format.Style)->Name, "Body Text");
  TCharFormat a = par.FormatAt(0), b = par.FormatAt(1);
  // Sizes are in half points. "a" gets Body's 14pt, which is 28, and "b" gets 50% of that, which
  // is 14.
  EXPECT_EQ(a.Size, 28);
  EXPECT_EQ(a.Bold, 0);
  EXPECT_EQ(b.Bold, 1);
  EXPECT_EQ(b.Italic, 1);
  // #FF0000 reads as 0x0000FF with red in the low byte. A dotted underline of bold width becomes
  // ulDottedHeavy.
  EXPECT_EQ(b.Color, 0x0000FF);
  EXPECT_EQ(b.Underline, ulDottedHeavy);
  EXPECT_EQ(b.VertPos, 1);
  EXPECT_EQ(b.Size, 14);
}

// A and B name each other as parent. Reading must end anyway and keep the text.
TEST(OdtReader, StyleCyclesAndHeadings) {
  TOdt p;
  p.Styles =
      "<style:style style:name=\"A\" style:family=\"paragraph\" style:parent-style-name=\"B\"/>"
      "<style:style style:name=\"B\" style:family=\"paragraph\" style:parent-style-name=\"A\"/>";
  p.Body = "<text:p text:style-name=\"A\">x</text:p><text:h text:outline-level=\"2\">h</text:h>";
  auto doc = Read(p);
  ASSERT_TRUE(doc);
  EXPECT_EQ(MainText(*doc), "x|h");
  TPar& h = *doc->Par(1);
  // outline-level 2 picks the built-in "Heading 2" style. OutlineLevel is counted from zero, so it
  // is stored as 1.
  EXPECT_EQ(doc->StyleList->Style(h.Format.Style)->Name, "Heading 2");
  EXPECT_EQ(h.Format.OutlineLevel, 1);
}

TEST(OdtReader, ListsNumberAndContinue) {
  TOdt p;
  p.Styles =
      "<text:list-style style:name=\"N\"><text:list-level-style-number text:level=\"1\" style:num-suffix=\".\" "
      "style:num-format=\"1\"/><text:list-level-style-number text:level=\"2\" style:num-format=\"a\" "
      "text:display-levels=\"2\" style:num-suffix=\")\"/></text:list-style>";
  p.Body =
      "<text:list text:style-name=\"N\"><text:list-item><text:p>one</text:p><text:p>more</text:p></text:list-item>"
      "<text:list-item><text:list><text:list-item><text:p>sub</text:p></text:list-item></text:list>"
      "</text:list-item></text:list><text:p>between</text:p>"
      "<text:list text:style-name=\"N\" text:continue-numbering=\"true\"><text:list-item><text:p>two</text:p>"
      "</text:list-item></text:list><text:list text:style-name=\"N\"><text:list-header><text:p>head</text:p>"
      "</text:list-header><text:list-item><text:p>new</text:p></text:list-item></text:list>";
  auto doc = Read(p);
  ASSERT_TRUE(doc);
  EXPECT_EQ(MainText(*doc), "one|more|sub|between|two|head|new");
  // The AutoList handle of paragraph i, where 0 means the paragraph has no number.
  auto list = [&](int i) { return doc->Par(i)->Format.AutoList; };
  EXPECT_NE(list(0), 0);
  EXPECT_EQ(list(1), 0);  // the item's second paragraph has no number
  // A nested text:list inside an item stays in the outer list, one level deeper.
  EXPECT_EQ(list(2), list(0));
  EXPECT_EQ(doc->Par(2)->Format.ListLevel, 1);
  EXPECT_EQ(list(4), list(0));  // continues
  EXPECT_EQ(list(5), 0);        // a list header
  EXPECT_NE(list(6), 0);
  EXPECT_NE(list(6), list(0));  // a new list
  const TAutoList* l = ListOf(uint32_t(list(0)));
  ASSERT_TRUE(l);
  // Each \x00 or \x01 stands for the number of level 1 or 2. display-levels="2" puts level 1's
  // number and suffix before level 2's own number.
  EXPECT_EQ(l->Levels[0].LevelText, std::u16string(u"\x00.", 2));
  EXPECT_EQ(l->Levels[1].LevelText, std::u16string(u"\x00.\x01)", 4));
  EXPECT_EQ(l->Levels[1].NumberType, lnLowerLetters);
}

// The link's #top is split off: the address goes into the HYPERLINK field and the fragment into
// its \l switch. text:page-number becomes a PAGE field showing its text "3". The note keeps its
// body out of the main text. Keywords are joined with ", ", and initial-creator becomes Author.
TEST(OdtReader, FieldsLinksNotesAndMeta) {
  TOdt p;
  p.Body =
      "<text:p>see <text:a xlink:href=\"http://x.org/#top\">link</text:a> p<text:page-number>3</text:page-number>"
      "<text:note text:note-class=\"footnote\"><text:note-citation>1</text:note-citation><text:note-body>"
      "<text:p>foot</text:p></text:note-body></text:note><text:bookmark text:name=\"m\"/></text:p>";
  p.Meta = "<dc:title>T</dc:title><meta:keyword>a</meta:keyword><meta:keyword>b</meta:keyword>"
           "<meta:initial-creator>Ann</meta:initial-creator>";
  auto doc = Read(p);
  ASSERT_TRUE(doc);
  EXPECT_EQ(MainText(*doc), "see link p3*");
  std::vector<std::string> fields;
  int notes = 0, bookmarks = 0;
  for (auto& r : doc->Ranges) {
    if (r->Kind == rkField) fields.push_back(r->Text);
    notes += r->Kind == rkNoteRef;
    bookmarks += r->Kind == rkBookmark && r->Text == "m";
  }
  ASSERT_EQ(fields.size(), 2u);
  EXPECT_NE(fields[0].find("HYPERLINK \"http://x.org/\""), std::string::npos);
  EXPECT_NE(fields[0].find("\\l \"top\""), std::string::npos);
  EXPECT_EQ(fields[1], "PAGE");
  EXPECT_EQ(notes, 1);
  EXPECT_EQ(bookmarks, 1);
  EXPECT_EQ(doc->Properties.Title, "T");
  EXPECT_EQ(doc->Properties.Keywords, "a, b");
  EXPECT_EQ(doc->Properties.Author, "Ann");
}

// Any manifest entry with encryption-data makes the open fail, with one message about the
// password.
TEST(OdtReader, EncryptedPackageRefusedWithMessage) {
  TOdt p;
  p.Body = "<text:p>x</text:p>";
  p.Extra["META-INF/manifest.xml"] = "<manifest:manifest><manifest:file-entry><manifest:encryption-data/>"
                                     "</manifest:file-entry></manifest:manifest>";
  TScriptedPrompter prompter;
  EXPECT_FALSE(Read(p));
  ASSERT_EQ(prompter.Shown.size(), 1u);
  EXPECT_NE(prompter.Shown[0].find("protected with a password"), std::string::npos);
}

}  // namespace
