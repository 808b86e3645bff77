// Word frequencies: words, numerals, repeated phrases and the removal rules.
#include <gtest/gtest.h>

#include "model/Document.h"
#include "model/Fonts.h"
#include "model/Kerning.h"
#include "proofing/OverlongSentences.h"
#include "proofing/WordFrequencies.h"
#include "testsupport/FakeFonts.h"
#include "testsupport/TestSupport.h"

namespace {
class WordFrequencies : public ::testing::Test {
 protected:
  void SetUp() override {
    platform.AddFamily("Arial");
    fonts = std::make_unique<TFontManager>(&platform);
    SetFontManager(fonts.get());
    fonts->StartUp();
  }
  void TearDown() override {
    KerningManager().Clear();
    SetFontManager(nullptr);
  }
  std::unique_ptr<TDoc> Doc(const std::vector<std::string>& pars) {
    auto doc = std::make_unique<TDoc>(true);
    std::vector<std::unique_ptr<TPar>> list;
    for (const std::string& n : pars) {
      auto p = doc->NewPar();
      p->Content = Stream(n + "{P}");
      p->ContentChanged();
      list.push_back(std::move(p));
    }
    // The new paragraphs are built first; then the default paragraph is removed and the main
    // story's count set to zero before they are inserted.
    doc->RemovePars(0, 1);
    doc->StoryParCount[stMain] = 0;
    doc->InsertPars(0, std::move(list), stMain);
    return doc;
  }
  // "text=count" of every entry, in the list's order.
  static std::vector<std::string> Listed(const std::vector<TFrequencyEntry>& list) {
    std::vector<std::string> out;
    for (const auto& e : list)
      out.push_back(std::string(e.Text.begin(), e.Text.end()) + "=" + std::to_string(e.Occurrences.size()));
    return out;
  }
  TFakeFontPlatform platform;
  std::unique_ptr<TFontManager> fonts;
};
using V = std::vector<std::string>;
}  // namespace

TEST(WordFrequencyRules, EnglishPhraseRemoval) {
  struct {
    std::vector<std::u16string> words;
    bool dropped;
  } cases[] = {
      {{u"the", u"cat"}, true},   {{u"The", u"cat"}, true},     {{u"cat", u"and"}, true},
      {{u"to", u"go"}, true},     {{u"to", u"go", u"home"}, false}, {{u"black", u"cat"}, false},
      {{u"cat", u"to"}, true},    {{u"cat"}, false},
  };
  // A two-word phrase is dropped when either end is a short function word, whatever its
  // capitalization; the three-word phrase and the single word are kept.
  for (const auto& c : cases) EXPECT_EQ(DroppedEnglishPhrase(c.words), c.dropped) << std::string(c.words[0].begin(), c.words[0].end());
}

TEST_F(WordFrequencies, WordsNumeralsAndPhrases) {
  auto doc = Doc({"Big red car. Big red car, 1,250 cars.", "A big red car, big"});
  // Frequencies are collected once, then filtered by FrequencyList under several option sets; its
  // third argument names words to put first.
  auto all = CollectWordFrequencies(*doc, 1033);
  TFrequencyOptions o;
  o.GroupInflected = false;
  o.AlphaSort = true;
  // "big red" lies inside "big red car" as often: only the longer one stays.
  EXPECT_EQ(Listed(FrequencyList(all, o, {})),
            (V{"A=1", "Big=2", "big=2", "Big red car=2", "car=3", "cars=1", "red=3", "red car=3"}));
  // With numerals on, "1,250" becomes an entry, and the requested "car" leads the otherwise
  // alphabetical list; car counts 3, from "Big red car.", "Big red car," and "A big red car,".
  o.ReportNumerals = true;
  o.ReportPhrases = false;
  EXPECT_EQ(Listed(FrequencyList(all, o, {u"car"})), (V{"car=3", "1,250=1", "A=1", "Big=2", "big=2", "cars=1", "red=3"}));
  o.ReportNumerals = false;
  o.GroupInflected = true;
  auto plural = [](const std::u16string& a, const std::u16string& b) { return a + u"s" == b || b + u"s" == a; };
  // With the plural predicate, car (3) and cars (1) merge into "car / cars" with a count of 4.
  EXPECT_EQ(Listed(FrequencyList(all, o, {u"car"}, plural)).front(), "car / cars=4");
  o.AlphaSort = false;
  // Sorted by count, the merged entry with 4 comes first; the text form puts a tab before the
  // count and "\r" after it.
  EXPECT_EQ(FrequencyListText(FrequencyList(all, o, {}, plural)).substr(0, 13), u"car / cars\t4\r");
}

TEST_F(WordFrequencies, OverlongSentences) {
  auto doc = Doc({"One two three. One two three four five.", "Short one. Four words are here."});
  TSentenceFound f;
  // Searching forward with a limit of 4 skips the three-word sentence and finds the five-word one,
  // from offset 15, after "One two three. ", to the sentence end at 39.
  ASSERT_TRUE(FindOverlongSentence(*doc, TPosition(0, 0), false, 4, f));
  EXPECT_EQ(f.Range, TRange(TPosition(0, 15), TPosition(0, 39)));
  EXPECT_EQ(f.Words, 5);
  ASSERT_TRUE(FindOverlongSentence(*doc, f.Range.End, false, 4, f));
  // The four-word sentence is reported at limit 4, so a sentence exactly at the limit counts; it
  // starts at 11, after "Short one. ".
  EXPECT_EQ(f.Range, TRange(TPosition(1, 11), TPosition(1, 31)));
  EXPECT_FALSE(FindOverlongSentence(*doc, f.Range.End, false, 4, f));
  // With true, the search runs backward from (1,11) and finds the earlier five-word sentence; with
  // a limit of 6, no sentence in the document qualifies.
  ASSERT_TRUE(FindOverlongSentence(*doc, TPosition(1, 11), true, 4, f));
  EXPECT_EQ(f.Range.Start, TPosition(0, 15));
  EXPECT_FALSE(FindOverlongSentence(*doc, TPosition(0, 0), false, 6, f));
}
