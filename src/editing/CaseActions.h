#pragma once
// Action 24: case conversions, retyping text with another keyboard layout
// and moving fonts to another character set, each character in place.
#include <cstdint>

#include "model/Document.h"

// `kind` is a TCaseKind; `range` null: every range of the selection.
// Kind 0: `param` 0 converts from the active layout to the one before it,
// 1 proposes a pair for the current language and lets the user change it,
// 2 takes `param2` = source << 16 | target (indexes in the layout list).
// Kind 6: `param` < 0 names a code page, otherwise a language.
void ConvertCaseAction(TDoc& doc, int kind, const TRange* range, int32_t param, int32_t param2);
