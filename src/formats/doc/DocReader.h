#pragma once
// The Word 97-2003 and Word 6/95 binary document reader.
#include "formats/Driver.h"

void ReadDoc(TReadContext& context, TReadFrame& frame);
