#include "editing/DragActions.h"

#include <algorithm>

#include "editing/Editor.h"
#include "editing/Fragment.h"
#include "editing/InsDel.h"
#include "editing/PostActions.h"

namespace {
// The text of `r` as a fragment whose objects are copies of their own.
TFragment CopyOf(TDoc& doc, const TRange& r) {
  TFragment f;
  f.Stream = CopyRange(doc, r.Start, r.End);
  CopyFragmentObjects(f.Stream, doc, doc);
  f.Separators = CountSeparators(f.Stream);
  return f;
}

// `p` after `removed` was taken out of the text before it.
TPosition AfterRemoval(const TPosition& p, const TRange& removed) {
  if (p <= removed.Start) return p;
  if (p.Par == removed.End.Par) return TPosition(removed.Start.Par, removed.Start.Char + (p.Char - removed.End.Char));
  return TPosition(p.Par - (removed.End.Par - removed.Start.Par), p.Char);
}
}  // namespace

void DragDropAction(TDoc& doc, const TRange& source, const TPosition& at, bool copy, uint32_t options) {
  if (source.Empty()) return;
  if (source.Start < at && at < source.End) return;
  if (!copy && (at == source.Start || at == source.End)) return;
  TFragment f = CopyOf(doc, source);
  const TPosition where = at;
  const uint32_t insert = eoSelectInserted | (options & eoSmartInsert);
  if (!copy && source.End <= at) {
    // Insert first: the source before the drop point keeps its place.
    const TPosition end = InsertFragment(doc, std::move(f), where, insert);
    DeleteRange(doc, source.Start, source.End, options & eoSmartDelete);
    TCompoundFragment sel;
    sel.Set(TRange(AfterRemoval(where, source), AfterRemoval(end, source)));
    SetPostSelection(doc, sel, sel.First().End);
    return;
  }
  if (!copy) DeleteRange(doc, source.Start, source.End, options & eoSmartDelete);
  InsertFragment(doc, std::move(f), where, insert);
}

void DuplicateAction(TDoc& doc, const TPosition& at) {
  TCompoundFragment sel = doc.Selection;
  sel.Normalize();
  std::vector<TFragment> pieces;
  for (int i = 0; i < sel.Count(); ++i)
    if (!sel.Range(i).Empty()) pieces.push_back(CopyOf(doc, sel.Range(i)));
  if (pieces.empty()) return;
  TPosition where = at;
  for (TFragment& f : pieces) where = InsertFragment(doc, std::move(f), where, 0);
  TCompoundFragment done;
  done.Set(TRange(at, where));
  SetPostSelection(doc, done, where);
}

void SplitParagraphsAction(TDoc& doc, const TLineStarts& lineStarts) {
  TCompoundFragment sel = doc.Selection;
  sel.Normalize();
  const int32_t from = sel.First().Start.Par, to = std::min(sel.Last().End.Par, doc.ParCount() - 1);
  // From the last paragraph up, so earlier indexes stay valid.
  for (int32_t p = to; p >= from; --p) {
    std::vector<int32_t> starts = lineStarts(doc, p);
    std::sort(starts.begin(), starts.end());
    for (auto it = starts.rbegin(); it != starts.rend(); ++it) {
      TPar& par = *doc.Par(p);
      // A line holding only the mark makes no paragraph of its own.
      if (*it <= 0 || *it >= par.CharCount() - 1) continue;
      InsertFragment(doc, PlainTextFragment(doc, "\r", par.FormatAt(*it), p), TPosition(p, *it), 0);
    }
  }
}
