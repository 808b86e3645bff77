/*
 * Encodes test pictures into memory. TestJpeg drives libjpeg's compressor with an in-memory
 * destination and feeds it one scanline at a time. TestBmp writes the 54-byte BMP headers and the
 * bottom-up, padded 24-bit rows by hand. Both call the color callback once for every pixel.
 */
#include "testsupport/TestPictures.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

TMemory TestJpeg(int width, int height, TTestJpeg kind, const std::function<uint32_t(int, int)>& color) {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // libjpeg allocates and grows this buffer itself. It is only complete after
  // jpeg_finish_compress, and then it is copied into the result and released with std::free.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = JDIMENSION(width);
  info.image_height = JDIMENSION(height);
  int components = kind == TTestJpeg::Grey ? 1 : kind == TTestJpeg::AdobeCmyk ? 4 : 3;
  info.input_components = components;
  info.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 4 ? JCS_CMYK : JCS_RGB;
  // jpeg_set_defaults reads in_color_space, so the input format has to be set before this call.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 95, TRUE);
  if (kind == TTestJpeg::Progressive) jpeg_simple_progression(&info);
  if (kind == TTestJpeg::AdobeCmyk) jpeg_set_colorspace(&info, JCS_CMYK);  // writes the Adobe marker
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> row(size_t(width) * size_t(components));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint32_t c = color(x, y);
      uint8_t r = uint8_t(c), g = uint8_t(c >> 8), b = uint8_t(c >> 16);
      uint8_t* p = row.data() + size_t(x) * size_t(components);
      if (components == 1) {
        p[0] = r;
      } else if (components == 3) {
        p[0] = r;
        p[1] = g;
        p[2] = b;
      } else {
        // Adobe CMYK is stored inverted: these are 255 - C, M, Y, K with K = 0.
        p[0] = r;
        p[1] = g;
        p[2] = b;
        p[3] = 255;
      }
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  TMemory out(buffer, size);
  std::free(buffer);
  return out;
}

TMemory TestBmp(int width, int height, const std::function<uint32_t(int, int)>& color) {
  // Rows are padded to a multiple of 4 bytes: a width of 5 gives 15 pixel bytes and a stride of
  // 16.
  size_t stride = (size_t(width) * 3 + 3) / 4 * 4;
  TMemory m;
  m.Append("BM", 2);
  // File size is the 14-byte file header plus the 40-byte info header plus the rows, e.g. 54 + 16
  // * 2 = 86 for a 5x2 picture.
  m.Append32(uint32_t(54 + stride * size_t(height)));
  m.Append32(0);
  m.Append32(54);
  m.Append32(40);
  m.Append32(uint32_t(width));
  m.Append32(uint32_t(height));
  m.Append16(1);
  m.Append16(24);
  for (int i = 0; i < 6; ++i) m.Append32(0);
  // A positive height means bottom-up storage, so the last picture row is written first.
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) {
      uint32_t c = color(x, y);
      // BMP pixels are stored blue, green, red, which is the reverse of the callback's byte order.
      m.Append8(uint8_t(c >> 16));
      m.Append8(uint8_t(c >> 8));
      m.Append8(uint8_t(c));
    }
    for (size_t i = size_t(width) * 3; i < stride; ++i) m.Append8(0);
  }
  return m;
}
