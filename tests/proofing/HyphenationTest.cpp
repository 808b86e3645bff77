/*
 * Tests hyphenation from several sides: custom words and built-in English prefixes with empty
 * patterns, Liang pattern values, the encoding and decoding of a data block with damaged input,
 * and the manager reading the generated English data file. Hyphenated writes '-' before each
 * returned break, which works only while the points come in ascending order.
 */
#include <gtest/gtest.h>

#include "base/Errors.h"
#include "proofing/Hyphenation.h"

namespace {
// The data file is looked up under the build's output directory.
const std::string kData = std::string(KORVELIN_BINARY_DIR) + "/src/app";

std::string Hyphenated(THyphManager& m, int32_t language, const std::string& word) {
  auto points = m.Points(language, std::string_view(word));
  std::string out;
  size_t p = 0;
  for (size_t i = 0; i < word.size(); ++i) {
    if (p < points.size() && size_t(points[p]) == i) out += '-', ++p;
    out += word[i];
  }
  return out;
}
}  // namespace

TEST(Hyphenation, CustomWordsAndShortWords) {
  TLangHyphData d;
  d.Language = 9;
  // The hyphens of the custom entry give breaks before indices 3, 5 and 7, and the word is then
  // found regardless of case.
  d.SetCustom("com-bi-na-tion");
  for (const char* w : {"combination", "COMBINATION", "Combination"})
    EXPECT_EQ(d.Points(w), (std::vector<int32_t>{3, 5, 7})) << w;
  d.SetCustom("combination");  // without hyphens: removed again
  EXPECT_TRUE(d.Custom.empty());
  THyphPatterns none;
  EXPECT_TRUE(ComputedPoints(9, none, "cat").empty());
  // English prefixes: a break after "un" and after "under".
  auto p = ComputedPoints(9, none, "underline");
  EXPECT_NE(std::find(p.begin(), p.end(), 2), p.end());
  EXPECT_NE(std::find(p.begin(), p.end(), 5), p.end());
}

TEST(Hyphenation, LiangValues) {
  THyphPatterns pats;
  // Patterns are loaded one per line; Values gives one value per gap including both ends, so the
  // 11 letters of "combination" yield 12 values.
  pats.Load("1na\n1tio\nn2at\nb1n\no2n\n");
  std::vector<uint8_t> v;
  pats.Values("combination", v);
  ASSERT_EQ(v.size(), 12u);
  EXPECT_EQ(LiangPoints(pats, "combination"), (std::vector<int32_t>{5, 7}));
}

TEST(Hyphenation, DataFileRoundTripAndDamage) {
  THyphBlock b;
  b.Patterns = "1na\n";
  // Words are sorted before encoding because the comparison after decoding expects the same order.
  b.Words = {{"abcdefghijkl", 0x24}, {"abcdefgh", 0x4}, {"zz", 0}};
  std::sort(b.Words.begin(), b.Words.end());
  THyphBlock back = DecodeHyphBlock(EncodeHyphBlock(b));
  EXPECT_EQ(back.Patterns, b.Patterns);
  EXPECT_EQ(back.Words, b.Words);
  std::string raw = EncodeHyphBlock(b);
  // Cut short, or a shared prefix longer than the previous word.
  EXPECT_THROW(DecodeHyphBlock(raw.substr(0, raw.size() - 2)), TDataError);
  THyphBlock bad;
  bad.Words = {{"ab", 0}};
  std::string s = EncodeHyphBlock(bad);
  s[4 + 0 + 4] = '9';  // first line: "9" shares nine letters with nothing
  EXPECT_THROW(DecodeHyphBlock(s), TDataError);
  THyphManager m;
  // Bytes that are not a valid data file leave the manager uninstalled, and Points then returns no
  // breaks.
  m.OpenBytes("not a file");
  EXPECT_FALSE(m.Installed());
  EXPECT_TRUE(m.Points(1033, std::string_view("combination")).empty());
}

TEST(Hyphenation, GeneratedEnglishData) {
  THyphManager m;
  m.Open(kData + "/Hyphenation.dat");
  // OpenError explains the failure if the file is missing or unreadable.
  ASSERT_TRUE(m.Installed()) << m.OpenError();
  struct Case {
    const char* Word;
    const char* Hyphenated;
  } cases[] = {{"combination", "com-bi-na-tion"}, {"cat", "cat"}, {"hyphenation", "hy-phen-ation"},
               {"Hyphenation", "Hy-phen-ation"}};
  for (auto& c : cases) EXPECT_EQ(Hyphenated(m, 1033, c.Word), c.Hyphenated);
  // The notice for unsupported language 1049 is handed out once, then reads false.
  EXPECT_TRUE(m.TakeUnsupportedNotice(1049));
  EXPECT_FALSE(m.TakeUnsupportedNotice(1049));  // told once
}
