/*
 * TBitmap keeps rows padded to 32 bits, with a palette for depths up to 8. Index and SetIndex
 * address packed pixels from the most significant bits first, and Pixel resolves colours through
 * the palette. CountColors, ReduceToPalette and ToRgb convert between depths. ReduceToPalette
 * scans twice: once to build the palette, then to write the indices.
 */
#include "pictures/Bitmap.h"

#include <algorithm>
#include <unordered_map>

#include "base/Errors.h"

bool BitmapSizeAllowed(int64_t width, int64_t height, uint64_t maxPixels) {
  // The product is taken in 64 bits so it cannot wrap; 65535 x 65535 passes the side checks but
  // fails the 2^26 pixel limit.
  return width > 0 && height > 0 && width <= kMaxBitmapSide && height <= kMaxBitmapSide &&
         uint64_t(width) * uint64_t(height) <= std::min(maxPixels, kMaxBitmapPixels);
}

TBitmap::TBitmap(int32_t width, int32_t height, int bitsPerPixel) {
  if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8 && bitsPerPixel != 24)
    throw TDataError("Unsupported picture color depth");
  if (!BitmapSizeAllowed(width, height)) throw TDataError("Picture too large");
  width_ = width;
  height_ = height;
  bpp_ = bitsPerPixel;
  // Rows round up to whole 32-bit words; width 10 at 24 bits is 240 bits, giving 32 bytes, and at
  // 1 bit it gives 4 bytes.
  stride_ = (size_t(width) * size_t(bitsPerPixel) + 31) / 32 * 4;
  pixels_.assign(stride_ * size_t(height), 0);
  if (bpp_ <= 8) {
    size_t n = size_t(1) << bpp_;
    Palette.resize(n);
    for (size_t i = 0; i < n; ++i) {
      // Two entries give black and white; sixteen give steps of 17.
      auto v = uint8_t(i * 255 / (n - 1));
      Palette[i] = RgbColor(v, v, v);
    }
  }
}

uint8_t TBitmap::Index(int32_t x, int32_t y) const {
  const uint8_t* row = Row(y);
  switch (bpp_) {
    // At 1 bit, x = 10 reads byte 1, bit 5; at 4 bits, an even x uses the high nibble.
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4: return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15;
    case 8: return row[x];
    default: return 0;
  }
}

void TBitmap::SetIndex(int32_t x, int32_t y, uint8_t index) {
  uint8_t* row = Row(y);
  switch (bpp_) {
    case 1: {
      uint8_t bit = uint8_t(0x80 >> (x & 7));
      row[x >> 3] = uint8_t((row[x >> 3] & ~bit) | ((index & 1) ? bit : 0));
      break;
    }
    case 4: {
      int shift = (x & 1) ? 0 : 4;
      row[x >> 1] = uint8_t((row[x >> 1] & ~(15 << shift)) | ((index & 15) << shift));
      break;
    }
    case 8: row[x] = index; break;
    default: break;
  }
}

uint32_t TBitmap::Pixel(int32_t x, int32_t y) const {
  if (bpp_ == 24) {
    const uint8_t* p = Row(y) + size_t(x) * 3;
    return RgbColor(p[0], p[1], p[2]);
  }
  uint8_t i = Index(x, y);
  return i < Palette.size() ? Palette[i] : 0;
}

