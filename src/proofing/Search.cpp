/*
 * Searches a document for text, formatting or both. Find walks the area's paragraphs in either
 * direction. Plain patterns go to FindInPar, which tries each start, walks the pattern with
 * WalkForward and then checks area, whole-word and format rules. Patterns split into segments
 * across paragraph marks go to MatchSegmentsAt, which ends the first segment at one paragraph's
 * end and starts each later segment at a following paragraph's start. Format-only searches use
 * FindFormatRun. CharPasses caches per-character format results for one paragraph in passes_,
 * keyed by passesPar_.
 */
#include "proofing/Search.h"

#include <algorithm>

#include "model/Fields.h"
#include "model/Fonts.h"
#include "model/Styles.h"
#include "model/Tags.h"

namespace {

// Both ends of a range count as inside it.
bool InArea(const TCompoundFragment& area, const TPosition& p) {
  for (int i = 0; i < area.Count(); ++i) {
    const TRange& r = area.Range(i);
    if (r.Start <= p && p <= r.End) return true;
  }
  return false;
}

// Requires the area to hold at least one range.
std::pair<int32_t, int32_t> AreaParagraphs(const TCompoundFragment& area) {
  int32_t first = area.Range(0).Start.Par, last = area.Range(0).End.Par;
  for (int i = 1; i < area.Count(); ++i) {
    first = std::min(first, area.Range(i).Start.Par);
    last = std::max(last, area.Range(i).End.Par);
  }
  return {first, last};
}

// Characters a match inside one paragraph may cover: all but the mark.
int32_t TextEnd(TPar& par) {
  const int32_t n = par.CharCount();
  // A 5-character paragraph ending in its mark gives 4.
  return n > 0 && IsEndChar(par.EndChar()) ? n - 1 : n;
}

}  // namespace

// While a header or footer is being edited and that story has paragraphs, the area is that story
// alone. Otherwise it runs from the main story's start to the end of the first three stories,
// clamped to the document. An empty span becomes a single position at its first paragraph.
TCompoundFragment WholeDocumentArea(const TDoc& doc) {
  TCompoundFragment area;
  int32_t first = doc.StoryFirst(stMain), last;
  if (doc.HeaderFooterEditing >= 0 && doc.StoryParCount[stHeadersFooters] > 0) {
    first = doc.StoryFirst(stHeadersFooters);
    last = doc.StoryLast(stHeadersFooters);
  } else {
    last = doc.StoryParCount[0] + doc.StoryParCount[1] + doc.StoryParCount[2] - 1;
  }
  last = std::min(last, doc.ParCount() - 1);
  if (last < first) {
    area.Set(TRange(TPosition(first, 0)));
    return area;
  }
  area.Set(TRange(TPosition(first, 0), TPosition(last, doc.Par(last)->CharCount())));
  return area;
}

TSearchEngine::TSearchEngine(TDoc& doc, std::u16string_view findText, const TFindFormat& format,
                             const TSearchOptions& options)
    : doc_(doc), pattern_(CompileSearchText(findText)), format_(format), options_(options) {
  test_.CaseSensitive = options.CaseSensitive;
  test_.FrenchFold = options.FrenchFold;
  charPatternEmpty_ = format_.Char.AllUndefined();
  parPattern_ = format_.Par;
  // A style the document lacks imposes nothing.
  if (!format_.Style.empty() && doc.StyleList) {
    const int32_t style = doc.StyleList->Find(format_.Style);
    if (style >= 0) parPattern_.Style = style;
  }
  parPatternEmpty_ = parPattern_.AllUndefined();
}

// Paragraphs of the footnote story always give true and those of the endnote story false.
// Elsewhere the content stream is scanned up to index while tracking any open note-reference
// range. The mark counts as an endnote mark only inside an endnote reference.
bool TSearchEngine::IsFootnoteMark(int32_t par, int32_t index) {
  const int story = doc_.Story(par);
  if (story == stFootnotes) return true;
  if (story == stEndnotes) return false;
  TPar& p = *doc_.Par(par);
  TStreamScanner s(p.Content);
  TStreamItem it;
  uint32_t open = 0;
  int32_t ch = 0;
  while (s.Next(it) && ch <= index) {
    if (!it.IsTag) {
      ch += int32_t(it.Length);
      continue;
    }
    if (it.Kind == tkRangeStart) {
      if (const TField* f = FieldOf(it.Value); f && f->Kind == rkNoteRef) open = it.Value;
    } else if (it.Kind == tkRangeEnd && it.Value == open) {
      open = 0;
    } else if (IsCharTag(it.Kind)) {
      if (ch == index) break;
      ++ch;
    }
  }
  const TField* note = open ? FieldOf(open) : nullptr;
  return !note || !note->Endnote;
}

