#pragma once
// Range objects: fields, bookmarks and note marks, marked in paragraph
// streams by range-start and range-end tags naming the object's handle.
#include <cstdint>
#include <string>

#include "base/Handles.h"
#include "model/FieldTypes.h"

enum TRangeKind : uint8_t {
  rkField = 0,
  rkBookmark = 1,
  rkNoteText = 2,  // the mark at the start of a note's text
  rkNoteRef = 3,   // the note reference mark in the body text
  rkKind4 = 4,
  rkKind5 = 5,
};

class TField : public THandleObject {
 public:
  uint8_t Kind = rkField;
  uint8_t FieldType = 0;
  std::string Text;        // instruction (fields) or name (bookmarks), UTF-8
  bool Endnote = false;    // note marks
  std::string CustomMark;  // note marks with their own mark text
  uint32_t Partner = 0;    // kinds 2 and 3: handle of the other mark
  // Automatic note references: the current number and the text shown for it.
  int64_t NoteNumber = 0;
  std::string NoteMark;

  // Kinds that open before and close after other ranges at one position.
  bool IsNoteLike() const { return Kind >= rkNoteText && Kind <= rkKind4; }
  // A note reference whose mark is the note's number.
  bool AutomaticNote() const { return Kind == rkNoteRef && CustomMark.empty(); }
};

inline TField* FieldOf(uint32_t handle) { return HandleAs<TField>(handle); }
