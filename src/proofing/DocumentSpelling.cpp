/*
 * Checks the words of a paragraph range. The text is cut into tokens, and each token takes the
 * language of its first character, is encoded in that language's code page and is checked by the
 * spellcheck manager. Trailing periods, doubled words, "(s)" plurals and multi-word lexicon
 * entries get special handling. Results go to a callback; painting and the background pass turn
 * them into TParSpell marks cached on the paragraph, together with one interval of already checked
 * characters. That cache belongs to one generation of the manager and is emptied when the
 * generation changes, so everything is checked again.
 */
#include "proofing/DocumentSpelling.h"

#include <algorithm>

#include "base/CodePages.h"
#include "base/Utf8.h"
#include "editing/Words.h"
#include "layout/Idle.h"
#include "model/AutoLists.h"
#include "model/Formats.h"
#include "proofing/SpellcheckManager.h"

namespace {
// Characters checked per background step, and the milliseconds one background call may spend
// before yielding.
constexpr int32_t kBackgroundStep = 32;
constexpr int64_t kBackgroundBudgetMs = 10;

bool IsApostrophe(char16_t c) { return c == u'\'' || c == u'\x2019' || c == u'\x2018' || c == u'`' || c == u'\xB4'; }
// Digits, '-', '.', '_' and apostrophes stay inside a word, so "e-mail" or "3.5" is one token;
// surrogates end a word, so a character outside the BMP splits it.
bool IsWordChar(char16_t c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  if (IsApostrophe(c) || c == '-' || c == '.' || c == '_') return true;
  if (c < 0xC0) return c == 0xAA || c == 0xBA || c == 0xB5;
  if (c == 0xD7 || c == 0xF7) return false;
  if (c >= 0x2000 && c <= 0x2BFF) return false;  // punctuation, symbols, arrows
  if (c >= 0xD800 && c <= 0xDFFF) return false;
  return true;
}
bool IsTrimmed(char16_t c) { return IsApostrophe(c) || c == '-' || c == '.'; }

struct TToken {
  int32_t Start, End;  // [Start, End)
};

int32_t LanguageAt(TDoc& doc, TPar& par, int32_t i) {
  // The index is clamped into the paragraph, so a position at the end uses the last character's
  // language; an undefined or non-positive language falls back to the document default, then to
  // 1033.
  int32_t l = par.CharCount() ? par.FormatAt(std::clamp(i, 0, par.CharCount() - 1)).Language : kUndefined;
  if (l == kUndefined || l <= 0) l = doc.DefaultLanguage > 0 ? doc.DefaultLanguage : 1033;
  return l;
}

// The word in code page bytes, or "" when a character does not fit the page.
std::string Encode(std::u16string_view w, int cp) {
  std::string b;
  for (char16_t c : w) {
    // Every apostrophe variant becomes ASCII '\''. A NUL or a character missing from the page
    // empties the whole word, and callers skip empty results.
    int e = c < 128 ? int(c) : IsApostrophe(c) ? '\'' : codepage::Encode(cp, c);
    if (e <= 0 || e > 255) return {};
    b += char(e);
  }
  return b;
}
std::string Utf8(std::string_view bytes, int cp) { return Utf16ToUtf8(codepage::DecodeRun(cp, bytes)); }

bool IsNumber(std::u16string_view w) {
  return std::all_of(w.begin(), w.end(), [](char16_t c) { return (c >= '0' && c <= '9') || c == '.' || c == ','; });
}

// Words of the paragraph text, trimmed of apostrophes, hyphens and periods at their ends.
std::vector<TToken> Tokens(const std::u16string& text) {
  std::vector<TToken> out;
  int32_t n = int32_t(text.size());
  for (int32_t i = 0; i < n;) {
    if (!IsWordChar(text[size_t(i)])) {
      ++i;
      continue;
    }
    int32_t s = i;
    while (i < n && IsWordChar(text[size_t(i)])) ++i;
    // Leading apostrophes, hyphens and periods are dropped, and trailing ones too until a period
    // is met: "'tis'" gives "tis", while "etc.'" gives "etc.".
    int32_t e = i;
    while (s < e && IsTrimmed(text[size_t(s)])) ++s;
    while (e > s && IsTrimmed(text[size_t(e - 1)]) && text[size_t(e - 1)] != '.') --e;
    if (e > s) out.push_back({s, e});
  }
  return out;
}

// Checks one word (a trailing period tried with and without); hyphenated
// words pass when every part does.
int32_t CheckToken(TSpellcheckManager& m, std::string w, int32_t language, std::vector<std::string>* sugg) {
  // A word ending in a period is first tried whole; failing that, its trailing periods,
  // apostrophes and hyphens are stripped, and a word made only of them counts as correct.
  if (w.size() > 1 && w.back() == '.') {
    if (m.CheckWord(w, language, true, nullptr) == crCorrect) return crCorrect;
    while (!w.empty() && (w.back() == '.' || w.back() == '\'' || w.back() == '-')) w.pop_back();
    if (w.empty()) return crCorrect;
  }
  int32_t r = m.CheckWord(w, language, true, sugg);
  // A misspelled hyphenated word passes when each non-empty part does ("well-known" via "well" and
  // "known"), and its suggestions are then cleared. Empty parts from doubled hyphens are skipped,
  // and the loop ends once p passes the end.
  if (r == crMisspelled && w.find('-') != std::string::npos) {
    bool all = true;
    size_t p = 0;
    while (p <= w.size() && all) {
      size_t e = w.find('-', p);
      if (e == std::string::npos) e = w.size();
      if (e > p) all = m.CheckWord(w.substr(p, e - p), language, true, nullptr) == crCorrect;
      p = e + 1;
    }
    if (all) {
      if (sugg) sugg->clear();
      return crCorrect;
    }
  }
  return r;
}
}  // namespace

