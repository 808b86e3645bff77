#pragma once
// Field results that depend on pagination: page numbers with the sections'
// number formats and restarts, page counts and page references.
#include <cstdint>
#include <string>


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
