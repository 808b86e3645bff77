#pragma once
// Plain text: UTF-8 (with or without a byte-order mark), UTF-16 with a
// byte-order mark, or 8-bit text in the code page of the starting font.
#include "formats/Driver.h"

void ReadText(TReadContext& context, TReadFrame& frame);
// Reads text held in memory into `doc` (clipboard text and tests).
void ReadTextBlock(TReadContext& context, std::string_view data);
