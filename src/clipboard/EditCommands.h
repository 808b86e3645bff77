#pragma once
// The editing, clipboard and case commands as functions of the document,
// by command id (3200 "Delete", 3340 "Copy", 3980 "Uppercase"...), for the
// command manager and the window's keys.
#include "model/Document.h"

enum TEditCommand : int {
  cmdDelete = 3200, cmdBackspace = 3220, cmdCopy = 3340, cmdPaste = 3360, cmdPasteAsEnvironment = 3380,
  cmdCut = 3420, cmdSelectAll = 3740, cmdUndo = 3840, cmdRedo = 3860, cmdUndoAll = 3880, cmdRedoAll = 3900,
  cmdJoinParagraphs = 3920, cmdSortAscending = 3930, cmdSortDescending = 3931, cmdMoveParagraphsUp = 3935,
  cmdMoveParagraphsDown = 3936, cmdNextLayout = 3940, cmdConvertLayouts = 3960, cmdUppercase = 3980,
  cmdLowercase = 4000, cmdInvertCase = 4020, cmdSentenceCase = 4025, cmdHeadingCase = 4030,
  cmdClearClipboardHistory = 355,
};

// Runs the command on the document; false for an id that is not one of these.
bool RunEditCommand(TDoc& doc, int id);
// Whether the command can run now (Copy needs a selection, Paste something
// to paste, Undo a step...).
bool EditCommandEnabled(TDoc& doc, int id);
// Every id RunEditCommand knows.
const int* EditCommandIds(int& count);
