/*
 * Produces case-converted text one character for one, so offsets into the result match the input.
 * ConvertCase copies the text and rewrites the copy: upper, lower and invert act per character,
 * while sentence and heading case cut the text into sentences with ForEachSentence, then into
 * words with InWord, and decide per word with AllCaps. Those two rules read only the untouched
 * input and write only to the copy.
 */
#include "editing/CaseConversion.h"

#include "model/TextCase.h"

bool IsCaseAlnum(char16_t c) { return (c >= u'0' && c <= u'9') || IsLetterChar(c); }

namespace {
bool IsSentenceEnd(char16_t c) { return c == u'.' || c == u'!' || c == u'?' || c == u'\u2026'; }
bool IsSpaceLike(char16_t c) { return c == u' ' || c == u'\t' || c == 7 || c == 12 || c == u'\u00A0'; }
// An apostrophe between letters keeps a word together ("don't").
bool InWord(std::u16string_view t, size_t i) {
  if (IsCaseAlnum(t[i])) return true;
  if (t[i] != u'\'' && t[i] != u'\u2019') return false;
  return i > 0 && i + 1 < t.size() && IsCaseAlnum(t[i - 1]) && IsCaseAlnum(t[i + 1]);
}

// True for an empty span, and characters without case count as capitals: "A1." passes.
bool AllCaps(std::u16string_view t, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i)
    if (UpperChar(t[i]) != t[i]) return false;
  return true;
}

// Upper-cases the first letter or digit of [from, to) and lower-cases the rest.
void Capitalize(std::u16string& out, std::u16string_view t, size_t from, size_t to) {
  bool first = true;
  for (size_t i = from; i < to; ++i) {
    if (first && IsCaseAlnum(t[i])) {
      out[i] = UpperChar(t[i]);
      first = false;
    } else if (!first) {
      out[i] = LowerChar(t[i]);
    }
  }
}

// Calls f(start, end) for every sentence of the text: a sentence ends after
// its closing marks and the blanks that follow them.
template <class F>
void ForEachSentence(std::u16string_view t, F f) {
  // "Hi! Ok.": the "!" run ends at 3, the space is taken, f(0, 4); the last "." reaches the end,
  // f(4, 7). A mark not followed by a blank, as in "3.5", splits nothing.
  size_t start = 0, i = 0;
  while (i < t.size()) {
    if (IsSentenceEnd(t[i])) {
      while (i < t.size() && (IsSentenceEnd(t[i]) || t[i] == u'"' || t[i] == u')' || t[i] == u'\u201D')) ++i;
      if (i == t.size() || IsSpaceLike(t[i])) {
        while (i < t.size() && IsSpaceLike(t[i])) ++i;
        f(start, i);
        start = i;
      }
      continue;
    }
    ++i;
  }
  if (start < t.size()) f(start, t.size());
}

// Sentence case upper-cases a sentence's first letter or digit and lowers the rest of each word
// unless the word is all capitals, so "NASA is big" stays; an all-capitals sentence is lowered
// throughout, so "HELLO WORLD." becomes "Hello world.". Heading case capitalizes each word except
// all-capitals words in a sentence that is not all capitals.
void SentenceOrHeading(std::u16string& out, std::u16string_view t, bool heading) {
  ForEachSentence(t, [&](size_t s, size_t e) {
    size_t first = s;
    while (first < e && !IsCaseAlnum(t[first])) ++first;
    const bool sentenceCaps = AllCaps(t, first, e);
    bool seeking = !heading;
    for (size_t i = first; i < e;) {
      if (!InWord(t, i)) {
        ++i;
        continue;
      }
      size_t w = i;
      while (w < e && InWord(t, w)) ++w;
      const bool wordCaps = AllCaps(t, i, w);
      if (heading) {
        if (!wordCaps || sentenceCaps) Capitalize(out, t, i, w);
      } else {
        for (size_t k = i; k < w; ++k) {
          if (seeking && IsCaseAlnum(t[k])) {
            out[k] = UpperChar(t[k]);
            seeking = false;
          } else if (sentenceCaps || (k != i && !wordCaps)) {
            out[k] = LowerChar(t[k]);
          }
        }
      }
      i = w;
    }
  });
}
}  // namespace

std::u16string ConvertCase(std::u16string_view text, int kind) {
  std::u16string out(text);
  switch (kind) {
    case ckUpper:
      for (char16_t& c : out) c = UpperChar(c);
      break;
    case ckLower:
      for (char16_t& c : out) c = LowerChar(c);
      break;
    case ckInvert:
      for (char16_t& c : out) {
        char16_t l = LowerChar(c);
        c = l != c ? l : UpperChar(c);
      }
      break;
    case ckSentence: SentenceOrHeading(out, text, false); break;
    case ckHeading: SentenceOrHeading(out, text, true); break;
    default: break;
  }
  return out;
}
