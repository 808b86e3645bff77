#pragma once
// The encrypted document format: RTF in an encrypted file.
#include "formats/Driver.h"

void ReadCod(TReadContext& context, TReadFrame& frame);
void WriteCod(TDoc& doc, const TDocSavingOptions& options, TWriteFrame& frame);
