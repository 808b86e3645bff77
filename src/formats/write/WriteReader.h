#pragma once
// Reads a Windows Write file (and the older DOS-era form of the same header).
#include "formats/Driver.h"

void ReadWrite(TReadContext& context, TReadFrame& frame);
