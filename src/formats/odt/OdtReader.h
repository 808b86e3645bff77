#pragma once
// Reads an OpenDocument text package into an empty document.
#include "formats/Driver.h"

void ReadOdt(TReadContext& context, TReadFrame& frame);
