/*
 * Implements sub-operations that reorder paragraphs or move text. Moves and sorts take the
 * paragraph objects out of doc.Paragraphs and put them back at new indexes. They then renumber
 * from the first changed index, refresh section ranges when the main story is involved, invalidate
 * layout and renumber lists. A paragraph move rewrites its own fields after each run, so the next
 * call moves the block back. A sort computes its permutation once and applies the inverse on undo.
 * A text move is made of one cut and one insert.
 */
#include "editing/ParOps.h"

#include <algorithm>
#include <locale>
#include <numeric>

#include "base/Errors.h"
#include "base/Format.h"
#include "editing/EditHooks.h"
#include "editing/InsDel.h"
#include "editing/PostActions.h"

namespace {
void CheckIndex(const char* label, int32_t index, int32_t count, int32_t limit) {
  // Accepts 0 <= index < limit. For MoveTo the limit is one past the count, because inserting
  // after the last paragraph is allowed.
  if (index >= 0 && index < limit) return;
  throw TError(Format("\"%s\" index is out of bounds (\"%s\" index: %d, \"%s\" count: %d) - TMoveParsOperation.Undo",
                      label, label, index, label, count));
}

void AfterParagraphsMoved(TDoc& doc, int32_t from, bool mainStory) {
  doc.RenumberFrom(from);
  if (mainStory) doc.UpdateSectionRanges();
  // The clamp keeps the layout index inside the document when `from` is at or past the last
  // paragraph.
  InvalidateLayout(doc, std::clamp(from, 0, doc.ParCount() - 1));
  // List numbers follow the order of the paragraphs.
  if (!doc.AutoLists.empty()) RenumberLists(doc);
}

// Moves the text of [start, end) to `dest` (a position before the text is
// taken out, or after it with `destAfterCut`); returns where it stands then.
TRange MoveText(TDoc& doc, const TPosition& start, const TPosition& end, TPosition dest, bool destAfterCut) {
  // The story is read before the cut, while start.Par still holds the text.
  const int story = doc.Story(start.Par);
  TInsDelOperation cut(doc, start, end, story, true);
  cut.Redo();
  // A destination given in pre-cut coordinates is shifted for the removed range, so it names the
  // same place once the text is gone.
  if (!destAfterCut) TCompoundFragment::AdjustPosStructural(dest, TRange(start, end), start);
  // The paragraph index used for the story lookup is capped at the last paragraph, since dest may
  // lie past it after the cut.
  TInsDelOperation put(doc, std::move(cut.Fragment), dest, doc.Story(std::min(dest.Par, doc.ParCount() - 1)), true);
  put.Redo();
  return TRange(put.Start, put.End);
}

const std::collate<wchar_t>& Collation() {
  // The user's default locale is built once; if it cannot be built, the classic locale is used
  // instead.
  static const std::locale locale = [] {
    try {
      return std::locale("");
    } catch (...) {
      return std::locale::classic();
    }
  }();
  return std::use_facet<std::collate<wchar_t>>(locale);
}
}  // namespace

TMoveParsOperation::TMoveParsOperation(TDoc& doc, int32_t firstPar, int32_t parCount, int32_t moveTo,
                                       int sourceStory, int destStory)
    : TSubOperation(doc), FirstPar(firstPar), ParCount(parCount), MoveTo(moveTo), SourceStory(sourceStory),
      DestStory(destStory) {}

