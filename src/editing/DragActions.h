#pragma once
// Moving and copying text inside a document: drag and drop (action 17),
// duplicating (action 18) and splitting paragraphs at their lines (action 20).
#include <cstdint>
#include <functional>
#include <vector>

#include "model/Document.h"

// Moves (or copies) `source` to `at`; the dropped text ends selected. A drop
// inside the source does nothing. `options` may ask for smart spacing
// (eoSmartDelete | eoSmartInsert).
void DragDropAction(TDoc& doc, const TRange& source, const TPosition& at, bool copy, uint32_t options);
// Inserts a copy of the selection's ranges at `at` (one after the other).
void DuplicateAction(TDoc& doc, const TPosition& at);
// Splits each selected paragraph at the start of every laid-out line after
// its first; `lineStarts` gives those character indexes for a paragraph
// (the layout lives above this library).
using TLineStarts = std::function<std::vector<int32_t>(TDoc&, int32_t)>;
void SplitParagraphsAction(TDoc& doc, const TLineStarts& lineStarts);
