/*
 * Checks TSpellcheckLexicon in both of its loaded forms: word lists compiled in memory by
 * CompileLexicon and read back with Load, and plain text lists passed to Load directly. Queries go
 * through Contains, Find, Entry, HasEntry, Count and MaxSpaces. The compiled form is tested for
 * its capitalization rule and its correction entries, the text form for dropping comments and
 * keeping phrases, and damaged compiled data for rejection with TDataError.
 */
#include <gtest/gtest.h>

#include "base/Errors.h"
#include "proofing/Lexicon.h"

namespace {
// Compiles and loads in one step for language 1033, so no test needs a file; with corrections set,
// a tab inside a word marks the word as a known misspelling followed by its correction, as the
// second test uses.
TSpellcheckLexicon Compiled(std::vector<std::string> words, bool corrections = false) {
  TSpellcheckLexicon l(1033);
  l.Load(CompileLexicon(std::move(words), 1033, corrections));
  return l;
}
}  // namespace

TEST(Lexicon, CompiledRoundTripAndCaseRule) {
  auto l = Compiled({"table", "Paris", "1st", "zebra", "apple", "Apple", "tables", "NASA", "a"});
  ASSERT_TRUE(l.Compiled());
  EXPECT_EQ(l.Count(), 9u);
  struct Case {
    const char* Word;
    bool Correct;
  } cases[] = {{"table", true}, {"Table", true},  {"TABLE", true}, {"TaBle", false}, {"Paris", true},
               {"PARIS", true}, {"paris", false}, {"1st", true},   {"zebra", true},  {"tabl", false},
               {"apple", true}, {"Apple", true},  {"NASA", true},  {"nasa", false},  {"a", true}};
  // The expected rule: an all-lowercase entry also accepts its capitalized and all-caps forms, a
  // capitalized entry adds only all caps, and an all-caps entry accepts only itself; mixed case
  // such as TaBle is refused.
  for (auto& c : cases) EXPECT_EQ(l.Contains(c.Word), c.Correct) << c.Word;
}

TEST(Lexicon, KnownMisspellingsCarryCorrections) {
  auto l = Compiled({"recieve\treceive", "receive"}, true);
  TLexiconHit hit;
  l.Find("recieve", hit);
  // A known misspelling is not Found, yet it is flagged Wrong and carries the text after the tab
  // as its single correction.
  EXPECT_FALSE(hit.Found);
  EXPECT_TRUE(hit.Wrong);
  ASSERT_EQ(hit.Corrections.size(), 1u);
  EXPECT_EQ(hit.Corrections[0], "receive");
  EXPECT_TRUE(l.Contains("receive"));
}

TEST(Lexicon, TextListDropsCommentsAndKeepsPhrases) {
  TSpellcheckLexicon l(1033);
  l.Load("# comment\nzulu\nde facto\n-teh\nAlpha\n");
  EXPECT_FALSE(l.Compiled());
  EXPECT_TRUE(l.Modified());  // the comment goes at the next save
  EXPECT_EQ(l.Count(), 4u);
  // Five lines give four entries because the comment line is dropped, and Entry order puts "-teh"
  // before "Alpha"; the phrase "de facto" raises MaxSpaces to 1, and HasEntry finds "-teh" when
  // asked in capitals.
  EXPECT_EQ(l.Entry(0), "-teh");
  EXPECT_EQ(l.Entry(1), "Alpha");
  EXPECT_TRUE(l.Contains("de facto"));
  EXPECT_EQ(l.MaxSpaces(), 1);
  EXPECT_TRUE(l.HasEntry("-TEH"));
}

// Damaged compiled lexicons are refused with a data error, never read past their end.
TEST(Lexicon, DamagedFilesAreRefused) {
  std::string good = CompileLexicon({"alpha", "alphabet", "beta"}, 1033, false);
  // Two truncations, one to 20 bytes and one to all but the last three, plus two copies with one
  // header byte raised, at offsets 4 and 11.
  std::vector<std::string> bad = {good.substr(0, 20), good.substr(0, good.size() - 3)};
  std::string count = good;
  count[4] = char(200);  // more words than the stream holds
  bad.push_back(count);
  std::string size = good;
  size[11] = char(0x7F);  // an unpacked size far beyond the cap
  bad.push_back(size);
  for (auto& b : bad) {
    TSpellcheckLexicon l(1033);
    EXPECT_THROW(l.Load(b), TDataError);
  }
}