void TMoveParsOperation::Undo() {
  TDoc& doc = *Doc;
  const int32_t n = doc.ParCount();
  CheckIndex("MoveTo", MoveTo, n, n + 1);
  CheckIndex("FirstPar", FirstPar, n, n);
  CheckIndex("FirstPar + ParCount - 1", FirstPar + ParCount - 1, n, n);
  // Only a destination strictly inside the block is refused. MoveTo equal to FirstPar or FirstPar
  // + ParCount leaves the order unchanged.
  if (MoveTo > FirstPar && MoveTo < FirstPar + ParCount)
    throw TError("Paragraphs cannot move into themselves - TMoveParsOperation.Undo");
  // A move between stories must leave the main story at least one paragraph; other stories may
  // become empty.
  if (SourceStory != DestStory && doc.StoryParCount[SourceStory] - ParCount < (SourceStory == stMain ? 1 : 0))
    throw TError("The main text keeps one paragraph - TMoveParsOperation.Undo");
  std::vector<std::unique_ptr<TPar>> moving;
  for (int32_t i = 0; i < ParCount; ++i) moving.push_back(std::move(doc.Paragraphs[size_t(FirstPar + i)]));
  doc.Paragraphs.erase(doc.Paragraphs.begin() + FirstPar, doc.Paragraphs.begin() + FirstPar + ParCount);
  // After the block is removed, later indexes shift down by ParCount. Example: FirstPar 2,
  // ParCount 3, MoveTo 10 gives at 7, so the block fills 7..9 just before the paragraph that was
  // at 10.
  const int32_t at = MoveTo > FirstPar ? MoveTo - ParCount : MoveTo;
  doc.Paragraphs.insert(doc.Paragraphs.begin() + at, std::make_move_iterator(moving.begin()),
                        std::make_move_iterator(moving.end()));
  doc.StoryParCount[SourceStory] -= ParCount;
  doc.StoryParCount[DestStory] += ParCount;
  for (int32_t i = 0; i < ParCount; ++i) doc.Paragraphs[size_t(at + i)]->Layout.reset();
  const bool mainStory = SourceStory == stMain || DestStory == stMain;
  // Next time the paragraphs go back where they came from.
  const int32_t oldFirst = FirstPar;
  FirstPar = at;
  // This sets up the reverse move. In the example above, oldFirst 2 < at 7, so MoveTo becomes 2.
  // For an upward move with FirstPar 8, ParCount 2, MoveTo 3, at is 3 and MoveTo becomes 10; the
  // next run then gives at 8 again.
  MoveTo = oldFirst < at ? oldFirst : oldFirst + ParCount;
  std::swap(SourceStory, DestStory);
  AfterParagraphsMoved(doc, std::min(oldFirst, at), mainStory);
}

int CompareParagraphs(TPar& a, TPar& b) {
  const std::u16string& wa = a.WideText();
  const std::u16string& wb = b.WideText();
  // UTF-16 units are widened one by one, then compared by the locale's collation.
  std::wstring x(wa.begin(), wa.end()), y(wb.begin(), wb.end());
  int c = Collation().compare(x.data(), x.data() + x.size(), y.data(), y.data() + y.size());
  if (c != 0) return c;
  // When the collation finds the texts equal, the paragraph with fewer characters sorts first.
  return a.CharCount() < b.CharCount() ? -1 : a.CharCount() > b.CharCount() ? 1 : 0;
}

void TSortParsOperation::Apply(const std::vector<int32_t>& order) {
  TDoc& doc = *Doc;
  std::vector<std::unique_ptr<TPar>> pars;
  // order[k] is the old index of the paragraph that lands at First + k. All paragraphs are taken
  // out first, so no slot is overwritten before it is read.
  for (int32_t i : order) pars.push_back(std::move(doc.Paragraphs[size_t(i)]));
  for (size_t k = 0; k < pars.size(); ++k) doc.Paragraphs[size_t(First) + k] = std::move(pars[k]);
  AfterParagraphsMoved(doc, First, doc.Story(First) == stMain);
}

void TSortParsOperation::Redo() {
  TDoc& doc = *Doc;
  if (First < 0 || Last >= doc.ParCount() || Last < First)
    throw TError("Paragraph index out of range - TSortParsOperation.Redo");
  // The order is computed only on the first run; later redos reuse it. stable_sort keeps equal
  // paragraphs in their original order.
  if (Permutation.empty()) {
    Permutation.resize(size_t(Last - First + 1));
    std::iota(Permutation.begin(), Permutation.end(), First);
    std::stable_sort(Permutation.begin(), Permutation.end(), [&](int32_t a, int32_t b) {
      int c = CompareParagraphs(*doc.Par(a), *doc.Par(b));
      return Descending ? c > 0 : c < 0;
    });
  }
  Apply(Permutation);
}

void TSortParsOperation::Undo() {
  std::vector<int32_t> inverse(Permutation.size());
  // Inverts the permutation. Example: First 3, Permutation [5,3,4] gives inverse [4,5,3], so slot
  // 3 takes back the paragraph now at 4, which was old 3.
  for (size_t k = 0; k < Permutation.size(); ++k) inverse[size_t(Permutation[k] - First)] = First + int32_t(k);
  Apply(inverse);
}

// Moved records where the text now stands, so Undo can cut it from there.
void TMoveTextOperation::Redo() { Moved = MoveText(*Doc, Source.Start, Source.End, Dest, false); }

// Without the moved text the document is as it was without the source range,
// where the source start is the place to put it back.
void TMoveTextOperation::Undo() { MoveText(*Doc, Moved.Start, Moved.End, Source.Start, true); }
