/*
 * Decides whether a word is correct for one language and builds replacement suggestions. CheckWord
 * runs Check, which applies the option flags and the session's change-all list, then Search across
 * the lexicons, then Roman numerals, compound splitting and, for some languages, contraction
 * endings stripped and rechecked recursively; accepted words go into cache_. When suggestions are
 * wanted, Check seeds a list with lexicon corrections and the autocorrect replacement, and Suggest
 * appends edits from Candidates, each kept only if Search accepts it, then ranks, recases, dedups
 * and trims the list. cache_ and splitMemo_ persist between calls until cleared.
 */
#include "proofing/Spellchecker.h"

#include <algorithm>

#include "base/CodePages.h"

namespace {
// Only the low ten bits of the language code are compared, so every code sharing those bits
// counts.
bool IsEnglish(int32_t language) { return (language & 0x3FF) == 9; }
// Languages whose words may be written joined: Check tries SplitsIntoWords for them, and
// Candidates never proposes two separate words.
bool IsCompounding(int32_t language) {
  switch (language & 0x3FF) {
    case 6: case 7: case 11: case 19: case 20: case 29: return true;
    default: return false;
  }
}
// Endings are tried in this order and Check stops at the first that matches, so the bare
// apostrophe comes last.
const char* const kContractions[] = {"'ll", "'re", "'ve", "'d", "'s", "'"};
// Prefixes English writers confuse with one another.
const char* const kConfusablePrefixes[] = {"ante", "anti", "for", "fore", "per", "pre", "pro", "pur"};
// Endings English writers confuse, both ways.
const char* const kEndingPairs[][2] = {{"able", "ible"}, {"ance", "ence"}};
// Second parts never split off as a word of their own.
const char* const kNoSplitFragments[] = {"s", "es", "ed", "d", "ly", "ing", "er", "est", "y", "t", "ll", "re", "ve"};
// Deepest recursion of SplitsIntoWords; depth starts at 0, so a word splits into at most six
// parts.
constexpr int kMaxSplitDepth = 4;
// Once splitMemo_ holds more than this many entries, it is emptied before the next result is
// stored.
constexpr size_t kMaxMemo = 4096;

bool AllDigitsDashDot(std::string_view w) {
  return std::all_of(w.begin(), w.end(), [](char c) { return (c >= '0' && c <= '9') || c == '-' || c == '.'; });
}
bool HasDigit(std::string_view w) {
  return std::any_of(w.begin(), w.end(), [](char c) { return c >= '0' && c <= '9'; });
}
}  // namespace

// Adds each letter's value, subtracting it instead when the next letter is worth more: "XIV" gives
// 10 - 1 + 5 = 14 and "MCM" 1000 - 100 + 1000 = 1900. Any other character, a running total over
// 100000 or a non-positive total gives -1; the ordering rules of numerals are not enforced, so
// "IIII" gives 4.
int32_t RomanValue(std::string_view w) {
  if (w.empty()) return -1;
  auto value = [](char c) {
    switch (c) {
      case 'I': return 1; case 'V': return 5; case 'X': return 10; case 'L': return 50;
      case 'C': return 100; case 'D': return 500; case 'M': return 1000; default: return -1;
    }
  };
  int32_t total = 0;
  for (size_t i = 0; i < w.size(); ++i) {
    int v = value(w[i]);
    if (v < 0) return -1;
    int next = i + 1 < w.size() ? value(w[i + 1]) : 0;
    if (next < 0) return -1;
    total += v < next ? -v : v;
    if (total > 100000) return -1;
  }
  return total > 0 ? total : -1;
}

// Works byte by byte, so the result keeps the input's length; byte 13 becomes a hyphen, and each
// listed apostrophe form becomes "'", with *last recording the raw byte of the last one replaced.
std::string NormalizeWord(std::string_view word, int codePage, uint8_t* last) {
  std::string r(word);
  if (last) *last = 0;
  // Byte 180 is folded only when the code page maps it to 180 itself.
  bool acuteIsItself = codepage::Decode(codePage, 180) == 180;
  for (char& c : r) {
    uint8_t b = uint8_t(c);
    if (b == 13) c = '-';
    else if (b == 39 || b == 96 || b == 145 || b == 146 || (b == 180 && acuteIsItself)) {
      if (last) *last = b;
      c = '\'';
    }
  }
  return r;
}

