#pragma once
// The RTF reader: fills an empty document from Rich Text Format (files,
// encrypted documents after decryption, clipboard data, built-in templates).
#include "formats/Driver.h"

void ReadRtf(TReadContext& context, TReadFrame& frame);
