/*
 * Collects, for each document, what the steps of an operation ask for afterwards: a relayout
 * start, a repagination start, a full repaint, the caret and the selection. A single pass then
 * carries all of it out. Steps write into Current. RunPostActions merges Current into Accumulated,
 * applies the result to the document and its view, then resets both sets from the document. Push
 * and Pop save and restore both sets around a nested run.
 */
#include "editing/PostActions.h"

#include <algorithm>

#include "editing/CurrentFormat.h"
#include "model/Sections.h"

namespace {
// Returns the earlier of two indices, where kUndefined means none: (kUndefined, 7) gives 7, and
// (12, 7) gives 7.
int32_t MinDefined(int32_t a, int32_t b) {
  if (a == kUndefined) return b;
  if (b == kUndefined) return a;
  return std::min(a, b);
}
}  // namespace

void TPostActions::Merge(const TPostActions& later) {
  Refresh = Refresh || later.Refresh;
  RelayoutFrom = MinDefined(RelayoutFrom, later.RelayoutFrom);
  RepaginateFrom = MinDefined(RepaginateFrom, later.RepaginateFrom);
  Caret = later.Caret;
  Selection = later.Selection;
}

void TDocPostActions::Reset(const TDoc& doc) {
  Current = TPostActions();
  Current.Caret = doc.Caret;
  Current.Selection = doc.Selection;
  Accumulated = Current;
}

void TDocPostActions::Push(const TDoc& doc) {
  Saved.emplace_back(Current, Accumulated);
  Reset(doc);
}

void TDocPostActions::Pop() {
  if (Saved.empty()) return;
  Current = Saved.back().first;
  Accumulated = Saved.back().second;
  Saved.pop_back();
}

TDocPostActions& PostActionsOf(TDoc& doc) {
  // The record is created on first use, already reset to the document's caret and selection.
  // DocViewOf checks for it first, so asking for the view never creates it.
  if (!doc.PostActions) {
    auto pa = std::make_unique<TDocPostActions>();
    pa->Reset(doc);
    doc.PostActions = std::move(pa);
  }
  return static_cast<TDocPostActions&>(*doc.PostActions);
}

void SetDocView(TDoc& doc, TDocView* view) { PostActionsOf(doc).View = view; }
TDocView* DocViewOf(TDoc& doc) { return doc.PostActions ? PostActionsOf(doc).View : nullptr; }

void InvalidateLayout(TDoc& doc, int32_t par) {
  TPostActions& pa = PostActionsOf(doc).Current;
  // A negative paragraph relays out from paragraph 0 and forces a full repaint.
  if (par < 0) {
    pa.RelayoutFrom = 0;
    pa.Refresh = true;
    return;
  }
  pa.RelayoutFrom = MinDefined(pa.RelayoutFrom, par);
}

void RefreshParagraph(TDoc& doc, int32_t par) {
  if (par < 0 || par >= doc.ParCount()) return;
  doc.Par(par)->Layout.reset();
  // Drops the cached layout and queues the pair (par, -1) only once. RunPostActions empties this
  // queue at the end of its pass.
  if (std::find(doc.RelayoutList.begin(), doc.RelayoutList.end(), std::pair<int32_t, int32_t>(par, -1)) ==
      doc.RelayoutList.end())
    doc.RelayoutList.emplace_back(par, -1);
}

void SetPostCaret(TDoc& doc, const TPosition& caret) {
  TPostActions& pa = PostActionsOf(doc).Current;
  doc.Caret = caret;
  pa.Caret = caret;
  pa.Selection.Set(TRange(caret));
}

void SetPostSelection(TDoc& doc, const TCompoundFragment& selection, const TPosition& caret) {
  TPostActions& pa = PostActionsOf(doc).Current;
  doc.Caret = caret;
  pa.Caret = caret;
  pa.Selection = selection;
}

