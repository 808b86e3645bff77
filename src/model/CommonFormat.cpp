/*
 * Computes the format shared by a selection. The first character or paragraph met seeds the
 * result, and each later one is intersected into it, leaving differing attributes undefined.
 * Character formats are rebuilt by replaying the format tags of each paragraph's content stream,
 * while paragraph formats are read directly.
 */
#include "model/CommonFormat.h"

#include "model/Document.h"

namespace {
// Intersects `common` with the format of every character of [from, to) of `p`.
void IntersectChars(const TPar& p, int32_t from, int32_t to, TCharFormat& common, bool& first) {
  TCharFormat cur = DefaultCharFormat();
  int32_t index = 0;
  TStreamScanner s(p.Content);
  TStreamItem it;
  // Format tags change `cur` without taking a position; a char tag counts as one character and a
  // text item as its length. Scanning stops once the index reaches `to`.
  while (s.Next(it) && index < to) {
    if (it.IsTag && IsFormatTag(it.Kind)) {
      ApplyTag(cur, it.Kind, it.Value);
      continue;
    }
    int32_t n = it.IsTag ? (IsCharTag(it.Kind) ? 1 : 0) : int32_t(it.Length);
    if (n == 0) continue;
    // Any item overlapping [from, to) is taken whole, since all its characters share one format.
    if (index + n > from) {
      if (first) {
        common = cur;
        first = false;
      } else {
        common.Intersect(cur);
      }
    }
    index += n;
  }
}
}  // namespace

TCharFormat CommonCharFormat(TDoc& doc, const TCompoundFragment& selection) {
  // A caret covers no characters, so the format typing would use there is returned instead.
  if (selection.IsCaret()) {
    const TPosition& c = selection.First().Start;
    return doc.Par(c.Par)->TypingFormat(c.Char);
  }
  TCharFormat common = DefaultCharFormat();
  bool first = true;
  for (int r = 0; r < selection.Count(); ++r) {
    const TRange& range = selection.Range(r);
    if (range.Empty()) continue;
    for (int32_t pi = range.Start.Par; pi <= range.End.Par && pi < doc.ParCount(); ++pi) {
      const TPar& p = *doc.Par(pi);
      int32_t from = pi == range.Start.Par ? range.Start.Char : 0;
      int32_t to = pi == range.End.Par ? range.End.Char : p.CharCount();
      if (from < to) IntersectChars(p, from, to, common, first);
    }
  }
  return common;
}

TParFormat CommonParFormat(TDoc& doc, const TCompoundFragment& selection) {
  TParFormat common = DefaultParFormat();
  bool first = true;
  for (int r = 0; r < selection.Count(); ++r) {
    const TRange& range = selection.Range(r);
    // For example, a range from paragraph 2 to char 0 of paragraph 5 covers paragraphs 2 to 4; an
    // empty range still takes its own paragraph.
    int32_t last = range.End.Par;
    // A range ending at the start of a paragraph does not take that paragraph.
    if (last > range.Start.Par && range.End.Char == 0) --last;
    for (int32_t pi = range.Start.Par; pi <= last && pi < doc.ParCount(); ++pi) {
      if (first) {
        common = doc.Par(pi)->Format;
        first = false;
      } else {
        common.Intersect(doc.Par(pi)->Format);
      }
    }
  }
  return common;
}

// Fills `out` in ascending attribute order and returns how many entries it wrote; `out` must hold
// kCharAttrCount entries.
int ChangedAttrs(const TCharFormat& last, const TCharFormat& next, int out[kCharAttrCount]) {
  int n = 0;
  for (int a = 0; a < kCharAttrCount; ++a)
    if (last[a] != next[a]) out[n++] = a;
  return n;
}

int ChangedAttrs(const TParFormat& last, const TParFormat& next, int out[kParAttrCount]) {
  int n = 0;
  for (int a = 0; a < kParAttrCount; ++a)
    if (last[a] != next[a]) out[n++] = a;
  return n;
}
