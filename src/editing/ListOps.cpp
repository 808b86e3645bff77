/*
 * Implements the undo and redo steps of list and style-sheet sub-operations. Each list step trades
 * what the document holds with what the operation stores, so one Undo reverses the last run and
 * the inherited Redo repeats the same trade; afterwards list numbers are recomputed and layout is
 * invalidated. The style-sheet step is different: its first Redo also runs a restyle callback
 * while a temporary operation sits on the history, then keeps the steps recorded there so later
 * redos replay them instead of calling the callback again.
 */
#include "editing/ListOps.h"

#include <algorithm>

#include "base/Errors.h"
#include "editing/EditHooks.h"
#include "editing/History.h"
#include "editing/PostActions.h"
#include "model/Styles.h"

void TFormatListLevelOperation::Undo() {
  TAutoList* list = ListOf(List);
  // Level must lie in 0..kListLevels-1. The stored format and the level's CharDelta change places,
  // so the same call serves as both undo and redo.
  if (!list || Level < 0 || Level >= kListLevels) throw TError("No such list level - TFormatListLevelOperation.Undo");
  std::swap(list->Levels[size_t(Level)].CharDelta, Format);
  RenumberLists(*Doc);
  InvalidateLayout(*Doc, 0);
}

void SwapListContents(TAutoList& a, TAutoList& b) {
  std::swap(a.Reserved, b.Reserved);
  std::swap(a.Name, b.Name);
  std::swap(a.Simple, b.Simple);
  std::swap(a.Levels, b.Levels);
  std::swap(a.Counters, b.Counters);
  std::swap(a.ListId, b.ListId);
  std::swap(a.Work1, b.Work1);
  std::swap(a.Work2, b.Work2);
  std::swap(a.OverrideNumbers, b.OverrideNumbers);
}

void TFormatAutoListOperation::Undo() {
  TAutoList* list = ListOf(List);
  if (!list || !Definition) throw TError("No such list - TFormatAutoListOperation.Undo");
  // The list object stays where it is in doc.AutoLists, so ListOf(List) finds it again on the next
  // run; only its contents move.
  SwapListContents(*list, *Definition);
  RenumberLists(*Doc);
  InvalidateLayout(*Doc, 0);
}

void TInsDelListOperation::Undo() {
  TDoc& doc = *Doc;
  // Each call flips presence. A stored list goes back into the document, otherwise the list with
  // handle List is taken out and kept in Owned. A list that comes back is appended at the end of
  // AutoLists, not at its former index.
  if (Owned) {
    doc.AutoLists.push_back(std::move(Owned));
  } else {
    auto it = std::find_if(doc.AutoLists.begin(), doc.AutoLists.end(),
                           [&](const auto& l) { return l && l->Handle() == List; });
    if (it == doc.AutoLists.end()) throw TError("No such list - TInsDelListOperation.Undo");
    Owned = std::move(*it);
    doc.AutoLists.erase(it);
  }
  RenumberLists(doc);
}

TFormatStyleListOperation::TFormatStyleListOperation(TDoc& doc, std::unique_ptr<TStyleList> sheet,
                                                     TFormatStyleListInfo info, TRestyle restyle)
    : TSubOperation(doc), Sheet(std::move(sheet)), Info(std::move(info)), restyle_(std::move(restyle)) {}

TFormatStyleListOperation::~TFormatStyleListOperation() = default;

void TFormatStyleListOperation::Swap() {
  if (!Sheet) throw TError("No style sheet - TFormatStyleListOperation.Undo");
  std::swap(Doc->StyleList, Sheet);
  // The incoming sheet is pointed back at this document, since it may have been detached while it
  // was stored here.
  Doc->StyleList->Doc = Doc;
  InvalidateLayout(*Doc, -1);
}

void TFormatStyleListOperation::Redo() {
  Swap();
  if (Nested) {
    for (auto& sub : Nested->SubOperations) sub->Redo();
    return;
  }
  if (!restyle_) return;
  // The work of re-styling is kept so that later runs only replay it.
  TUndoHistory& h = HistoryOf(*Doc);
  // An empty operation of kind okFormatStyleList is pushed so that the steps the callback records
  // gather in it and can be popped off as a group.
  h.Push(std::make_unique<TOperation>(*Doc, okFormatStyleList));
  try {
    restyle_(*Doc, *Sheet, Info);
  } catch (...) {
    // On failure the steps done so far are undone newest first and the sheet is swapped back,
    // leaving the document as it was before this redo; the exception then continues.
    std::unique_ptr<TOperation> partial = h.Pop();
    for (size_t i = partial->SubOperations.size(); i-- > 0;) partial->SubOperations[i]->Undo();
    Swap();
    throw;
  }
  Nested = h.Pop();
}

void TFormatStyleListOperation::Undo() {
  // Restyling steps are undone newest first before the old sheet returns, which is the reverse of
  // the order Redo used.
  if (Nested)
    for (size_t i = Nested->SubOperations.size(); i-- > 0;) Nested->SubOperations[i]->Undo();
  Swap();
}
