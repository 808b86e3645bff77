#pragma once
// Browsing the text by kind of object (the browse buttons, Ctrl+Page Up and
// Down) and the objects the Go To dialog counts: where the nearest object of
// a kind before or after a position stands.
#include <cstdint>
#include <vector>

#include "model/Document.h"

// The kinds, as the setting NavObjType keeps them (browse command id less 4230).
enum TBrowseKind : int32_t {
  bkFind = 0, bkGraphic = 1, bkHeading = 2, bkSection = 3, bkPage = 4, bkField = 5, bkHyperlink = 6,
  bkBookmark = 7, bkFootnote = 8, bkEndnote = 9, bkRepetition = 10, bkOverlong = 11,
};

// Character indexes of the objects of `kind` in paragraph `par` (Graphic,
// Field, Hyperlink, Bookmark, Footnote, Endnote; in note text Footnote and
// Endnote find the starts of the notes).
std::vector<int32_t> ObjectsInParagraph(const TDoc& doc, int32_t par, int32_t kind);

// Where browsing from `from` to the previous (next) object of `kind` leads,
// within the story of `from`. False when there is none (the caret stays).
// Find, Page, Repetition and Overlong are the window's.
bool BrowseTarget(const TDoc& doc, const TPosition& from, int32_t kind, bool next, TPosition& out);

// The references of footnotes (endnotes) in the main text, in text order.
std::vector<TPosition> NoteReferences(const TDoc& doc, bool endnotes);
