#pragma once
// The Word 97-2003 binary document writer.
#include "formats/Driver.h"

void WriteDoc(TDoc& doc, const TDocSavingOptions& options, TWriteFrame& frame);
