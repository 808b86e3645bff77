/*
 * Keeps each document's list of applied operations and an index of the last applied one. Add
 * appends a new operation and cuts off the redo part. Undo and Redo move the index, running
 * sub-operations in reverse or in order, then let post actions repaint. A registry keyed by
 * document serial lets an operation linked to another document's step run that step as well. The
 * saved, safe-copy and backup indexes mark states in the list; Finish recomputes the modified
 * flags from them, and an index whose state is cut off becomes kNoIndex. The operation being
 * recorded sits on top of a stack, reached through AddSubOperation.
 */
#include "editing/History.h"

#include <cstdlib>
#include <unordered_map>

#include "base/Format.h"
#include "editing/EditOptions.h"
#include "editing/PostActions.h"

namespace {
// A function-local static map from document serial to history. The constructor adds an entry and
// the destructor erases it.
std::unordered_map<int32_t, TUndoHistory*>& Registry() {
  static std::unordered_map<int32_t, TUndoHistory*> map;
  return map;
}

// Menu captions show an ampersand of a name as itself.
std::string DoubleAmpersands(std::string_view name) {
  std::string out;
  for (char c : name) {
    out += c;
    // For example, "A&B" becomes "A&&B".
    if (c == '&') out += '&';
  }
  return out;
}

bool Typing(const TOperation& op) { return op.LetterTyped || op.SpaceTyped; }

// Key, paragraph and distance conditions shared by undo and redo grouping.
bool Adjacent(const TOperation& a, const TOperation& b) {
  // For example, carets at Char 5 and 6 in one paragraph with equal keys qualify, while 5 and 7 do
  // not.
  return a.GroupKey == b.GroupKey && a.CaretAfter.Par == b.CaretAfter.Par &&
         std::abs(a.CaretAfter.Char - b.CaretAfter.Char) < 2;
}

// A caret in a header or footer stays there while a step runs.
class TCaretKeeper {
 public:
  // Records the caret and whether it lies in the headers/footers story before the step runs.
  explicit TCaretKeeper(TDoc& doc) : doc_(doc), caret_(doc.Caret), inHeader_(InHeader(doc, doc.Caret)) {}
  ~TCaretKeeper() {
    // The caret is put back only when the step moved it out of that story.
    if (inHeader_ && !InHeader(doc_, doc_.Caret)) doc_.Caret = caret_;
  }

 private:
  static bool InHeader(const TDoc& doc, const TPosition& p) {
    return p.Par >= 0 && p.Par < doc.ParCount() && doc.Story(p.Par) == stHeadersFooters;
  }
  TDoc& doc_;
  TPosition caret_;
  bool inHeader_;
};

void ClearIfAbove(int32_t& index, int32_t undoIndex) {
  // An index above the undo index names a state in the redo part, which is about to be cut off.
  if (index != kNoIndex && index > undoIndex) index = kNoIndex;
}
}  // namespace

TUndoHistory::TUndoHistory(TDoc& doc) : doc_(&doc) { Registry()[doc.SerialNumber] = this; }

// Unregistering comes first, so FindHistory no longer returns this history while its operations
// are freed.
TUndoHistory::~TUndoHistory() {
  Registry().erase(doc_->SerialNumber);
  stack_.clear();
  while (!UndoList.empty()) UndoList.pop_back();
}

TUndoHistory& HistoryOf(TDoc& doc) {
  // The history is created on first use. Recording checks doc.History before calling this, so it
  // never creates one.
  if (!doc.History) doc.History = std::make_unique<TUndoHistory>(doc);
  return static_cast<TUndoHistory&>(*doc.History);
}

TUndoHistory* FindHistory(int32_t docSerial) {
  auto it = Registry().find(docSerial);
  return it == Registry().end() ? nullptr : it->second;
}

bool Recording(TDoc& doc) { return doc.History && HistoryOf(doc).Current(); }

void AddSubOperation(TDoc& doc, std::unique_ptr<TSubOperation> sub) {
  TOperation* op = doc.History ? HistoryOf(doc).Current() : nullptr;
  // With no operation being recorded, the sub-operation is destroyed when this function returns.
  if (op) op->Add(std::move(sub));
}

void ApplySubOperation(TDoc& doc, std::unique_ptr<TSubOperation> sub) {
  // Redo runs before the add, so the step takes effect even when nothing is recorded.
  sub->Redo();
  AddSubOperation(doc, std::move(sub));
}

void TUndoHistory::Push(std::unique_ptr<TOperation> op) { stack_.push_back(std::move(op)); }

