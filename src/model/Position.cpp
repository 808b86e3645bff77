/*
 * Keeps a selection as a list of ranges that is never empty: Delete clears the last range instead
 * of removing it, and Normalize sorts, merges and prunes the list. The Adjust methods move stored
 * positions after an edit, either within one paragraph or across a replaced span.
 */
#include "model/Position.h"

#include <algorithm>

void TCompoundFragment::Set(const TRange& r) {
  ranges_.assign(1, r);
}

void TCompoundFragment::Reset() { ranges_.assign(1, TRange()); }

bool TCompoundFragment::operator==(const TCompoundFragment& other) const {
  return ranges_ == other.ranges_;
}

void TCompoundFragment::Delete(int i) {
  if (i < 0 || i >= Count()) return;
  if (ranges_.size() == 1) {
    ranges_[0] = TRange();
    return;
  }
  ranges_.erase(ranges_.begin() + i);
}

void TCompoundFragment::Insert(int i, const TRange& r) {
  // Out-of-range indexes are clamped, so Insert always adds the range.
  i = std::clamp(i, 0, Count());
  ranges_.insert(ranges_.begin() + i, r);
}

bool TCompoundFragment::Contains(const TPosition& p) const {
  for (const auto& r : ranges_)
    if (r.Contains(p)) return true;
  return false;
}

void TCompoundFragment::Normalize() {
  std::stable_sort(ranges_.begin(), ranges_.end(),
                   [](const TRange& a, const TRange& b) { return a.Start < b.Start; });
  std::vector<TRange> out;
  out.reserve(ranges_.size());
  for (const auto& r : ranges_) {
    // Ranges that overlap or touch merge: 0:2-0:5 and 0:5-0:8 become 0:2-0:8.
    if (!out.empty() && r.Start <= out.back().End) {
      if (out.back().End < r.End) out.back().End = r.End;
      continue;
    }
    out.push_back(r);
  }
  if (out.size() > 1) {
    std::vector<TRange> kept;
    for (const auto& r : out)
      if (!r.Empty()) kept.push_back(r);
    // When every range is empty the first one stays, so the selection keeps a caret.
    if (kept.empty()) kept.push_back(out.front());
    out.swap(kept);
  }
  ranges_.swap(out);
}

void TCompoundFragment::AdjustPosInPar(TPosition& p, int32_t par, int32_t ch, int32_t delta) {
  // A deletion never pulls a position before `ch`: ch 4, delta -3 and char 5 give max(4, 2) = 4.
  if (p.Par == par && p.Char >= ch) p.Char = std::max(ch, p.Char + delta);
}

void TCompoundFragment::AdjustPosStructural(TPosition& p, const TRange& replaced,
                                            const TPosition& newEnd) {
  // Only Par and Char change. Example: with 2:3-4:6 replaced and newEnd 2:10, position 4:8 becomes
  // char 8 + 4 = 12 in paragraph 2, and 4:6 itself moves to 2:10.
  if (p < replaced.Start) return;
  if (p < replaced.End) {
    p.Par = replaced.Start.Par;
    p.Char = replaced.Start.Char;
    return;
  }
  if (p.Par == replaced.End.Par) p.Char += newEnd.Char - replaced.End.Char;
  p.Par += newEnd.Par - replaced.End.Par;
}

void TCompoundFragment::AdjustInPar(int32_t par, int32_t ch, int32_t delta) {
  for (auto& r : ranges_) {
    AdjustPosInPar(r.Start, par, ch, delta);
    AdjustPosInPar(r.End, par, ch, delta);
  }
}

void TCompoundFragment::AdjustStructural(const TRange& replaced, const TPosition& newEnd) {
  for (auto& r : ranges_) {
    AdjustPosStructural(r.Start, replaced, newEnd);
    AdjustPosStructural(r.End, replaced, newEnd);
  }
}
