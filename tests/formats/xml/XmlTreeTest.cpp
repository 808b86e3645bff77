// The XML tree: parsing, whitespace rules, program values in comments,
// hostile input, building and writing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "base/Errors.h"
#include "base/TempFolder.h"
#include "base/Utf8.h"
#include "formats/xml/XmlTree.h"

namespace {
// Expectations are written as narrow UTF-8 literals, so UTF-16 results are converted before
// comparing.
std::string U8(std::u16string_view s) { return Utf16ToUtf8(s); }
// An absent attribute prints "<missing>", so a lookup that found nothing cannot compare equal to
// an expected empty string.
std::string U8(std::optional<std::u16string_view> s) { return s ? Utf16ToUtf8(*s) : "<missing>"; }

// Defaults to the Docx whitespace rules without mixed content; the Odt tests pass both arguments
// explicitly.
TXMLDoc Parse(std::string_view xml, TXMLSpaces spaces = TXMLSpaces::Docx, bool mixed = false) {
  TXMLReadOptions o;
  o.Spaces = spaces;
  o.MixedContent = mixed;
  return TXMLDoc::Parse(xml, o);
}

// Names of a node's children, with the text of content and comment nodes.
std::string Outline(const TXML& n) {
  // Produces a comma-joined list such as "\"Hello \",text:span" for content and element children,
  // or "kwp:a=1" for a comment node. An empty string means the node has no children.
  std::string s;
  for (const TXML& c : n.Children()) {
    if (!s.empty()) s += ',';
    // Content nodes all share one placeholder name, so their quoted text stands in for it.
    s += c.IsContent() ? "\"" + U8(c.Text()) + "\"" : std::string(c.Name());
    if (c.IsComment()) s += "=" + U8(c.Text());
  }
  return s;
}
}  // namespace

// The input carries a byte-order mark, a declaration, a DOCTYPE whose entity holds markup, a
// comment with ">", blanks between elements, spaces around "=", and an element after the root. All
// of these must be skipped without disturbing the tree.
TEST(XmlTree, ElementsAttributesAndLookups) {
  TXMLDoc doc = Parse(
      "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!DOCTYPE d [ <!ENTITY e \"<x>\"> ]>\n<!-- a > comment -->"
      "<w:document xmlns:w=\"urn:w\"><w:body>\n  <w:p w:rsid=\"00A1\"><w:pPr><w:jc w:val=\"center\"/></w:pPr>"
      "<w:r><w:t>Hello</w:t></w:r></w:p>\n<w:p/><w:sectPr w:val = \"7\"/></w:body></w:document><after/>");
  const TXML& root = doc.Root();
  EXPECT_EQ(root.Name(), "w:document");
  EXPECT_EQ(root.LocalName(), "document");
  EXPECT_EQ(U8(root.Attr("xmlns:w")), "urn:w");
  const TXML& body = root.WChild("body");
  // The blanks between the w:p elements do not become children in this mode, so body has exactly
  // three.
  EXPECT_EQ(Outline(body), "w:p,w:p,w:sectPr");
  EXPECT_EQ(body.ChildCount(), 3u);
  const TXML& p = body.Child("w:p");
  // WAttrText and WChild look up the name with "w:" put in front, so "rsid" finds "w:rsid".
  EXPECT_EQ(p.WAttrText("rsid"), "00A1");
  EXPECT_EQ(p.WChild("pPr").WChild("jc").WAttrText("val"), "center");
  EXPECT_EQ(U8(p.Child("w:r").Child("w:t").Text()), "Hello");
  EXPECT_EQ(body.WChild("sectPr").WAttrInt("val", -1), 7);
  // Parent links point at the same node objects the lookups return, not at copies.
  EXPECT_EQ(p.Parent(), &body);

  // Failed lookups give the empty node, and chains of them stay empty.
  const TXML& none = root.Child("w:missing").Child("w:p").WChild("r");
  EXPECT_FALSE(none.Exists());
  // Every failed lookup returns the one shared empty node, which is why a chain of lookups never
  // needs null checks.
  EXPECT_EQ(&none, &TXML::EmptyNode());
  EXPECT_EQ(none.Name(), "");
  EXPECT_FALSE(none.HasAttr("w:val"));
  EXPECT_EQ(none.ChildCount(), 0u);
  // The attribute value must match as well as the name; a w:p with another rsid does not count.
  EXPECT_FALSE(body.ChildWithAttribute("w:p", "w:rsid", std::string_view("00A2")).Exists());
  EXPECT_TRUE(body.ChildWithAttribute("w:p", "w:rsid", std::string_view("00A1")).Exists());
}

