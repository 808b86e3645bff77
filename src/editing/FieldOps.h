#pragma once
// Sub-operations on range objects (fields, bookmarks, hyperlinks, notes).
#include <memory>
#include <string>
#include <vector>

#include "editing/Operation.h"
#include "model/Document.h"
#include "model/Fields.h"

// The range-start and/or range-end tag of a range object, present or absent.
class TInsDelFieldOperation : public TSubOperation {
 public:
  enum TMarkers { mkStart = 1, mkEnd = 2, mkBoth = 3 };
  // Present: the markers are in the text (removed when first run).
  TInsDelFieldOperation(TDoc& doc, uint32_t field, int markers);
  // Absent: `field` is inserted from `start` to `end` when first run; the
  // document's range list takes it when both markers go in.
  TInsDelFieldOperation(TDoc& doc, std::unique_ptr<TField> field, const TPosition& start, const TPosition& end,
                        int markers);
  void Undo() override;

  uint32_t Field;
  TPosition Start, End;
  int Markers;
  bool Present;
  std::unique_ptr<TField> Owned;  // while absent with both markers

 private:
  void Insert();
  void Remove();
};

// Swaps a range object's text (its instruction or name).
class TEditFieldOperation : public TSubOperation {
 public:
  TEditFieldOperation(TDoc& doc, uint32_t field, std::string text)
      : TSubOperation(doc), Field(field), Text(std::move(text)) {}
  void Undo() override;
  uint32_t Field;
  std::string Text;
};

// Swaps one property of a range object named by a letter: for hyperlinks 'A'
// the address, 'L' the bookmark, 'O' the screen tip; 'T' the whole text.
class TChangeFieldPropsOperation : public TSubOperation {
 public:
  TChangeFieldPropsOperation(TDoc& doc, uint32_t field, char property, std::string text)
      : TSubOperation(doc), Field(field), Property(property), Text(std::move(text)) {}
  void Undo() override;
  uint32_t Field;
  char Property;
  std::string Text;
};

std::string FieldProperty(const TField& field, char property);
void SetFieldProperty(TField& field, char property, const std::string& value);

// Where a range object's markers stand (paragraph and the character before
// which each tag stands); false when a marker is not in the document.
bool FindRange(TDoc& doc, uint32_t field, TPosition& start, TPosition& end, int first = 0, int last = -1);

// Toggles notes (named by their reference marks) between footnote and
// endnote: the marks change kind and the note texts move to the other story,
// in the order of their references.
class TConvertNotesOperation : public TSubOperation {
 public:
  TConvertNotesOperation(TDoc& doc, std::vector<uint32_t> notes) : TSubOperation(doc), Notes(std::move(notes)) {}
  void Undo() override;
  std::vector<uint32_t> Notes;
};
