/*
 * Tests the spellchecker at three levels: TSpellchecker over an in-memory compiled list plus an
 * editable user list, TSpellcheckManager over the dictionaries found in the build folder, and the
 * document-level FindMisspellings and SpellMarksForLine over one paragraph. RealEnglish installs
 * process-wide state in SetUp (the proofing resource folder and the global spellcheck manager) and
 * clears it in TearDown in reverse order. DocumentSpelling builds on it, adding a fake Arial font
 * platform and a font manager before any document is made, and clearing kerning and the font
 * manager before the spellcheck state is cleared.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "model/Document.h"
#include "model/Fonts.h"
#include "model/Kerning.h"
#include "proofing/DocumentSpelling.h"
#include "proofing/ProofingResources.h"
#include "proofing/SpellcheckManager.h"
#include "testsupport/FakeFonts.h"
#include "testsupport/TestSupport.h"

namespace {
// Dictionaries and proofing resources are read from the app folder under the build's binary
// directory, so these tests rely on the build having placed them there.
const std::string kData = std::string(KORVELIN_BINARY_DIR) + "/src/app";

// A spellchecker over a small compiled list and a user list.
struct TSmall {
  TSpellchecker s{1033, ""};
  // The compiled list becomes the spellchecker's only Fixed lexicon and the text list its only
  // Editable one, so a line such as "-color" in the user list takes part in every check.
  TSmall(std::vector<std::string> words, std::string user = "", bool corrections = false) {
    auto fixed = std::make_shared<TSpellcheckLexicon>(1033);
    fixed->Load(CompileLexicon(std::move(words), 1033, corrections));
    s.Fixed.push_back(fixed);
    auto edit = std::make_shared<TSpellcheckLexicon>(1033);
    edit->Load(user);
    s.Editable.push_back(edit);
  }
  // Calls CheckWord with its third argument false and passes through the suggestion vector, if one
  // is given; the cases below combine the sf flags with the default 496.
  int32_t Check(const char* w, int32_t flags = 496, std::vector<std::string>* sugg = nullptr) {
    return s.CheckWord(w, flags, false, sugg);
  }
};
}  // namespace

TEST(Spellchecker, AcceptanceRules) {
  TSmall t({"table", "Paris", "the", "book", "books", "color"}, "-color\n");
  struct Case {
    const char* Word;
    int32_t Flags;
    int32_t Result;
  } cases[] = {
      {"MCMXC", 496, crCorrect},          {"MMDI", 496, crMisspelled},        // 2501 is past the limit
      {"mcmxc", 496, crMisspelled},       {"Qwzx", 496 | sfIgnoreCapitalized, crCorrect},
      {"qwzx", 496 | sfIgnoreCapitalized, crMisspelled}, {"QWZX", 496 | sfIgnoreAllCaps, crCorrect},
      {"12-3.4", 496, crCorrect},         {"abc1", 496, crMisspelled},        {"abc1", 496 | sfIgnoreNumbers, crCorrect},
      {"qWzX", 496 | sfIgnoreMixedCase, crCorrect}, {"&", 496, crCorrect},
      {"Paris", 496, crCorrect},          {"PARIS", 496, crCorrect},          {"paris", 496, crMisspelled},
      {"Table", 496, crCorrect},          {"TABLE", 496, crCorrect},
      {"color", 496, crMisspelled},       // "-color" in the user list wins over the main list
      {"book's", 496, crCorrect},         // English contraction endings
      {"BOOK'S", 496, crCorrect},         {"Paris'S", 496, crMisspelled},
  };
  // Each sfIgnore flag accepts one shape of unknown word: Qwzx passes with sfIgnoreCapitalized,
  // while qwzx, which has no capital, still fails; MCMXC is accepted as a numeral with no extra
  // flag, but lowercase mcmxc is not.
  for (auto& c : cases) EXPECT_EQ(t.Check(c.Word, c.Flags), c.Result) << c.Word;
  t.s.ChangeAll["colr"] = "color";
  std::vector<std::string> sugg;
  // A ChangeAll entry for the word takes precedence over the lists: CheckWord returns crChangeAll
  // and the replacement becomes the only suggestion.
  EXPECT_EQ(t.Check("colr", 496, &sugg), crChangeAll);
  EXPECT_EQ(sugg, std::vector<std::string>{"color"});
}

TEST(Spellchecker, CorrectionEntriesComeFirst) {
  TSmall t({"recieve\treceive", "receive", "relieve", "recife"}, "", true);
  std::vector<std::string> sugg;
  // The word is still reported as misspelled, but the correction from its list entry is ranked
  // ahead of near neighbours such as relieve and recife.
  EXPECT_EQ(t.Check("recieve", 496, &sugg), crMisspelled);
  ASSERT_FALSE(sugg.empty());
  EXPECT_EQ(sugg[0], "receive");
}

class RealEnglish : public ::testing::Test {
 protected:
  void SetUp() override {
    // Sets process-wide state that stays in force until TearDown clears it in reverse order, so
    // tests outside this fixture run without a manager.
    SetProofingResourceFolder(kData + "/Proofing");
    manager.LoadFolder(kData + "/Spellcheck");
    SetSpellcheckManager(&manager);
  }
  void TearDown() override {
    SetSpellcheckManager(nullptr);
    SetProofingResourceFolder({});
  }
  TSpellcheckManager manager;
};

TEST_F(RealEnglish, SuggestionsAreRankedAndCapped) {
  struct Case {
    const char* Word;
    const char* First;
  } cases[] = {{"Teh", "The"}, {"teh", "the"}, {"TEH", "THE"}, {"recieve", "receive"}, {"wierd", "weird"}};
  for (auto& c : cases) {
    std::vector<std::string> sugg;
    // The first suggestion follows the word's capitalization: Teh gives The, teh gives the, and
    // TEH gives THE.
    EXPECT_EQ(manager.CheckWord(c.Word, 1033, true, &sugg), crMisspelled) << c.Word;
    ASSERT_FALSE(sugg.empty()) << c.Word;
    EXPECT_EQ(sugg[0], c.First) << c.Word;
    EXPECT_LE(sugg.size(), kMaxSuggestions);
  }
}

// The stems of the source dictionary all pass (a few stems only make sense with an affix).
TEST_F(RealEnglish, DictionaryStemsPass) {
  // Reads the installed en_US dictionary. Its first line holds the word count and is skipped, and
  // each later line is cut at '/' so that only the stem before its affix flags is checked.
  std::ifstream in("/usr/share/hunspell/en_US.dic");
  ASSERT_TRUE(in);
  std::string line;
  std::getline(in, line);
  int total = 0, passed = 0;
  while (std::getline(in, line)) {
    std::string w = line.substr(0, line.find('/'));
    bool alpha = !w.empty() && std::all_of(w.begin(), w.end(), [](char c) { return std::isalpha(uint8_t(c)); });
    if (!alpha) continue;
    ++total;
    passed += manager.CheckWord(w, 1033, true, nullptr) == crCorrect;
  }
  ASSERT_GT(total, 10000);
  // Only purely alphabetic stems are counted, and at least 99 in 100 must pass: with 20000 stems,
  // at most 200 may fail.
  EXPECT_GE(passed * 100, total * 99);
}

class DocumentSpelling : public RealEnglish {
 protected:
  void SetUp() override {
    RealEnglish::SetUp();
    platform.AddFamily("Arial");
    fonts = std::make_unique<TFontManager>(&platform);
    SetFontManager(fonts.get());
    fonts->StartUp();
  }
  void TearDown() override {
    KerningManager().Clear();
    SetFontManager(nullptr);
    RealEnglish::TearDown();
  }
  // Builds a one-paragraph document in language 1033 from stream notation ending in {P}, calling
  // ContentChanged after Content is replaced, as every test here does.
  std::vector<TMisspelling> Check(const std::string& text) {
    TDoc doc(true);
    doc.DefaultLanguage = 1033;
    TPar& p = *doc.Par(0);
    p.Content = Stream(text + "{P}");
    p.ContentChanged();
    return FindMisspellings(doc, true);
  }
  TFakeFontPlatform platform;
  std::unique_ptr<TFontManager> fonts;
};

TEST_F(DocumentSpelling, WordsOfAParagraph) {
  struct Case {
    const char* Text;
    std::vector<std::string> Reported;  // word@start
  } cases[] = {
      {"the the cat", {"the@4"}},             // the second of a doubled word
      {"Teh cat sat.", {"Teh@0"}},
      {"The cat sta.", {"sta@8"}},             // reported without the sentence's period
      {"book(s) and box(es)", {}},            // English plurals in parentheses
      {"a well-known fact", {}},              // hyphenated words by their parts
      {"'quoted' words end.", {}},            // quotes and a sentence end are not part of a word
      {"the 1990, 12.5 or MCMXC", {}},
      {"half the the", {"the@9"}},
      {"one two  two", {"two@9"}},            // any number of spaces between
      {"one two, two", {}},                   // punctuation between: not doubled
  };
  for (auto& c : cases) {
    std::vector<std::string> got;
    // Start is the word's character offset in its paragraph: in "one two  two" the second "two"
    // comes after two spaces and begins at 9.
    for (auto& m : Check(c.Text)) got.push_back(m.Word + "@" + std::to_string(m.Start));
    EXPECT_EQ(got, c.Reported) << c.Text;
  }
}

TEST_F(DocumentSpelling, MarksForPaintingFollowTheGeneration) {
  TDoc doc(true);
  doc.DefaultLanguage = 1033;
  TPar& p = *doc.Par(0);
  p.Content = Stream("good wrdo here{P}");
  p.ContentChanged();
  auto marks = SpellMarksForLine(doc, 0, 0, p.CharCount());
  ASSERT_EQ(marks.size(), 1u);
  // The mark spans "wrdo" from offset 5 up to, but not including, 9; afterwards the paragraph's
  // spell state covers every character.
  EXPECT_EQ(marks[0].Start, 5);
  EXPECT_EQ(marks[0].End, 9);
  EXPECT_EQ(marks[0].Color, kMisspelledColor);
  EXPECT_TRUE(ParSpell(p).Covers(0, p.CharCount() - 1));
  manager.IgnoreAll("wrdo", 1033);  // a new generation: checked again, now clean
  EXPECT_TRUE(SpellMarksForLine(doc, 0, 0, p.CharCount()).empty());
  p.Content = Stream("good wrdo herre{P}");
  p.ContentChanged();  // an edit drops the state
  // Only "herre" is marked: "wrdo" stays ignored after the edit because IgnoreAll was applied to
  // the manager, not to the paragraph state that the edit dropped.
  EXPECT_EQ(SpellMarksForLine(doc, 0, 0, p.CharCount()).size(), 1u);
}
