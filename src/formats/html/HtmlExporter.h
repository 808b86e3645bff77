#pragma once
// Writes a document as one HTML page: formatting as inline CSS and simple
// tags, pictures as image files in a folder beside the page, notes as linked
// sections at the end, fields as their results.
#include "formats/Driver.h"

void WriteHtml(TDoc& doc, const TDocSavingOptions& options, TWriteFrame& frame);