uint32_t CountColors(const TBitmap& bitmap, uint32_t limit) {
  if (bitmap.Empty()) return 0;
  uint32_t count = 0;
  if (bitmap.BitsPerPixel() <= 8) {
    // Distinct colors among the palette entries in use.
    bool used[256] = {};
    for (int32_t y = 0; y < bitmap.Height(); ++y) {
      if (bitmap.BitsPerPixel() == 8) {
        const uint8_t* row = bitmap.Row(y);
        for (int32_t x = 0; x < bitmap.Width(); ++x) used[row[x]] = true;
      } else {
        // Whole bytes at once, the pixels of a partial last byte one by one.
        const uint8_t* row = bitmap.Row(y);
        // Four-bit rows hold 2 pixels per byte and one-bit rows hold 8.
        int perByte = 8 / bitmap.BitsPerPixel();
        int32_t whole = bitmap.Width() / perByte;
        for (int32_t i = 0; i < whole; ++i) {
          uint8_t b = row[i];
          if (perByte == 2) {
            used[b >> 4] = used[b & 15] = true;
          } else {
            // For 1 bit, a byte with any bit set uses index 1, and a byte with any bit clear uses
            // index 0.
            if (b != 0) used[1] = true;
            if (b != 0xFF) used[0] = true;
          }
        }
        // Only real pixels of the last partial byte are read, so row padding adds no colours.
        for (int32_t x = whole * perByte; x < bitmap.Width(); ++x) used[bitmap.Index(x, y)] = true;
      }
    }
    std::vector<uint32_t> colors;
    for (int i = 0; i < 256; ++i)
      if (used[i]) colors.push_back(size_t(i) < bitmap.Palette.size() ? bitmap.Palette[size_t(i)] : 0);
    std::sort(colors.begin(), colors.end());
    count = uint32_t(std::unique(colors.begin(), colors.end()) - colors.begin());
    // For palette images the limit only caps the result after the full count.
    return std::min(count, limit);
  }
  // 2^18 words of 64 bits give 2^24 bits, one per 24-bit colour.
  std::vector<uint64_t> seen(size_t(1) << 18);  // one bit per 24-bit color
  for (int32_t y = 0; y < bitmap.Height(); ++y) {
    const uint8_t* p = bitmap.Row(y);
    for (int32_t x = 0; x < bitmap.Width(); ++x, p += 3) {
      uint32_t c = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
      uint64_t bit = uint64_t(1) << (c & 63);
      if (!(seen[c >> 6] & bit)) {
        seen[c >> 6] |= bit;
        // Returns as soon as `limit` distinct colours have been seen.
        if (++count >= limit) return limit;
      }
    }
  }
  return count;
}

TBitmap ReduceToPalette(TBitmap bitmap) {
  if (bitmap.Empty() || bitmap.BitsPerPixel() != 24) return bitmap;
  std::unordered_map<uint32_t, uint8_t> index;
  std::vector<uint32_t> palette;
  // Runs of one color are common in pictures that have few colors.
  uint32_t last = 0xFFFFFFFF;
  for (int32_t y = 0; y < bitmap.Height(); ++y) {
    const uint8_t* p = bitmap.Row(y);
    for (int32_t x = 0; x < bitmap.Width(); ++x, p += 3) {
      uint32_t c = RgbColor(p[0], p[1], p[2]);
      if (c == last) continue;
      last = c;
      if (index.count(c)) continue;
      // A 257th distinct colour means no palette fits, and the bitmap is returned unchanged.
      if (palette.size() == 256) return bitmap;
      index.emplace(c, uint8_t(palette.size()));
      palette.push_back(c);
    }
  }
  // Three colours, for example, give a 4-bit image whose palette holds just those 3 entries.
  int bpp = palette.size() <= 2 ? 1 : palette.size() <= 16 ? 4 : 8;
  TBitmap out(bitmap.Width(), bitmap.Height(), bpp);
  out.Palette = palette;
  last = 0xFFFFFFFF;
  uint8_t lastIndex = 0;
  for (int32_t y = 0; y < bitmap.Height(); ++y) {
    const uint8_t* p = bitmap.Row(y);
    for (int32_t x = 0; x < bitmap.Width(); ++x, p += 3) {
      uint32_t c = RgbColor(p[0], p[1], p[2]);
      if (c != last) {
        last = c;
        // Every colour was added to the map in the first pass, so this lookup finds an existing
        // entry.
        lastIndex = index[c];
      }
      out.SetIndex(x, y, lastIndex);
    }
  }
  return out;
}

TBitmap ToRgb(const TBitmap& bitmap) {
  // Empty and 24-bit bitmaps come back as copies.
  if (bitmap.Empty() || bitmap.BitsPerPixel() == 24) return bitmap;
  TBitmap out(bitmap.Width(), bitmap.Height(), 24);
  for (int32_t y = 0; y < bitmap.Height(); ++y) {
    uint8_t* p = out.Row(y);
    for (int32_t x = 0; x < bitmap.Width(); ++x, p += 3) {
      uint32_t c = bitmap.Pixel(x, y);
      p[0] = uint8_t(c);
      p[1] = uint8_t(c >> 8);
      p[2] = uint8_t(c >> 16);
    }
  }
  return out;
}
