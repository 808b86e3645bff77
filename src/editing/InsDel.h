#pragma once
// TInsDelOperation: a piece of text that toggles between inserted and removed.
#include <cstdint>
#include <memory>

#include "editing/Fragment.h"
#include "editing/Operation.h"
#include "model/Document.h"

// Where the objects named by picture and OLE tags live while their tags are
// in the text (installed by the pictures code).
class TObjectHome {
 public:
  virtual ~TObjectHome() = default;
  // Takes the object when it is of a kind this home keeps.
  virtual bool Adopt(TDoc& doc, std::unique_ptr<THandleObject>& object) = 0;
  // Gives up the object named by `handle`, or null when it is not here.
  virtual std::unique_ptr<THandleObject> Release(TDoc& doc, uint32_t handle) = 0;
};
TObjectHome* SetObjectHome(TObjectHome* home);

class TInsDelOperation : public TSubOperation {
 public:
  // Not inserted yet: `fragment` goes to `at` in `story`.
  TInsDelOperation(TDoc& doc, TFragment fragment, const TPosition& at, int story, bool ownsObjects);
  // Inserted: the text from `start` to `end` (removed when first run).
  TInsDelOperation(TDoc& doc, const TPosition& start, const TPosition& end, int story, bool ownsObjects);
  ~TInsDelOperation() override;

  void Undo() override;

  bool Inserted;
  TPosition Start, End;
  int32_t Separators = 0;
  int Story;
  bool OwnsObjects;
  TFragment Fragment;  // the removed text (empty while inserted)

 private:
  void Insert();
  void Remove();
};

// Stream offset where text inserted at character `c` goes: after character
// c-1 and the range ends that follow it (0 at the paragraph start).
size_t InsertionOffset(const TPar& par, int32_t c);

// The text from `start` to `end` as a fragment stream, without changing the
// document (copies for the clipboard name the same objects).
TMemory CopyRange(TDoc& doc, const TPosition& start, const TPosition& end);

class TStyleList;
// The main text of a document that is about to go away (a clipboard or file
// read into a hidden document), as a fragment for `target`: its last
// paragraph mark stays behind, the objects its tags name move into the
// fragment, pictures get copies registered with `target`, and paragraph
// styles are matched by name (Normal when the target has no such style).
TFragment TakeDocumentContent(TDoc& source, TDoc& target);
