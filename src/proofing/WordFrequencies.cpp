/*
 * Builds the word-frequency list of a document. CollectWordFrequencies normalizes each paragraph's
 * text and cuts it into tokens that keep their paragraph, span and sentence end. It then grows
 * phrases level by level: each phrase met twice or more gains one following word within its
 * sentence, up to kMaxPhraseWords words. Phrases whose every occurrence lies inside one longer
 * phrase are left out, and so are English phrases with a listed edge word at either end.
 * FrequencyList filters, groups and sorts the entries, and FrequencyListText formats them.
 */
#include "proofing/WordFrequencies.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "model/Document.h"
#include "model/Tags.h"
#include "model/TextCase.h"

namespace {

// Start and End are offsets into the normalized text, with End exclusive; tokens k and k + 1 share
// a sentence, and so a paragraph, exactly when k + 1 < SentenceEnd.
struct TToken {
  int32_t Par, Start, End;  // characters of the paragraph
  int32_t Text;             // index of the paragraph's normalized text
  int32_t SentenceEnd;      // index one past the sentence's last token
  // Set when any character of the token is a digit, so "A4" counts as a numeral.
  bool Numeral;
};

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// In ASCII only digits and letters count, with `c | 0x20` folding capitals; the apostrophe counts
// only where the language keeps it inside words. Above ASCII the listed code points and ranges
// separate words, 0xC0 and up are letters, and IsLetterChar decides the rest.
bool IsWordChar(char16_t c, bool apostrophes) {
  if (c == u'\'') return apostrophes;
  if (c < 0x80) return IsDigit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
  if (c == 0xA0 || c == 0xAB || c == 0xBB || c == 0xBF || c == 0xA1 || c == 0xB7) return false;
  if (c >= 0x2000 && c <= 0x2BFF) return false;
  if (c >= 0x3000 && c <= 0x303F) return false;
  if (c >= 0xE000 && c <= 0xF8FF) return false;
  return c >= 0xC0 || IsLetterChar(c);
}

// Typographic apostrophes and quotes read as the straight ones.
char16_t Normalized(char16_t c) {
  // One unit in gives one unit out, so offsets stay valid for the paragraph's own text; control
  // characters, tabs included, separate words like spaces.
  switch (c) {
    case 0x2018: case 0x2019: case u'`': return u'\'';
    case 0x201C: case 0x201D: case 0x201E: case 0xAB: case 0xBB: return u'"';
    default: return c < 32 ? u' ' : c;
  }
}

bool EndsSentence(const std::u16string& t, size_t i) {
  const char16_t c = t[i];
  if (c != u'.' && c != u'!' && c != u'?') return false;
  return i + 1 >= t.size() || t[i + 1] == u' ' || t[i + 1] == u'"' || t[i + 1] == u')';
}

struct THash {
  size_t operator()(std::u16string_view s) const { return std::hash<std::u16string_view>()(s); }
};

constexpr std::u16string_view kEnglishEdges[] = {u"a", u"and", u"or", u"that", u"the", u"to"};

bool IsEdgeWord(std::u16string_view w, bool withTo) {
  const std::u16string lower = LowerText(w);
  for (std::u16string_view e : kEnglishEdges)
    if ((withTo || e != u"to") && lower == e) return true;
  return false;
}

}  // namespace

// A phrase goes when it starts with an edge word other than "to", is "to" plus one word, or ends
// with any edge word: "the cat" and "to be" go, "to be free" stays; single words never go.
bool DroppedEnglishPhrase(const std::vector<std::u16string>& words) {
  if (words.size() < 2) return false;
  if (IsEdgeWord(words.front(), false)) return true;
  if (words.size() == 2 && LowerText(words.front()) == u"to") return true;
  return IsEdgeWord(words.back(), true);
}

