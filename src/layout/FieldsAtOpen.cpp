/*
 * Finds fields whose result span is empty and fills them after reading. Unfilled walks all field
 * spans once; FieldsWithoutResult reports their handles, and FillFieldsWithoutResult lays out as
 * much of the document as page-dependent fields need, then updates each field by handle.
 */
#include "layout/FieldsAtOpen.h"

#include <algorithm>
#include <utility>

#include "editing/FieldActions.h"
#include "layout/DocLayout.h"
#include "model/FieldResults.h"
#include "model/FieldTypes.h"
#include "model/Fields.h"

namespace {
// Fields without a result, each with the start of its span.
std::vector<std::pair<const TField*, TPosition>> Unfilled(const TDoc& doc) {
  std::vector<std::pair<const TField*, TPosition>> fields;
  if (doc.Ranges.empty()) return fields;
  // One walk over the document for all fields, not one per field.
  for (const TFieldSpan& span : FieldSpans(doc)) {
    const TField* r = FieldOf(span.Field);
    if (!r || r->Kind != rkField || IsOutsideFieldType(r->FieldType)) continue;
    // A span whose start equals its end holds no result; only rkField records whose type
    // IsOutsideFieldType rejects are counted.
    if (span.Start == span.End) fields.emplace_back(r, span.Start);
  }
  return fields;
}
}  // namespace

std::vector<uint32_t> FieldsWithoutResult(const TDoc& doc) {
  std::vector<uint32_t> handles;
  for (const auto& [field, at] : Unfilled(doc)) handles.push_back(field->Handle());
  return handles;
}

void FillFieldsWithoutResult(TDoc& doc, bool allPages) {
  const auto fields = Unfilled(doc);
  if (fields.empty()) return;
  // The SECTION type id is looked up by name once and kept for later calls.
  static const int section = FieldTypeOf("SECTION");
  TPosition furthest;
  bool pageBound = false;
  for (const auto& [field, at] : fields) {
    int type = field->FieldType;
    // Page-count fields force full pagination; PAGE, PAGEREF and SECTION fields only need layout
    // up to the furthest of them.
    if (type == ftNumPages || type == ftSectionPages) allPages = true;
    if (type == ftPage || type == ftPageRef || type == section) {
      pageBound = true;
      furthest = std::max(furthest, at);
    }
  }
  TDocLayout& layout = DocLayout(doc);
  if (allPages) layout.PaginateAll();
  else if (pageBound) layout.EnsurePosition(furthest);
  // Handles are copied out first, and each field is then updated by handle rather than through the
  // pointers from Unfilled.
  std::vector<uint32_t> handles;
  for (const auto& [field, at] : fields) handles.push_back(field->Handle());
  for (uint32_t handle : handles) UpdateFields(doc, nullptr, handle);
}
