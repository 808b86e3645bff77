/*
 * Carries out the paragraph actions declared in ParagraphActions.h on the document's normalized
 * selection. StepFontAction finds runs of one attribute value with Runs and passes each value
 * through StepFontValue. Join edits paragraphs in place through ReplaceRangeText. Sort and move
 * first check the paragraph range, then record TSortParsOperation or TMoveParsOperation through
 * ApplySubOperation. Join and move finish by calling SetPostSelection to set the new selection and
 * caret.
 */
#include "editing/ParagraphActions.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "base/Errors.h"
#include "base/Format.h"
#include "base/Prompt.h"
#include "editing/CurrentFormat.h"
#include "editing/EditOptions.h"
#include "editing/Editor.h"
#include "editing/History.h"
#include "editing/Operation.h"
#include "editing/ParOps.h"
#include "editing/PostActions.h"
#include "model/Tags.h"

// The switch in StepFontValue and the checks in StepFontAction test these three attribute
// constants, and the build fails if any of their numbers change.
static_assert(caSize == 1 && caSpacing == 19 && caPosition == 20);

// `sizes` must be sorted ascending, because the search relies on std::lower_bound and
// std::upper_bound.
int32_t StepFontValue(int attr, int32_t v, int32_t d, const std::vector<int32_t>& sizes) {
  int64_t r = v;
  switch (attr) {
    case caSize:
      // lower_bound finds the first listed size not below v, so the entry before it is the largest
      // size under v. With sizes {8, 10, 12} and v = 10 the result is 8. When no smaller size
      // exists, v stays as it is.
      if (d == -2000) {
        auto it = std::lower_bound(sizes.begin(), sizes.end(), v);
        r = it == sizes.begin() ? v : *(it - 1);
      } else if (d == 2000) {
        // upper_bound finds the first listed size above v. With {8, 10, 12} and v = 11 the result
        // is 12. When v is at or past the largest size, v stays as it is.
        auto it = std::upper_bound(sizes.begin(), sizes.end(), v);
        r = it == sizes.end() ? v : *it;
      } else if (d > -2000 && d < 2000) {
        r = int64_t(v) + d;
      } else {
        r = std::llround(double(v) * double(int64_t(d) - 2000) / 100.0);
      }
      return int32_t(std::clamp<int64_t>(r, 2, 2000));
    case caSpacing: {
      // Rounds the sum to the nearest even number. For example, v = 3 and d = 2 give 5 / 2 = 2.5,
      // llround makes that 3, and the result is 6.
      const double sum = double(v) + double(d);
      r = int64_t(std::llround(sum / 2.0)) * 2;
      return int32_t(std::clamp<int64_t>(r, -20000, 20000));
    }
    case caPosition: return int32_t(std::clamp<int64_t>(int64_t(v) + d, -1000, 1000));
    default: throw TError("Only size, spacing and position are stepped - TDoc.PerformOperation");
  }
}

namespace {
// Supplies the operation's display name for the "%s" in the messages below.
std::string_view NameOf(int kind) { return OperationName(kind); }

// A "\r" inside the text starts a new line of the message.
void NeedSeveral(int kind) {
  ShowMessage(Format("The \"%s\" operation can only be applied to a multiple selection of paragraphs.\rMake a selection of paragraphs and try again.",
                     NameOf(kind)));
}

// Runs [from, to) of paragraph `pi` with one value of attribute `attr`.
struct TRun {
  int32_t From, To, Value;
};
// Scans the paragraph's content stream and counts characters in `ci`. Text items advance by their
// length, and other character tags count as one character each. A tag of kind `attr` changes the
// value for the characters that follow it. Each piece is clipped to [from, to), and pieces next to
// each other with the same value are merged. For example, with text "abcdef", a tag giving value
// 24 before "d", from = 1 and to = 5, the result is {1,3,default} and {3,5,24}.
std::vector<TRun> Runs(TDoc& doc, int32_t pi, int32_t from, int32_t to, int attr) {
  std::vector<TRun> runs;
  const TPar& p = *doc.Par(pi);
  // The value before the first tag of this attribute is the document-wide default.
  int32_t value = DefaultCharFormat()[attr], ci = 0;
  auto add = [&](int32_t c, int32_t n) {
    const int32_t a = std::max(c, from), b = std::min(c + n, to);
    if (a >= b) return;
    if (!runs.empty() && runs.back().To == a && runs.back().Value == value)
      runs.back().To = b;
    else
      runs.push_back({a, b, value});
  };
  TStreamScanner s(p.Content);
  TStreamItem it;
  // Stops once the counted characters reach `to`, since nothing after that point can fall inside
  // the range.
  while (s.Next(it) && ci < to) {
    if (!it.IsTag) {
      add(ci, int32_t(it.Length));
      ci += int32_t(it.Length);
    } else if (int(it.Kind) == attr) {
      value = int32_t(it.Value);
    } else if (IsCharTag(it.Kind)) {
      add(ci, 1);
      ++ci;
    }
  }
  return runs;
}
}  // namespace

