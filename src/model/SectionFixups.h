#pragma once
// Fix-ups of sections after reading a file.
#include "model/Document.h"

// A document that ends with an empty paragraph right after a section break
// (as OpenDocument files do) loses that paragraph and the empty last
// section; the break becomes a paragraph mark and its section the last one.
// True when it changed the document.
bool DropTrailingEmptySection(TDoc& doc);
