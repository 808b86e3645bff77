#pragma once
// What lies at a point of the text, for the context menu: which parts it is
// composed of and the captions of their first items.
#include <cstdint>

#include "commands/Menus.h"
#include "model/Document.h"

struct TContextTarget {
  uint32_t Sections = cmClipboard | cmTextFormat;
  int FieldType = -1;          // the innermost field other than a link or a table of contents
  bool Picture = false;        // the point (or the selection) is a picture or object
  int NoteRef = 0;             // 1 footnote, 2 endnote reference at the point
  int Note = 0;                // 1 footnote, 2 endnote text holds the point
  int ListKind = -1;           // the paragraph's list: 0 bulleted, 1 numbered, 2 multilevel
  std::string FieldArgument;   // what a STYLEREF or PAGEREF refers to
};

// `at` is where the click went; the selection counts for a selected picture.
TContextTarget ContextTargetAt(TDoc& doc, const TPosition& at);
// The menu of the target: its parts in order, the run-time captions filled.
TMenu ContextMenuFor(const TContextTarget& target);