TEST(XmlTree, CharacterDecoding) {
  struct Case {
    const char* xml;
    std::u16string text;
  } cases[] = {
      {"&lt;&gt;&amp;&apos;&quot;", u"<>&'\""},
      {"&#x41;&#66;&#X43;", u"ABC"},
      {"a&#1;b&#0;c", u"abc"},               // not XML characters: nothing
      {"&#xD800;&#xFFFE;&#x110000;&#99999999999999;", u""},
      {"&#x1F600;", u"\U0001F600"},          // beyond 16 bits: a surrogate pair
      {"&#9;", u"\t"},
      {"AT&T &nbsp; &#; &#x;", u"AT&T &nbsp; &#; &#x;"},  // unknown: kept as written
      {"caf\xC3\xA9 \xE2\x82\xAC", u"café €"},
      {"\xF0\x9F\x98\x80!", u"\U0001F600!"},  // four-byte UTF-8 kept as a pair
      {"a\xFF" "b\xC3", u"a\uFFFDb\uFFFD"},   // invalid and truncated sequences
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
      {"a\x01\x1F" "b", u"ab"},              // control bytes dropped
      {"a\tb\nc\r\nd", u"a b c d"},          // line ends and tabs read as blanks
      {"<![CDATA[<b>&amp;]]>", u"<b>&amp;"},
  };
  for (const Case& c : cases) {
    // The root preserves space, so the Docx trimming rules do not alter the expected decoded text.
    std::string xml = std::string("<r xml:space=\"preserve\">") + c.xml + "</r>";
    EXPECT_EQ(Parse(xml).Root().Text(), c.text) << c.xml;
    // Attribute values decode the same way.
    std::string attr = std::string("<r v=\"") + c.xml + "\"/>";
    // A CDATA section is not markup inside an attribute value, so that case is only tested as
    // element text.
    if (std::string_view(c.xml).find("CDATA") == std::string_view::npos) {
      EXPECT_EQ(Parse(attr).Root().Attr("v").value_or(u"<missing>"), c.text) << attr;
    }
  }
}

TEST(XmlTree, AttributeForms) {
  TXMLDoc doc = Parse("<r a=\"1\" b='two' c=3 d e = \"5\" f=\"x'y\" g='x\"y' =\"anon\" h=\"&amp;&#x20;\"/>");
  const TXML& r = doc.Root();
  EXPECT_EQ(U8(r.Attr("a")), "1");
  EXPECT_EQ(U8(r.Attr("b")), "two");
  EXPECT_FALSE(r.HasAttr("c"));  // no quoted value: dropped
  EXPECT_FALSE(r.HasAttr("d"));
  EXPECT_EQ(U8(r.Attr("e")), "5");
  EXPECT_EQ(U8(r.Attr("f")), "x'y");
  EXPECT_EQ(U8(r.Attr("g")), "x\"y");
  EXPECT_EQ(U8(r.Attr("h")), "& ");
  // The six are a, b, e, f, g and h. The unquoted c, the valueless d and the nameless ="anon" are
  // dropped.
  EXPECT_EQ(r.Attributes().size(), 6u);

  struct IntCase {
    const char* value;
    int32_t expected;
  } ints[] = {{"42", 42}, {" -7 ", -7}, {"+3", 3}, {"12pt", -1}, {"", -1}, {"-", -1},
              {"2147483647", 2147483647}, {"-2147483648", INT32_MIN}, {"2147483648", -1}, {"99999999999999999999", -1}};
  // Blanks around the number and a leading sign are accepted. Trailing units, an empty value, a
  // lone sign and anything outside the int32 range give the default, for example "2147483648"
  // gives -1.
  for (const IntCase& c : ints) {
    TXMLDoc d = Parse(std::string("<r w:val=\"") + c.value + "\"/>");
    EXPECT_EQ(d.Root().AttrInt("w:val", -1), c.expected) << c.value;
    // WAttrInt("val") reads the same w:val attribute, so both lookups must agree in every case.
    EXPECT_EQ(d.Root().WAttrInt("val", -1), c.expected) << c.value;
  }
  // A missing attribute gives the default passed in, here 9.
  EXPECT_EQ(doc.Root().AttrInt("missing", 9), 9);
}

