#pragma once
// Decoders for PNG, BMP and GIF pictures backed by Qt's image readers, until
// the program has codecs of its own for them.
#include "pictures/ImageDecoders.h"

class TQtImageDecoder : public TImageDecoder {
 public:
  explicit TQtImageDecoder(const char* format) : format_(format) {}
  TDecodedImage Decode(std::span<const uint8_t> data, uint64_t maxPixels) override;

 private:
  const char* format_;
};

// Installs the Qt decoders for the kinds that have no decoder yet; undone by
// RemoveQtImageDecoders.
void InstallQtImageDecoders();
void RemoveQtImageDecoders();
