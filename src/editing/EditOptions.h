#pragma once
// Options of editing and undo (the settings layer fills them).
#include <string>
#include <vector>

struct TEditOptions {
  bool GroupUndo = true;         // "GroupUndo": undo typing a word at a time
  bool UndoAfterSave = true;     // "UndoAfterSave"
  bool ReplaceSel = true;        // "ReplaceSel": typing replaces the selection
  bool FmtWithoutSel = true;     // "FmtWithoutSel": format the word at a bare caret
  bool WiseCutPaste = true;      // "WiseCut&Paste": smart deletion and insertion
  bool TreatURLsAsWords = true;  // "TreatURLsAsWords"
  bool Overwrite = false;        // Insert/Overwrite state of the status bar
  std::vector<std::string> FileExts;  // "FileExts", lower case
  std::vector<std::string> AddressEndings;  // known endings of Internet addresses
};

// The options in force (defaults until the settings layer changes them).
TEditOptions& EditOptions();