TEST(XmlTree, DocxSpaces) {
  struct Case {
    const char* xml;
    const char* path;  // child names from the root to the element checked
    std::u16string text;
  } cases[] = {
      {"<w:t>  lead and trail  </w:t>", "", u"lead and trail"},
      {"<w:t xml:space=\"preserve\">  kept  </w:t>", "", u"  kept  "},
      {"<w:t xml:space=\"default\">  x  </w:t>", "", u"x"},
      // From the nearest ancestor that says so.
      {"<w:r xml:space=\"preserve\"><w:t> in </w:t></w:r>", "w:t", u" in "},
      {"<w:r xml:space=\"preserve\"><w:t xml:space=\"default\"> in </w:t></w:r>", "w:t", u"in"},
      // Pieces around child elements are trimmed each and joined.
      {"<w:t> one <x/> two </w:t>", "", u"onetwo"},
      {"<w:t xml:space=\"preserve\"> one <x/> two </w:t>", "", u" one  two "},
      {"<w:t>&#32;x&#32;</w:t>", "", u"x"},
      {"<w:t>\n   \n</w:t>", "", u""},
  };
  for (const Case& c : cases) {
    // "&#32;x&#32;" comes out as "x": references are decoded before the trimming, so an encoded
    // blank is trimmed too.
    TXMLDoc doc = Parse(c.xml);
    const TXML* n = &doc.Root();
    // An empty path checks the root itself; otherwise it names one child of the root.
    if (*c.path) n = &n->Child(c.path);
    EXPECT_EQ(n->Text(), c.text) << c.xml;
  }
  // PreservesSpace reports the element's own xml:space setting.
  EXPECT_TRUE(Parse("<w:t xml:space=\"preserve\"/>").Root().PreservesSpace());
  EXPECT_FALSE(Parse("<w:t xml:space=\"default\"/>").Root().PreservesSpace());
}

TEST(XmlTree, OdtSpacesByElementName) {
  struct Case {
    const char* name;
    bool kept;
  } cases[] = {
      {"text:p", true},          {"text:h", true},          {"text:span", true},
      {"text:a", true},          {"text:bookmark", true},   {"text:bookmark-start", true},
      {"text:bookmark-end", true}, {"text:ref-point", true}, {"text:ref-point-start", true},
      {"text:ref-poin", false},  {"text:list-item", false}, {"text:note-citation", false},
      {"number:text", true},     {"style:style", false},    {"office:text", false},
  };
  for (const Case& c : cases) {
    // Every element asks for preserve on itself, so only its name decides. "text:ref-poin" shows
    // the name must match in full, not as a prefix.
    std::string xml = std::string("<") + c.name + " xml:space=\"preserve\">  x  </" + c.name + ">";
    TXMLDoc doc = Parse(xml, TXMLSpaces::Odt);
    std::u16string text(doc.Root().Text());
    EXPECT_EQ(text, c.kept ? u"  x  " : u"x") << c.name;
  }
}

