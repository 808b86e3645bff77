/*
 * Checks the single-byte code page tables and the choices built on them: byte-to-character round
 * trips, fixed mappings, charset numbers, and how text is split into runs each encodable in one
 * page.
 */
#include <gtest/gtest.h>

#include "base/CodePages.h"

using namespace codepage;

// Every byte from 0x20 up must decode and encode back to itself; 932 has no table, so encoding
// fails with -1.
TEST(CodePages, EveryTableRoundTrips) {
  for (int cp : {1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, 874, 437, kMacRoman}) {
    ASSERT_NE(Table(cp), nullptr) << cp;
    for (int b = 0x20; b < 256; ++b) EXPECT_EQ(Encode(cp, Decode(cp, uint8_t(b))), b) << cp << " " << b;
  }
  EXPECT_EQ(Table(932), nullptr);
  EXPECT_EQ(Encode(932, u'a'), -1);
}

TEST(CodePages, WindowsMappings) {
  struct {
    int cp;
    uint8_t byte;
    char16_t ch;
  } cases[] = {
      {1252, 0x80, 0x20AC}, {1252, 0x81, 0x0081}, {1252, 0x9F, 0x0178}, {1251, 0xC0, 0x0410},
      {1251, 0xFF, 0x044F}, {1253, 0xAA, 0xF8F9}, {1255, 0xCA, 0x05BA}, {874, 0xDB, 0xF8C1},
      {1250, 0x8A, 0x0160}, {437, 0xB0, 0x2591}, {kMacRoman, 0xDB, 0x00A4}, {kMacRoman, 0x80, 0x00C4},
  };
  // Each row gives a page, a byte and the character it must decode to.
  for (const auto& c : cases) EXPECT_EQ(Decode(c.cp, c.byte), c.ch) << c.cp << " " << int(c.byte);
}

// FromCharset gives the page a charset stands for, DecodingPage the table used to read it, which
// is 1252 in the rows where they differ; the unknown 99 maps to 1252, while ToCharset answers -1
// for an unknown page.
TEST(CodePages, CharsetTable) {
  struct {
    int charset, cp, decoding;
  } cases[] = {{0, 1252, 1252}, {2, kSymbol, 1252}, {77, kMacRoman, kMacRoman}, {128, 932, 1252},
               {161, 1253, 1253}, {204, 1251, 1251}, {222, 874, 1252}, {238, 1250, 1250},
               {255, 437, 1252}, {163, 1258, 1258}, {99, 1252, 1252}};
  for (const auto& c : cases) {
    EXPECT_EQ(FromCharset(c.charset), c.cp) << c.charset;
    EXPECT_EQ(DecodingPage(c.charset), c.decoding) << c.charset;
  }
  EXPECT_EQ(ToCharset(1251), 204);
  EXPECT_EQ(ToCharset(1252), 0);
  EXPECT_EQ(ToCharset(12345), -1);
}

TEST(CodePages, FindAndSplitAreDeterministic) {
  EXPECT_EQ(FindPageFor(u'a', 1251), 1251);          // the font's own page first
  EXPECT_EQ(FindPageFor(u'\u00E9', 1251), 1252);     // then 1252
  EXPECT_EQ(FindPageFor(u'\u0416', 1252), 1251);     // then the others in order
  EXPECT_EQ(FindPageFor(u'\u03A9', 0), 1253);
  EXPECT_EQ(FindPageFor(u'\u4E2D', 1252), 0);        // no single-byte page
  EXPECT_EQ(FindPageFor(0xD83D, 1252), 0);           // surrogates never

  // The run in 1251 continues over the space and c, which that page also encodes, then switches to
  // 1252 for a character 1251 lacks; a character no page holds becomes a run of page 0 carrying
  // its UTF-16 unit.
  auto runs = SplitRuns(u"ab\u0416\u0418 c\u00E9\u4E2D!", 1252);
  ASSERT_EQ(runs.size(), 5u);
  EXPECT_EQ(runs[0].codePage, 1252);
  EXPECT_EQ(runs[0].bytes, "ab");
  EXPECT_EQ(runs[1].codePage, 1251);
  EXPECT_EQ(runs[1].bytes, "\xC6\xC8 c");  // the run keeps its page while it can
  EXPECT_EQ(runs[2].codePage, 1252);
  EXPECT_EQ(runs[2].bytes, "\xE9");
  EXPECT_EQ(runs[3].codePage, 0);
  EXPECT_EQ(runs[3].unit, 0x4E2D);
  EXPECT_EQ(runs[4].bytes, "!");
  EXPECT_EQ(DecodeRun(1251, "\xC6\xC8"), u"\u0416\u0418");
}
