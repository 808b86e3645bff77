#pragma once
// JPEG decoding with libjpeg. A picture above the pixel limit is decoded at
// 1/2, 1/4 or 1/8 of its size when that brings it under the limit.
#include <cstdint>
#include <span>

#include "pictures/ImageDecoders.h"

// Greyscale pictures give an 8-bit grey palette bitmap, every other one 24 bits.
// Throws TDataError for data that is not a JPEG, is damaged beyond use, or is too large.
TDecodedImage DecodeJpeg(std::span<const uint8_t> data, uint64_t maxPixels = kMaxBitmapPixels);