TEST(XmlTree, MixedContentKeepsOrder) {
  TXMLDoc doc = Parse(
      "<office:text>\n  <text:p>Hello <text:span>big</text:span> world<text:s/></text:p>\n</office:text>",
      TXMLSpaces::Odt, true);
  const TXML& p = doc.Root().Child("text:p");
  EXPECT_EQ(Outline(doc.Root()), "text:p");  // blanks between blocks are trimmed
  EXPECT_EQ(Outline(p), "\"Hello \",text:span,\" world\",text:s");
  // In mixed mode the text lives in content children, so the element's own Text() is empty.
  EXPECT_EQ(p.Text(), u"");
  EXPECT_EQ(Outline(p.Child("text:span")), "\"big\"");
  // The first child is the "Hello " piece, a content node carrying the shared content name.
  EXPECT_EQ(p.FirstChild()->Name(), kXMLContentName);
}

TEST(XmlTree, ProgramValuesInComments) {
  TXMLDoc doc = Parse(
      "<!-- kwp:before=root --><r><!-- kwp:hilite=65280 --><!--kwp:tight=1--><!-- plain comment -->"
      "<!-- kwp:noequals --><!-- kwp:expr=a=b&amp;c --><x/><!-- kwp:multi\nline=2 --></r>");
  // Only comments inside the root whose text starts with "kwp:" and holds "=" become nodes. The
  // name runs up to the first "=", and the rest, with entities decoded, is the text. The plain
  // comment, the one without "=" and the unspaced "<!--kwp:tight=1-->" are not kept.
  EXPECT_EQ(Outline(doc.Root()), "kwp:hilite=65280,kwp:expr=a=b&c,x,kwp:multi\nline=2");
  const TXML& c = doc.Root().Child("kwp:hilite");
  EXPECT_TRUE(c.IsComment());
  // Comment nodes carry no attributes, so any AttrInt gives its default.
  EXPECT_EQ(c.AttrInt("x", 0), 0);

  // Written and read back, a value stays what it was, even one that would
  // end or break the comment.
  TXMLDoc built;
  TXML& r = built.CreateRoot("r");
  // These values contain "-->", "--" and a trailing "-". The writer must encode them so the
  // comment still ends where it should, and the reader must restore them exactly.
  r.AddComment("kwp:a", std::string_view("x-->y--z-"));
  r.AddComment("kwp:b", std::u16string_view(u"\t<&> "));
  r.AddComment("kwp:c", std::string_view(" both "));
  std::string out = built.ToString("");
  EXPECT_EQ(out.find("-->y"), std::string::npos) << out;
  EXPECT_EQ(out.find("--z"), std::string::npos) << out;
  TXMLDoc back = Parse(out);
  // The round trip must also keep the blanks at both ends of " both " and the tab in the second
  // value.
  EXPECT_EQ(U8(back.Root().Child("kwp:a").Text()), "x-->y--z-");
  EXPECT_EQ(back.Root().Child("kwp:b").Text(), u"\t<&> ");
  EXPECT_EQ(back.Root().Child("kwp:c").Text(), u" both ");
}

