#pragma once
// List actions: applying, removing, deleting and redefining lists, numbers
// to text, number size, list levels, and joining lists that came with
// inserted content.
#include <cstdint>
#include <vector>

#include "model/Document.h"
#include "model/Lists.h"

// Action 50: the document's list `list` for the selected paragraphs.
void ApplyListAction(TDoc& doc, uint32_t list);
// Action 51: the selected list paragraphs leave their lists.
void RemoveListsAction(TDoc& doc);
// Action 52: the list leaves every style and paragraph.
void DeleteListAction(TDoc& doc, uint32_t list);
// Action 53: a copy of `definition` becomes a list of the document, applied
// to the selected paragraphs.
void NewListAction(TDoc& doc, const TAutoList& definition);
// Action 54: every paragraph of the list gets its number as text; the list goes.
void NumbersToTextAction(TDoc& doc, uint32_t list);
// Action 56: the numbers of the levels the selection uses grow or shrink.
void GrowListNumbersAction(TDoc& doc, bool grow);
// Action 57: the list takes a new definition.
void ChangeListAction(TDoc& doc, uint32_t list, const TAutoList& definition);
// Action 8, kinds 6 (up) and 7 (down): list paragraphs one level up or down.
void ListLevelAction(TDoc& doc, bool up);

// The style of the first selected paragraph whose list its style controls,
// or -1; direct list formatting of it is refused (with the question).
int32_t StyleControllingList(const TDoc& doc);

// After content from another document came in: each list of InsertedLists
// joins an equal list near it (see the joining rules); the list is emptied.
// `first`/`last` bound the search within a header or footer being edited
// (-1: the story of the list's paragraphs).
void JoinInsertedLists(TDoc& doc, int32_t first = -1, int32_t last = -1);
