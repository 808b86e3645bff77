// The Write reader on small files made here.
#include <gtest/gtest.h>

#include <string>

#include "formats/Driver.h"
#include "formats/FormatCodes.h"
#include "formats/docx/DocxTestSupport.h"
#include "model/Fonts.h"
#include "testsupport/TestSupport.h"

namespace {

struct TCharRun {
  uint32_t Lim;
  std::string Prop;  // the bytes after the count (empty: the default)
};

// A Write file: header page, text, one page of character runs, one of
// paragraph runs, and a font table (none when `dos`).
std::string MakeWrite(const std::string& text, const std::vector<TCharRun>& chars, bool dos = false,
                      const std::string& parProp = "") {
  auto put16 = [](std::string& s, size_t at, uint16_t v) {
    s[at] = char(v & 0xFF);
    s[at + 1] = char(v >> 8);
  };
  auto put32 = [&](std::string& s, size_t at, uint32_t v) {
    put16(s, at, uint16_t(v));
    put16(s, at + 2, uint16_t(v >> 16));
  };
  uint32_t fcMac = uint32_t(128 + text.size());
  size_t pnChar = (fcMac + 127) / 128;
  std::string f((pnChar + 3) * 128, '\0');
  put16(f, 0, 0xBE31);
  put16(f, 4, 0xAB00);
  put32(f, 14, fcMac);
  put16(f, 18, uint16_t(pnChar + 1));
  put16(f, 28, uint16_t(pnChar + 2));
  put16(f, 96, dos ? 0 : uint16_t(pnChar + 3));
  f.replace(128, text.size(), text);
  // Character runs: entries from byte 4, properties packed from the end.
  size_t page = pnChar * 128;
  put32(f, page, 128);
  size_t propAt = 100;
  for (size_t i = 0; i < chars.size(); ++i) {
    put32(f, page + 4 + 6 * i, chars[i].Lim);
    if (chars[i].Prop.empty()) {
      put16(f, page + 8 + 6 * i, 0xFFFF);
    } else {
      propAt -= chars[i].Prop.size() + 1;
      f[page + 4 + propAt] = char(chars[i].Prop.size());
      f.replace(page + 5 + propAt, chars[i].Prop.size(), chars[i].Prop);
      put16(f, page + 8 + 6 * i, uint16_t(propAt));
    }
  }
  f[page + 127] = char(chars.size());
  // One paragraph run over the whole text.
  page += 128;
  put32(f, page, 128);
  put32(f, page + 4, fcMac);
  if (parProp.empty()) {
    put16(f, page + 8, 0xFFFF);
  } else {
    f[page + 4 + 40] = char(parProp.size());
    f.replace(page + 5 + 40, parProp.size(), parProp);
    put16(f, page + 8, 40);
  }
  f[page + 127] = 1;
  // Font table: two fonts.
  page += 128;
  put16(f, page, 2);
  std::string fonts = std::string("\x0C\x00\x01", 3) + "Arial" + std::string(6, '\0') +
                      std::string("\x0C\x00\x01", 3) + "Courier New" + std::string(1, '\0');
  f.replace(page + 2, fonts.size(), fonts);
  return f;
}

std::unique_ptr<TDoc> Read(const std::string& file) {
  auto doc = std::make_unique<TDoc>(true);
  TDocOpeningOptions o;
  o.SourceKind = 1;
  o.Format = fcWri;
  o.Strict = true;
  o.FileName = "test.wri";
  o.Memory = reinterpret_cast<const uint8_t*>(file.data());
  o.MemoryLength = file.size();
  if (!OpenDocument(*doc, o)) return nullptr;
  return doc;
}

TEST(WriteReader, TextAndBreaks) {
  struct {
    std::string Text;
    const char* Main;
  } cases[] = {
      {"one\r\ntwo\r\n", "one|two"},
      {"a\tb\x0C" "c\r\n", "a\tb?c"},  // a page break
      {"lone\rcr\r\n", "lone|cr"},
      {"cr\r\r\nempty\r\n", "cr||empty"},
      {"caf\xE9\r\n", "caf\xC3\xA9"},
      {"x\x01y\r\n", "xy"},
  };
  for (const auto& c : cases) {
    auto doc = Read(MakeWrite(c.Text, {}));
    ASSERT_TRUE(doc) << c.Text;
    EXPECT_EQ(MainText(*doc), c.Main) << c.Text;
  }
}

TEST(WriteReader, CharacterAndParagraphRuns) {
  // "ab" plain, "cd" bold italic 14 pt in the second font, underlined, raised.
  std::string bold("\x00\x07\x1C\x01\x00\x05", 6);
  std::string par(12, '\0');
  par[1] = 1;                   // centred
  par[6] = char(0xA0), par[7] = 0x05;  // left indent 1440
  par[10] = char(0xE0), par[11] = 0x01;  // line spacing 480
  auto doc = Read(MakeWrite("abcd\r\n", {{130, ""}, {134, bold}}, false, par));
  ASSERT_TRUE(doc);
  TPar& p = *doc->Par(0);
  EXPECT_EQ(ParText(*doc, 0), "abcd");
  TCharFormat a = p.FormatAt(0), c = p.FormatAt(2);
  EXPECT_EQ(a.Bold, 0);
  EXPECT_EQ(c.Bold, 1);
  EXPECT_EQ(c.Italic, 1);
  EXPECT_EQ(c.Size, 28);
  EXPECT_EQ(c.Underline, 1);
  EXPECT_EQ(c.VertPos, 1);
  EXPECT_EQ(FontManager().Font(c.Font).Name, "Courier New");
  EXPECT_EQ(p.Format.Alignment, 1);
  EXPECT_EQ(p.Format.LeftIndent, 1440);
  EXPECT_EQ(p.Format.LineSpacing, 480);
}

TEST(WriteReader, DosEraFileHasNoFontTableAndCodePage437) {
  std::string size0("\x00\x04\x00", 3);  // size 0: the default
  auto doc = Read(MakeWrite("\x82t\xE9\r\n", {{133, size0}}, true));
  ASSERT_TRUE(doc);
  EXPECT_EQ(ParText(*doc, 0), "\xC3\xA9t\xCE\x98");
  EXPECT_EQ(doc->Par(0)->FormatAt(0).Size, 24);
}

TEST(WriteReader, DamagedRunsAndOffsetsStillOpen) {
  std::string file = MakeWrite("some text\r\n", {{140, ""}, {135, ""}});  // a run going back
  for (size_t at : {size_t(14), size_t(18), size_t(28)}) {
    std::string bad = file;
    bad[at + 1] = char(0x7F);  // offsets far outside the file
    auto doc = Read(bad);
    EXPECT_TRUE(doc) << at;
  }
  EXPECT_TRUE(Read(file));
}

}  // namespace