TEST(XmlTree, MalformedInputReadsAsFarAsItGoes) {
  struct Case {
    const char* xml;
    const char* outline;  // of the root
    const char* rootText;
  } cases[] = {
      {"<r><a>text", "a", ""},                     // missing end tags
      {"<r><a>x</b><c/></r>", "a,c", ""},          // end tag names are not compared
      {"<r a=\"unterminated><b/></r>", "", ""},    // value runs to the end
      {"<r><a", "a", ""},
      {"<r/><second/>", "", ""},                   // only the first element
      {"no markup at all", "", ""},
      {"<r>a < b <> c<</r>", "", "a < b <> c<"},   // a "<" that cannot start a name is text
      {"<r><!-- unterminated comment <x/></r>", "", ""},
      {"<r><![CDATA[open", "", "open"},
      {"<r><?pi <nested> ?>t</r>", "", "t"},
  };
  // Each case checks both the children of the root and the root's own text, so a dropped or
  // misplaced piece shows in one of them.
  for (const Case& c : cases) {
    TXMLDoc doc = Parse(c.xml);
    EXPECT_EQ(Outline(doc.Root()), c.outline) << c.xml;
    EXPECT_EQ(U8(doc.Root().Text()), c.rootText) << c.xml;
  }
  // Empty input and a lone "<" give no root at all, not an empty element.
  EXPECT_FALSE(Parse("").Root().Exists());
  EXPECT_FALSE(Parse("<").Root().Exists());
  // Empty input has null bounds, which must never reach the C library.
  const uint8_t none[1] = {};
  // The three forms cover a default memory block, a zero-length block over a real buffer, and a
  // default string_view whose data pointer is null.
  EXPECT_FALSE(TXMLDoc::Parse(TMemory()).Root().Exists());
  EXPECT_FALSE(TXMLDoc::Parse(TMemory(none, 0)).Root().Exists());
  EXPECT_FALSE(TXMLDoc::Parse(std::string_view()).Root().Exists());
}

TEST(XmlTree, NestingDepthIsCapped) {
  const int depth = 100000;
  std::string xml;
  // At 100000 levels, unbounded recursion or unbounded node creation would exhaust the stack or
  // memory.
  for (int i = 0; i < depth; ++i) xml += "<a>";
  xml += "deep";
  for (int i = 0; i < depth; ++i) xml += "</a>";
  xml = "<r>" + xml + "<after>x</after></r>";
  TXMLDoc doc = Parse(xml);
  int levels = 0;
  // The count includes the root and follows first children down to the deepest node kept.
  for (const TXML* n = &doc.Root(); n; n = n->FirstChild()) ++levels;
  EXPECT_EQ(levels, kXMLMaxDepth);
  // What follows the dropped part is read in its place.
  EXPECT_EQ(U8(doc.Root().Child("after").Text()), "x");
}

TEST(XmlTree, Utf16WithByteOrderMark) {
  std::u16string text = u"<r a=\"\u00E9\">\U0001F600</r>";
  for (bool big : {false, true}) {
    std::string bytes = big ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t c : text) {
      // Each UTF-16 code unit is split into two bytes in the chosen order. The emoji is written as
      // its two surrogate units.
      char hi = char(c >> 8), lo = char(c & 0xFF);
      bytes += big ? std::string{hi, lo} : std::string{lo, hi};
    }
    TXMLDoc doc = Parse(bytes);
    EXPECT_EQ(doc.Root().Name(), "r");
    EXPECT_EQ(doc.Root().Attr("a").value_or(u""), u"\u00E9");
    EXPECT_EQ(doc.Root().Text(), u"\U0001F600");
  }
}