TSpellchecker::TSpellchecker(int32_t language, std::string definitionFile)
    : Ignored(language), AutocorrectWords(language), language_(language),
      definitionFile_(std::move(definitionFile)), coll_(&LanguageCollation(language)) {}

// Starts at 3, is raised to the largest space count of any editable lexicon or of the ignored
// words, then capped at 11; fixed lexicons are not consulted.
int32_t TSpellchecker::MultiWordMax() const {
  int32_t n = 3;
  for (auto& l : Editable) n = std::max(n, l->MaxSpaces());
  n = std::max(n, Ignored.MaxSpaces());
  return std::min(n, 11);
}

bool TSpellchecker::InTextLexiconAsWrong(std::string_view word) const {
  // An entry with a leading "-" marks a word as wrong; a word that already starts with "-" is
  // looked up unchanged. Only editable lexicons and the ignored words are checked.
  std::string marked = !word.empty() && word[0] == '-' ? std::string(word) : "-" + std::string(word);
  for (auto& l : Editable)
    if (l->HasEntry(marked)) return true;
  return Ignored.HasEntry(marked);
}

bool TSpellchecker::Search(std::string_view word, std::vector<std::string>* top) {
  // Tries one spelling in search order and stops at the first hit. Corrections from fixed lexicons
  // that flag the word as wrong are appended to *top, but only those met before a hit, and only
  // when top is given.
  auto try1 = [&](std::string_view w) {
    TLexiconHit hit;
    for (auto& l : Editable) {
      l->Find(w, hit);
      if (hit.Found) return true;
    }
    for (auto& l : Fixed) {
      l->Find(w, hit);
      if (hit.Found) return true;
      if (hit.Wrong && top)
        for (auto& c : hit.Corrections) top->push_back(c);
    }
    Ignored.Find(w, hit);
    if (hit.Found) return true;
    AutocorrectWords.Find(w, hit);
    return hit.Found;
  };
  if (try1(word)) return true;
  // Language-specific retries.
  if (language_ == 2055 && word.size() > 2) {
    std::string w(word);
    for (size_t p = w.find("ss", 1); p != std::string::npos; p = w.find("ss", p + 1)) w.replace(p, 2, "\xDF");
    if (w != word && try1(w)) return true;
  }
  // A name like "McDONALD" is retried as "McDonald": the prefix is kept, the rest must be all caps
  // and longer than one letter, and all but its first letter are lowered.
  if (word.size() > 4 && (word.substr(0, 2) == "Mc" || word.substr(0, 3) == "Mac")) {
    size_t k = word.substr(0, 3) == "Mac" ? 3 : 2;
    std::string_view rest = word.substr(k);
    if (CaseShape(*coll_, rest) == TCaseShape::AllCaps && rest.size() > 1) {
      std::string w = std::string(word.substr(0, k)) + rest[0] + coll_->ToLower(rest.substr(1));
      if (try1(w)) return true;
    }
  }
  return false;
}

// Tries each split into a head and a tail of at least two characters each, longest head first; the
// head must pass Search and the tail must pass as is, pass with its first letter raised, or split
// again one level deeper. Words under four characters never split. Results are memoised by the
// word alone, whatever the depth.
bool TSpellchecker::SplitsIntoWords(std::string_view word, int depth) {
  if (word.size() < 2 || depth > kMaxSplitDepth || word.size() > kMaxWordLength) return false;
  std::string key(word);
  auto memo = splitMemo_.find(key);
  if (memo != splitMemo_.end()) return memo->second;
  bool ok = false;
  for (size_t i = word.size() - 2; i >= 2 && !ok; --i) {
    std::string_view head = word.substr(0, i), tail = word.substr(i);
    if (!Search(head)) continue;
    std::string t(tail);
    // Parts after the first keep the case of a word of their own.
    if (coll_->IsLower(uint8_t(t[0]))) {
      std::string cap = t;
      cap[0] = char(coll_->Upper(uint8_t(cap[0])));
      ok = Search(t) || Search(cap) || SplitsIntoWords(t, depth + 1);
    } else {
      ok = Search(t) || SplitsIntoWords(t, depth + 1);
    }
  }
  if (splitMemo_.size() > kMaxMemo) splitMemo_.clear();
  splitMemo_[key] = ok;
  return ok;
}

