#pragma once
// TPostActions: what to lay out, paginate, select and repaint after an
// operation, an undo or a redo; and the pass that carries it out.
#include <cstdint>
#include <vector>

#include "editing/DocView.h"
#include "model/Document.h"
#include "model/Formats.h"

struct TPostActions {
  bool Refresh = false;
  int32_t RelayoutFrom = kUndefined;
  int32_t RepaginateFrom = kUndefined;
  TPosition Caret;
  TCompoundFragment Selection;

  // Folds `later` into this set: the earliest relayout and page, the latest
  // caret and selection.
  void Merge(const TPostActions& later);
};

// The document's post-action records.
class TDocPostActions : public TDocPart {
 public:
  TPostActions Current;
  TPostActions Accumulated;
  std::vector<std::pair<TPostActions, TPostActions>> Saved;
  TDocView* View = nullptr;

  // Starts fresh sets from the document's caret and selection.
  void Reset(const TDoc& doc);
  void Push(const TDoc& doc);
  void Pop();
};

TDocPostActions& PostActionsOf(TDoc& doc);
void SetDocView(TDoc& doc, TDocView* view);
TDocView* DocViewOf(TDoc& doc);

// Everything from paragraph `par` on must be laid out again (-1: everything).
void InvalidateLayout(TDoc& doc, int32_t par);
// One paragraph whose height did not change is laid out again in place.
void RefreshParagraph(TDoc& doc, int32_t par);
// The caret (and a bare-caret selection) after the current step.
void SetPostCaret(TDoc& doc, const TPosition& caret);
void SetPostSelection(TDoc& doc, const TCompoundFragment& selection, const TPosition& caret);

// Runs the accumulated post-actions once and clears them.
void RunPostActions(TDoc& doc);

// Clips every range of `selection` to positions that exist in `doc`.
void ClipSelection(const TDoc& doc, TCompoundFragment& selection);