void TParSpell::AddMark(int32_t start, int32_t end, uint32_t color) {
  // A span is recorded once whatever its color; the color decides which flag the mark raises.
  for (auto& m : Marks)
    if (m.Start == start && m.End == end) return;
  Marks.push_back({start, end, color});
  if (color == kMisspelledColor) HasMisspellings = true;
  else HasUnchecked = true;
}

void TParSpell::AddChecked(int32_t from, int32_t to) {
  // Keeps one interval: a range overlapping it or adjoining it by one character widens it ([0,31]
  // plus [32,63] gives [0,63]), while a disjoint range is not recorded, so that text is checked
  // again next time.
  if (First < 0) {
    First = from, Last = to;
  } else if (from <= Last + 1 && to >= First - 1) {
    First = std::min(First, from), Last = std::max(Last, to);
  }
}

TParSpell& ParSpell(TPar& par) {
  // The slot may hold another kind of cache, which is replaced; state from an older generation is
  // wiped, so marks and the checked interval start empty.
  auto* s = dynamic_cast<TParSpell*>(par.Spell.get());
  if (!s) {
    par.Spell = std::make_unique<TParSpell>();
    s = static_cast<TParSpell*>(par.Spell.get());
    s->Generation = SpellcheckManager().Generation();
  }
  if (s->Generation != SpellcheckManager().Generation()) {
    *s = TParSpell();
    s->Generation = SpellcheckManager().Generation();
  }
  return *s;
}

void DropParSpell(TPar& par) { par.Spell.reset(); }

