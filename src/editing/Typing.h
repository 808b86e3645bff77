#pragma once
// Typing at the caret: characters (a surrogate pair or an input method's
// commit as whole characters), Enter, Backspace and Delete.
#include <string_view>

#include "model/Document.h"

// Types `text` one character at a time (a surrogate pair is one step);
// CR or LF is Enter. Control characters other than tab are left out.
void TypeText(TDoc& doc, std::u16string_view text);
// Backspace: deletes the selection, or the character before the caret (the
// previous paragraph's mark at a paragraph start).
void DeleteBackward(TDoc& doc);
// Delete: deletes the selection, or the character after the caret.
void DeleteForward(TDoc& doc);