void StepFontAction(TDoc& doc, int attr, int32_t delta) {
  if (attr != caSize && attr != caSpacing && attr != caPosition)
    throw TError("Only size, spacing and position are stepped - TDoc.PerformOperation");
  const std::vector<int32_t>& sizes = EditOptions().FontSizes;
  TCompoundFragment sel = doc.Selection;
  sel.Normalize();
  // With only a caret, the current typing format is stepped. When that format has no value for the
  // attribute, stepping starts from the default.
  if (sel.IsCaret()) {
    TCharFormat change = TCharFormat::Undefined();
    const int32_t now = doc.CurrentFormat[attr] == kUndefined ? DefaultCharFormat()[attr] : doc.CurrentFormat[attr];
    change[attr] = StepFontValue(attr, now, delta, sizes);
    ApplyCharChangeToSelection(doc, change, nullptr, 0);
    return;
  }
  for (int i = 0; i < sel.Count(); ++i) {
    const TRange& r = sel.Range(i);
    if (r.Empty()) continue;
    // `pi < doc.ParCount()` stops a range end that lies past the last paragraph.
    for (int32_t pi = r.Start.Par; pi <= r.End.Par && pi < doc.ParCount(); ++pi) {
      const int32_t from = pi == r.Start.Par ? r.Start.Char : 0;
      const int32_t to = pi == r.End.Par ? r.End.Char : doc.Par(pi)->CharCount();
      // Each run keeps its distance to the others.
      for (const TRun& run : Runs(doc, pi, from, to, attr)) {
        TCharFormat change = TCharFormat::Undefined();
        change[attr] = StepFontValue(attr, run.Value, delta, sizes);
        // A run whose value stays the same, for example a size already at a clamp limit, is left
        // unchanged.
        if (change[attr] != run.Value) ApplyCharChange(doc, TRange(TPosition(pi, run.From), TPosition(pi, run.To)), change);
      }
    }
  }
  UpdateCurrentFormat(doc);
}

void JoinParagraphsAction(TDoc& doc) {
  TCompoundFragment sel = doc.Selection;
  sel.Normalize();
  auto [first, last] = ParagraphsOf(TRange(sel.First().Start, sel.Last().End));
  last = std::min(last, doc.ParCount() - 1);
  if (first >= last) {
    NeedSeveral(okJoinParagraphs);
    return;
  }
  // Works from the last paragraph back to the first, so merging a paragraph into the one before it
  // never shifts the index of a paragraph still to be handled.
  for (int32_t pi = last; pi >= first; --pi) {
    TPar& p = *doc.Par(pi);
    const int32_t n = p.CharCount();
    // Line breaks go first, then the mark; a paragraph ending in a special
    // break stays apart.
    for (int32_t c = n - 2; c >= 0; --c)
      if (doc.Par(pi)->CharAt(c) == scLineBreak) ReplaceRangeText(doc, TPosition(pi, c), TPosition(pi, c + 1), std::string_view(" "), 0);
    // The last paragraph keeps its own mark and is only cleaned of line breaks.
    if (pi == last) continue;
    // Fetched again after the line-break replacements above, and its length is read again too.
    TPar& q = *doc.Par(pi);
    const int32_t m = q.CharCount();
    if (q.EndChar() != scParMark) continue;
    // `before` is the last character ahead of the mark. When the paragraph holds nothing but its
    // mark, `before` is 0.
    const uint8_t before = m >= 2 ? q.CharAt(m - 2) : 0;
    if (before == scPageBreak || before == scColumnBreak) continue;
    const TPar& next = *doc.Par(pi + 1);
    const uint8_t after = next.CharCount() > 0 ? next.CharAt(0) : 0;
    // Words of the two lines must not run together.
    const bool blank = m < 2 || before == ' ' || before == scTab || after == ' ' || after == scTab || IsEndChar(after);
    // The range runs from this paragraph's mark to the start of the next paragraph, so replacing
    // it removes the mark and joins the two paragraphs. The space is left out when the paragraph
    // was empty, when whitespace already sits at the join, or when the next paragraph begins with
    // an end character.
    ReplaceRangeText(doc, TPosition(pi, m - 1), TPosition(pi + 1, 0), std::string_view(blank ? "" : " "), 0);
  }
  TCompoundFragment joined;
  // Selects the joined paragraph without its mark and puts the caret at the end of that selection.
  joined.Set(TRange(TPosition(first, 0), TPosition(first, doc.Par(first)->CharCount() - 1)));
  SetPostSelection(doc, joined, joined.First().End);
}

