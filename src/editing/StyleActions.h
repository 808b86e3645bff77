#pragma once
// Style actions: applying a paragraph style, changing the style sheet,
// redefining a style from the selection, resetting formatting to the style.
#include <cstdint>

#include "model/Document.h"

class TStyleList;
struct TFormatStyleListInfo;

// Each records its changes in the current operation (see Perform.h for the
// arguments of the actions).
void ApplyStyleAction(TDoc& doc, int32_t style);
void ChangeStyleSheetAction(TDoc& doc, TStyleList* sheet, const TFormatStyleListInfo* info, int32_t applyStyle);
void UpdateStyleAction(TDoc& doc, int32_t style);
void ResetToStyleAction(TDoc& doc, bool paragraphFormat);
// Applies a paragraph style to paragraphs [first, last] (Enter's next style).
void ApplyStyleToParagraphs(TDoc& doc, int32_t style, int32_t first, int32_t last);
