#pragma once
// Plain text output: UTF-8 with LF line ends (files), UTF-16 with CR LF, or
// the stored 8-bit form with CR LF (the clipboard's ANSI text); the flat
// variant puts everything on one line.
#include "formats/Driver.h"

void WriteText(TDoc& doc, const TDocSavingOptions& options, TWriteFrame& frame);
