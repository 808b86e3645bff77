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

class TField;
class TDocLayout;
class TPar;
struct TPosition;

// True for the field types whose result depends on the page: PAGE, NUMPAGES,
// SECTION, SECTIONPAGES and PAGEREF.
bool IsPageField(int fieldType);
// The result of such a field for page `pageIndex`; `at` is where the field
// stands (for PAGEREF's "above" and "below").
std::string PageFieldResult(TDocLayout& layout, const TField& field, int32_t pageIndex, const TPosition& at);
// Brings the page fields of paragraphs [first, last] up to date for page
// `pageIndex`; true when a text changed.
bool UpdatePageFields(TDocLayout& layout, int32_t first, int32_t last, int32_t pageIndex);
