// JPEG decoding of hostile data.
#include <cstddef>
#include <cstdint>

#include "base/Errors.h"
#include "pictures/Jpeg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    // A decode that returns without TDataError must give a non-empty bitmap and a positive source
    // width; the limit is 1 << 22 = 4,194,304.
    TDecodedImage image = DecodeJpeg({data, size}, uint64_t(1) << 22);
    if (image.Bitmap.Empty() || image.SourceWidth <= 0) __builtin_trap();
  } catch (const TDataError&) {
  }
  return 0;
}
