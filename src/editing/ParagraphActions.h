#pragma once
// Actions over whole paragraphs and stepped attributes: joining, sorting and
// moving paragraphs, and stepping the size, spacing or position of text.
#include <cstdint>
#include <vector>

#include "model/Document.h"

// Action 3: steps attribute `attr` (size, spacing or position) by `delta`
// over the selection, each run of its own value separately.
void StepFontAction(TDoc& doc, int attr, int32_t delta);
// The stepped value (see StepFontAction): for the size, -2000 and 2000 go to
// the next listed size down or up, other deltas beyond +-1999 are percentages
// (delta - 2000); the result is clamped.
int32_t StepFontValue(int attr, int32_t value, int32_t delta, const std::vector<int32_t>& sizes);

// Action 19: the selected paragraphs become one.
void JoinParagraphsAction(TDoc& doc);
// Action 21: the selected paragraphs sorted.
void SortParagraphsAction(TDoc& doc, bool descending);
// Action 22: the selected paragraphs move one paragraph up (-1) or down (+1).
void MoveParagraphsAction(TDoc& doc, int32_t delta);