std::unique_ptr<TOperation> TUndoHistory::Pop() {
  if (stack_.empty()) return nullptr;
  auto op = std::move(stack_.back());
  stack_.pop_back();
  return op;
}

void TUndoHistory::Add(std::unique_ptr<TOperation> op) {
  // An empty operation is freed on return and changes nothing, not even the modified flag.
  if (!op || op->Empty()) return;
  doc_->SetModified(true);
  // The after-state is captured here so that Redo can put the selection and caret back.
  op->SelectionAfter = doc_->Selection;
  op->CaretAfter = doc_->Caret;
  op->ScrollToCaret = !doc_->Flag(dfNoScroll);
  // These checks must run before DropRedo, while UndoIndex still marks where the cut falls.
  ClearIfAbove(SavedIndex, UndoIndex);
  ClearIfAbove(SafeCopyIndex, UndoIndex);
  ClearIfAbove(BackupIndex, UndoIndex);
  DropRedo();
  UndoList.push_back(std::move(op));
  ++UndoIndex;
  ChangedSinceSafeCopy = true;
  StatusRefreshWanted = true;
}

void TUndoHistory::DropRedo() {
  while (int32_t(UndoList.size()) > UndoIndex + 1) UndoList.pop_back();
}

void TUndoHistory::ClearUndo() {
  if (UndoIndex < 0) return;
  // removed counts operations 0..UndoIndex. For example, with UndoIndex 2 and SavedIndex 4,
  // removed is 3 and SavedIndex becomes 1. An index at or below UndoIndex becomes kNoIndex.
  int32_t removed = UndoIndex + 1;
  for (int32_t* index : {&SavedIndex, &SafeCopyIndex, &BackupIndex})
    *index = (*index != kNoIndex && *index > UndoIndex) ? *index - removed : kNoIndex;
  // Oldest first is fine: nothing later depends on an earlier operation's objects.
  UndoList.erase(UndoList.begin(), UndoList.begin() + removed);
  UndoIndex = -1;
}

void TUndoHistory::Saved(bool keepUndo) {
  doc_->SetModified(false);
  if (!keepUndo) ClearUndo();
  // This is set after ClearUndo, so with undo dropped the saved state is -1, which matches the
  // emptied list.
  SavedIndex = UndoIndex;
}

void TUndoHistory::SafeCopyWritten() {
  SafeCopyIndex = UndoIndex;
  ChangedSinceSafeCopy = false;
}

void TUndoHistory::BackupWritten() { BackupIndex = UndoIndex; }

int32_t TUndoHistory::LastSerial() const { return CanUndo() ? UndoList[size_t(UndoIndex)]->SerialNumber : 0; }

int32_t TUndoHistory::NextRedoSerial() const {
  return CanRedo() ? UndoList[size_t(UndoIndex + 1)]->SerialNumber : 0;
}

TOperation* TUndoHistory::FindBySerial(int32_t serial) const {
  for (const auto& op : UndoList)
    if (op->SerialNumber == serial) return op.get();
  return nullptr;
}

// A caret above what is laid out again, or lines waiting with nothing laid
// out, need the whole window repainted.
void TUndoHistory::RefreshIfCaretAbove(TPostActions& pa) {
  if (!pa.Selection.IsCaret()) return;
  // For example, a caret in paragraph 3 with relayout from paragraph 10 needs a full refresh. With
  // no relayout start, any queued RelayoutList entry forces it.
  if (pa.RelayoutFrom != kUndefined ? pa.Selection.First().Start.Par < pa.RelayoutFrom : !doc_->RelayoutList.empty())
    pa.Refresh = true;
}

void TUndoHistory::RunBackward(TOperation& op, bool showProgress) {
  TDocView* view = DocViewOf(*doc_);
  // Progress is shown only with a view, when asked for, and for a large operation.
  bool progress = view && showProgress && op.Large();
  op.RestoreFieldResults(false);
  if (progress) view->StartProgress(Format("Undoing %s ...", std::string(op.Name())), int32_t(op.SubOperations.size()));
  // Reverse order, so each sub-operation undoes against the document exactly as its own redo left
  // it.
  for (size_t i = op.SubOperations.size(); i-- > 0;) {
    // A new keeper per sub-operation, so each step's caret move out of a header or footer is
    // undone on its own.
    TCaretKeeper keep(*doc_);
    op.SubOperations[i]->Undo();
    if (progress) view->StepProgress();
  }
  if (progress) view->EndProgress();
  TPostActions& pa = PostActionsOf(*doc_).Current;
  pa.Selection = op.SelectionBefore;
  pa.Caret = op.CaretBefore;
  RefreshIfCaretAbove(pa);
  // The linked partner runs after this operation's own selection and caret are set.
  RunLinked(op, true);
}

