/*
 * Copies the loaded options into the editing layer's own record and the field environment; an
 * empty font size or extension list keeps the values already there.
 */
#include "shell/OptionsWiring.h"

#include <algorithm>
#include <cctype>

#include "editing/EditOptions.h"
#include "model/FieldResults.h"
#include "settings/Options.h"

void ApplyOptions(const TOptions& o) {
  TEditOptions& e = EditOptions();
  e.GroupUndo = o.GroupUndo;
  e.UndoAfterSave = o.UndoAfterSave;
  e.ReplaceSel = o.ReplaceSel;
  e.FmtWithoutSel = o.FmtWithoutSel;
  e.WiseCutPaste = o.WiseCutPaste;
  e.TreatURLsAsWords = o.TreatURLsAsWords;
  e.DragDrop = o.DragDrop;
  if (!o.FontSizes.empty()) e.FontSizes = o.FontSizes;
  // The author of a new document in AUTHOR fields.
  FieldEnvironment().UserName = o.UsrName;
  if (!o.AC_FileExts.empty()) {
    e.FileExts.clear();
    for (std::string ext : o.AC_FileExts) {
      // Extensions are stored lower case, so "TXT" and "txt" become the same entry; the cast to
      // unsigned char keeps std::tolower defined for bytes above 127.
      std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
      e.FileExts.push_back(ext);
    }
  }
}
