/*
 * Tests the autocorrect rules one at a time through After, which runs a rule as if the last
 * character of the text had just been typed and rebuilds the visible result. Each case therefore
 * reads as typed input paired with what the user would see, or "" when the rule leaves the text
 * alone. The cases cover replacement pairs whose case follows the typing, double capitals, ordinal
 * suffixes, replacement codes, sentence-capital exceptions and quote styles by language.
 */
#include <gtest/gtest.h>

#include "base/Utf8.h"
#include "proofing/Autocorrect.h"

namespace {
// Runs one rule on `text` typed up to its end; "" when the rule changes nothing,
// else the text after the change with the superscript part in [brackets].
template <class Rule>
std::string After(Rule rule, const std::string& text, int32_t language = 1033) {
  // 1033 is the default language id used by most cases; quote cases pass others.
  TAutocorrectLangOptions o(language);
  std::u16string t = Utf8ToUtf16(text);
  TAutocorrectEdit e;
  // The rule receives the text, a caret at its end and the last character; t.back() needs
  // non-empty text, and false means no edit.
  if (!rule(o, t, int32_t(t.size()), t.back(), e)) return "";
  std::u16string r = e.Text;
  // SuperFrom and SuperTo count within e.Text: "cm^^3 " resolves to superscript 2 to 3, shown as
  // "cm[3] ".
  if (e.SuperFrom >= 0) r = r.substr(0, size_t(e.SuperFrom)) + u"[" + r.substr(size_t(e.SuperFrom), size_t(e.SuperTo - e.SuperFrom)) + u"]" + r.substr(size_t(e.SuperTo));
  // Splices the edit in place of the typed text between e.Start and e.End.
  return Utf16ToUtf8(t.substr(0, size_t(e.Start)) + r + t.substr(size_t(e.End)));
}
}  // namespace

// Whole words only, and the case follows the typing: "Teh" gives "The" and "TEH" gives "THE".
// Neither "tehran" nor "steh" is changed, and "teh" with no separator after it is not yet a
// finished word.
TEST(Autocorrect, ReplacementPairs) {
  struct Case {
    const char* Typed;
    const char* Result;
  } cases[] = {
      {"(c)", "©"},          {"(C)", "©"},            {"x (tm)", "x ™"},
      {"britian ", "britain "}, {"BRITIAN ", "BRITAIN "}, {"Britian ", "Britain "},
      {"teh ", "the "},        {"Teh ", "The "},          {"TEH ", "THE "},
      {"cm3 ", "cm[3] "},      {"a - ", "a – "},           {"wait...", "wait…"},
      {"tehran ", ""},         {"steh ", ""},             // whole words only
      {"teh", ""},             // a letter does not end the word
  };
  for (auto& c : cases) EXPECT_EQ(After(ReplacementEdit, c.Typed), c.Result) << c.Typed;
}

// "THe" is lowered to "The", but "GHz", all-caps "THE" and "Th" stay as typed. Ordinals need a
// suffix that fits the number, so "21st" and "11th" change but not "21th" or "11st"; a separator
// is required, and a comma counts as one.
TEST(Autocorrect, CapitalsAndOrdinals) {
  struct Case {
    const char* Typed;
    const char* Result;
  } caps[] = {{"THe ", "The "}, {"TWo ", "Two "}, {"GHz ", ""}, {"THE ", ""}, {"Th ", ""}},
    ordinals[] = {{"21st ", "21[st] "}, {"11th ", "11[th] "}, {"2nd,", "2[nd],"}, {"21th ", ""},
                  {"11st ", ""}, {"3rd", ""}, {"abc ", ""}};
  for (auto& c : caps) EXPECT_EQ(After(InitialCapsEdit, c.Typed), c.Result) << c.Typed;
  for (auto& c : ordinals) EXPECT_EQ(After(OrdinalEdit, c.Typed), c.Result) << c.Typed;
}

TEST(Autocorrect, CaseAndCodes) {
  int32_t from, to;
  // "^s" resolves to a no-break space, and from stays -1 when there is no superscript.
  EXPECT_EQ(Utf16ToUtf8(ResolveReplacement(u".^s^.^s^.", from, to)), ".\u00A0.\u00A0.");
  EXPECT_EQ(from, -1);
  EXPECT_EQ(Utf16ToUtf8(ResolveReplacement(u"cm^^3 ", from, to)), "cm3 ");
  EXPECT_EQ(from, 2);
  EXPECT_EQ(to, 3);  // a final space stays out of the superscript
  // A symbol replacement does not change its case when the typed "(C)" is upper case.
  EXPECT_EQ(Utf16ToUtf8(CaseLikeTyped(u"(C)", u"\u00A9")), "\u00A9");
  TAutocorrectManager m;
  EXPECT_TRUE(m.IsCapSentException(1033, "Approx."));
  EXPECT_FALSE(m.IsCapSentException(1033, "end."));
}

// For 1033, a quote at the start, after a space or after a bracket opens and after a letter
// closes. 1031 uses a low opening mark and 1036 uses guillemets. "a" ends with no quote, so
// nothing changes.
TEST(Autocorrect, CurlyQuotesByStyle) {
  struct Case {
    int32_t Language;
    const char* Typed;
    const char* Result;
  } cases[] = {{1033, "\"", "\u201C"},      {1033, "a \"", "a \u201C"}, {1033, "word\"", "word\u201D"},
               {1033, "don'", "don\u2019"}, {1033, "('", "(\u2018"},     {1031, "\"", "\u201E"},
               {1031, "Wort\"", "Wort\u201C"}, {1036, "\"", "\u00AB"},  {1036, "mot\"", "mot\u00BB"},
               {1033, "a", ""}};
  for (auto& c : cases) EXPECT_EQ(After(QuoteEdit, c.Typed, c.Language), c.Result) << c.Typed;
}
