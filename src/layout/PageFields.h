#pragma once
// Numbers that depend on pagination: page numbers with the sections' number
// formats and restarts, and automatic note marks.
#include <cstdint>
#include <string>

// A page number in a section's PageNumberFormat (0 1 2, 1 a b, 2 A B, 3 i ii, 4 I II).
std::string PageNumberText(int64_t n, int32_t format);
// A note number in a section's note number format (0 1 2, 1 I II, 2 i ii,
// 3 A B, 4 a b, other symbols * † ‡ §).
std::string NoteNumberText(int64_t n, int32_t format);
