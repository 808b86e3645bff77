#pragma once
// PNG writing: the packed form of raster pictures and the picture data that
// documents store.
#include "base/Memory.h"
#include "pictures/Bitmap.h"

// 1-, 4- and 8-bit bitmaps become palette PNGs of that depth, 24-bit ones RGB.
TMemory EncodePng(const TBitmap& bitmap);
