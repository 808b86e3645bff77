/*
 * Finds the nearest sentence before or after a position that has at least minWords words,
 * searching paragraphs of the first three stories. Sentences splits a paragraph into spans, each
 * ending at '.', '!' or '?' followed by a space or the paragraph's end. It counts each run of
 * IsWordChar characters as one word.
 */
#include "proofing/OverlongSentences.h"

#include <string>
#include <vector>

#include "model/Document.h"
#include "model/TextCase.h"

namespace {

// (c | 0x20) folds ASCII capitals to lowercase. The 0x2000–0x2BFF block never counts, other
// characters from 0xC0 up always do, and 0x80–0xBF defer to IsLetterChar.
bool IsWordChar(char16_t c) {
  if (c < 0x80) return (c >= u'0' && c <= u'9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
  if (c >= 0x2000 && c <= 0x2BFF) return false;
  return c >= 0xC0 || IsLetterChar(c);
}

// The sentences of one paragraph as [start, end) with their word counts.
struct TSpan {
  int32_t Start, End, Words;
};

std::vector<TSpan> Sentences(const std::u16string& t) {
  std::vector<TSpan> out;
  int32_t n = int32_t(t.size());
  if (n > 0 && (t.back() == 2 || t.back() == 3)) --n;
  int32_t start = 0, words = 0;
  bool inWord = false;
  for (int32_t i = 0; i < n; ++i) {
    const char16_t c = t[size_t(i)];
    const bool w = IsWordChar(c);
    if (w && !inWord) ++words;
    inWord = w;
    // "Hi there. Go" gives [0, 9) with 2 words and [10, 12) with 1 word; spans with no words are
    // dropped.
    const bool end = (c == u'.' || c == u'!' || c == u'?') && (i + 1 >= n || t[size_t(i + 1)] == u' ');
    if (end) {
      if (words > 0) out.push_back({start, i + 1, words});
      start = i + 1;
      while (start < n && t[size_t(start)] == u' ') ++start;
      words = 0;
    }
  }
  if (words > 0) out.push_back({start, n, words});
  return out;
}

}  // namespace

bool FindOverlongSentence(TDoc& doc, const TPosition& from, bool backward, int32_t minWords, TSentenceFound& found) {
  const int32_t last = std::min(doc.ParCount(), doc.StoryParCount[0] + doc.StoryParCount[1] + doc.StoryParCount[2]) - 1;
  if (!backward) {
    for (int32_t p = std::max(from.Par, 0); p <= last; ++p)
      for (const TSpan& s : Sentences(doc.Par(p)->WideText()))
        if ((p > from.Par || s.Start >= from.Char) && s.Words >= minWords) {
          found = {TRange(TPosition(p, s.Start), TPosition(p, s.End)), s.Words};
          return true;
        }
    return false;
  }
  for (int32_t p = std::min(from.Par, last); p >= 0; --p) {
    const std::vector<TSpan> list = Sentences(doc.Par(p)->WideText());
    for (auto it = list.rbegin(); it != list.rend(); ++it)
      if ((p < from.Par || it->End <= from.Char) && it->Words >= minWords) {
        found = {TRange(TPosition(p, it->Start), TPosition(p, it->End)), it->Words};
        return true;
      }
  }
  return false;
}
