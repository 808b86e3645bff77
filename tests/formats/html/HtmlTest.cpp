// The HTML exporter: its small rules and a page written into memory.
#include <gtest/gtest.h>

#include "formats/Driver.h"
#include "formats/html/HtmlText.h"
#include "model/FieldTypes.h"
#include "model/Fields.h"
#include "model/ParBuilder.h"
#include "testsupport/TestSupport.h"

namespace {

TEST(HtmlText, LinksOnlyToSafeSchemes) {
  struct {
    const char* Target;
    const char* Bookmark;
    const char* Href;  // null: no link
  } cases[] = {
      {"http://a.org/x", "", "http://a.org/x"},   {"HTTPS://a.org", "top", "HTTPS://a.org#top"},
      {"www.a.org", "", "http://www.a.org"},       {"mailto:me@a.org", "", "mailto:me@a.org"},
      {"ftp://a.org/f", "", "ftp://a.org/f"},      {"", "mark", "#mark"},
      {"javascript:alert(1)", "", nullptr},        {" javascript:alert(1)", "", nullptr},
      {"file:///etc/passwd", "", nullptr},         {"data:text/html,x", "", nullptr},
      {"", "", nullptr},
  };
  for (const auto& c : cases) {
    auto href = LinkHref(c.Target, c.Bookmark);
    // value_or turns a missing href into readable text in the failure message instead of an
    // exception.
    if (c.Href) EXPECT_EQ(href.value_or("(none)"), c.Href) << c.Target;
    else EXPECT_FALSE(href) << c.Target;
  }
}

TEST(HtmlText, EscapingAndPaths) {
  EXPECT_EQ(HtmlEscape("<a href=\"x\">&</a>"), "&lt;a href=&quot;x&quot;&gt;&amp;&lt;/a&gt;");
  // Quotes, semicolons, braces and angle brackets are dropped from the font name, so it cannot
  // close the CSS rule or the style element. Letters and the slash stay.
  EXPECT_EQ(CssFontName("Ari'al\";}</style><script>"), "Arial/stylescript");
  // Backslashes become slashes and blanks %20; a double quote becomes %22 and < becomes %3C.
  EXPECT_EQ(PercentEncodePath("My Doc_files\\Img 1.png"), "My%20Doc_files/Img%201.png");
  EXPECT_EQ(PercentEncodePath("a\"b<c"), "a%22b%3Cc");
}

// A hyperlink field aimed at javascript: is linked into the paragraph through range tags around
// "click". The page must hold no script tag and no javascript: anywhere, while the escaped text
// and the link's words remain.
TEST(HtmlExport, TextCannotBecomeMarkup) {
  TScriptedPrompter prompter;
  TDoc doc(true);
  TParBuilder b(&doc);
  b.Text("<script>alert(1)</script> & more");
  auto link = std::make_unique<TField>();
  link->Kind = rkField;
  link->FieldType = ftHyperlink;
  link->Text = "HYPERLINK \"javascript:alert(2)\"";
  uint32_t handle = link->Handle();
  doc.Ranges.push_back(std::move(link));
  b.RangeTag(tkRangeStart, handle);
  b.Text("click");
  b.RangeTag(tkRangeEnd, handle);
  auto pars = b.Take(DefaultParFormat());
  doc.RemovePars(0, doc.StoryParCount[stMain]);
  doc.InsertPars(0, std::move(pars), stMain);
  doc.Properties.Title = "</title><script>x</script>";
  TMemory out;
  TDocSavingOptions o;
  o.WebPage = true;
  o.Memory = &out;
  ASSERT_EQ(SaveDocument(doc, o), srSaved);
  std::string page(out.View());
  EXPECT_EQ(page.find("<script"), std::string::npos) << page;
  EXPECT_EQ(page.find("javascript:"), std::string::npos);
  EXPECT_NE(page.find("&lt;script&gt;alert(1)&lt;/script&gt; &amp; more"), std::string::npos);
  EXPECT_NE(page.find("<!--StartFragment-->"), std::string::npos);
  EXPECT_NE(page.find("click"), std::string::npos);
  // The page must begin exactly with the html and head tags, separated by CRLF line ends and a
  // blank line.
  EXPECT_TRUE(page.starts_with("<html>\r\n\r\n<head>"));
}

}  // namespace