std::vector<TFrequencyEntry> CollectWordFrequencies(TDoc& doc, int32_t language,
                                                    const std::function<bool()>& cancelled) {
  const int primary = language & 0x3FF;
  const bool apostrophes = primary == 0x0C || primary == 0x10;  // French, Italian
  const bool english = primary == 0x09;
  std::vector<std::u16string> texts;
  std::vector<TToken> tokens;
  const int32_t last = doc.StoryParCount[0] + doc.StoryParCount[1] + doc.StoryParCount[2];
  for (int32_t p = 0; p < last && p < doc.ParCount(); ++p) {
    // Asked once before each paragraph; phrase building after the last paragraph is not
    // interrupted.
    if (cancelled && cancelled()) return {};
    const std::u16string& w = doc.Par(p)->WideText();
    std::u16string t(w.size(), u' ');
    for (size_t i = 0; i < w.size(); ++i) t[i] = Normalized(w[i]);
    const int32_t textIndex = int32_t(texts.size());
    // Tokens name their text by index; views into `texts` are taken only once all paragraphs are
    // stored, since growing it can move short strings' characters.
    texts.push_back(std::move(t));
    const std::u16string& s = texts.back();
    size_t sentenceStart = tokens.size();
    // Runs at each sentence end and again at the paragraph end, so every token gets a SentenceEnd
    // and no sentence crosses paragraphs.
    auto closeSentence = [&] {
      for (size_t k = sentenceStart; k < tokens.size(); ++k) tokens[k].SentenceEnd = int32_t(tokens.size());
      sentenceStart = tokens.size();
    };
    for (size_t i = 0; i < s.size();) {
      if (!IsWordChar(s[i], apostrophes)) {
        if (EndsSentence(s, i)) closeSentence();
        ++i;
        continue;
      }
      // Once the token holds a digit, a ',', '.', '/' or ':' between two digits joins it:
      // "1,250.5" is one token, "a,b" is two.
      size_t j = i;
      bool digits = false;
      while (j < s.size()) {
        if (IsWordChar(s[j], apostrophes)) {
          digits = digits || IsDigit(s[j]);
          ++j;
        } else if (digits && IsDigit(s[j - 1]) && j + 1 < s.size() && IsDigit(s[j + 1]) &&
                   (s[j] == u',' || s[j] == u'.' || s[j] == u'/' || s[j] == u':')) {
          ++j;  // 1,250 and 12:30 stay one word
        } else {
          break;
        }
      }
      // Trims apostrophes kept as word characters, so 'mot' becomes mot; apostrophes alone make no
      // token.
      size_t a = i, b = j;
      while (a < b && s[a] == u'\'') ++a;
      while (b > a && s[b - 1] == u'\'') --b;
      if (b > a) tokens.push_back({p, int32_t(a), int32_t(b), textIndex, 0, digits});
      i = j;
    }
    closeSentence();
  }
  // Both tokens must lie in one paragraph, because the text is read from the first one's
  // paragraph.
  auto view = [&](int32_t first, int32_t lastToken) {
    const TToken& a = tokens[size_t(first)];
    const TToken& b = tokens[size_t(lastToken)];
    return std::u16string_view(texts[size_t(a.Text)]).substr(size_t(a.Start), size_t(b.End - a.Start));
  };
  auto separator = [&](int32_t k) {  // between token k and k + 1
    const TToken& a = tokens[size_t(k)];
    return std::u16string_view(texts[size_t(a.Text)]).substr(size_t(a.End), size_t(tokens[size_t(k) + 1].Start - a.End));
  };
  // Level 1: the words; each next level extends the phrases met twice or
  // more. Children of one group share its text, so they are told apart by
  // what they add (the separator and the next word).
  struct TGroup {
    std::u16string_view Text;
    std::vector<int32_t> Starts;
    int32_t Words;
    // False when the last word joined after a separator starting with '-': such a group is never
    // listed but still grows, so "well-known" is hidden while "well-known fact" can be listed.
    bool Recorded;
    bool Inside = false;  // every occurrence lies inside one longer phrase
  };
  // Applies DroppedEnglishPhrase to the tokens first..lastToken; other languages drop nothing.
  auto dropped = [&](int32_t first, int32_t lastToken) {
    if (!english || lastToken == first) return false;
    if (IsEdgeWord(view(first, first), false) || IsEdgeWord(view(lastToken, lastToken), true)) return true;
    return lastToken == first + 1 && LowerText(view(first, first)) == u"to";
  };
  auto blocks = [](std::u16string_view sep) { return sep.find_first_of(u"\"()[]{}") != std::u16string_view::npos; };
  std::vector<TGroup> level;
  {
    // Level 1 groups tokens by their exact text, so "The" and "the" are separate entries.
    std::unordered_map<std::u16string_view, size_t, THash> index;
    for (int32_t k = 0; k < int32_t(tokens.size()); ++k) {
      auto [it, added] = index.try_emplace(view(k, k), level.size());
      if (added) level.push_back({view(k, k), {}, 1, true});
      level[it->second].Starts.push_back(k);
    }
  }
  std::vector<TGroup> all;
  std::unordered_map<std::u16string_view, size_t, THash> index;
  for (int32_t words = 1; !level.empty(); ++words) {
    std::vector<TGroup> next;
    for (TGroup& g : level) {
      // A phrase seen once neither grows nor is checked; only a single word is listed that way.
      if (g.Starts.size() < 2) continue;
      const int32_t first = g.Starts[0];
      // The same word before every occurrence: a longer phrase holds them all.
      if (words > 1 && !g.Inside) {
        bool same = true;
        std::u16string_view before;
        for (size_t i = 0; i < g.Starts.size() && same; ++i) {
          const int32_t s = g.Starts[i];
          // The word before must exist, share the sentence and not be cut off by a quote or
          // bracket; it is compared together with its separator.
          if (s == 0 || tokens[size_t(s - 1)].SentenceEnd != tokens[size_t(s)].SentenceEnd || blocks(separator(s - 1))) {
            same = false;
            break;
          }
          const TToken& p = tokens[size_t(s - 1)];
          const std::u16string_view ext =
              std::u16string_view(texts[size_t(p.Text)]).substr(size_t(p.Start), size_t(tokens[size_t(s)].Start - p.Start));
          if (i == 0) before = ext;
          else same = ext == before;
        }
        // In English, with "the" before every "big dog", "the big dog" would be dropped, so "big
        // dog" stays listed.
        if (same && !dropped(first - 1, first + words - 1)) g.Inside = true;
      }
      if (words >= kMaxPhraseWords) continue;
      // Children of one group differ only in what they add, so each group gets a fresh map keyed
      // by separator plus next word.
      index.clear();
      const size_t from = next.size();
      for (int32_t s : g.Starts) {
        const int32_t e = s + words - 1;
        // No child crosses a sentence end, which also keeps phrases inside one paragraph.
        if (e + 1 >= tokens[size_t(s)].SentenceEnd) continue;
        const std::u16string_view sep = separator(e);
        if (blocks(sep)) continue;
        const TToken& t = tokens[size_t(e)];
        const std::u16string_view added =
            std::u16string_view(texts[size_t(t.Text)]).substr(size_t(t.End), size_t(tokens[size_t(e) + 1].End - t.End));
        auto [it, isNew] = index.try_emplace(added, next.size());
        if (isNew) next.push_back({view(s, e + 1), {}, words + 1, sep.empty() || sep.front() != u'-'});
        next[it->second].Starts.push_back(s);
      }
      // One continuation for every occurrence: this phrase stands inside it.
      for (size_t c = from; c < next.size() && words > 1; ++c)
        if (next[c].Starts.size() == g.Starts.size() && next[c].Recorded &&
            !dropped(first, first + words))
          g.Inside = true;
    }
    // Single words are always listed; longer phrases need two occurrences, must not lie inside a
    // longer one and must pass the English rule.
    for (TGroup& g : level)
      if (g.Recorded && (g.Words == 1 || (g.Starts.size() >= 2 && !g.Inside && !dropped(g.Starts[0], g.Starts[0] + g.Words - 1))))
        all.push_back(std::move(g));
    level = std::move(next);
  }
  std::vector<TFrequencyEntry> out;
  for (size_t i = 0; i < all.size(); ++i) {
    TFrequencyEntry e;
    e.Text = std::u16string(all[i].Text);
    e.Words = all[i].Words;
    // Each occurrence runs from its first word's start to its last word's end; the entry is a
    // numeral when an occurrence's first token is one.
    for (int32_t s : all[i].Starts) {
      const TToken& a = tokens[size_t(s)];
      const TToken& b = tokens[size_t(s + all[i].Words - 1)];
      e.Occurrences.push_back({a.Par, a.Start, b.End - a.Start});
      e.Numeral = e.Numeral || a.Numeral;
    }
    out.push_back(std::move(e));
  }
  return out;
}

