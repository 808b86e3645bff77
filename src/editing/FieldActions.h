#pragma once
// Field, bookmark and hyperlink actions, updating field results, and the
// idle refresh of automatic fields.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/Memory.h"
#include "editing/Operation.h"
#include "model/Document.h"
#include "model/FieldCode.h"

// The stream bytes between a field's markers (within one paragraph),
// exchanged with a stored segment; the text after the field keeps its format.
class TFieldResultOperation : public TSubOperation {
 public:
  TFieldResultOperation(TDoc& doc, uint32_t field, int32_t par, TMemory segment)
      : TSubOperation(doc), Field(field), Par(par), Segment(std::move(segment)) {}
  void Undo() override;
  uint32_t Field;
  int32_t Par;
  TMemory Segment;
};

// Computes the fields whose span meets `range` (all fields when null; only
// `onlyField` when not 0) and puts in the results that changed, each one
// step of the current operation. Only automatic types with `automaticOnly`.
// Returns the number of results changed.
int UpdateFields(TDoc& doc, const TRange* range, uint32_t onlyField = 0, bool automaticOnly = false);
// The idle refresh: a marked document with automatic fields other than PAGE
// and SECTION gets new results without an undo step of its own, is paginated
// again and repainted, the caret staying where it was. True when it ran.
bool RefreshAutomaticFields(TDoc& doc);

// While headers and footers are edited, the results of the page fields of the
// one holding the caret, kept with each step so that undo and redo find the
// text they left: taken (false when there is nothing to keep), and put back.
bool TakeHeaderFieldResults(TDoc& doc, uint32_t& context, std::vector<std::u16string>& results);
void RestoreHeaderFieldResults(TDoc& doc, uint32_t context, const std::vector<std::u16string>& results);

// Actions (see Perform.h for their arguments).
void InsertFieldAction(TDoc& doc, std::string_view instruction);
void UpdateFieldsAction(TDoc& doc, const TRange* range, uint32_t onlyField);
void RemoveFieldsAction(TDoc& doc, const TRange* range);
void AddBookmarkAction(TDoc& doc, std::string_view name, const TRange* range);
void RemoveBookmarkAction(TDoc& doc, std::string_view name);
void InsertHyperlinkAction(TDoc& doc, const THyperlinkCode& code, std::string_view shown);
// Sets the target, bookmark and tip of the hyperlink at the caret (`all`:
// every hyperlink of the selection) to those given (empty parts are cleared).
void EditHyperlinksAction(TDoc& doc, const THyperlinkCode& code, bool all);
void DeactivateHyperlinksAction(TDoc& doc);

// Hyperlinks that name a bookmark the document no longer has.
std::vector<uint32_t> HyperlinksToMissingBookmarks(TDoc& doc);
// Selects a bookmark: its whole range, or the caret at its start (the window
// switches to header and footer editing for a selection in story 3). False
// when there is no such bookmark.
bool GoToBookmark(TDoc& doc, std::string_view name);
