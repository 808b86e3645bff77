// Plain-text reading and writing through the open/save driver.
#include <gtest/gtest.h>

#include "base/TempFolder.h"
#include "formats/Driver.h"
#include "testsupport/TestSupport.h"

namespace {
std::unique_ptr<TDoc> OpenBytes(std::string_view bytes) {
  auto doc = std::make_unique<TDoc>(true);
  TDocOpeningOptions o;
  o.SourceKind = 1;
  o.Format = fcTxt;
  o.FileName = "clip.txt";
  o.Memory = reinterpret_cast<const uint8_t*>(bytes.data());
  o.MemoryLength = bytes.size();
  o.ForcePlainText = true;
  EXPECT_TRUE(OpenDocument(*doc, o));
  return doc;
}

std::vector<std::string> Streams(TDoc& doc) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < doc.StoryParCount[stMain]; ++i) out.push_back(Notation(doc.Par(i)->Content));
  return out;
}

std::string Save(TDoc& doc, bool ansi = false, bool flat = false, bool utf16 = false) {
  TMemory m;
  TDocSavingOptions o;
  o.Format = fcTxt;
  o.Memory = &m;
  o.Ansi = ansi;
  o.Flat = flat;
  o.Utf16 = utf16;
  EXPECT_EQ(SaveDocument(doc, o), srSaved);
  return std::string(m.View());
}
}  // namespace

TEST(TextReader, EncodingsAndLineEnds) {
  struct {
    std::string input;
    std::vector<std::string> pars;
  } cases[] = {
      // CR LF, a lone LF and a lone CR are one line end each, so blank lines survive.
      {"a\r\n\r\nb", {"a{P}", "{P}", "b{P}"}},
      {"a\n\nb\n", {"a{P}", "{P}", "b{P}"}},
      {"a\rb", {"a{P}", "b{P}"}},
      // Control bytes: tab, form feed (page break inside the paragraph), others dropped.
      {"x\ty\fz\x01!", {"x{23:9}y{23:8}z!{P}"}},
      // 8-bit text is kept as stored; 0x96/0x97/0xA0 become dashes and the hard space.
      {"caf\xe9 \x96 \x97\xa0.", {"caf\xe9 {23:15} {23:14}{23:12}.{P}"}},
      // UTF-8 with and without a byte-order mark; characters outside the font's page are tags.
      {"\xEF\xBB\xBF" "caf\xC3\xA9 \xE2\x80\x94 \xD0\x96", {"caf\xe9 {23:14} {24:1046}{P}"}},
      {"\xF0\x9F\x98\x80", {"{24:55357}{24:56832}{P}"}},
      // UTF-16 with its byte-order mark, both byte orders.
      {std::string("\xFF\xFEh\0i\0\n\0", 8), {"hi{P}"}},
      {std::string("\xFE\xFF\0h\0i", 6), {"hi{P}"}},
      {"", {"{P}"}},
  };
  for (const auto& c : cases) {
    auto doc = OpenBytes(c.input);
    EXPECT_EQ(Streams(*doc), c.pars) << c.input;
  }
}

TEST(TextWriter, Forms) {
  auto doc = OpenBytes("caf\xC3\xA9\tx\n\xE2\x80\x94\xD0\x96");
  EXPECT_EQ(Save(*doc), "caf\xC3\xA9\tx\n\xE2\x80\x94\xD0\x96\n");  // memory keeps the last mark
  EXPECT_EQ(Save(*doc, true), "caf\xe9\tx\r\n\x97?\r\n");
  EXPECT_EQ(Save(*doc, true, true), "caf\xe9 x -? ");
  std::string u16 = Save(*doc, false, false, true);
  EXPECT_EQ(u16.substr(0, 6), std::string("c\0a\0f\0", 6));
  EXPECT_EQ(u16.size(), 2u * 12);  // CR LF after each paragraph
}

TEST(TextWriter, FileHasNoFinalLineBreak) {
  auto doc = OpenBytes("one\ntwo");
  auto path = NewTempPath("text", "txt");
  TDocSavingOptions o;
  o.Format = fcTxt;
  o.FileName = path;
  o.Copy = true;
  ASSERT_EQ(SaveDocument(*doc, o), srSaved);
  TMemory back;
  back.LoadFromFile(path);
  EXPECT_EQ(back.View(), "one\ntwo");
}

// A character beyond the 16-bit range is two tags; UTF-8 needs them together.
TEST(TextWriter, SurrogatePairs) {
  auto doc = OpenBytes("a\xF0\x9F\x98\x80" "b");
  EXPECT_EQ(Save(*doc), "a\xF0\x9F\x98\x80" "b\n");
  EXPECT_EQ(Save(*doc, true), "a?b\r\n");
  EXPECT_EQ(Save(*doc, false, false, true).size(), 2u * 6);
}