int32_t TSpellchecker::CheckWord(std::string_view word, int32_t flags, bool useCache,
                                 std::vector<std::string>* suggestions) {
  return Check(word, flags, useCache, suggestions, 0);
}

// Empty words, cached words, words excluded by the option flags, and words of only digits, dashes
// and periods are correct before any lexicon lookup. Only correct words are cached, so useCache
// never hides a misspelling. depth counts contraction stripping, which stops after two levels.
int32_t TSpellchecker::Check(std::string_view word, int32_t flags, bool useCache,
                             std::vector<std::string>* suggestions, int depth) {
  if (word.empty()) return crCorrect;
  if (word.size() > 255) word = word.substr(0, 255);
  std::string w(word);
  if (useCache && cache_.count(w)) return crCorrect;
  TCaseShape shape = CaseShape(*coll_, w);
  // This looks only at the first character, so it also ignores all-caps words.
  if ((flags & sfIgnoreCapitalized) && coll_->IsUpper(uint8_t(w[0]))) return crCorrect;
  if ((flags & sfIgnoreAllCaps) && shape == TCaseShape::AllCaps) return crCorrect;
  if (AllDigitsDashDot(w)) return crCorrect;
  if (HasDigit(w) && (flags & sfIgnoreNumbers)) return crCorrect;
  if ((flags & sfIgnoreMixedCase) && shape == TCaseShape::Mixed) return crCorrect;
  // A change-all entry wins over every lexicon and returns its replacement as the only suggestion.
  auto change = ChangeAll.find(w);
  if (change != ChangeAll.end()) {
    if (suggestions) suggestions->assign(1, change->second);
    return crChangeAll;
  }
  // A word marked wrong skips every acceptance rule and the contraction retry.
  bool markedWrong = InTextLexiconAsWrong(w);
  bool found = false;
  std::vector<std::string> top;
  if (!markedWrong) {
    found = Search(w, suggestions ? &top : nullptr);
    if (found) {
      // A hit among the autocorrect misspellings never counts as correct.
      auto ac = AutocorrectMisspellings.find(coll_->ToLower(w));
      if (ac != AutocorrectMisspellings.end()) found = false;
    }
    if (!found) {
      // Only all-caps or one-character words are read as numerals, and only values 1 to 2500 pass,
      // so "MCM" is accepted but "mcm" is not.
      int32_t roman = shape == TCaseShape::AllCaps || w.size() == 1 ? RomanValue(w) : -1;
      if ((roman > 0 && roman <= 2500) || w == "&") found = true;
    }
    // Splitting is not tried while suggestions are requested, nor for words containing an
    // apostrophe or hyphen.
    if (!found && IsCompounding(language_) && !suggestions && w.find('\'') == std::string::npos &&
        w.find('-') == std::string::npos)
      found = SplitsIntoWords(w, 0);
  }
  // For English, or code family 19 with only the "'s" ending, the stem before a matching ending is
  // checked recursively, and the first matching ending decides the result. At least two characters
  // must precede the ending.
  if (!found && !markedWrong && (IsEnglish(language_) || (language_ & 0x3FF) == 19) && depth < 2) {
    for (const char* ending : kContractions) {
      std::string_view e = ending;
      if ((language_ & 0x3FF) == 19 && e != "'s") continue;
      if (w.size() <= e.size() + 1) continue;
      std::string tail = coll_->ToLower(std::string_view(w).substr(w.size() - e.size()));
      if (tail != e) continue;
      std::string stem = w.substr(0, w.size() - e.size());
      std::string_view typed = std::string_view(w).substr(w.size() - e.size());
      std::vector<std::string> stemSugg;
      int32_t r = Check(stem, flags, useCache, suggestions ? &stemSugg : nullptr, depth + 1);
      bool capsEnding = CaseShape(*coll_, typed) == TCaseShape::AllCaps;
      // A correct stem that is not all caps, followed by an all-caps ending, still counts as
      // misspelled: "dog'LL" suggests "dog'll".
      if (r == crCorrect && capsEnding && CaseShape(*coll_, stem) != TCaseShape::AllCaps) {
        if (suggestions) suggestions->assign(1, stem + coll_->ToLower(typed));
        return crMisspelled;
      }
      if (suggestions) {
        suggestions->clear();
        bool stemCaps = CaseShape(*coll_, stem) == TCaseShape::AllCaps;
        for (auto& s : stemSugg) suggestions->push_back(s + (stemCaps ? coll_->ToUpper(e) : std::string(e)));
      }
      if (r == crCorrect) cache_.insert(w);
      return r;
    }
  }
  if (found) {
    cache_.insert(w);
    return crCorrect;
  }
  if (suggestions) {
    suggestions->clear();
    auto ac = AutocorrectMisspellings.find(coll_->ToLower(w));
    // The autocorrect replacement goes ahead of the lexicon corrections, and Suggest keeps this
    // prefix in place.
    if (ac != AutocorrectMisspellings.end()) top.insert(top.begin(), ac->second);
    std::vector<std::string> list = top;
    Suggest(w, list);
    // The word itself is never its own suggestion.
    std::erase_if(list, [&](const std::string& s) { return s == w; });
    *suggestions = std::move(list);
  }
  return crMisspelled;
}