void CheckParagraphRange(TDoc& doc, int32_t parIndex, int32_t from, int32_t to, bool suggestions,
                         const std::function<void(const TMisspelling&)>& found) {
  TPar& par = *doc.Par(parIndex);
  const std::u16string& text = par.WideText();
  TSpellcheckManager& m = SpellcheckManager();
  const bool doubled = m.Flags() & sfDoubledWords;
  // The whole paragraph is tokenised even for a short range so that the doubled-word and phrase
  // checks see the neighbours; only tokens overlapping [from, to) are reported.
  auto tokens = Tokens(text);
  for (size_t k = 0; k < tokens.size(); ++k) {
    const TToken& t = tokens[k];
    if (t.End <= from || t.Start >= to) continue;
    int32_t language = LanguageAt(doc, par, t.Start);
    if (language == 1024) continue;
    std::u16string_view word(text.data() + t.Start, size_t(t.End - t.Start));
    TMisspelling out;
    out.Par = parIndex, out.Start = t.Start, out.Length = t.End - t.Start, out.Language = language;
    TSpellchecker* s = m.Find(language);
    // With no spellchecker for the language, the word is reported unchecked with NoSpellchecker
    // set.
    if (!s) {
      out.NoSpellchecker = true;
      out.Word = Utf16ToUtf8(word);
      found(out);
      continue;
    }
    int cp = s->Collation().CodePage();
    std::string bytes = Encode(word, cp);
    if (bytes.empty()) continue;
    // A final period belongs to the word only when the word is known with it ("approx.").
    if (bytes.size() > 1 && bytes.back() == '.') {
      if (m.CheckWord(bytes, language, true, nullptr) == crCorrect) continue;
      // Periods come off both the bytes and the UTF-16 view so that Length matches: "Hello.."
      // reports five characters.
      while (bytes.size() > 1 && bytes.back() == '.') {
        bytes.pop_back();
        word.remove_suffix(1);
      }
      out.Length = int32_t(word.size());
    }
    // Doubled words: the same word again with only spaces between.
    if (doubled && k > 0 && !IsNumber(word)) {
      const TToken& p = tokens[k - 1];
      std::u16string_view prev(text.data() + p.Start, size_t(p.End - p.Start));
      // At least one character must separate the tokens, and all of them must be spaces. The words
      // must have the same length and compare equal case-folded, and the pair must not be a
      // lexicon entry. Numbers are never reported as doubled.
      bool spaces = p.End < t.Start && std::all_of(text.begin() + p.End, text.begin() + t.Start,
                                                   [](char16_t c) { return c == ' '; });
      std::string prevBytes = Encode(prev, cp);
      if (spaces && prev.size() == word.size() && s->Collation().Compare(prevBytes, bytes) == 0 &&
          !s->Search(prevBytes + " " + bytes)) {
        out.Doubled = true;
        out.Word = Utf16ToUtf8(word);
        found(out);
        continue;
      }
    }
    std::vector<std::string> sugg;
    int32_t r = CheckToken(m, bytes, language, suggestions ? &sugg : nullptr);
    if (r != crMisspelled) continue;
    // English "(s)" and "(es)" after a word: the plural.
    if ((bytes == "s" || bytes == "es") && k > 0 && t.Start > 0 && text[size_t(t.Start - 1)] == '(' &&
        t.End < int32_t(text.size()) && text[size_t(t.End)] == ')' && tokens[k - 1].End == t.Start - 1) {
      // The "s" or "es" must be bracketed right after the previous word, as in "book(s)"; "books"
      // is checked instead.
      std::u16string_view prev(text.data() + tokens[k - 1].Start, size_t(tokens[k - 1].End - tokens[k - 1].Start));
      if (m.CheckWord(Encode(prev, cp) + bytes, language, true, nullptr) == crCorrect) continue;
    }
    // Multi-word entries: the word with its neighbours.
    bool phrase = false;
    // Tries each window of up to MultiWordMax neighbours, joined by single spaces; with a maximum
    // of 2 the (before, after) windows are (0,1), (0,2), (1,0), (1,1), (2,0). Any lexicon hit
    // accepts the word.
    int32_t n = s->MultiWordMax();
    for (int32_t before = 0; before <= n && !phrase; ++before)
      for (int32_t after = 0; after + before <= n && !phrase; ++after) {
        if (before + after == 0 || int32_t(k) - before < 0 || k + size_t(after) >= tokens.size()) continue;
        std::string joined;
        for (size_t j = k - size_t(before); j <= k + size_t(after); ++j) {
          if (!joined.empty()) joined += ' ';
          joined += Encode(std::u16string_view(text.data() + tokens[j].Start, size_t(tokens[j].End - tokens[j].Start)), cp);
        }
        phrase = s->Search(joined);
      }
    if (phrase) continue;
    out.Word = Utf8(bytes, cp);
    for (auto& sg : sugg) out.Suggestions.push_back(Utf8(sg, cp));
    found(out);
  }
}