void TUndoHistory::RunForward(TOperation& op, bool showProgress) {
  TDocView* view = DocViewOf(*doc_);
  bool progress = view && showProgress && op.Large();
  op.RestoreFieldResults(true);
  if (progress) view->StartProgress(Format("Redoing %s ...", std::string(op.Name())), int32_t(op.SubOperations.size()));
  // Recorded order, the same order in which the sub-operations were first applied.
  for (auto& sub : op.SubOperations) {
    TCaretKeeper keep(*doc_);
    sub->Redo();
    if (progress) view->StepProgress();
  }
  if (progress) view->EndProgress();
  TPostActions& pa = PostActionsOf(*doc_).Current;
  pa.Selection = op.SelectionAfter;
  pa.Caret = op.CaretAfter;
  RefreshIfCaretAbove(pa);
  RunLinked(op, false);
}

// The partner of a move between documents goes with it when it is the next
// step there; a closed document or a cut-off partner is simply not found.
void TUndoHistory::RunLinked(TOperation& op, bool undo) {
  if (op.LinkedOperation.Empty()) return;
  TUndoHistory* other = FindHistory(op.LinkedOperation.DocSerial);
  // A link to this same history, or to one no longer registered, is dropped so it is not looked up
  // again.
  if (!other || other == this) {
    op.LinkedOperation = TOperationRef();
    return;
  }
  int32_t serial = undo ? other->LastSerial() : other->NextRedoSerial();
  // The partner runs only when it is exactly the next step there: the last applied one for undo,
  // the next redo for redo.
  if (serial != op.LinkedOperation.OpSerial) return;
  TOperation* partner = other->FindBySerial(serial);
  if (!partner) return;
  // The partner runs without coming back here.
  TOperationRef keep;
  // The partner's link is cleared while it runs, so its own RunLinked returns at once. It is
  // swapped back on success and on exception.
  std::swap(keep, partner->LinkedOperation);
  try {
    if (undo)
      other->Undo();
    else
      other->Redo();
  } catch (...) {
    std::swap(keep, partner->LinkedOperation);
    throw;
  }
  std::swap(keep, partner->LinkedOperation);
  // Afterwards the document recorded for before (undo) or after (redo) gets its view activated, if
  // it still exists.
  int32_t activate = undo ? op.LinkedDocBefore : op.LinkedDocAfter;
  if (TUndoHistory* target = FindHistory(activate))
    if (TDocView* v = DocViewOf(target->Doc())) v->Activate();
}

void TUndoHistory::Finish(const TOperation* last) {
  bool noScroll = last && !last->ScrollToCaret;
  // dfNoScroll is held only around the post actions and popped on both the normal and the
  // exception path.
  if (noScroll) doc_->PushSetFlag(dfNoScroll);
  try {
    RunPostActions(*doc_);
  } catch (...) {
    if (noScroll) doc_->PopFlags(1);
    throw;
  }
  if (noScroll) doc_->PopFlags(1);
  if (TDocView* v = DocViewOf(*doc_)) v->RefreshCommands();
  // The document is modified exactly when the index differs from the saved one. kNoIndex never
  // equals an index of -1 or more, so a cut-off saved state leaves it modified.
  doc_->SetModified(UndoIndex != SavedIndex);
  ChangedSinceSafeCopy = UndoIndex != SafeCopyIndex;
}

namespace {
// Pushes the undo flags and pops them on every way out.
class TFlagScope {
 public:
  // Each pushed flag is counted, so the destructor pops the same number, including one added later
  // through Add.
  TFlagScope(TDoc& doc, std::initializer_list<int> flags) : doc_(doc) {
    for (int f : flags) {
      doc.PushSetFlag(f);
      ++count_;
    }
  }
  void Add(int flag) {
    doc_.PushSetFlag(flag);
    ++count_;
  }
  ~TFlagScope() {
    try {
      // Exceptions are swallowed because this runs in a destructor, possibly during unwinding.
      doc_.PopFlags(count_);
    } catch (...) {
    }
  }

 private:
  TDoc& doc_;
  int count_ = 0;
};
}  // namespace

