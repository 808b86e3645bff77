#pragma once
// Positions, ranges and selections (TCompoundFragment).
#include <cstddef>
#include <cstdint>
#include <vector>

struct TPosition {
  int32_t Par = 0;
  int32_t Char = 0;
  int32_t CaretX = 0;  // filled by the caret code
  int32_t Line = 0;    // laid-out line the position is shown on

  TPosition() = default;
  TPosition(int32_t par, int32_t ch, int32_t x = 0, int32_t line = 0) : Par(par), Char(ch), CaretX(x), Line(line) {}
  // Comparisons use paragraph and character only.
  bool operator==(const TPosition& o) const { return Par == o.Par && Char == o.Char; }
  bool operator<(const TPosition& o) const { return Par < o.Par || (Par == o.Par && Char < o.Char); }
  bool operator<=(const TPosition& o) const { return !(o < *this); }
  bool operator>(const TPosition& o) const { return o < *this; }
  bool operator>=(const TPosition& o) const { return !(*this < o); }
};

struct TRange {
  TPosition Start, End;

  TRange() = default;
  TRange(TPosition s, TPosition e) : Start(s), End(e) {}
  explicit TRange(TPosition p) : Start(p), End(p) {}
  bool Empty() const { return Start == End; }
  bool Contains(const TPosition& p) const { return Start <= p && p < End; }
  bool operator==(const TRange& o) const { return Start == o.Start && End == o.End; }
};

class TCompoundFragment {
 public:
  TCompoundFragment() : ranges_(1) {}

  int Count() const { return int(ranges_.size()); }
  const TRange& Range(int i) const { return ranges_[size_t(i)]; }
  TRange& Range(int i) { return ranges_[size_t(i)]; }
  const TRange& First() const { return ranges_.front(); }
  const TRange& Last() const { return ranges_.back(); }
  TRange& First() { return ranges_.front(); }
  TRange& Last() { return ranges_.back(); }
  bool IsCaret() const { return ranges_.size() == 1 && ranges_[0].Empty(); }

  void Set(const TRange& r);
  void Reset();  // one empty range at the document start
  void CopyFrom(const TCompoundFragment& other) { *this = other; }
  bool operator==(const TCompoundFragment& other) const;
  void Delete(int i);  // keeps at least one range
  void Insert(int i, const TRange& r);
  void Add(const TRange& r) { Insert(Count(), r); }
  bool Contains(const TPosition& p) const;
  // Sorts the ranges, merges each one that starts at or before the end of the
  // one before it, and drops empty ranges while more than one remains.
  void Normalize();
  // After an edit in paragraph `par`: positions there at or after `ch` move by `delta`.
  void AdjustInPar(int32_t par, int32_t ch, int32_t delta);
  // After `replaced` was replaced by content ending at `newEnd`: positions
  // inside collapse to its start, positions after it shift.
  void AdjustStructural(const TRange& replaced, const TPosition& newEnd);

  static void AdjustPosInPar(TPosition& p, int32_t par, int32_t ch, int32_t delta);
  static void AdjustPosStructural(TPosition& p, const TRange& replaced, const TPosition& newEnd);

  int32_t CaretValue = 0;  // kept for the caret code

 private:
  std::vector<TRange> ranges_;
};
