// Find and replace: pattern compilation, character classes, the engine on
// small documents, the scope rules, Replace All with its wrap and undo.
#include <gtest/gtest.h>

#include "editing/History.h"
#include "model/Document.h"
#include "model/Fonts.h"
#include "model/Kerning.h"
#include "proofing/FindReplace.h"
#include "testsupport/FakeFonts.h"
#include "testsupport/TestSupport.h"

namespace {

// Widens byte by byte, so only ASCII text keeps its meaning.
std::u16string U(std::string_view s) { return std::u16string(s.begin(), s.end()); }

// Installs a fake font platform with one family as the global font manager before each test;
// TearDown clears the kerning state and unsets the manager so nothing carries into the next test.
class FindReplace : public ::testing::Test {
 protected:
  void SetUp() override {
    platform.AddFamily("Arial");
    fonts = std::make_unique<TFontManager>(&platform);
    SetFontManager(fonts.get());
    // The resolution is set before StartUp.
    fonts->SetResolution(96);
    fonts->StartUp();
  }
  void TearDown() override {
    KerningManager().Clear();
    SetFontManager(nullptr);
  }
  // A document (with a history) holding one main-text paragraph per notation.
  std::unique_ptr<TDoc> Doc(const std::vector<std::string>& pars) {
    // Each notation gets a "{P}" paragraph mark. The new document's own paragraph is removed and
    // the main story count reset to 0, so that after InsertPars the story holds exactly the given
    // paragraphs; section ranges are recomputed last.
    auto doc = std::make_unique<TDoc>(false);
    std::vector<std::unique_ptr<TPar>> list;
    for (const std::string& n : pars) {
      auto p = doc->NewPar();
      p->Content = Stream(n + "{P}");
      p->ContentChanged();
      list.push_back(std::move(p));
    }
    doc->RemovePars(0, 1);
    doc->StoryParCount[stMain] = 0;
    doc->InsertPars(0, std::move(list), stMain);
    doc->UpdateSectionRanges();
    return doc;
  }
  // Normalizes each paragraph and drops its trailing "{P}" so results compare directly with the
  // notations given to Doc.
  static std::vector<std::string> Texts(TDoc& doc) {
    std::vector<std::string> out;
    for (int i = 0; i < doc.ParCount(); ++i) {
      doc.Par(i)->Normalize();
      std::string n = Notation(doc.Par(i)->Content);
      if (n.size() >= 3 && n.compare(n.size() - 3, 3, "{P}") == 0) n.resize(n.size() - 3);
      out.push_back(n);
    }
    return out;
  }
  // Every match from the start, forward, as "par:start-par:end".
  static std::vector<std::string> Matches(TDoc& doc, std::u16string_view find, TSearchOptions o = {},
                                          const TFindFormat& f = {}) {
    // A forward search starts at 0:0 and the next one resumes at the previous match's end, so
    // matches never overlap. A backward search starts at the end of the first fragment and resumes
    // one character before the match's start. The cap of 20 stops the loop even if Find keeps
    // succeeding.
    TSearchEngine e(doc, find, f, o);
    std::vector<std::string> out;
    TCompoundFragment area = WholeDocumentArea(doc);
    TPosition at = o.Backward ? area.First().End : TPosition(0, 0);
    TRange m;
    while (out.size() < 20 && e.Find(at, area, m)) {
      out.push_back(std::to_string(m.Start.Par) + ":" + std::to_string(m.Start.Char) + "-" +
                    std::to_string(m.End.Par) + ":" + std::to_string(m.End.Char));
      at = o.Backward ? TPosition(m.Start.Par, m.Start.Char - 1) : m.End;
    }
    return out;
  }
  // Declared before fonts, so it is destroyed after the manager that points to it.
  TFakeFontPlatform platform;
  std::unique_ptr<TFontManager> fonts;
};

using V = std::vector<std::string>;

}  // namespace

