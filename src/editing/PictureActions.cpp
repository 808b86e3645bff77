/*
 * Inserts a picture file, and puts a fragment in place of each range of a several-range selection.
 * InsertPictureFile loads and scales the picture, registers it as a document object and passes a
 * one-tag fragment to action 12 with the every-range argument set to 1. The undo history's last
 * serial, read before and after, shows whether a step was recorded, and so whether the object must
 * be freed.
 */
#include "editing/PictureActions.h"

#include "base/Format.h"
#include "editing/EditOptions.h"
#include "editing/Editor.h"
#include "editing/History.h"
#include "editing/Perform.h"
#include "editing/PostActions.h"
#include "model/Objects.h"
#include "model/PictureFiles.h"
#include "model/Tags.h"

void InsertIntoEveryRange(TDoc& doc, TFragment fragment, uint32_t options) {
  TCompoundFragment sel = doc.Selection;
  sel.Normalize();
  // A single range, or ReplaceSel switched off, sends the whole fragment to the caret instead.
  if (sel.Count() < 2 || !EditOptions().ReplaceSel) {
    InsertTextAtCaret(doc, std::move(fragment), options);
    return;
  }
  TDocView* view = DocViewOf(doc);
  TOperation* op = HistoryOf(doc).Current();
  if (view) view->StartProgress(Format("Performing %s ...", std::string(op ? op->Name() : OperationName(okOperation))),
                                sel.Count());
  // Ranges are replaced from the last backwards, so each replacement only shifts text after the
  // ranges still waiting. The last range takes the fragment's own objects; each earlier range gets
  // the same stream with its objects copied.
  for (int i = sel.Count() - 1; i >= 0; --i) {
    TFragment piece;
    if (i == sel.Count() - 1) {
      piece.Stream = fragment.Stream;
      piece.Separators = fragment.Separators;
      piece.Objects = std::move(fragment.Objects);
    } else {
      piece.Stream = fragment.Stream;
      piece.Separators = fragment.Separators;
      CopyFragmentObjects(piece.Stream, doc, doc);
    }
    ReplaceRange(doc, sel.Range(i).Start, sel.Range(i).End, std::move(piece), options);
    if (view) view->StepProgress();
  }
  if (view) view->EndProgress();
}

bool InsertPictureFile(TDoc& doc, const std::filesystem::path& file, const TInsertPictureOptions& o) {
  std::unique_ptr<TDocPicture> picture = LoadPictureFile(doc, file, o.Kind, 0, o.PixelsPerInch);
  if (!picture) return false;
  const TFitArea room = PictureFitArea(doc, o.CaretColumn);
  FitToPage(*picture, room.Width, room.Height);
  TDocObject* object = RegisterObject(doc, std::move(picture));
  TFragment f;
  AppendTag(f.Stream, object->TagKind(), object->Handle());
  TUndoHistory& h = HistoryOf(doc);
  const int32_t before = h.LastSerial();
  try {
    PerformOperation(doc, acInsertFragment,
                     TActionArgs(&f, int32_t(0), int32_t(o.Clip ? okInsertClip : okInsertPicture), int32_t(1)));
  } catch (...) {
    // On an exception the object is freed only when it is still registered and no step was
    // recorded. The exception then goes on to the caller.
    if (DocObjects(doc).Contains(object) && h.LastSerial() == before) FreeObject(doc, object);
    throw;
  }
  // A hidden document keeps no steps; otherwise nothing recorded means nothing inserted.
  if (!doc.Hidden() && h.LastSerial() == before) {
    FreeObject(doc, object);
    return false;
  }
  return true;
}
