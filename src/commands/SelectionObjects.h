#pragma once
// What the selection holds or stands in, for the captions and visibility of
// context menu items: pictures, fields, hyperlinks, note references, notes.
#include <cstdint>
#include <vector>

class TDoc;

struct TSelectionObjects {
  int Pictures = 0;
  std::vector<uint32_t> Fields;  // fields other than hyperlinks, outermost first
  int Hyperlinks = 0;
  int FootnoteRefs = 0, EndnoteRefs = 0;
  // The notes concerned: those of the selected references, else those whose
  // text holds the selection.
  int Footnotes = 0, Endnotes = 0;
};

TSelectionObjects SelectionObjects(const TDoc& doc);