std::vector<TSpellMark> SpellMarksForLine(TDoc& doc, int32_t parIndex, int32_t from, int32_t to) {
  TPar& par = *doc.Par(parIndex);
  TParSpell& ps = ParSpell(par);
  int32_t flags = SpellcheckManager().Flags();
  // With either option off, nothing is checked and no marks are returned, not even cached ones.
  if (!(flags & sfAsYouType) || !(flags & sfUnderline)) return {};
  // Checked intervals are inclusive, hence to - 1.
  if (to > from && !ps.Covers(from, to - 1)) {
    CheckParagraphRange(doc, parIndex, from, to, false, [&](const TMisspelling& m) {
      ps.AddMark(m.Start, m.Start + m.Length, m.NoSpellchecker ? kNoSpellcheckerColor : kMisspelledColor);
    });
    ps.AddChecked(from, to - 1);
  }
  std::vector<TSpellMark> out;
  for (auto& m : ps.Marks)
    if (m.Start < to && m.End > from) out.push_back(m);
  return out;
}

bool RunBackgroundSpellcheck(TDoc& doc, TBackgroundSpellcheck& state, TIdleScheduler& scheduler) {
  TSpellcheckManager& m = SpellcheckManager();
  // A new generation restarts the pass at the first paragraph.
  if (state.Generation != m.Generation()) state = {0, 0, m.Generation()};
  int64_t start = scheduler.NowMs();
  while (state.Par < doc.ParCount()) {
    TPar& par = *doc.Par(state.Par);
    int32_t n = par.CharCount();
    if (state.Char >= n) {
      ++state.Par;
      state.Char = 0;
      continue;
    }
    int32_t to = std::min(n, state.Char + kBackgroundStep);
    TParSpell& ps = ParSpell(par);
    if (!ps.Covers(state.Char, to - 1)) {
      CheckParagraphRange(doc, state.Par, state.Char, to, false, [&](const TMisspelling& mm) {
        ps.AddMark(mm.Start, mm.Start + mm.Length, mm.NoSpellchecker ? kNoSpellcheckerColor : kMisspelledColor);
      });
      ps.AddChecked(state.Char, to - 1);
    }
    state.Char = to;
    // The clock is read after each step, so every call runs at least one step.
    if (scheduler.NowMs() - start >= kBackgroundBudgetMs) return true;
  }
  return false;
}

bool MisspelledWordAt(TDoc& doc, const TPosition& at, TMisspelling& out) {
  if (at.Par < 0 || at.Par >= doc.ParCount()) return false;
  TPar& par = *doc.Par(at.Par);
  const std::u16string& text = par.WideText();
  // The caret is clamped and moved back over spaces. The one-character range [c-1, c) then picks
  // the word holding the character before it, and the first real report is kept, whether a
  // misspelling or a doubled word.
  int32_t c = std::min(at.Char, int32_t(text.size()));
  while (c > 0 && text[size_t(c - 1)] == ' ') --c;
  if (c == 0) return false;
  bool hit = false;
  CheckParagraphRange(doc, at.Par, c - 1, c, true, [&](const TMisspelling& m) {
    if (m.NoSpellchecker || hit) return;
    out = m;
    hit = true;
  });
  return hit;
}

std::vector<TMisspelling> FindMisspellings(TDoc& doc, bool suggestions) {
  std::vector<TMisspelling> out;
  // Only story 0 is searched; numbered paragraphs are skipped and words without a spellchecker are
  // dropped.
  int32_t last = std::min(doc.StoryLast(0), doc.ParCount() - 1);
  for (int32_t p = 0; p <= last; ++p) {
    if (doc.Par(p)->ParFlags & pfNumberPar) continue;
    CheckParagraphRange(doc, p, 0, doc.Par(p)->CharCount(), suggestions, [&](const TMisspelling& m) {
      if (!m.NoSpellchecker) out.push_back(m);
    });
  }
  return out;
}