namespace {
void ClipPosition(const TDoc& doc, TPosition& p) {
  p.Par = std::clamp(p.Par, 0, doc.ParCount() - 1);
  p.Char = std::clamp(p.Char, 0, doc.Par(p.Par)->CharCount());
}
}  // namespace

void ClipSelection(const TDoc& doc, TCompoundFragment& selection) {
  for (int i = 0; i < selection.Count(); ++i) {
    TRange& r = selection.Range(i);
    ClipPosition(doc, r.Start);
    ClipPosition(doc, r.End);
    if (r.End < r.Start) r.End = r.Start;
  }
  // Empty ranges are removed from the end backwards while more than one range remains, so a
  // one-range selection keeps even an empty range.
  for (int i = selection.Count() - 1; i >= 0 && selection.Count() > 1; --i)
    if (selection.Range(i).Empty()) selection.Delete(i);
}

void RunPostActions(TDoc& doc) {
  TDocPostActions& set = PostActionsOf(doc);
  set.Accumulated.Merge(set.Current);
  TPostActions a = set.Accumulated;
  TDocView* view = set.View;
  TViewSnapshot before;
  if (view) before = view->Snapshot();

  doc.Caret = a.Caret;
  ClipPosition(doc, doc.Caret);
  if (view) view->PlaceCaret(doc.Caret);

  int32_t relayout = a.RelayoutFrom;
  if (relayout != kUndefined) {
    // Clamped so that an index left over from a larger document still names an existing paragraph.
    relayout = std::clamp(relayout, 0, doc.ParCount() - 1);
    // Columns balance across the section: lay it out from its start.
    if (doc.Story(relayout) == stMain) {
      int32_t s = doc.SectionIndexOf(relayout);
      if (s >= 0 && doc.Sections[size_t(s)]->Layout.ColumnCount > 1 && size_t(s) < doc.SectionRanges.size())
        relayout = doc.SectionRanges[size_t(s)].First;
    }
    if (view) {
      // Pages before the one that shows the first changed paragraph stay.
      if (a.RepaginateFrom == kUndefined) {
        int32_t page = view->PageOfParagraph(relayout);
        if (page >= 0) a.RepaginateFrom = page;
      }
      // With no page known, the whole document is paginated and fully repainted. Otherwise
      // pagination starts one page early: page 5 starts it at 4, and page 0 starts it at 0.
      if (a.RepaginateFrom == kUndefined) {
        a.Refresh = true;
        view->Paginate(0, -1);
      } else {
        view->Paginate(std::max(0, a.RepaginateFrom - 1), -1);
      }
      view->Relayout(relayout);
    }
  } else if (a.Refresh && view) {
    // A refresh with no relayout paginates only up to the last page shown before the pass.
    view->Paginate(0, before.LastPage);
  }

  TCompoundFragment old = doc.Selection;
  doc.Selection = a.Selection;
  ClipSelection(doc, doc.Selection);
  RefreshCurrentFormat(doc);
  if (view) {
    view->RecreateCaret();
    TViewSnapshot after = view->Snapshot();
    // Any scroll between the two snapshots turns the repaint into a full one.
    if (after.ScrollX != before.ScrollX || after.ScrollY != before.ScrollY) a.Refresh = true;
    if (a.Refresh) {
      view->RepaintAll();
    } else {
      view->RepaintWaitingLines();
      if (!(old == doc.Selection)) view->RepaintSelection(old, doc.Selection);
      if (relayout != kUndefined) {
        // When the view's snapshot is unchanged, only the lines from the relaid paragraph on are
        // repainted; otherwise the whole window is.
        if (after == before)
          view->RepaintFrom(relayout);
        else
          view->RepaintAll();
      }
    }
    view->RefreshStatus();
    if (!doc.Flag(dfNoScroll)) view->ScrollCaretIntoView(doc.Flag(dfScrollAsTyping) != 0);
  }
  // The pass ends with an empty relayout queue and fresh sets, so the next operation starts with
  // nothing pending.
  doc.RelayoutList.clear();
  set.Reset(doc);
}
