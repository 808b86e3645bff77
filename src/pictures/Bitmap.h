#pragma once
// TBitmap: a device-independent raster image of 1, 4, 8 (with a palette) or 24
// bits per pixel. Rows run top to bottom, each padded to 4 bytes; 24-bit pixels
// are red, green, blue bytes. Colors (palette, Pixel) are 0x00BBGGRR.
#include <cstddef>
#include <cstdint>
#include <vector>

// Largest raster the program allocates: 64 megapixels, 65535 pixels a side.
constexpr uint64_t kMaxBitmapPixels = uint64_t(1) << 26;
constexpr int32_t kMaxBitmapSide = 65535;

// True when a width x height raster may be allocated.
bool BitmapSizeAllowed(int64_t width, int64_t height, uint64_t maxPixels = kMaxBitmapPixels);

inline uint32_t RgbColor(uint8_t r, uint8_t g, uint8_t b) {
  return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16;
}

class TBitmap {
 public:
  TBitmap() = default;
  // Throws TDataError when the size is not allowed or the depth is not 1, 4, 8 or 24.
  // Pixels start as zero; palette images get a black-to-white grey palette.
  TBitmap(int32_t width, int32_t height, int bitsPerPixel);

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  int BitsPerPixel() const { return bpp_; }
  size_t Stride() const { return stride_; }
  bool Empty() const { return width_ == 0 || height_ == 0; }
  size_t MemorySize() const { return pixels_.size() + Palette.size() * sizeof(uint32_t); }

  uint8_t* Row(int32_t y) { return pixels_.data() + size_t(y) * stride_; }
  const uint8_t* Row(int32_t y) const { return pixels_.data() + size_t(y) * stride_; }
  const std::vector<uint8_t>& Pixels() const { return pixels_; }

  // Palette index of a pixel of a palette image.
  uint8_t Index(int32_t x, int32_t y) const;
  void SetIndex(int32_t x, int32_t y, uint8_t index);
  // Color of a pixel (through the palette for palette images; a missing entry is black).
  uint32_t Pixel(int32_t x, int32_t y) const;

  bool operator==(const TBitmap& other) const = default;

  std::vector<uint32_t> Palette;

 private:
  int32_t width_ = 0;
  int32_t height_ = 0;
  int bpp_ = 24;
  size_t stride_ = 0;
  std::vector<uint8_t> pixels_;
};

// Number of distinct colors, counting stops at `limit`.
uint32_t CountColors(const TBitmap& bitmap, uint32_t limit = UINT32_MAX);
// A palette image of the same pixels when the bitmap has at most 256 colors
// (1 bit for 2 colors, 4 bits for 16, else 8); otherwise the bitmap unchanged.
TBitmap ReduceToPalette(TBitmap bitmap);
// The same pixels as a 24-bit image.
TBitmap ToRgb(const TBitmap& bitmap);
