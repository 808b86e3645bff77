#pragma once
// What the editing layer asks of layout, pagination and the document window
// after a change. Layout and the window implement it; without one (hidden
// documents, tests, conversions) only the selection and caret are kept.
#include <cstdint>
#include <string_view>
#include <vector>

#include "model/Position.h"

// Where the view stood before a change, to tell whether it moved.
struct TViewSnapshot {
  int32_t FirstPage = 0, LastPage = 0;
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  int32_t ScrollX = 0, ScrollY = 0;
  std::vector<int64_t> PagePlacement;  // one value per visible page
  bool operator==(const TViewSnapshot&) const = default;
};

class TDocView {
 public:
  virtual ~TDocView() = default;
  virtual TViewSnapshot Snapshot() = 0;
  virtual void PlaceCaret(const TPosition& caret) = 0;
  // The page that shows paragraph `par`, or -1 when not known.
  virtual int32_t PageOfParagraph(int32_t par) = 0;
  // Re-paginates pages [fromPage, toPage] (toPage -1: as far as needed).
  virtual void Paginate(int32_t fromPage, int32_t toPage) = 0;
  // Lays paragraphs out again from `fromPar` on.
  virtual void Relayout(int32_t fromPar) = 0;
  virtual void RecreateCaret() = 0;
  virtual void RepaintAll() = 0;
  // Lines waiting in the document's relayout list.
  virtual void RepaintWaitingLines() = 0;
  virtual void RepaintSelection(const TCompoundFragment& before, const TCompoundFragment& after) = 0;
  // Lines from paragraph `par` on, on the visible pages.
  virtual void RepaintFrom(int32_t par) = 0;
  virtual void ClearPagePictures() = 0;
  virtual void RefreshStatus() = 0;
  virtual void ScrollCaretIntoView(bool asTyping) = 0;
  virtual void RefreshCommands() = 0;
  virtual void Activate() = 0;
  // Progress of long undo and redo runs.
  virtual void StartProgress(std::string_view text, int32_t steps) = 0;
  virtual void StepProgress() = 0;
  virtual void EndProgress() = 0;
};
