/*
 * Supplies the language rules used whenever no other rules object is installed, and the switch
 * between the installed object and that fallback. The built-in object lowercases a word and looks
 * it up in a fixed English abbreviation table, decides spacing around punctuation by byte value
 * with extra cases for one language number, and maps language numbers to a quote style.
 * LanguageRules() returns the installed object when there is one, otherwise the built-in one.
 */
#include "editing/LanguageRules.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace {
// Abbreviations common in English text.
constexpr std::string_view kEnglishExceptions[] = {
    "a.m.", "abbr.", "acad.", "adj.", "adm.", "adv.", "al.", "alt.", "approx.", "apr.", "apt.", "assn.",
    "assoc.", "asst.", "attn.", "aug.", "ave.", "b.a.", "b.c.", "b.sc.", "bldg.", "blvd.", "bros.", "c.",
    "ca.", "capt.", "cf.", "ch.", "chap.", "cmdr.", "co.", "col.", "comdr.", "con.", "corp.", "cpl.",
    "cres.", "ct.", "d.c.", "dec.", "def.", "dept.", "dist.", "div.", "dr.", "e.g.", "ed.", "eds.", "esp.",
    "esq.", "est.", "et al.", "etc.", "ex.", "exp.", "ext.", "feb.", "fig.", "figs.", "fl.", "fr.", "ft.",
    "fwd.", "gal.", "gen.", "gov.", "govt.", "hon.", "hr.", "hrs.", "i.e.", "in.", "inc.", "incl.",
    "inst.", "intl.", "jan.", "jct.", "jr.", "jul.", "jun.", "lat.", "lb.", "lbs.", "lieut.", "lt.",
    "ltd.", "m.a.", "maj.", "mar.", "max.", "med.", "messrs.", "mfg.", "mgr.", "min.", "misc.", "mmes.",
    "mr.", "mrs.", "ms.", "msgr.", "mt.", "mts.", "no.", "nos.", "nov.", "oct.", "op.", "p.", "p.m.",
    "ph.d.", "pl.", "pp.", "pres.", "prof.", "pt.", "pvt.", "rd.", "ref.", "rep.", "rev.", "sen.",
    "sep.", "sept.", "sgt.", "sq.", "sr.", "st.", "ste.", "supt.", "tel.", "univ.", "u.s.", "v.",
    "vol.", "vols.", "vs."};

class TBuiltinRules : public TLanguageRules {
 public:
  // The language argument is ignored, so every language is checked against the English table. Each
  // byte goes through uint8_t before tolower, so bytes above 127 are not passed as negative
  // values. Example: "E.G." becomes "e.g." and matches, while "eg." does not.
  bool IsCapSentException(int32_t, std::string_view word) override {
    std::string lower(word);
    for (char& c : lower) c = char(std::tolower(uint8_t(c)));
    return std::find(std::begin(kEnglishExceptions), std::end(kEnglishExceptions), lower) !=
           std::end(kEnglishExceptions);
  }
  bool WantsSpaceBefore(int32_t language, uint8_t ch) override {
    // Opening brackets and quotes; French also sets a space before : ; ! ?
    if (ch == '(' || ch == '[' || ch == '{' || ch == 147 || ch == 171) return true;
    // Only the low ten bits of the language are compared, so every language value whose low ten
    // bits equal 12 gets the extra characters.
    return (language & 0x3FF) == 12 && (ch == ':' || ch == ';' || ch == '!' || ch == '?' || ch == 187);
  }
  bool WantsSpaceAfter(int32_t language, uint8_t ch) override {
    switch (ch) {
      case '.': case ',': case ';': case ':': case '!': case '?': case ')': case ']': case '}':
      case 148: case 187: case 133:
        return true;
      default:
        return (language & 0x3FF) == 12 && ch == 171;
    }
  }
  // The built-in rules never ask for two spaces after a sentence, whatever the language.
  bool TwoSentenceSpaces(int32_t) override { return false; }
  // Languages other than the two matched here get quote style 0.
  int QuoteStyle(int32_t language) override {
    switch (language & 0x3FF) {
      case 7: return 2;
      case 12: return 1;
      default: return 0;
    }
  }
};

TBuiltinRules g_builtin;
TLanguageRules* g_rules = nullptr;
}  // namespace

TLanguageRules& LanguageRules() { return g_rules ? *g_rules : g_builtin; }

TLanguageRules* SetLanguageRules(TLanguageRules* rules) {
  // The swap leaves the old pointer in `rules`, which is returned so a caller can reinstall it
  // later; installing null makes LanguageRules() fall back to the built-in set.
  std::swap(g_rules, rules);
  return rules;
}