bool TSearchEngine::CharMatches(char16_t p, int32_t par, int32_t index) {
  const char16_t d = doc_.Par(par)->WideText()[size_t(index)];
  // These pattern codes match only a note mark of the matching kind.
  if (p == pcFootnoteMark || p == pcEndnoteMark)
    return d == scNoteMark && IsFootnoteMark(par, index) == (p == pcFootnoteMark);
  return p == d || SearchCharMatches(p, d, test_);
}

// Matches pattern codes [from, to) from text index at and returns the index after the match, or
// -1. The paragraph mark is reachable only if the segment ends with an end character. Optional
// hyphens are skipped once matching has begun, so "ab" matches "a", soft hyphen, "b" as [0, 3),
// but no match starts on one.
int32_t TSearchEngine::WalkForward(int32_t par, int32_t at, int32_t from, int32_t to) {
  TPar& p = *doc_.Par(par);
  const std::u16string& text = p.WideText();
  const int32_t n = int32_t(text.size());
  // A segment without a mark stops before the paragraph's end.
  const bool withMark = to > from && IsEndChar(uint8_t(pattern_.Codes[size_t(to - 1)]));
  const int32_t limit = withMark ? n : TextEnd(p);
  int32_t i = at, k = from;
  while (k < to) {
    if (i >= limit) return -1;
    if (CharMatches(pattern_.Codes[size_t(k)], par, i)) {
      ++i;
      ++k;
    } else if (text[size_t(i)] == scOptHyphen && k > from) {
      ++i;
    } else {
      return -1;
    }
  }
  return i;
}

// Mirrors WalkForward from end towards the start and returns the start or -1. Here an optional
// hyphen is skipped even before the last code matches.
int32_t TSearchEngine::WalkBackward(int32_t par, int32_t end, int32_t from, int32_t to) {
  const std::u16string& text = doc_.Par(par)->WideText();
  int32_t i = end, k = to - 1;
  while (k >= from) {
    if (i <= 0) return -1;
    if (CharMatches(pattern_.Codes[size_t(k)], par, i - 1)) {
      --i;
      --k;
    } else if (text[size_t(i - 1)] == scOptHyphen) {
      --i;
    } else {
      return -1;
    }
  }
  return i;
}

// Each side passes at a paragraph edge, next to a separator, or where the match itself begins or
// ends with one.
bool TSearchEngine::WholeWordAt(int32_t startPar, int32_t start, int32_t endPar, int32_t end) {
  if (!options_.WholeWords) return true;
  const bool es = options_.Spanish;
  const std::u16string& a = doc_.Par(startPar)->WideText();
  const bool left = start == 0 || IsSearchSeparator(a[size_t(start - 1)], es) ||
                    (size_t(start) < a.size() && IsSearchSeparator(a[size_t(start)], es));
  if (!left) return false;
  TPar& last = *doc_.Par(endPar);
  const std::u16string& b = last.WideText();
  return end >= TextEnd(last) || IsSearchSeparator(b[size_t(end)], es) ||
         (end > 0 && IsSearchSeparator(b[size_t(end - 1)], es));
}

