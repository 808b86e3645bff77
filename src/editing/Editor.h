#pragma once
// Editing primitives. Each change is made by a sub-operation that is applied
// and added to the document's current operation, so every primitive is
// undoable by construction; outside an operation nothing is recorded.
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <string_view>

#include "editing/Fragment.h"
#include "model/Document.h"

// Option bits of insertion, deletion and replacement.
enum TEditOption : uint32_t {
  eoNoFormatTail = 1u << 0,     // do not restore the format after inserted text
  eoSelectInserted = 1u << 1,   // the inserted piece ends selected
  eoNotOwner = 1u << 2,         // the step does not own the objects the text names
  eoKeepNotes = 1u << 4,        // deleting does not take note texts and headers along
  eoSmartInsert = 1u << 5,      // tidy spaces at both ends of the inserted piece
  eoSmartDelete = 1u << 6,      // tidy spaces at the join after deleting
  eoKeepSectionBreak = 1u << 7, // stop before a section break / only replace inside paragraphs
  eoListJoin = 1u << 9,         // joining from a list paragraph's start keeps its format
  eoUtf16 = 1u << 10,           // plain text is UTF-16
};

// Inserts a fragment at `at` in `story` (-1: the story of `at`); returns the
// position after the inserted piece, where the caret goes.
TPosition InsertFragment(TDoc& doc, TFragment fragment, const TPosition& at, uint32_t options, int story = -1);
// Deletes the text from `start` to `end`.
void DeleteRange(TDoc& doc, TPosition start, TPosition end, uint32_t options);
// Deletes every range of the selection, the last first.
void DeleteSelection(TDoc& doc, uint32_t options);
// Replaces a range by a fragment, or by plain text (8-bit or, with eoUtf16, UTF-16).
void ReplaceRange(TDoc& doc, TPosition start, TPosition end, TFragment fragment, uint32_t options);
void ReplaceRangeText(TDoc& doc, TPosition start, TPosition end, std::string_view text, uint32_t options);
void ReplaceRangeText(TDoc& doc, TPosition start, TPosition end, std::u16string_view text, uint32_t options);
// Typing and pasting: the selection is replaced or the caret position taken.
void InsertTextAtCaret(TDoc& doc, TFragment fragment, uint32_t options);
void InsertPlainText(TDoc& doc, std::string_view text, uint32_t options);
void InsertPlainText(TDoc& doc, std::u16string_view text, uint32_t options);
// The fragment plain text becomes at the caret with `format` (tags, specials,
// paragraph and section breaks).
TFragment PlainTextFragment(TDoc& doc, std::string_view text, const TCharFormat& format, int32_t sectionPar);
TFragment PlainTextFragment(TDoc& doc, std::u16string_view text, const TCharFormat& format, int32_t sectionPar);

// Applies a character change (undefined attributes left alone) to a range.
void ApplyCharChange(TDoc& doc, const TRange& range, const TCharFormat& change);
// Action "font format": the rival effects, the word at a bare caret, the
// CurrentFormat of a bare caret. `range` null: the selection.
void ApplyCharChangeToSelection(TDoc& doc, TCharFormat change, const TRange* range, uint32_t options,
                                bool fromLanguageMenu = false);
// Sets paragraph-format values (undefined left alone) on the paragraphs of a range.
void ApplyParChange(TDoc& doc, const TRange& range, const TParFormat& change);
// Action "format paragraph", with the indents read as the user sees them.
void ApplyParChangeToSelection(TDoc& doc, const TParFormat& change, const TRange* range);
// The indent values a paragraph gets from a change (see ApplyParChangeToSelection).
TParFormat ResolveIndents(const TParFormat& current, const TParFormat& change);

// Tidies the spaces around a join position after smart deletion or insertion.
// Positions in `keep` follow the change.
void TidySpaces(TDoc& doc, const TPosition& at, std::initializer_list<TPosition*> keep = {});

// The range takes the last paragraph mark of a footnote or endnote.
bool IncludesLastNoteMark(const TDoc& doc, const TRange& range);

// Paragraphs [first, last] a range touches (a range ending at a paragraph
// start does not take that paragraph, unless it is empty).
std::pair<int32_t, int32_t> ParagraphsOf(const TRange& range);