// Caret codes compile to control codes. A trailing "^" and "^1" stay literal, and the unknown "^x"
// is dropped. Tab, en and em dash, no-break space and the 0x96/0x97 dashes compile to the same
// codes as their caret forms (en dash gives 0x0F, like "^="). Each paragraph mark adds a segment.
TEST(SearchPattern, CaretCodesAndLiterals) {
  struct {
    std::u16string text, codes;
    size_t segments;
  } cases[] = {
      {u"a^pb", u"a\x02" u"b", 2},     {u"^P^p", u"\x02\x02", 2},         {u"^l^n^m^t", u"\x07\x06\x08\x09", 0},
      {u"x^b", u"x\x03", 1},           {u"^g^o^f^e", u"\x0A\x0B\x19\x1A", 0},
      {u"^s^~^-^+^=", u"\x0C\x0D\x10\x0E\x0F", 0},
      {u"^^", u"^", 0},                {u"^?^#^$", u"\x16\x17\x18", 0},  {u"ab^", u"ab^", 0},
      {u"a^xb", u"ab", 0},             {u"a^1", u"a^1", 0},
      {u"\t\u2013\u2014\u00A0\u2002\u2003\u2005\u0096\u0097", u"\x09\x0F\x0E\x0C\x13\x14\x15\x0F\x0E", 0},
  };
  for (const auto& c : cases) {
    TSearchPattern p = CompileSearchText(c.text);
    EXPECT_EQ(p.Codes, c.codes) << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(p.Segments.size(), c.segments) << std::string(c.text.begin(), c.text.end());
  }
  // Segments end just after each mark; the rest is the last one.
  TSearchPattern p = CompileSearchText(u"ab^pc^pde");
  ASSERT_EQ(p.Segments.size(), 3u);
  EXPECT_EQ(p.Segments[1].Start, 3);
  EXPECT_EQ(p.Segments[1].Length, 2);
  EXPECT_EQ(p.Segments[2].Length, 2);
}

