#pragma once
// Editing headers and footers: the empty texts made when the mode starts and
// "Same as previous".
#include <cstdint>

#include "model/Document.h"

// Every empty header/footer slot of the first section gets an empty text
// (one paragraph in the header or footer style), as one undoable operation;
// none is recorded when every slot had a text. True when texts were added.
bool AddEmptyHeadersFooters(TDoc& doc);

// "Same as previous" for a slot of a section: a text of its own is removed,
// after the question, in favour of the previous section's; a text taken over
// from an earlier section becomes a copy of its own. One undoable operation.
void SameAsPrevious(TDoc& doc, int32_t section, int slot);