std::vector<TFrequencyEntry> FrequencyList(std::vector<TFrequencyEntry> entries, const TFrequencyOptions& o,
                                           const std::vector<std::u16string>& unwanted,
                                           const std::function<bool(const std::u16string&, const std::u16string&)>& sameWord) {
  std::vector<TFrequencyEntry> list;
  for (TFrequencyEntry& e : entries) {
    if (e.Numeral && !o.ReportNumerals) continue;
    if (e.Phrase() && !o.ReportPhrases) continue;
    // Looks up the lower-case text by binary search, so `unwanted` must be sorted by
    // std::u16string's ordering.
    e.Unwanted = std::binary_search(unwanted.begin(), unwanted.end(), LowerText(e.Text));
    list.push_back(std::move(e));
  }
  if (o.GroupInflected && sameWord) {
    // Shortest forms first, so each group is named by its shortest form.
    std::stable_sort(list.begin(), list.end(), [](const TFrequencyEntry& a, const TFrequencyEntry& b) {
      return a.Text.size() < b.Text.size();
    });
    std::vector<bool> merged(list.size(), false);
    // Only single words that are not numerals group: each unmerged one takes in every later one
    // that sameWord pairs with it, joining the texts with " / " and appending the occurrences.
    for (size_t i = 0; i < list.size(); ++i) {
      if (merged[i] || list[i].Phrase() || list[i].Numeral) continue;
      for (size_t j = i + 1; j < list.size(); ++j) {
        if (merged[j] || list[j].Phrase() || list[j].Numeral || !sameWord(list[i].Text, list[j].Text)) continue;
        list[i].Text += u" / " + list[j].Text;
        list[i].Occurrences.insert(list[i].Occurrences.end(), list[j].Occurrences.begin(), list[j].Occurrences.end());
        list[i].Unwanted = list[i].Unwanted || list[j].Unwanted;
        merged[j] = true;
      }
    }
    size_t w = 0;
    for (size_t i = 0; i < list.size(); ++i)
      if (!merged[i]) {
        if (w != i) list[w] = std::move(list[i]);
        ++w;
      }
    list.resize(w);
  }
  // Unwanted entries come first when asked, then entries sort by lower-case text or by falling
  // count; ties keep their order, which is shortest first after grouping.
  std::stable_sort(list.begin(), list.end(), [&](const TFrequencyEntry& a, const TFrequencyEntry& b) {
    if (o.BringUnwantedToTop && a.Unwanted != b.Unwanted) return a.Unwanted;
    if (o.AlphaSort) return LowerText(a.Text) < LowerText(b.Text);
    return a.Occurrences.size() > b.Occurrences.size();
  });
  return list;
}

std::u16string FrequencyListText(const std::vector<TFrequencyEntry>& list) {
  std::u16string out;
  // No line break follows the last entry; an empty list gives empty text.
  for (size_t i = 0; i < list.size(); ++i) {
    if (i) out += u"\r\n";
    out += list[i].Text;
    out += u'\t';
    const std::string n = std::to_string(list[i].Occurrences.size());
    out += std::u16string(n.begin(), n.end());
  }
  return out;
}