// "^p" becomes CR LF, and the other codes become the characters inserted; search-only codes such
// as "^b", "^g", "^o", "^?", "^#" and "^$" produce nothing.
TEST(SearchPattern, ReplacementText) {
  struct {
    std::u16string box, text;
  } cases[] = {
      {u"a^pb", u"a\r\nb"},
      {u"^n^l^m^t", u"\x0F\x0B\x0C\t"},
      {u"^s^~^-^+^=", u"\u00A0\x10\x1F\u2014\u2013"},
      {u"^b^g^o^?^#^$x", u"x"},
      {u"^^", u"^"},
      {u"\u2002\u2003\u2005", u"\u2002\u2003\u2005"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReplacementText(c.box), c.text);
}

// A space in the pattern also matches the 0x0C code and 21; a straight quote matches the
// typographic quotes; a hyphen matches the 0x0F and 0x0D codes. Case folds unless CaseSensitive is
// set, including é and É; pcAnyChar rejects 0x10.
TEST(SearchChars, Classes) {
  struct {
    char16_t p, d;
    bool caseSensitive, match;
  } cases[] = {
      {u' ', 0x0C, false, true},  {u' ', 21, false, true}, {u' ', u'x', false, false},
      {u'"', 0xAB, true, true},   {u'"', 0x201C, false, true},  {u'"', 0x201E, false, true},
      {u'\'', u'`', false, true}, {u'\'', 0x2019, false, true}, {u'-', 0x0F, false, true},
      {u'-', 0x0D, false, true},  {u'a', u'A', false, true},    {u'a', u'A', true, false},
      {0xE9, 0xC9, false, true},  {pcAnyChar, u'x', true, true}, {pcAnyChar, 0x10, false, false},
      {pcAnyDigit, u'7', false, true}, {pcAnyDigit, u'x', false, false},
      {pcAnyLetter, 0xE9, false, true}, {pcAnyLetter, u'1', false, false},
  };
  for (const auto& c : cases) {
    TCharTestOptions o;
    o.CaseSensitive = c.caseSensitive;
    EXPECT_EQ(SearchCharMatches(c.p, c.d, o), c.match) << int(c.p) << " " << int(c.d);
  }
  // FrenchFold lets the unaccented e match É, which the default options refuse.
  TCharTestOptions french;
  french.FrenchFold = true;
  EXPECT_TRUE(SearchCharMatches(u'e', 0xC9, french));
  EXPECT_FALSE(SearchCharMatches(u'e', 0xC9, TCharTestOptions()));
}

TEST(SearchChars, Separators) {
  for (char16_t c : {u' ', u',', u'.', u'(', u'?', u'[', u'_', u'{', u'~', char16_t(2), char16_t(9), char16_t(21),
                     char16_t(0x201C), char16_t(0x2026), char16_t(0xAB)})
    EXPECT_TRUE(IsSearchSeparator(c, false)) << int(c);
  for (char16_t c : {u'a', u'&', u'\'', u'`', u'1', char16_t(16), char16_t(0xE9), char16_t(0xA1)})
    EXPECT_FALSE(IsSearchSeparator(c, false)) << int(c);
  // With the second argument true, 0xBF counts as a separator.
  EXPECT_TRUE(IsSearchSeparator(0xBF, true));
}

// A {23:16} inserted inside a word is passed over yet counted in the match's span (0:0-0:7).
// "^p^p" across an empty paragraph ends at 1:1, and "b^p" ends just after the mark at 0:3. Whole
// words skip "theme" and the "don" inside "don't". The unknown code in "a^qb" drops out, so it
// matches "ab". Search ignores case by default.
TEST_F(FindReplace, EdgeCasesOfTheEngine) {
  TSearchOptions whole;
  whole.WholeWords = true;
  struct {
    std::vector<std::string> pars;
    std::u16string find;
    TSearchOptions options;
    V matches;
  } cases[] = {
      // An optional hyphen inside a word is passed over and becomes part of the match.
      {{"hy{23:16}phen"}, u"hyphen", {}, {"0:0-0:7"}},
      {{"hy{23:16}phen"}, u"hy^-phen", {}, {"0:0-0:7"}},
      {{"a{23:12}b"}, u"a b", {}, {"0:0-0:3"}},
      {{"1{23:15}2"}, u"-", {}, {"0:1-0:2"}},
      {{"x\xAB" "y"}, u"\"", {}, {"0:1-0:2"}},
      // An empty paragraph together with the mark of the one before.
      {{"ab", "", "c"}, u"^p^p", {}, {"0:2-1:1"}},
      {{"ab", "cd"}, u"b^pc", {}, {"0:1-1:1"}},
      {{"ab", "cd"}, u"b^p", {}, {"0:1-0:3"}},
      {{"the theme, the"}, u"the", whole, {"0:0-0:3", "0:11-0:14"}},
      {{"don't don"}, u"don", whole, {"0:6-0:9"}},
      {{"abc^"}, u"c^", {}, {"0:2-0:4"}},
      {{"abxc"}, u"a^qb", {}, {"0:0-0:2"}},
      {{"The tHe"}, u"the", {}, {"0:0-0:3", "0:4-0:7"}},
  };
  for (const auto& c : cases) {
    auto doc = Doc(c.pars);
    EXPECT_EQ(Matches(*doc, c.find, c.options), c.matches) << std::string(c.find.begin(), c.find.end());
  }
}

TEST_F(FindReplace, BackwardContinuesBeforeThePreviousMark) {
  auto doc = Doc({"ab ab", "xab"});
  TSearchOptions back;
  back.Backward = true;
  // Matches come in reverse document order.
  EXPECT_EQ(Matches(*doc, u"ab", back), (V{"1:1-1:3", "0:3-0:5", "0:0-0:2"}));
  // From the start of a paragraph the search goes on in the one before.
  TSearchEngine e(*doc, u"ab", {}, back);
  TRange m;
  // Char -1 lies before the paragraph's start, so the search continues in paragraph 0 and finds
  // its last match.
  ASSERT_TRUE(e.Find(TPosition(1, -1), WholeDocumentArea(*doc), m));
  EXPECT_EQ(m, TRange(TPosition(0, 3), TPosition(0, 5)));
}

TEST_F(FindReplace, FormatPatterns) {
  auto doc = Doc({"a{3:1}bc{3:0}d{3:1}e"});
  TFindFormat italic;
  italic.Char.Italic = 1;
  // Empty text with a format finds each italic run whole, here b-c and e with its mark; with text,
  // both must match, so the non-italic "d" is not found.
  EXPECT_EQ(Matches(*doc, u"", {}, italic), (V{"0:1-0:3", "0:4-0:6"}));
  EXPECT_EQ(Matches(*doc, u"c", {}, italic), (V{"0:2-0:3"}));
  EXPECT_EQ(Matches(*doc, u"d", {}, italic), V{});
}

TEST_F(FindReplace, ScopeDecisions) {
  auto doc = Doc({"one two three four five six seven", "second"});
  struct {
    TRange range;
    int scope;
  } cases[] = {
      {TRange(TPosition(0, 0)), ssDocument},
      {TRange(TPosition(0, 0), TPosition(0, 7)), ssDocument},   // short, few words
      {TRange(TPosition(0, 0), TPosition(0, 33)), ssSelection}, // six words or more
      {TRange(TPosition(0, 4), TPosition(1, 2)), ssSelection},  // across paragraphs
      {TRange(TPosition(0, 0), TPosition(1, 7)), ssDocument},   // the whole story
  };
  for (const auto& c : cases) {
    doc->Selection.Set(c.range);
    EXPECT_EQ(DecideSearchScope(*doc, u"x"), c.scope) << c.range.End.Char;
  }
  doc->Selection.Set(TRange(TPosition(0, 0), TPosition(0, 33)));
  // A selection that holds exactly the search text gives document scope.
  EXPECT_EQ(DecideSearchScope(*doc, u"one two three four five six seven"), ssDocument);
}

TEST_F(FindReplace, Histories) {
  std::vector<std::u16string> h;
  // The newest entry comes first, and the empty text is not added. Without the flag, "B" replaces
  // the earlier "b", leaving B, c, a.
  for (const char* t : {"a", "b", "c", "B", ""}) AddToHistory(h, U(t), false, 30);
  EXPECT_EQ(h, (std::vector<std::u16string>{u"B", u"c", u"a"}));
  // With the flag, "b" is kept apart from "B", so the list grows to 4.
  AddToHistory(h, u"b", true, 30);
  EXPECT_EQ(h.front(), u"b");
  EXPECT_EQ(h.size(), 4u);
  // A limit of 2 keeps only the two newest entries.
  AddToHistory(h, u"z", false, 2);
  EXPECT_EQ(h, (std::vector<std::u16string>{u"z", u"b"}));
}

TEST_F(FindReplace, FindNextWrapsOnlyWhenAsked) {
  auto doc = Doc({"ab ab", "x"});
  TScriptedPrompter prompts;
  TFindReplace fr;
  fr.FindText = u"ab";
  doc->Caret = TPosition(0, 1);
  doc->Selection.Set(TRange(doc->Caret));
  // From caret 0:1 the first match ahead is at 0:3.
  ASSERT_TRUE(fr.FindNext(*doc));
  EXPECT_EQ(doc->Selection.First(), TRange(TPosition(0, 3), TPosition(0, 5)));
  prompts.Answers = {TPromptAnswer::Yes};
  // At the end of the document a prompt asks to go on; Yes wraps the search to 0:0.
  ASSERT_TRUE(fr.FindNext(*doc));
  EXPECT_EQ(doc->Selection.First(), TRange(TPosition(0, 0), TPosition(0, 2)));
  ASSERT_EQ(prompts.Shown.size(), 1u);
  prompts.Answers = {TPromptAnswer::No};
  ASSERT_TRUE(fr.FindNext(*doc));
  // After No at the end, FindNext returns false, the selection stays on the last match and a
  // message is shown.
  EXPECT_FALSE(fr.FindNext(*doc));
  EXPECT_EQ(doc->Selection.First(), TRange(TPosition(0, 3), TPosition(0, 5)));
  EXPECT_EQ(prompts.Shown.back(), "No (other) instance of the search item could be found.");
  // An empty request is refused.
  fr.FindText.clear();
  EXPECT_FALSE(fr.FindNext(*doc));
  EXPECT_EQ(prompts.Shown.back(), "Please specify text to find.");
}

TEST_F(FindReplace, ReplaceAllNeverRunsAwayAndUndoesInOneStep) {
  auto doc = Doc({"a b a", "ba"});
  TScriptedPrompter prompts;
  prompts.Answers = {TPromptAnswer::Yes, TPromptAnswer::Yes, TPromptAnswer::Yes};
  TFindReplace fr;
  fr.FindText = u"a";
  fr.ReplaceText = u"aa";
  doc->Caret = TPosition(0, 2);
  doc->Selection.Set(TRange(doc->Caret));
  // The search starts at 0:2, and each Yes prompt lets it wrap. The count stays 3 although each
  // "aa" it inserts contains "a", so inserted text is not searched again.
  EXPECT_EQ(fr.ReplaceAll(*doc), 3);
  EXPECT_EQ(Texts(*doc), (V{"aa b aa", "baa"}));
  EXPECT_EQ(prompts.Shown.back(), "Search complete. Replaced 3 occurrence(s).");
  // One Undo reverts every replacement.
  HistoryOf(*doc).Undo();
  EXPECT_EQ(Texts(*doc), (V{"a b a", "ba"}));
}

TEST_F(FindReplace, ReplaceAcrossParagraphsAndRefusals) {
  auto doc = Doc({"ab", "", "cd"});
  TScriptedPrompter prompts;
  TFindReplace fr;
  fr.FindText = u"^p^p";
  fr.ReplaceText = u"^p";
  fr.Quiet = true;
  // Two marks replaced by one remove the empty paragraph.
  EXPECT_EQ(fr.ReplaceAll(*doc), 1);
  EXPECT_EQ(Texts(*doc), (V{"ab", "cd"}));
  // The last mark of the story is never replaced.
  fr.FindText = u"d^p";
  fr.ReplaceText = u"x";
  EXPECT_EQ(fr.ReplaceAll(*doc), 0);
  EXPECT_EQ(Texts(*doc), (V{"ab", "cd"}));
}

TEST_F(FindReplace, ReplaceSelectsTheNextMatch) {
  auto doc = Doc({"one two one"});
  TScriptedPrompter prompts;
  TFindReplace fr;
  fr.FindText = u"one";
  fr.ReplaceText = u"1";
  ASSERT_TRUE(fr.FindNext(*doc));
  // Replace changes the selected match and selects the next one, whose offsets are counted in the
  // shortened text: 6-9.
  ASSERT_TRUE(fr.Replace(*doc));
  EXPECT_EQ(Texts(*doc), (V{"1 two one"}));
  EXPECT_EQ(doc->Selection.First(), TRange(TPosition(0, 6), TPosition(0, 9)));
}

TEST_F(FindReplace, FormatOnlyReplaceAllCountsRuns) {
  auto doc = Doc({"a{3:1}bc{3:0}d{3:1}e"});
  TScriptedPrompter prompts;
  TFindReplace fr;
  fr.FindFormatOn = fr.ReplaceFormatOn = true;
  fr.FindFormat.Char.Italic = 1;
  fr.ReplaceFormat.Char.Bold = 1;
  fr.Quiet = true;
  // Format-only replacing counts italic runs rather than characters: two runs, with bold added at
  // 1, 2 and 4 only.
  EXPECT_EQ(fr.ReplaceAll(*doc), 2);
  for (int i : {1, 2, 4}) EXPECT_EQ(doc->Par(0)->FormatAt(i).Bold, 1) << i;
  for (int i : {0, 3}) EXPECT_NE(doc->Par(0)->FormatAt(i).Bold, 1) << i;
}

TEST_F(FindReplace, FindAllSelectsEveryMatch) {
  auto doc = Doc({"x a a", "a"});
  TScriptedPrompter prompts;
  TFindReplace fr;
  fr.FindText = u"a";
  // Every match, across both paragraphs, becomes part of one multiple selection.
  EXPECT_EQ(fr.FindAll(*doc), 3);
  EXPECT_EQ(doc->Selection.Count(), 3);
  EXPECT_EQ(prompts.Shown.back(), "Search complete. Korvelin found and selected 3 occurrence(s).");
}
