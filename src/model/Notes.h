#pragma once
// Footnote and endnote numbers. Only automatic references count; footnotes
// and endnotes are counted apart. A reference takes the number of the
// automatic reference of its kind before it plus one, or its section's start
// number when there is none, when its section restarts each section and the
// one before lies in another section, or, for footnotes restarting each page,
// when the one before lies on an earlier page. Draft view never restarts.
#include <cstdint>
#include <vector>

#include "model/Document.h"
#include "model/Fields.h"

class TNoteNumbering {
 public:
  TNoteNumbering(const TDoc& doc, bool draft) : doc_(doc), draft_(draft) {}
  // Numbers the next automatic reference met in text order, in section
  // `section` on `page` (-1 when not known). True when its shown mark changed.
  bool Number(TField& ref, int32_t section, int32_t page);

 private:
  struct TLast {
    bool Any = false;
    int64_t Number = 0;
    int32_t Section = -1, Page = -1;
  };
  const TDoc& doc_;
  bool draft_;
  TLast last_[2];  // footnotes, endnotes
};

// Numbers every automatic reference of the document in text order, with the
// pages pagination knows. Returns the references whose mark changed.
std::vector<uint32_t> NumberNotes(TDoc& doc, bool draft);

// The section a paragraph of any story belongs to: for main text its own, for
// note text that of its reference, for a header or footer the first section
// that shows it (the last section when nothing tells).
int32_t SectionOfParagraph(const TDoc& doc, int32_t par);

// Where a note's text stands (its paragraphs in story 1 or 2), from its
// reference or its text object; false when it is not found.
bool NoteTextParagraphs(const TDoc& doc, uint32_t note, int32_t& first, int32_t& last);
// The paragraphs of a header or footer slot's text; false when the slot is empty.
bool HeaderFooterParagraphs(const TDoc& doc, uint32_t slotRange, int32_t& first, int32_t& last);
