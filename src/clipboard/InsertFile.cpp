/*
 * Inserts files into a document: pictures go in as pictures, and anything else is opened as a
 * document with format detection and its content inserted as one operation of the caller's kind,
 * counted as done when a new undo step appears.
 */
#include "clipboard/InsertFile.h"

#include "editing/EditOptions.h"
#include "editing/Editor.h"
#include "editing/History.h"
#include "editing/InsDel.h"
#include "editing/Perform.h"
#include "editing/PictureActions.h"
#include "formats/Driver.h"
#include "pictures/PictureInfo.h"

bool InsertDocumentFile(TDoc& doc, const std::filesystem::path& file, int operationKind) {
  TDoc temp(true);
  TDocOpeningOptions o;
  o.FileName = file;
  o.Format = fcDetect;
  o.Silent = true;
  o.ReadOnly = true;
  if (!OpenDocument(temp, o)) return false;
  TFragment f = TakeDocumentContent(temp, doc);
  const uint32_t options = EditOptions().WiseCutPaste ? eoSmartInsert : 0;
  TUndoHistory& h = HistoryOf(doc);
  const int32_t before = h.LastSerial();
  PerformOperation(doc, acInsertFragment, TActionArgs(&f, int32_t(options), int32_t(operationKind), int32_t(1)));
  return h.LastSerial() != before;
}

void InsertFiles(TDoc& doc, const std::vector<std::filesystem::path>& files, int operationKind) {
  for (const std::filesystem::path& name : files) {
    std::error_code ec;
    // The path is resolved with canonical and must be an existing regular file; any file that
    // fails this is skipped and the loop goes on.
    std::filesystem::path file = std::filesystem::canonical(name, ec);
    if (ec || !std::filesystem::is_regular_file(file, ec)) continue;
    if (PictureKindOfName(file) >= 0 && PictureKindOfName(file) != pkUnknown) {
      InsertPictureFile(doc, file);
      continue;
    }
    InsertDocumentFile(doc, file, operationKind);
  }
}
