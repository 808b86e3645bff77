/*
 * Maps edit command ids to document actions: RunEditCommand performs one, EditCommandEnabled
 * reports whether one can run, and EditCommandIds lists them. Clipboard commands go through the
 * global clipboard manager and do nothing when there is none. Undo commands use the document's
 * undo history; case and paragraph commands become PerformOperation calls.
 */
#include "clipboard/EditCommands.h"

#include <algorithm>
#include <iterator>

#include "clipboard/ClipboardManager.h"
#include "editing/CaseConversion.h"
#include "editing/History.h"
#include "editing/Perform.h"
#include "editing/Typing.h"

namespace {
// These are the ids handled by RunEditCommand's switch and returned by EditCommandIds, so a new
// command needs both an entry here and a case there.
constexpr int kIds[] = {cmdDelete, cmdBackspace, cmdCopy, cmdPaste, cmdPasteAsEnvironment, cmdCut, cmdSelectAll,
                        cmdUndo, cmdRedo, cmdUndoAll, cmdRedoAll, cmdJoinParagraphs, cmdSortAscending,
                        cmdSortDescending, cmdMoveParagraphsUp, cmdMoveParagraphsDown, cmdNextLayout,
                        cmdConvertLayouts, cmdUppercase, cmdLowercase, cmdInvertCase, cmdSentenceCase,
                        cmdHeadingCase, cmdClearClipboardHistory};

// Normalizes a copy, so the document's own selection is left as it is.
bool HasSelection(TDoc& doc) {
  TCompoundFragment sel = doc.Selection;
  sel.Normalize();
  return !sel.IsCaret();
}

void SelectAll(TDoc& doc) {
  // Selects the whole story that holds the caret, with the paragraph index clamped to the last
  // paragraph. The end stops before the last paragraph's final character, or at 0 for a paragraph
  // with no characters.
  const int story = doc.Story(std::min(doc.Caret.Par, doc.ParCount() - 1));
  const int32_t first = doc.StoryFirst(story), last = doc.StoryLast(story);
  const TPosition end(last, std::max(doc.Par(last)->CharCount() - 1, 0));
  doc.Selection.Set(TRange(TPosition(first, 0), end));
  doc.Caret = end;
}

void Convert(TDoc& doc, int kind, int32_t mode = 0) {
  // The mode is passed through: 1 for cmdConvertLayouts, 0 for every other conversion.
  PerformOperation(doc, acConvertCase, TActionArgs(int32_t(kind), std::monostate(), int32_t(2), mode));
}
}  // namespace

const int* EditCommandIds(int& count) {
  count = int(std::size(kIds));
  return kIds;
}

// True means the id was recognised, even when nothing happened, as with Copy when there is no
// clipboard manager or Undo with nothing to undo.
bool RunEditCommand(TDoc& doc, int id) {
  TClipboardManager* clip = ClipboardManager();
  switch (id) {
    case cmdDelete: DeleteForward(doc); return true;
    case cmdBackspace: DeleteBackward(doc); return true;
    case cmdCopy:
      if (clip) clip->Copy(doc);
      return true;
    case cmdCut:
      if (clip) clip->Cut(doc);
      return true;
    case cmdPaste:
      if (clip) clip->Paste(doc);
      return true;
    case cmdPasteAsEnvironment:
      if (clip) clip->Paste(doc, {}, true);
      return true;
    case cmdSelectAll: SelectAll(doc); return true;
    case cmdUndo:
      if (HistoryOf(doc).CanUndo()) HistoryOf(doc).Undo();
      return true;
    case cmdRedo:
      if (HistoryOf(doc).CanRedo()) HistoryOf(doc).Redo();
      return true;
    case cmdUndoAll: HistoryOf(doc).UndoAll(); return true;
    case cmdRedoAll: HistoryOf(doc).RedoAll(); return true;
    case cmdJoinParagraphs: PerformOperation(doc, acJoinParagraphs); return true;
    case cmdSortAscending:
    case cmdSortDescending:
      // Sorting passes 1 for descending and 0 for ascending; moving passes -1 for up and 1 for
      // down.
      PerformOperation(doc, acSortParagraphs, TActionArgs(int32_t(id == cmdSortDescending)));
      return true;
    case cmdMoveParagraphsUp:
    case cmdMoveParagraphsDown:
      PerformOperation(doc, acMoveParagraphs, TActionArgs(int32_t(id == cmdMoveParagraphsUp ? -1 : 1)));
      return true;
    case cmdNextLayout: Convert(doc, ckLayout, 0); return true;
    case cmdConvertLayouts: Convert(doc, ckLayout, 1); return true;
    case cmdUppercase: Convert(doc, ckUpper); return true;
    case cmdLowercase: Convert(doc, ckLower); return true;
    case cmdInvertCase: Convert(doc, ckInvert); return true;
    case cmdSentenceCase: Convert(doc, ckSentence); return true;
    case cmdHeadingCase: Convert(doc, ckHeading); return true;
    case cmdClearClipboardHistory:
      if (clip) clip->ClearHistory();
      return true;
    default: return false;
  }
}

// Ids with no condition here, including ids RunEditCommand does not know, report enabled.
bool EditCommandEnabled(TDoc& doc, int id) {
  TClipboardManager* clip = ClipboardManager();
  switch (id) {
    case cmdCopy:
    case cmdCut: return clip && HasSelection(doc);
    case cmdPaste:
    case cmdPasteAsEnvironment: return clip && clip->CanPaste();
    case cmdUndo:
    case cmdUndoAll: return HistoryOf(doc).CanUndo();
    case cmdRedo:
    case cmdRedoAll: return HistoryOf(doc).CanRedo();
    case cmdClearClipboardHistory: return clip && !clip->History().empty();
    default: return true;
  }
}