// The defined attributes are listed once. Fonts compare by FontId, and kAnyHighlight accepts
// anything but kAutoColor. Starting from DefaultCharFormat, format tags update the running format,
// character tags fill one slot and text runs fill theirs.
const std::vector<uint8_t>& TSearchEngine::CharPasses(int32_t par) {
  if (passesPar_ == par) return passes_;
  passesPar_ = par;
  TPar& p = *doc_.Par(par);
  passes_.assign(size_t(p.CharCount()), 0);
  const TCharFormat& want = format_.Char;
  TFontManager& fonts = FontManager();
  int defined[kCharAttrCount];
  int count = 0;
  for (int a = 0; a < kCharAttrCount; ++a)
    if (want[a] != kUndefined) defined[count++] = a;
  const int wantFontId = want.Font != kUndefined && want.Font >= 0 && want.Font < fonts.Count()
                             ? fonts.Font(want.Font).FontId
                             : -1;
  auto passes = [&](const TCharFormat& f) {
    for (int j = 0; j < count; ++j) {
      const int a = defined[j];
      if (a == caFont) {
        if (f.Font < 0 || f.Font >= fonts.Count() || fonts.Font(f.Font).FontId != wantFontId) return false;
      } else if (a == caHighlight && want.Highlight == kAnyHighlight) {
        if (f.Highlight == kAutoColor) return false;
      } else if (f[a] != want[a]) {
        return false;
      }
    }
    return true;
  };
  TCharFormat f = DefaultCharFormat();
  TStreamScanner s(p.Content);
  TStreamItem it;
  size_t ch = 0;
  bool ok = passes(f);
  while (s.Next(it) && ch < passes_.size()) {
    if (it.IsTag) {
      if (IsFormatTag(it.Kind)) {
        ApplyTag(f, it.Kind, it.Value);
        ok = passes(f);
      } else if (IsCharTag(it.Kind)) {
        passes_[ch++] = ok;
      }
      continue;
    }
    const size_t end = std::min(passes_.size(), ch + it.Length);
    std::fill(passes_.begin() + ptrdiff_t(ch), passes_.begin() + ptrdiff_t(end), uint8_t(ok));
    ch = end;
  }
  return passes_;
}

bool TSearchEngine::ParFormatMatches(int32_t par) {
  if (parPatternEmpty_) return true;
  const TParFormat& have = doc_.Par(par)->Format;
  for (int a = 0; a < kParAttrCount; ++a)
    if (parPattern_[a] != kUndefined && parPattern_[a] != have[a]) return false;
  return true;
}

bool TSearchEngine::FormatMatches(int32_t par, int32_t from, int32_t to) {
  if (!ParFormatMatches(par)) return false;
  if (charPatternEmpty_) return true;
  const std::vector<uint8_t>& ok = CharPasses(par);
  // The range is clipped to the cached paragraph length.
  for (int32_t i = from; i < to && i < int32_t(ok.size()); ++i)
    if (!ok[size_t(i)]) return false;
  return true;
}

bool TSearchEngine::FindInPar(int32_t par, int32_t start, const TCompoundFragment& area, TRange& match) {
  if (!HasText()) return FindFormatRun(par, start, area, match);
  TPar& p = *doc_.Par(par);
  const std::u16string& text = p.WideText();
  const int32_t len = int32_t(pattern_.Codes.size());
  const int32_t end = TextEnd(p);
  const char16_t first = pattern_.Codes[0];
  // Only a plain first character allows the quick skip.
  const bool plain = first > 32 && first != u'-' && first != u'"' && first != u'\'' && first != u'`' &&
                     first != 0xAB && first != 0xBB && !(first >= 0x2018 && first <= 0x201E);
  const char16_t foldedFirst = SearchFold(first, test_.FrenchFold);
  // Rejects a start cheaply on a mismatching first character before walking the whole pattern and
  // checking area, whole-word and format rules.
  auto tryAt = [&](int32_t s) {
    if (plain) {
      const char16_t d = text[size_t(s)];
      if (d != first && (test_.CaseSensitive || SearchFold(d, test_.FrenchFold) != foldedFirst)) return false;
    }
    const int32_t e = WalkForward(par, s, 0, len);
    if (e < 0) return false;
    const TPosition a(par, s), b(par, e);
    if (!InArea(area, a) || !InArea(area, b) || !WholeWordAt(par, s, par, e) || !FormatMatches(par, s, e))
      return false;
    match = TRange(a, b);
    return true;
  };
  if (!options_.Backward) {
    // len counts pattern codes, so with end 10 and len 3, forward starts run to 7, while backward
    // starts from start lowered to end - len.
    for (int32_t s = std::max(start, 0); s + len <= end; ++s)
      if (tryAt(s)) return true;
  } else {
    for (int32_t s = std::min(start, end - len); s >= 0; --s)
      if (tryAt(s)) return true;
  }
  return false;
}

