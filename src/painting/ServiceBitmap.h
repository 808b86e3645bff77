#pragma once
// Off-screen bitmaps. TServiceBitmap is the one buffer lines are drawn into
// before they reach a window in one copy: it only grows, up to a maximum.
// TDIBBitmap is an image of a chosen depth for code that reads pixels.
#include <QImage>
#include <QSize>
#include <cstdint>

class TServiceBitmap {
 public:
  explicit TServiceBitmap(QSize maximum = QSize(4096, 4096)) : max_(maximum) {}
  // Grows the buffer to at least w x h (within the maximum) and returns it.
  // A new image is made only when it grows; it never shrinks.
  QImage& Ensure(int32_t w, int32_t h);
  QImage& Image() { return image_; }
  QSize Size() const { return image_.size(); }
  QSize Maximum() const { return max_; }
  // How many times the buffer was made (tests, benchmarks).
  int32_t Allocations() const { return allocations_; }
  void Free() { image_ = QImage(); }

 private:
  QSize max_;
  QImage image_;
  int32_t allocations_ = 0;
};

// The application's service bitmap.
TServiceBitmap& ServiceBitmap();

class TDIBBitmap {
 public:
  // 16 and 32 bits become 24; 1 bit is black and white; 4 and 8 bits get a
  // grey ramp in place of the system palette.
  TDIBBitmap(int32_t width, int32_t height, int32_t bitsPerPixel);
  QImage& Image() { return image_; }
  int32_t BitsPerPixel() const { return bits_; }
  bool Valid() const { return !image_.isNull(); }

 private:
  QImage image_;
  int32_t bits_ = 0;
};
