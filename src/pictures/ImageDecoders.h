#pragma once
// Decoding pictures into bitmaps. Each raster kind has one decoder: JPEG is
// built in (libjpeg); the platform registers the others it can decode (PNG,
// BMP, GIF) at start-up. Decoders treat their input as hostile and refuse any
// picture whose header declares more pixels than the limit.
#include <cstdint>
#include <span>

#include "pictures/Bitmap.h"

struct TDecodedImage {
  TBitmap Bitmap;  // may be smaller than the source when that exceeds the pixel limit
  int32_t SourceWidth = 0;
  int32_t SourceHeight = 0;
};

class TImageDecoder {
 public:
  virtual ~TImageDecoder() = default;
  // Throws TDataError when the data is not a picture of this kind or is damaged.
  // Transparent pixels come out white.
  virtual TDecodedImage Decode(std::span<const uint8_t> data, uint64_t maxPixels) = 0;
};

// Installs `decoder` for picture kind `kind` (null removes it); returns the previous one.
TImageDecoder* SetImageDecoder(int kind, TImageDecoder* decoder);
// The decoder of a kind, or null.
TImageDecoder* ImageDecoder(int kind);
// Decodes through the kind's decoder; throws TDataError when there is none or it fails.
TDecodedImage DecodeImage(int kind, std::span<const uint8_t> data, uint64_t maxPixels = kMaxBitmapPixels);