// Takes the first passing character in the search direction and widens it both ways to the full
// run, so a forward match can begin before start. A run whose two ends are not both in the area is
// skipped whole.
bool TSearchEngine::FindFormatRun(int32_t par, int32_t start, const TCompoundFragment& area, TRange& match) {
  if (!ParFormatMatches(par)) return false;
  const int32_t n = doc_.Par(par)->CharCount();
  auto pass = [&](int32_t i) { return charPatternEmpty_ || CharPasses(par)[size_t(i)] != 0; };
  const int step = options_.Backward ? -1 : 1;
  if (!options_.Backward && start >= n) return false;
  for (int32_t i = std::clamp(start, 0, n - 1); n > 0 && i >= 0 && i < n;) {
    if (!pass(i)) {
      i += step;
      continue;
    }
    int32_t a = i, b = i + 1;
    while (b < n && pass(b)) ++b;
    while (a > 0 && pass(a - 1)) --a;
    const TPosition pa(par, a), pb(par, b);
    if (InArea(area, pa) && InArea(area, pb)) {
      match = TRange(pa, pb);
      return true;
    }
    i = options_.Backward ? a - 1 : b;
  }
  return false;
}

// The first segment must end exactly at paragraph i's end, mark included. Each later segment
// starts a following paragraph of the same story, and all but the last must reach their
// paragraph's end. Format is then checked paragraph by paragraph over the span.
bool TSearchEngine::MatchSegmentsAt(int32_t i, const TCompoundFragment& area, TRange& match) {
  const std::vector<TSearchSegment>& segs = pattern_.Segments;
  TPar& first = *doc_.Par(i);
  const int32_t n = first.CharCount();
  const int32_t s = WalkBackward(i, n, segs[0].Start, segs[0].Start + segs[0].Length);
  if (s < 0) return false;
  const int story = doc_.Story(i);
  int32_t par = i, e = n;
  for (size_t h = 1; h < segs.size(); ++h) {
    par = i + int32_t(h);
    if (par >= doc_.ParCount() || doc_.Story(par) != story) return false;
    e = WalkForward(par, 0, segs[h].Start, segs[h].Start + segs[h].Length);
    if (e < 0) return false;
    if (h + 1 < segs.size() && e != doc_.Par(par)->CharCount()) return false;
  }
  const TPosition a(i, s), b(par, e);
  if (!InArea(area, a) || !InArea(area, b) || !WholeWordAt(i, s, par, e)) return false;
  if (!format_.Empty()) {
    for (int32_t q = i; q <= par; ++q) {
      const int32_t from = q == i ? s : 0;
      const int32_t to = q == par ? e : doc_.Par(q)->CharCount();
      if (!FormatMatches(q, from, to)) return false;
    }
  }
  match = TRange(a, b);
  return true;
}

// Forward search starts at from, or at the area's first paragraph. Backward search starts at from,
// clamped to the area and the document. paragraphDone runs for each paragraph passed without a
// match.
bool TSearchEngine::Find(const TPosition& from, const TCompoundFragment& area, TRange& match,
                         const std::function<void(int32_t)>& paragraphDone) {
  if (!Usable() || doc_.ParCount() == 0) return false;
  const auto [firstPar, lastPar] = AreaParagraphs(area);
  const bool segmented = !pattern_.Segments.empty();
  if (!options_.Backward) {
    int32_t c = from.Char;
    int32_t p = from.Par;
    if (p < firstPar) p = firstPar, c = 0;
    for (; p <= lastPar && p < doc_.ParCount(); ++p, c = 0) {
      if (segmented) {
        // A segmented match is bound to its paragraph, so in the starting paragraph it counts only
        // when it starts at or after c.
        if (MatchSegmentsAt(p, area, match) && match.Start.Char >= c) return true;
      } else if (FindInPar(p, c, area, match)) {
        return true;
      }
      if (paragraphDone) paragraphDone(p);
    }
    return false;
  }
  int32_t p = std::min(from.Par, std::min(lastPar, doc_.ParCount() - 1));
  // INT32_MAX marks a paragraph to be searched from its end.
  int32_t c = p == from.Par ? from.Char : INT32_MAX;
  for (; p >= firstPar && p >= 0; --p, c = INT32_MAX) {
    if (c == INT32_MAX) {
      // The previous paragraph is searched from its last character before the mark.
      const int32_t n = doc_.Par(p)->CharCount();
      // Format-only searches may start on the mark itself.
      c = HasText() ? n - 2 : n - 1;
    }
    if (segmented) {
      if (MatchSegmentsAt(p, area, match) && match.Start.Char <= c) return true;
    } else if (c >= 0 && FindInPar(p, c, area, match)) {
      return true;
    }
    if (paragraphDone) paragraphDone(p);
  }
  return false;
}
