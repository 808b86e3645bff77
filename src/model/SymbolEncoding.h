#pragma once
// The byte encoding of the "Symbol" font. Where no symbol font is installed,
// its text is drawn with a Unicode font through this table, so Greek letters,
// operators and list bullets stay what the author wrote.
#include <cstdint>

// The character byte `b` stands for in the Symbol font, or 0 where it has none.
char16_t SymbolFontChar(uint8_t b);