// Collects the letters of every fixed and then every editable lexicon, each once in first-seen
// order, dropping spaces and upper-case letters.
std::string TSpellchecker::Alphabet() const {
  std::string a;
  bool seen[256] = {};
  auto add = [&](const std::string& s) {
    for (char c : s)
      if (!seen[uint8_t(c)] && c != ' ') {
        seen[uint8_t(c)] = true;
        a += c;
      }
  };
  for (auto& l : Fixed) add(l->Alphabet());
  for (auto& l : Editable) add(l->Alphabet());
  // Insertions and replacements use lower-case letters; the case is set afterwards.
  std::string r;
  for (char c : a)
    if (!coll_->IsUpper(uint8_t(c))) r += c;
  return r;
}

// Each edit passes through keep, which drops empty strings, duplicates and anything Search
// rejects, so out holds accepted words in the order generated. The word is cut to kMaxWordLength,
// and L leaves out a trailing period, so most edits leave that period in place.
void TSpellchecker::Candidates(std::string_view word, std::vector<std::string>& out) {
  std::string w(word.substr(0, std::min(word.size(), kMaxWordLength)));
  size_t L = w.size();
  if (L > 1 && w.back() == '.') --L;
  auto keep = [&](std::string c) {
    if (c.empty() || std::find(out.begin(), out.end(), c) != out.end()) return;
    if (Search(c)) out.push_back(std::move(c));
  };
  auto keepSpaced = [&](const std::string& a, const std::string& b, const std::string& sep) {
    if (!a.empty() && !b.empty() && Search(a) && Search(b)) {
      std::string c = a + sep + b;
      if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    }
  };
  std::string lower = coll_->ToLower(w);
  bool english = IsEnglish(language_);
  // Confusable prefixes.
  if (english && L > 5) {
    for (const char* p : kConfusablePrefixes) {
      std::string_view pre = p;
      if (lower.compare(0, pre.size(), pre) != 0) continue;
      for (const char* q : kConfusablePrefixes) {
        if (q == p) continue;
        std::string c = std::string(q) + w.substr(pre.size());
        for (size_t i = 0; i < std::min(pre.size(), std::string_view(q).size()); ++i)
          if (coll_->IsUpper(uint8_t(w[i]))) c[i] = char(coll_->Upper(uint8_t(c[i])));
        keep(c);
      }
      break;
    }
  }
  // English endings.
  if (english) {
    auto ends = [&](std::string_view e) { return lower.size() >= e.size() && lower.compare(lower.size() - e.size(), e.size(), e) == 0; };
    // At most one rewrite: "basicly" gives "basically", "citys" gives "cities", and a final "y"
    // becomes "ics".
    if (ends("cly")) keep(w.substr(0, w.size() - 2) + "ally");
    else if (ends("ys")) keep(w.substr(0, w.size() - 2) + "ies");
    else if (ends("y")) keep(w.substr(0, w.size() - 1) + "ics");
  }
  // Swaps of neighbours, each character taking the case of its new place.
  for (size_t i = 0; i + 1 < L; ++i) {
    // For "Hte", the swap gives "tHe" and the case fix gives "The".
    std::string c = w;
    std::swap(c[i], c[i + 1]);
    for (size_t k : {i, i + 1}) {
      bool up = coll_->IsUpper(uint8_t(w[k]));
      c[k] = char(up ? coll_->Upper(uint8_t(c[k])) : coll_->Lower(uint8_t(c[k])));
    }
    keep(c);
  }
  // Deletions.
  if (L > 2) {
    for (size_t i = 0; i < L; ++i) {
      std::string c = w;
      c.erase(i, 1);
      keep(c);
      // Besides being deleted, an apostrophe or hyphen between two letters, and not among the
      // first two characters, is also moved one place left.
      if ((w[i] == '\'' || w[i] == '-') && i > 1 && i + 1 < L && coll_->IsLetter(uint8_t(w[i - 1])) &&
          coll_->IsLetter(uint8_t(w[i + 1]))) {
        std::string m = w;
        std::swap(m[i - 1], m[i]);
        keep(m);
      }
    }
  }
  // Insertions and replacements.
  std::string alphabet = Alphabet();
  // Insertion runs to L inclusive, so a letter may go just before the trailing period.
  for (size_t i = 0; i <= L; ++i)
    for (char a : alphabet) keep(w.substr(0, i) + a + w.substr(i));
  if (L > 1)
    for (size_t i = 0; i < L; ++i)
      for (char a : alphabet) {
        // Replacing a letter with itself is skipped, and a replacement takes the case of the
        // letter it replaces.
        if (a == coll_->Lower(uint8_t(w[i]))) continue;
        std::string c = w;
        c[i] = coll_->IsUpper(uint8_t(w[i])) ? char(coll_->Upper(uint8_t(a))) : a;
        keep(c);
      }
  // f -> ph.
  for (size_t i = 0; i < L; ++i)
    if (w[i] == 'f' || w[i] == 'F') keep(w.substr(0, i) + (w[i] == 'F' ? "Ph" : "ph") + w.substr(i + 1));
  // Interchangeable endings.
  if (english && L > 3) {
    // Each pair is tried in both directions, so "visable" gives "visible", provided the word is
    // longer than the ending.
    for (auto& pair : kEndingPairs)
      for (int k = 0; k < 2; ++k) {
        std::string_view from = pair[k], to = pair[1 - k];
        if (lower.size() > from.size() && lower.compare(lower.size() - from.size(), from.size(), from) == 0)
          keep(w.substr(0, w.size() - from.size()) + std::string(to));
      }
  }
  // Three neighbours: the outer two swapped and both rotations.
  if (L > 2)
    for (size_t i = 0; i + 2 < L; ++i) {
      // For "abc", a is "cba", b is "bca" and c is "cab".
      std::string a = w, b = w, c = w;
      std::swap(a[i], a[i + 2]);
      b[i] = w[i + 1], b[i + 1] = w[i + 2], b[i + 2] = w[i];
      c[i] = w[i + 2], c[i + 1] = w[i], c[i + 2] = w[i + 1];
      keep(a), keep(b), keep(c);
    }
  // Two words.
  if (!IsCompounding(language_) && w.find('\'') == std::string::npos && w.find('-') == std::string::npos) {
    // Tries every split point after the first character; in English, a tail equal to a listed
    // fragment in any case is never split off, so "walked" never yields "walk ed".
    for (size_t i = 1; i < L; ++i) {
      std::string tail = w.substr(i);
      std::string tl = coll_->ToLower(tail);
      bool fragment = english && std::any_of(std::begin(kNoSplitFragments), std::end(kNoSplitFragments),
                                             [&](const char* f) { return tl == f; });
      if (!fragment) keepSpaced(w.substr(0, i), tail, " ");
    }
  }
  // A period inside.
  if (L > 4 && std::count(w.begin(), w.begin() + long(L), '.') == 1) {
    size_t dot = w.find('.');
    if (dot > 0 && dot + 1 < L) {
      std::string second = w.substr(dot + 1);
      if (coll_->IsLower(uint8_t(second[0]))) second[0] = char(coll_->Upper(uint8_t(second[0])));
      if (Search(w.substr(0, dot + 1)) || Search(w.substr(0, dot))) {
        if (Search(second)) out.push_back(w.substr(0, dot + 1) + " " + second);
      }
    }
  }
  // One punctuation character between two words.
  if (L > 2) {
    size_t at = std::string::npos;
    int count = 0;
    for (size_t i = 0; i < L; ++i) {
      uint8_t b = uint8_t(w[i]);
      // Counts characters that are not letters, digits, apostrophes, periods or backticks; exactly
      // one, at neither end, is split around.
      if (!coll_->IsLetter(b) && !(b >= '0' && b <= '9') && b != '\'' && b != '.' && b != '`') {
        at = i;
        ++count;
      }
    }
    if (count == 1 && at > 0 && at + 1 < L) {
      std::string left = w.substr(0, at), right = w.substr(at + 1);
      char p = w[at];
      // After "!" or "?" comes a space and a capitalised right part; the opening marks take the
      // space before them; any other mark takes a space after it, as in "left, right".
      if (p == '!' || p == '?') {
        right[0] = char(coll_->Upper(uint8_t(right[0])));
        keepSpaced(left + p, right, " ");
      } else if (p == '(' || p == '[' || p == '{' || uint8_t(p) == 0x84 || uint8_t(p) == 0x93 || uint8_t(p) == 0xAB) {
        if (Search(left) && Search(right)) out.push_back(left + " " + p + right);
      } else if (Search(left) && Search(right)) {
        out.push_back(left + p + " " + right);
      }
    }
  }
  // Roman numerals typed in lower case.
  if (CaseShape(*coll_, w) != TCaseShape::AllCaps) {
    std::string up = coll_->ToUpper(w);
    int32_t v = RomanValue(up);
    if (v > 0 && v <= 2500) out.push_back(up);
  }
}

