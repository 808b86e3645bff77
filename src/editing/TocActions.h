#pragma once
// Building a table of contents from the headings after the caret.
#include <cstdint>

#include "model/Document.h"
#include "model/TableOfContents.h"

// The index of built-in style `styleId` in the document's sheet, added (as a
// step of the current operation) when the sheet lacks it; -1 when unknown.
int32_t EnsureDocumentStyle(TDoc& doc, int32_t styleId);

// The options of the table of contents around the caret, for the dialog to
// start from; false when the caret is in none.
bool TocAtCaret(const TDoc& doc, TTocOptions& options);

// Action 37. With the caret in a table of contents, that table is built anew
// in its place; otherwise the table goes before the caret's paragraph. The
// headings are the non-empty paragraphs from there to the end of the main
// text (or the next table of contents) whose style has an outline level in
// 1..Levels. With none, a message and nothing else.
void TableOfContentsAction(TDoc& doc, const TTocOptions& options);
