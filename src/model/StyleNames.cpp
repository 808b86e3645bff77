/*
 * Holds the built-in style names as two parallel tables filled once, on first use, in identifier
 * order, so a name's position in the fill sequence is its identifier. BuiltInStyleName and
 * BuiltInStyleName2 index the tables after a range check. FindBuiltInStyle scans both tables
 * identifier by identifier, so the lowest identifier with a matching name in either spelling wins.
 */
#include "model/StyleNames.h"

#include <array>
#include <string>

#include "base/TextCompare.h"

namespace {

struct TNames {
  std::array<std::string, kBuiltInStyleCount> First, Second;
};

const TNames& Names() {
  // A function-local static, so the tables are built once, on the first call.
  static const TNames names = [] {
    TNames n;
    int i = 0;
    // Writes at position i, then advances it. After the last add, i must equal kBuiltInStyleCount
    // so that every position matches its siXxx identifier.
    auto add = [&](std::string a, std::string b) {
      n.First[size_t(i)] = std::move(a);
      n.Second[size_t(i)] = std::move(b);
      ++i;
    };
    // Adds the numbered names from..to inclusive. For example, ("Heading ", "heading ", 1, 9)
    // fills "Heading 1" .. "Heading 9" at identifiers 1 .. 9.
    auto series = [&](const char* a, const char* b, int from, int to) {
      for (int k = from; k <= to; ++k) add(a + std::to_string(k), b + std::to_string(k));
    };
    add("Normal", "Normal");
    series("Heading ", "heading ", 1, 9);
    series("Index ", "index ", 1, 9);
    series("TOC ", "toc ", 1, 9);
    add("Normal Indent", "Normal Indent");
    add("Footnote Text", "footnote text");
    add("Annotation Text", "annotation text");
    add("Header", "header");
    add("Footer", "footer");
    add("Index Heading", "index heading");
    add("Caption", "caption");
    add("Table of Figures", "table of figures");
    add("Envelope Address", "envelope address");
    add("Envelope Return", "envelope return");
    add("Footnote Reference", "footnote reference");
    add("Annotation Reference", "annotation reference");
    add("Line Number", "line number");
    add("Page Number", "page number");
    add("Endnote Reference", "endnote reference");
    add("Endnote Text", "endnote text");
    add("Table of Authorities", "table of authorities");
    add("Macro Text", "macro");
    add("TOA Heading", "toa heading");
    add("List", "List");
    // "List 2" .. "List 5" follow plain "List" (47), taking 48 .. 51.
    series("List ", "List ", 2, 5);
    add("List Bullet", "List Bullet");
    series("List Bullet ", "List Bullet ", 2, 5);
    add("List Number", "List Number");
    series("List Number ", "List Number ", 2, 5);
    add("Title", "Title");
    add("Closing", "Closing");
    add("Signature", "Signature");
    add("Default Paragraph Font", "Default Paragraph Font");
    add("Body Text", "Body Text");
    add("Body Text Indent", "Body Text Indent");
    add("List Continue", "List Continue");
    series("List Continue ", "List Continue ", 2, 5);
    add("Message Header", "Message Header");
    add("Subtitle", "Subtitle");
    add("Salutation", "Salutation");
    add("Date", "Date");
    add("Body Text First Indent", "Body Text First Indent");
    add("Body Text First Indent 2", "Body Text First Indent 2");
    add("Note Heading", "Note Heading");
    add("Body Text 2", "Body Text 2");
    add("Body Text 3", "Body Text 3");
    add("Body Text Indent 2", "Body Text Indent 2");
    add("Body Text Indent 3", "Body Text Indent 3");
    add("Block Text", "Block Text");
    add("Hyperlink", "Hyperlink");
    // The second spelling has no space. A lookup of either "Followed Hyperlink" or
    // "FollowedHyperlink" gives 86.
    add("Followed Hyperlink", "FollowedHyperlink");
    add("Strong", "Strong");
    add("Emphasis", "Emphasis");
    add("Document Map", "Document Map");
    add("Plain Text", "Plain Text");
    // The second table spells this one "TOC Heading", so that name also finds 91.
    add("TOC Title", "TOC Heading");
    return n;
  }();
  return names;
}

}  // namespace

std::string_view BuiltInStyleName(int32_t styleId) {
  if (styleId < 0 || styleId >= kBuiltInStyleCount) return {};
  return Names().First[size_t(styleId)];
}

std::string_view BuiltInStyleName2(int32_t styleId) {
  if (styleId < 0 || styleId >= kBuiltInStyleCount) return {};
  return Names().Second[size_t(styleId)];
}

// Both spellings are compared at each identifier before the next one. For example, "macro" matches
// the second table at 45, and "heading 3" matches at 3.
int32_t FindBuiltInStyle(std::string_view name) {
  const TNames& n = Names();
  for (int i = 0; i < kBuiltInStyleCount; ++i)
    if (CompareText(n.First[size_t(i)], name) == 0 || CompareText(n.Second[size_t(i)], name) == 0) return i;
  return -1;
}
