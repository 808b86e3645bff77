#pragma once
// Section, header/footer, page-number and note actions.
#include <cstdint>
#include <string_view>
#include <vector>

#include "editing/SectionOps.h"
#include "model/Document.h"
#include "model/Sections.h"

// Byte values of a page block that are not given.
constexpr uint8_t kUndefinedByte = 0xFF;
// A page block that gives nothing: every value kUndefined or kUndefinedByte.
TPageBlock UndefinedPageBlock();

// Sections (indexes) a range of the main text touches; for a range in notes
// or headers, the section its first paragraph belongs to.
std::vector<int32_t> SectionsOfRange(const TDoc& doc, const TRange& range);
// The sections a section action works on: the section of the header or
// footer being edited, else those of the selection.
std::vector<int32_t> SelectedSections(const TDoc& doc);

// Page settings for sections: all four margins given replaces the whole page
// block (normalized); otherwise the first given margin or distance is set in
// each section as far as it leaves 180 twips between the margins. Values of
// kUndefined are not given.
void ChangePageSettingsAction(TDoc& doc, const TPageBlock& block, const std::vector<int32_t>& sections);
// The whole settings block of sections (columns fitted, page normalized).
void FormatSectionsAction(TDoc& doc, const TSectionSettings& settings, const std::vector<int32_t>& sections);
// Links the header and footer slots in `slotMask` (bit per slot) of a section
// to those of the section before it; texts no section uses any more go.
void SameAsPreviousAction(TDoc& doc, int32_t section, uint32_t slotMask);
void PageNumberFormatAction(TDoc& doc, int32_t format, int32_t start);

// Makes an empty header or footer text for a slot of a section and links it;
// returns its range object.
uint32_t CreateHeaderFooter(TDoc& doc, int32_t section, int slot);
// Gives a slot of a section its own copy of the text of range `from`.
uint32_t CopyHeaderFooter(TDoc& doc, int32_t section, int slot, uint32_t from);

// Inserting page numbers into headers or footers.
enum TPageNumberAlign : int32_t { paLeftAlign = 0, paCenterAlign, paRightAlign, paInsideAlign, paOutsideAlign };
struct TPageNumberOptions {
  bool Footer = true;      // "PageNumPos": 0 header, 1 footer
  bool FirstPage = true;   // "1stPage"
  int32_t Align = paRightAlign;  // "PageNumAlign"
};
// The check before inserting: false (after the message) when a chosen slot
// holds text other than one PAGE field.
bool PageNumberSlotsFree(TDoc& doc, const TPageNumberOptions& options);
// The two stages of inserting (action 46 with the options): 1 the page
// settings, 2 the texts of the chosen slots with a PAGE field.
void InsertPageNumbersStage(TDoc& doc, const TPageNumberOptions& options, int stage);
// The command: check, then both stages as two chained operations and the
// update of the new fields. False when refused.
bool InsertPageNumbers(TDoc& doc, const TPageNumberOptions& options);

// Notes.
// For commands that refuse a selection holding the last paragraph mark of a
// note, or any place in note text: true, after the message, when refused.
bool RefusedAtLastNoteMark(TDoc& doc);
bool RefusedInNotes(TDoc& doc);
void InsertNoteAction(TDoc& doc, bool endnote, std::string_view customMark);
// mode 0: the notes of the selection between footnote and endnote; 1 every
// footnote to an endnote; 2 every endnote to a footnote; 3 every note.
void ConvertNotesAction(TDoc& doc, int32_t mode);
void FormatNotesAction(TDoc& doc, const TNoteSettings* footnotes, const TNoteSettings* endnotes,
                       const std::vector<int32_t>& sections);