TEST(XmlTree, BuildingTrees) {
  TXMLDoc doc;
  TXML& root = doc.CreateRoot("w:document");
  TXML& body = root.AddWChild("body");
  TXML& p1 = body.AddWChild("p");
  TXML& p2 = body.AddWChild("p");
  // p1 gets more attributes after p2 took some: they must stay together.
  p1.AddWAttr("a", "1");
  // Each add returns the node, so calls chain. Numbers are written in decimal, including an
  // unsigned value above the int32 range and a negative one.
  p2.AddWAttr("b", 2).AddAttr("zero", 0).AddAttr("big", uint32_t(4000000000u)).AddAttr("neg", -5);
  p1.AddWAttr("c", std::u16string_view(u"\u00E9"));
  // SetAttr replaces the value of an existing attribute and adds the attribute when it is absent,
  // which gives p1 three attributes: a, c and d.
  p1.SetAttr("w:a", std::string_view("one"));
  p1.SetAttr("w:d", std::string_view("new"));
  EXPECT_EQ(p1.Attributes().size(), 3u);
  EXPECT_EQ(p1.WAttrText("a"), "one");
  EXPECT_EQ(p1.WAttrText("c"), "\xC3\xA9");
  EXPECT_EQ(p1.WAttrText("d"), "new");
  EXPECT_EQ(p2.WAttrInt("b", 0), 2);
  EXPECT_EQ(p2.AttrText("zero"), "0");
  EXPECT_EQ(p2.AttrText("big"), "4000000000");
  EXPECT_EQ(p2.AttrInt("neg", 0), -5);

  TXML& ppr = p1.InsertChild("w:pPr", nullptr);
  p1.AddWChild("r");
  // InsertChild puts the new node before the sibling it is given, here between w:pPr and w:r.
  TXML& mid = p1.InsertChild("w:bookmarkStart", p1.Find("w:r"));
  EXPECT_EQ(Outline(p1), "w:pPr,w:bookmarkStart,w:r");
  p1.RemoveChild(mid);
  p1.RemoveChild(*p1.Find("w:r"));
  EXPECT_EQ(Outline(p1), "w:pPr");
  p1.AddWChild("r");
  EXPECT_EQ(Outline(p1), "w:pPr,w:r");
  // Removing other children leaves the reference to w:pPr valid.
  EXPECT_EQ(&p1.Child("w:pPr"), &ppr);
  EXPECT_EQ(p1.Find("w:missing"), nullptr);

  // The shared empty node cannot be changed.
  EXPECT_THROW(const_cast<TXML&>(TXML::EmptyNode()).AddChild("x"), TError);
  // Elements without children are written self-closed. Each element's attributes come out in their
  // own order, not interleaved with the other w:p's.
  EXPECT_EQ(doc.ToString(""),
            "<w:document><w:body><w:p w:a=\"one\" w:c=\"\xC3\xA9\" w:d=\"new\"><w:pPr/><w:r/></w:p>"
            "<w:p w:b=\"2\" zero=\"0\" big=\"4000000000\" neg=\"-5\"/></w:body></w:document>");

  // A moved document keeps its nodes.
  TXMLDoc moved = std::move(doc);
  // After the move, the references taken earlier still reach the same nodes.
  EXPECT_EQ(&moved.Root().Child("w:body").Child("w:p"), &p1);
}

TEST(XmlTree, WriterEscapesAndRepairsText) {
  TXMLDoc doc;
  TXML& r = doc.CreateRoot("r");
  r.AddAttr("a", std::u16string_view(u"<\"&'>\t\n\r"));
  r.AddChild("t").SetText(std::u16string_view(u"<\"&'>]]>"));
  std::u16string odd = u"x\U0001F600\xD800y\xDC00\x01\xFFFE\xFFFF\t\n\rz";
  r.AddChild("u").SetText(std::u16string_view(odd));
  r.AddChild("empty");
  std::string out = doc.ToString("<?xml version=\"1.0\"?>");
  // In attributes, all five markup characters are escaped, and tab, LF and CR become references so
  // a reader does not turn them into blanks. In text, quotes stay literal and "]]>" gets its ">"
  // escaped. A valid surrogate pair becomes four-byte UTF-8, lone surrogates become U+FFFD, 0x01,
  // U+FFFE and U+FFFF are dropped, and tab, LF and CR become references.
  EXPECT_EQ(out,
            "<?xml version=\"1.0\"?><r a=\"&lt;&quot;&amp;&apos;&gt;&#9;&#10;&#13;\">"
            "<t>&lt;\"&amp;'&gt;]]&gt;</t>"
            "<u>x\xF0\x9F\x98\x80\xEF\xBF\xBDy\xEF\xBF\xBD&#9;&#10;&#13;z</u><empty/></r>");
  // Read back, the values are what was written (minus what XML cannot hold).
  TXMLDoc back = Parse(out);
  EXPECT_EQ(back.Root().Attr("a").value_or(u""), u"<\"&'>\t\n\r");
  EXPECT_EQ(back.Root().Child("t").Text(), u"<\"&'>]]>");
}

