#pragma once
// Fields a file stored no result for (PAGE, NUMPAGES, DATE, FILENAME...) get
// one as soon as the document is read, so no empty result is ever shown.
#include <cstdint>
#include <vector>

#include "model/Document.h"

std::vector<uint32_t> FieldsWithoutResult(const TDoc& doc);

// Computes those results on the document's pages, laying out as far as the
// fields need (every page for page counts, or when `allPages`). Not undoable:
// it completes the reading.
void FillFieldsWithoutResult(TDoc& doc, bool allPages = false);