// The entries already in out, the top corrections, stay first and in order; the candidates after
// them are stably sorted so that priority words come first. Every entry then takes the word's
// case: all caps throughout, or a raised first letter for a capitalised word. Word parts are
// dropped, later duplicates are removed, and the list is cut to kMaxSuggestions.
void TSpellchecker::Suggest(std::string_view word, std::vector<std::string>& out) {
  size_t topCount = out.size();
  Candidates(word, out);
  // Priority words first among the rest, otherwise in the order found.
  auto score = [&](const std::string& s) { return PriorityWords.count(coll_->ToLower(s)) ? 5 : 0; };
  std::stable_sort(out.begin() + long(topCount), out.end(),
                   [&](const std::string& a, const std::string& b) { return score(a) > score(b); });
  TCaseShape shape = CaseShape(*coll_, word);
  for (auto& s : out) {
    if (shape == TCaseShape::AllCaps) s = coll_->ToUpper(s);
    else if (shape == TCaseShape::Capitalized && CaseShape(*coll_, s) == TCaseShape::Lower && !s.empty())
      s[0] = char(coll_->Upper(uint8_t(s[0])));
  }
  // Word parts ("-schloss") are entries, not replacements.
  std::erase_if(out, [](const std::string& s) { return !s.empty() && (s.front() == '-' || s.back() == '-'); });
  std::vector<std::string> unique;
  for (auto& s : out)
    if (std::find(unique.begin(), unique.end(), s) == unique.end()) unique.push_back(s);
  if (unique.size() > kMaxSuggestions) unique.resize(kMaxSuggestions);
  // An empty string at the front is removed after the cut, so the list can end up one short.
  if (!unique.empty() && unique.front().empty()) unique.erase(unique.begin());
  out = std::move(unique);
}
