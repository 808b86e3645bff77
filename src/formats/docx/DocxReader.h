#pragma once
// Reads a word-processing package (DOCX, DOTX) into an empty document.
#include "formats/Driver.h"

void ReadDocx(TReadContext& context, TReadFrame& frame);
