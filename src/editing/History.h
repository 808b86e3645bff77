#pragma once
// The undo history of a document: the list of applied operations, the
// operation being recorded, and the indexes of the saved states.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Handles.h"
#include "editing/Operation.h"
#include "model/Document.h"

// An index that no longer names a reachable state.
constexpr int32_t kNoIndex = INT32_MIN;

class TUndoHistory : public TDocPart {
 public:
  explicit TUndoHistory(TDoc& doc);
  ~TUndoHistory() override;

  std::vector<std::unique_ptr<TOperation>> UndoList;
  int32_t UndoIndex = -1;  // last applied operation
  int32_t SavedIndex = -1;
  int32_t SafeCopyIndex = kNoIndex;
  int32_t BackupIndex = kNoIndex;
  bool ChangedSinceSafeCopy = false;
  bool StatusRefreshWanted = false;
  // Markers of the operation being performed.
  int NameOverride = -1;
  bool FullRepaint = false;
  // Fields the action made; a follow-up operation computes their results.
  std::vector<uint32_t> NewFields;
  std::vector<uint32_t> FollowUpFields;  // those being computed
  // Objects named by tags in the text that no list of the document takes.
  std::vector<std::unique_ptr<THandleObject>> Parked;

  // The operation being recorded (top of the stack), or null.
  TOperation* Current() const { return stack_.empty() ? nullptr : stack_.back().get(); }
  void Push(std::unique_ptr<TOperation> op);
  std::unique_ptr<TOperation> Pop();
  size_t StackDepth() const { return stack_.size(); }

  // Appends an operation after the current one, cutting off the redo part;
  // an empty operation is freed.
  void Add(std::unique_ptr<TOperation> op);
  bool CanUndo() const { return UndoIndex >= 0; }
  bool CanRedo() const { return UndoIndex < int32_t(UndoList.size()) - 1; }
  void Undo(bool showProgress = true);
  void Redo(bool showProgress = true);
  void UndoAll();
  void RedoAll();
  // Removes the operations up to UndoIndex (after saving without undo, and
  // for documents made from templates or pictures).
  void ClearUndo();
  void DropRedo();
  // The document was saved: `keepUndo` is the "UndoAfterSave" option.
  void Saved(bool keepUndo);
  void SafeCopyWritten();
  void BackupWritten();
  // Serial numbers of the last applied operation and of the next to redo (0: none).
  int32_t LastSerial() const;
  int32_t NextRedoSerial() const;
  TOperation* Last() const { return CanUndo() ? UndoList[size_t(UndoIndex)].get() : nullptr; }
  TOperation* FindBySerial(int32_t serial) const;

  TDoc& Doc() const { return *doc_; }

 private:
  void RunBackward(TOperation& op, bool showProgress);
  void RunForward(TOperation& op, bool showProgress);
  void RunLinked(TOperation& op, bool undo);
  void RefreshIfCaretAbove(struct TPostActions& pa);
  void Finish(const TOperation* last);

  TDoc* doc_;
  std::vector<std::unique_ptr<TOperation>> stack_;
};

TUndoHistory& HistoryOf(TDoc& doc);
// The history of the live document with this serial number, or null.
TUndoHistory* FindHistory(int32_t docSerial);

// Adds a sub-operation to the document's current operation; with none being
// recorded the step is not kept.
void AddSubOperation(TDoc& doc, std::unique_ptr<TSubOperation> sub);
// Applies a sub-operation (its first Redo), then adds it.
void ApplySubOperation(TDoc& doc, std::unique_ptr<TSubOperation> sub);
bool Recording(TDoc& doc);

// Captions of the Undo and Redo menu items.
std::string UndoCaption(TDoc& doc);
std::string RedoCaption(TDoc& doc);
