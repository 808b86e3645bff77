// What the context menu is made of at a point, and where a followed link may go.
#include <gtest/gtest.h>

#include "commands/ContextParts.h"
#include "commands/LinkTargets.h"
#include "formats/Driver.h"

namespace {
// Opens the RTF text from memory as a new document. A failed open is reported through EXPECT_TRUE,
// but the document is still returned, so the checks that follow run on whatever was loaded.
std::unique_ptr<TDoc> RtfDoc(std::string_view rtf) {
  auto doc = std::make_unique<TDoc>(false);
  TDocOpeningOptions o;
  o.SourceKind = 1;
  o.Format = fcRtf;
  o.Memory = reinterpret_cast<const uint8_t*>(rtf.data());
  o.MemoryLength = rtf.size();
  o.FileName = "test.rtf";
  EXPECT_TRUE(OpenDocument(*doc, o));
  return doc;
}

// Joins with "|" the captions of top-level items that open a submenu or whose id is 150200 or
// more. A test can then find one expected caption with find, whatever clipboard and formatting
// items surround it. Nested items are not walked.
std::string Captions(const TMenu& menu) {
  std::string out;
  for (const TMenuItem& i : menu)
    if (i.HasSubmenu || i.Id >= 150200) out += i.Caption + "|";
  return out;
}
}  // namespace

TEST(ContextParts, SectionsAndCaptionsAtPoints) {
  // "ab" [link "lnk"] " " [STYLEREF "Heading 1" "x"] " " [DATE [link "in"]] " r" [footnote] "\n"
  auto doc = RtfDoc(
      "{\\rtf1 ab{\\field{\\*\\fldinst HYPERLINK \"http://a.org\"}{\\fldrslt lnk}} "
      "{\\field{\\*\\fldinst STYLEREF \"Heading 1\"}{\\fldrslt x}} "
      "{\\field{\\*\\fldinst DATE}{\\fldrslt 1/1}} r{\\super\\chftn}{\\footnote\\pard\\plain{\\super\\chftn} note}\\par}");
  // At is a (paragraph, character) position. Sections must equal the whole bit mask exactly, while
  // Captions only has to occur somewhere in the joined caption string.
  struct Case {
    TPosition At;
    uint32_t Sections;
    std::string Captions;
  } cases[] = {
      {{0, 1}, cmClipboard | cmTextFormat, ""},
      {{0, 3}, cmClipboard | cmTextFormat | cmHyperlink, "&Hyperlink|"},
      {{0, 7}, cmClipboard | cmTextFormat | cmField, "Field (STYLEREF - \"Heading 1\")|"},
      {{0, 10}, cmClipboard | cmTextFormat | cmField, "Field (DATE)|"},
      {{0, 14}, cmClipboard | cmTextFormat | cmNoteRef, "Footnote Reference|"},
  };
  for (const Case& c : cases) {
    const TContextTarget t = ContextTargetAt(*doc, c.At);
    EXPECT_EQ(t.Sections, c.Sections) << c.At.Char;
    // An empty caption means only the mask is checked, as at character 1 inside the plain "ab".
    if (c.Captions.empty()) continue;
    std::string got = Captions(ContextMenuFor(t));
    EXPECT_NE(got.find(c.Captions), std::string::npos) << got;
  }
  // Note text: the note part, captioned by its kind.
  const int32_t note = doc->StoryFirst(stFootnotes);
  // The footnote story has to exist before its first paragraph can be used as a position, so a
  // negative index stops the test here.
  ASSERT_GE(note, 0);
  const TContextTarget t = ContextTargetAt(*doc, {note, 2});
  // Inside the note text the note section bit is set, and its caption names the note kind rather
  // than the reference mark.
  EXPECT_TRUE(t.Sections & cmNote);
  EXPECT_NE(Captions(ContextMenuFor(t)).find("Footnote|"), std::string::npos);
}

// Url is what would actually be opened. Mail addresses gain "mailto:", file URLs and absolute
// paths become plain paths, and a relative path is joined to the folder and normalised, so
// "sub/../c.rtf" in "/docs" gives "/docs/c.rtf". Bookmark and refused cases expect an empty Url.
TEST(LinkTargets, OnlyExpectedSchemesOpen) {
  struct Case {
    const char* Target;
    const char* Bookmark;
    const char* Folder;
    int Open;
    std::string Url;
  } cases[] = {
      {"http://a.org/x", "", "", loOpen, "http://a.org/x"},
      {"HTTPS://a.org", "", "", loOpen, "HTTPS://a.org"},
      {"me@a.org", "", "", loOpen, "mailto:me@a.org"},
      {"ftp://f.org", "", "", loOpen, "ftp://f.org"},
      {"", "part", "", loBookmark, ""},
      {"", "", "", loRefuse, ""},
      {"javascript:alert(1)", "", "", loRefuse, ""},
      {"smb://host/x", "", "", loRefuse, ""},
      {"file://otherhost/x", "", "", loRefuse, ""},
      {"http://a.org/\nx", "", "", loRefuse, ""},
      {"file:///tmp/a.sh", "", "", loAskFirst, "/tmp/a.sh"},
      {"/home/u/b.rtf", "", "", loAskFirst, "/home/u/b.rtf"},
      {"sub/../c.rtf", "", "/docs", loAskFirst, "/docs/c.rtf"},
      {"c.rtf", "", "", loRefuse, ""},  // relative with no folder to resolve it against
  };
  for (const Case& c : cases) {
    const TLinkTarget t = ClassifyLinkTarget(c.Target, c.Bookmark, c.Folder);
    // The target is streamed on failure so that a failing case names itself.
    EXPECT_EQ(t.Open, c.Open) << c.Target;
    EXPECT_EQ(t.Url, c.Url) << c.Target;
  }
}