TEST(XmlTree, WriterOptions) {
  TXMLDoc doc;
  TXML& r = doc.CreateRoot("w:r");
  r.AddWChild("t").SetText(std::string_view(" lead"));
  r.AddWChild("t").SetText(std::string_view("trail "));
  r.AddWChild("t").SetText(std::string_view("none"));
  r.AddWChild("t").AddAttr("xml:space", "preserve").SetText(std::string_view(" own "));
  TXMLWriteOptions mark;
  mark.MarkPreservedSpace = true;
  // Only text that starts or ends with a blank gets xml:space="preserve" added. The fourth element
  // already has it and gets no second copy.
  EXPECT_EQ(doc.ToString("", mark),
            "<w:r><w:t xml:space=\"preserve\"> lead</w:t><w:t xml:space=\"preserve\">trail </w:t>"
            "<w:t>none</w:t><w:t xml:space=\"preserve\"> own </w:t></w:r>");

  TXMLDoc opf;
  TXML& pkg = opf.CreateRoot("package");
  pkg.AddChild("metadata").AddChild("dc:title").SetText(std::string_view("Title"));
  pkg.AddChild("spine");
  TXMLWriteOptions lines;
  lines.LineBreaks = true;
  // No break inside an element that holds text: it would become part of it.
  EXPECT_EQ(opf.ToString("<?xml version=\"1.0\"?>", lines),
            "<?xml version=\"1.0\"?>\r\n<package>\r\n<metadata>\r\n<dc:title>Title</dc:title>\r\n</metadata>"
            "\r\n<spine/>\r\n</package>");

  // A mixed-content tree writes its pieces back in place.
  TXMLDoc mixed = Parse("<text:p>a <text:span>b</text:span> c</text:p>", TXMLSpaces::Odt, true);
  // The content nodes are written back in their places, blanks included.
  EXPECT_EQ(mixed.ToString(""), "<text:p>a <text:span>b</text:span> c</text:p>");
}

TEST(XmlTree, FilesAndWellFormedOutput) {
  auto dir = NewTempPath("xml");
  TXMLDoc doc;
  // None of these folders exist yet; the assertion after WriteFile shows the write creates them.
  doc.FileName = dir / "word" / "_rels" / "document.xml.rels";
  TXML& r = doc.CreateRoot("Relationships");
  r.AddAttr("xmlns", "urn:r");
  for (std::u16string_view v : {std::u16string_view(u"a\"b'c<d>&e"), std::u16string_view(u"\xD800\x01\xFFFF"),
                                std::u16string_view(u"\U0001F600 \u00E9 \t\n\r")}) {
    TXML& rel = r.AddChild("Relationship");
    rel.AddAttr("Target", v);
    rel.SetText(v);
    rel.AddComment("kwp:v", v);
  }
  doc.WriteFile("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n");
  ASSERT_TRUE(std::filesystem::exists(doc.FileName));

  TXMLDoc back = TXMLDoc::ParseFile(doc.FileName);
  // ParseFile records the path it read in FileName.
  EXPECT_EQ(back.FileName, doc.FileName);
  EXPECT_EQ(back.Root().ChildCount(), 3u);
  EXPECT_EQ(back.Root().Child("Relationship").Attr("Target").value_or(u""), u"a\"b'c<d>&e");
  // A missing file gives a document without a root instead of throwing.
  EXPECT_FALSE(TXMLDoc::ParseFile(dir / "missing.xml").Root().Exists());

  // Whatever the tree held, a strict parser accepts what was written.
  std::string cmd = "xmllint --noout '" + doc.FileName.string() + "' 2>&1";
  // xmllint exits 0 only when the file parsed without error, which covers every repair the writer
  // made.
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  std::filesystem::remove_all(dir);
}
