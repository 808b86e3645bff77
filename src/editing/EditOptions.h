#pragma once
// Options of editing and undo (the settings layer fills them).
#include <cstdint>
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
  bool DragDrop = true;          // "Drag&Drop": the selection can be dragged
  // "FontSizes": the list the font size steps through, half-points, sorted.
  std::vector<int32_t> FontSizes{16, 18, 20, 22, 24, 28, 32, 36, 40, 44, 48, 52, 56, 72, 96, 144};
  std::vector<std::string> FileExts;  // "FileExts", lower case
  std::vector<std::string> AddressEndings;  // known endings of Internet addresses
};

// The options in force (defaults until the settings layer changes them).
TEditOptions& EditOptions();
