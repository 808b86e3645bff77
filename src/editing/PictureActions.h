#pragma once
// Inserting a picture file.
#include <cstdint>
#include <filesystem>

#include "editing/Fragment.h"
#include "model/Document.h"

struct TInsertPictureOptions {
  int Kind = 10;               // a picture kind; 10 finds it from the signature and the name
  bool Clip = false;           // a clip of the clip library: the step is named "Insert Clip"
  int32_t CaretColumn = -1;    // the column of the caret's line, when layout knows it
  int32_t PixelsPerInch = 96;  // the screen's
};

// Loads the picture (the user is told when that fails), scales it down to fit
// the room at the caret, and inserts it as one step: at the caret, or, with
// several ranges selected and "ReplaceSel" on, in place of every range (the
// last takes the picture, the others copies). False when nothing was inserted.
bool InsertPictureFile(TDoc& doc, const std::filesystem::path& file, const TInsertPictureOptions& options = {});

// Action 12 with "every range": each range of a several-range selection,
// from the last, is replaced by the fragment or a copy of it (with copies of
// the objects it names); otherwise the fragment goes in at the caret.
void InsertIntoEveryRange(TDoc& doc, TFragment fragment, uint32_t options);
