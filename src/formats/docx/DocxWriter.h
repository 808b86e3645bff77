#pragma once
// Writes a document as a word-processing package (DOCX).
#include "formats/DocOptions.h"
#include "formats/WriteFrame.h"
#include "model/Document.h"

void WriteDocx(TDoc& doc, const TDocSavingOptions& options, TWriteFrame& frame);
