#pragma once
// The RTF writer: a document, or a range of it, as Rich Text Format (the
// native format, encrypted documents, safe copies and the clipboard).
#include "formats/Driver.h"

void WriteRtf(TDoc& doc, const TDocSavingOptions& options, TWriteFrame& frame);

// The program's name and version as the generator group carries it.
extern const char* const kRtfGenerator;