void SortParagraphsAction(TDoc& doc, bool descending) {
  TCompoundFragment sel = doc.Selection;
  sel.Normalize();
  auto [first, last] = ParagraphsOf(TRange(sel.First().Start, sel.Last().End));
  last = std::min(last, doc.ParCount() - 1);
  if (first >= last) {
    NeedSeveral(okSortParagraphs);
    return;
  }
  // Range objects must start and end inside one paragraph; breaks stay put.
  for (int32_t pi = first; pi <= last; ++pi) {
    const TPar& p = *doc.Par(pi);
    // Counts range starts minus range ends for each handle. Any count other than zero means a
    // range object crosses this paragraph's boundary.
    std::map<uint32_t, int> open;
    TStreamScanner s(p.Content);
    TStreamItem it;
    while (s.Next(it)) {
      if (!it.IsTag) continue;
      if (it.Kind == tkRangeStart) ++open[it.Value];
      if (it.Kind == tkRangeEnd) --open[it.Value];
      const bool breaks = it.Kind == tkSectionBreak ||
                          (it.Kind == tkSpecial && (it.Value == scPageBreak || it.Value == scColumnBreak));
      if (breaks) {
        ShowMessage("The \"Sort paragraphs\" operation cannot be applied to paragraphs containing page, column or section breaks.");
        return;
      }
    }
    for (const auto& [handle, count] : open)
      if (count != 0) {
        ShowMessage(Format("The \"%s\" operation cannot be applied to a selection containing complex bookmarks and fields.",
                           NameOf(okSortParagraphs)));
        return;
      }
  }
  // Blocks: table rows are sorted apart from the text around them.
  int32_t start = first;
  while (start <= last) {
    int32_t end = start;
    // A block that starts in a table runs to `last`. A block that starts outside a table stops
    // before the next table paragraph.
    const bool table = doc.Par(start)->Format.InTable != 0;
    if (table)
      end = last;
    else
      while (end < last && doc.Par(end + 1)->Format.InTable == 0) ++end;
    // A block of one paragraph has nothing to sort and is skipped.
    if (end > start) ApplySubOperation(doc, std::make_unique<TSortParsOperation>(doc, start, end, descending));
    start = end + 1;
  }
}

void MoveParagraphsAction(TDoc& doc, int32_t delta) {
  if (delta != 1 && delta != -1) throw TError("Paragraphs move by one - TDoc.PerformOperation");
  TCompoundFragment sel = doc.Selection;
  sel.Normalize();
  auto [first, last] = ParagraphsOf(TRange(sel.First().Start, sel.Last().End));
  last = std::min(last, doc.ParCount() - 1);
  const int story = doc.Story(first);
  // Nothing happens when the selection spans two stories.
  if (doc.Story(last) != story) return;
  const int32_t storyFirst = doc.StoryFirst(story), storyLast = doc.StoryLast(story);
  auto endsSection = [&](int32_t pi) { return doc.Par(pi)->EndChar() == ccSectionBreak; };
  if (delta < 0) {
    // Already at the top of the story.
    if (first <= storyFirst) return;
    // The paragraph above ends a section, and the selection reaches the end of the story.
    if (endsSection(first - 1) && last >= storyLast) return;
  } else {
    if (last >= storyLast) return;
    // The last selected paragraph ends a section, and only the story's last paragraph follows it.
    if (endsSection(last) && last + 1 == storyLast) return;
  }
  const int32_t count = last - first + 1;
  // MoveTo counts paragraph indices from before the move. For example, with first = 3 and last =
  // 4, moving down gives moveTo = 6, so paragraph 5 ends up ahead of them and they become 4 and 5.
  // Moving up gives moveTo = 2.
  const int32_t moveTo = delta < 0 ? first - 1 : last + 2;
  ApplySubOperation(doc, std::make_unique<TMoveParsOperation>(doc, first, count, moveTo, story, story));
  // The selection and the caret go with the paragraphs.
  TPosition caret = sel.First().Start == doc.Caret ? sel.First().Start : sel.Last().End;
  // Every range and the caret move by the same delta, because the moved paragraphs keep their
  // order and their inner positions.
  for (int i = 0; i < sel.Count(); ++i) {
    TRange& r = sel.Range(i);
    r.Start.Par += delta;
    r.End.Par += delta;
  }
  caret.Par += delta;
  SetPostSelection(doc, sel, caret);
}