void TUndoHistory::Undo(bool showProgress) {
  // Nothing happens while an operation is being recorded.
  if (!CanUndo() || Current()) return;
  doc_->StartCriticalAction();
  {
    TFlagScope flags(*doc_, {dfUndoing, dfRedoing});
    PostActionsOf(*doc_).Reset(*doc_);
    const bool group = EditOptions().GroupUndo;
    int undone = 0, spaces = 0;
    TOperation* cur = nullptr;
    while (UndoIndex >= 0) {
      cur = UndoList[size_t(UndoIndex)].get();
      RunBackward(*cur, showProgress);
      --UndoIndex;
      ++undone;
      if (cur->SpaceTyped) ++spaces;
      if (UndoIndex < 0) break;
      // A chained operation always pulls in the one before it.
      if (cur->Chained) continue;
      const TOperation& prev = *UndoList[size_t(UndoIndex)];
      // Typed letters group together. For example, after typing "ab cd", Undo removes d, c and the
      // space, then stops at b because undone is 3. After typing "ab ", Undo removes the space and
      // then b and a.
      if (group && Adjacent(*cur, prev) &&
          ((cur->LetterTyped && prev.LetterTyped) ||
           (cur->SpaceTyped && prev.LetterTyped && undone == 1 && spaces == 1) ||
           (cur->LetterTyped && prev.SpaceTyped && spaces == 0)))
        continue;
      break;
    }
    // A single undone typing step scrolls the way typing does.
    if (undone == 1 && cur && Typing(*cur)) flags.Add(dfScrollAsTyping);
    Finish(cur);
  }
  doc_->FinishCriticalAction();
}

void TUndoHistory::Redo(bool showProgress) {
  if (!CanRedo() || Current()) return;
  doc_->StartCriticalAction();
  {
    TFlagScope flags(*doc_, {dfUndoing, dfRedoing});
    PostActionsOf(*doc_).Reset(*doc_);
    const bool group = EditOptions().GroupUndo;
    int redone = 0, spaces = 0;
    TOperation* cur = nullptr;
    const int32_t count = int32_t(UndoList.size());
    while (UndoIndex < count - 1) {
      cur = UndoList[size_t(UndoIndex + 1)].get();
      RunForward(*cur, showProgress);
      ++UndoIndex;
      ++redone;
      if (cur->SpaceTyped) ++spaces;
      if (UndoIndex >= count - 1) break;
      const TOperation& next = *UndoList[size_t(UndoIndex + 1)];
      // This mirrors the undo rules. For example, after " cd" was undone, Redo restores the space
      // (redone 1, spaces 1), then c and d.
      if (group && Adjacent(*cur, next) &&
          ((cur->LetterTyped && next.LetterTyped) ||
           (cur->LetterTyped && next.SpaceTyped && spaces == 0) ||
           (cur->SpaceTyped && next.LetterTyped && redone == 1 && spaces == 1)))
        continue;
      // The chain flag is tested on the next operation, since a chained operation belongs with the
      // one before it.
      if (next.Chained) continue;
      break;
    }
    if (redone == 1 && cur && Typing(*cur)) flags.Add(dfScrollAsTyping);
    Finish(cur);
  }
  doc_->FinishCriticalAction();
}

void TUndoHistory::UndoAll() {
  if (!CanUndo() || Current()) return;
  doc_->StartCriticalAction();
  {
    TFlagScope flags(*doc_, {dfUndoing, dfRedoing});
    PostActionsOf(*doc_).Reset(*doc_);
    TOperation* cur = nullptr;
    while (UndoIndex >= 0) {
      cur = UndoList[size_t(UndoIndex)].get();
      // No grouping and no progress: every applied operation is undone in turn.
      RunBackward(*cur, false);
      --UndoIndex;
    }
    Finish(cur);
  }
  doc_->FinishCriticalAction();
}

void TUndoHistory::RedoAll() {
  if (!CanRedo() || Current()) return;
  doc_->StartCriticalAction();
  {
    TFlagScope flags(*doc_, {dfUndoing, dfRedoing});
    PostActionsOf(*doc_).Reset(*doc_);
    TOperation* cur = nullptr;
    while (CanRedo()) {
      cur = UndoList[size_t(UndoIndex + 1)].get();
      RunForward(*cur, false);
      ++UndoIndex;
    }
    Finish(cur);
  }
  doc_->FinishCriticalAction();
}

std::string UndoCaption(TDoc& doc) {
  TUndoHistory& h = HistoryOf(doc);
  if (!h.CanUndo()) return "No operation to undo";
  return "&Undo " + DoubleAmpersands(h.Last()->Name());
}

std::string RedoCaption(TDoc& doc) {
  TUndoHistory& h = HistoryOf(doc);
  if (!h.CanRedo()) return "No operation to redo";
  // The caption names the operation just after UndoIndex, the one Redo would run first.
  return "&Redo " + DoubleAmpersands(h.UndoList[size_t(h.UndoIndex + 1)]->Name());
}
