/*
 * Maps picture kinds to decoders through a function-static array of kPictureKindCount slots. Slot
 * 3 starts with the built-in JPEG decoder, and the other slots stay null until SetImageDecoder
 * fills them. Kinds out of range get null from the lookups.
 */
#include "pictures/ImageDecoders.h"

#include "base/Errors.h"
#include "pictures/Jpeg.h"
#include "pictures/PictureInfo.h"

namespace {
class TJpegDecoder : public TImageDecoder {
 public:
  TDecodedImage Decode(std::span<const uint8_t> data, uint64_t maxPixels) override {
    return DecodeJpeg(data, maxPixels);
  }
};

// Slot does not check its index; its callers keep kind within 0 .. kPictureKindCount - 1.
TImageDecoder*& Slot(int kind) {
  static TJpegDecoder jpeg;
  static TImageDecoder* slots[kPictureKindCount] = {nullptr, nullptr, nullptr, &jpeg};
  return slots[kind];
}
}  // namespace

TImageDecoder* SetImageDecoder(int kind, TImageDecoder* decoder) {
  if (kind < 0 || kind >= kPictureKindCount) return nullptr;
  TImageDecoder* previous = Slot(kind);
  Slot(kind) = decoder;
  return previous;
}

TImageDecoder* ImageDecoder(int kind) {
  return kind >= 0 && kind < kPictureKindCount ? Slot(kind) : nullptr;
}

TDecodedImage DecodeImage(int kind, std::span<const uint8_t> data, uint64_t maxPixels) {
  TImageDecoder* decoder = ImageDecoder(kind);
  // A kind with no decoder, including an out-of-range one, ends here as TDataError.
  if (!decoder) throw TDataError("No decoder for this picture type");
  return decoder->Decode(data, maxPixels);
}
