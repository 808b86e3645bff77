/*
 * Numbers operations from one shared counter, names their kinds and records the state each
 * operation starts from. Each TOperation takes the next serial when it is built and copies the
 * document's selection and caret. While a header or footer is being edited, it also keeps a
 * snapshot of that area's field results, one for before and one for after the step, which
 * RestoreFieldResults puts back later. Destruction empties the sub-operation list from its end.
 */
#include "editing/Operation.h"

#include "editing/FieldActions.h"
#include "model/Document.h"

namespace {
// Counts the operations made so far. It starts at 0, so the first operation gets 1 and 0 can mean
// "no operation" in TOperationRef.
int32_t g_serial = 0;

// One name per kind, in the same order as TOperationKind.
constexpr std::string_view kNames[kOperationKindCount] = {
    "operation", "change page settings", "save selection to file", "save picture to file",
    "shrink page count", "format paragraph", "format tabs", "apply style",
    "format document style list", "font format", "format brush", "highlight", "font color", "paste",
    "paste all formatting", "text input", "insert symbol", "insert picture", "insert file",
    "insert function", "delete text", "Drag & Drop", "replace text", "replace all",
    "duplicate text", "join paragraphs", "split paragraphs", "sort paragraphs", "update style",
    "convert between keyboard layouts", "upper case", "lower case", "invert case",
    "change case (sentence)", "change case (heading)", "change font character set",
    "calculate expression", "format picture", "apply document template", "spellcheck",
    "change language", "change default language", "Click & Type formatting", "AutoCorrect",
    "format sections", "format bookmarks", "format hyperlinks", "deactivate hyperlinks",
    "Table Of Contents", "insert field", "remove fields", "update fields", "change section break",
    "Header and Footer", "Same as Previous", "Page Numbers", "Envelope", "Add to Clip Library",
    "Insert Clip", "Hyphenation", "Lists", "move paragraphs", "footnotes/endnotes", "thesaurus"};
}  // namespace

std::string_view OperationName(int kind) {
  // Kinds outside the table fall back to the generic first name; for example, kind 64 or -1 gives
  // "operation".
  return kind >= 0 && kind < kOperationKindCount ? kNames[kind] : kNames[0];
}

// Reads the counter without advancing it. The constructor's pre-increment later hands out this
// same value.
int32_t NextOperationSerial() { return g_serial + 1; }

TOperation::TOperation(TDoc& doc, int kind)
    : SerialNumber(++g_serial), Doc(&doc), Kind(uint8_t(kind)) {
  SelectionBefore = doc.Selection;
  CaretBefore = doc.Caret;
  if (doc.HeaderFooterEditing >= 0) TakeFieldResults(true);
}

void TOperation::TakeFieldResults(bool before) {
  auto results = std::make_unique<std::vector<std::u16string>>();
  uint32_t context = 0;
  // When nothing is taken, the pointer is cleared so that RestoreFieldResults skips this side; the
  // context still records whatever the call left in it.
  if (!TakeHeaderFieldResults(*Doc, context, *results)) results.reset();
  (before ? FieldResultsBefore : FieldResultsAfter) = std::move(results);
  (before ? FieldContextBefore : FieldContextAfter) = context;
}

void TOperation::RestoreFieldResults(bool before) {
  const auto& results = before ? FieldResultsBefore : FieldResultsAfter;
  // Nothing is restored for a side whose results were never taken.
  if (results) RestoreHeaderFieldResults(*Doc, before ? FieldContextBefore : FieldContextAfter, *results);
}

// Sub-operations go newest first: a later step may own what an earlier one
// handed over.
TOperation::~TOperation() {
  while (!SubOperations.empty()) SubOperations.pop_back();
}
