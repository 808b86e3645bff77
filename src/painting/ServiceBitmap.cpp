/*
 * Ensure grows the single RGB32 buffer that ServiceBitmap returns as a function-static instance.
 * TDIBBitmap builds a QImage at the depth nearest the one asked for, with a black-and-white or
 * grey colour table.
 */
#include "painting/ServiceBitmap.h"

#include <algorithm>

QImage& TServiceBitmap::Ensure(int32_t w, int32_t h) {
  int32_t cw = image_.isNull() ? 0 : image_.width(), ch = image_.isNull() ? 0 : image_.height();
  // Each side is the larger of the current and requested sizes, clamped to 1 .. maximum; from 800
  // x 600, a request of 1024 x 300 under a 4096 maximum gives 1024 x 600.
  int32_t nw = std::clamp(std::max(cw, w), 1, std::max(1, max_.width()));
  int32_t nh = std::clamp(std::max(ch, h), 1, std::max(1, max_.height()));
  if (nw > cw || nh > ch) {
    // The old contents are not carried over; the new image starts white.
    image_ = QImage(nw, nh, QImage::Format_RGB32);
    image_.fill(Qt::white);
    ++allocations_;
  }
  return image_;
}

TServiceBitmap& ServiceBitmap() {
  static TServiceBitmap bitmap;
  return bitmap;
}

TDIBBitmap::TDIBBitmap(int32_t width, int32_t height, int32_t bitsPerPixel) {
  // Out-of-range sizes leave the image null, so Valid reports false.
  if (width <= 0 || height <= 0 || width > 32767 || height > 32767) return;
  QImage::Format format;
  switch (bitsPerPixel) {
    case 1: format = QImage::Format_Mono; bits_ = 1; break;
    case 4: case 8: format = QImage::Format_Indexed8; bits_ = bitsPerPixel; break;
    default: format = QImage::Format_RGB888; bits_ = 24; break;
  }
  image_ = QImage(width, height, format);
  if (image_.isNull()) return;
  if (bits_ == 1) {
    image_.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  } else if (bits_ == 4 || bits_ == 8) {
    int n = 1 << bits_;
    QList<QRgb> table;
    for (int i = 0; i < n; ++i) {
      // For 4 bits, n is 16 and entry i is i * 17, running from 0 to 255; 4-bit images still use
      // an 8-bit indexed format.
      int v = i * 255 / (n - 1);
      table.push_back(qRgb(v, v, v));
    }
    image_.setColorTable(table);
  }
  image_.fill(0);
}
