/*
 * Turns a bitmap of 8 bits per pixel or less into an indexed PNG and any other into an RGB one.
 * Rows are filtered into one buffer, each prefixed by its filter byte; the buffer is deflated in a
 * single call, and the result is framed as signature, IHDR, an optional PLTE, one IDAT and IEND,
 * each written by Chunk with its length and CRC. An empty bitmap or a failed compression throws
 * TError.
 */
#include "pictures/Png.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "base/Errors.h"

namespace {

void Put32Big(TMemory& out, uint32_t v) {
  uint8_t b[4] = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
  out.Append(b, 4);
}

// The CRC covers type and data but not the length, which is why start is taken after the length is
// written.
void Chunk(TMemory& out, const char* type, const uint8_t* data, size_t size) {
  Put32Big(out, uint32_t(size));
  size_t start = out.Size();
  out.Append(type, 4);
  if (size) out.Append(data, size);
  uLong crc = crc32(0, out.Data() + start, uInt(size + 4));
  Put32Big(out, uint32_t(crc));
}

// Predicts from the neighbour closest to a + b - c, ties preferring left, then above. Example: a =
// 10, b = 20, c = 15 gives p = 15 and distances 5, 5, 0, so c is chosen.
uint8_t Paeth(int a, int b, int c) {
  int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return uint8_t(a);
  return pb <= pc ? uint8_t(b) : uint8_t(c);
}

// Filters one row; `bpp` is bytes per complete pixel (at least 1).
void FilterRow(int filter, const uint8_t* row, const uint8_t* prior, size_t n, size_t bpp, uint8_t* out) {
  for (size_t i = 0; i < n; ++i) {
    // a is the same byte one pixel to the left, b the byte above, c the byte above-left; each is
    // zero off the left edge or on the first row. Filter 0 predicts zero and copies the row;
    // differences wrap modulo 256.
    int a = i >= bpp ? row[i - bpp] : 0, b = prior ? prior[i] : 0, c = prior && i >= bpp ? prior[i - bpp] : 0;
    int predicted = 0;
    switch (filter) {
      case 1: predicted = a; break;
      case 2: predicted = b; break;
      case 3: predicted = (a + b) / 2; break;
      case 4: predicted = Paeth(a, b, c); break;
      default: break;
    }
    out[i] = uint8_t(row[i] - predicted);
  }
}

// Reads each filtered byte as signed and sums the magnitudes, so 255 counts as 1 and 128 as 128;
// smaller sums usually deflate better.
uint64_t Cost(const uint8_t* data, size_t n) {
  uint64_t sum = 0;
  for (size_t i = 0; i < n; ++i) sum += data[i] < 128 ? data[i] : 256 - data[i];
  return sum;
}

}  // namespace

TMemory EncodePng(const TBitmap& bitmap) {
  if (bitmap.Empty()) throw TError("Empty picture - EncodePng");
  int depth = bitmap.BitsPerPixel();
  bool palette = depth <= 8;
  // Packed row length rounded up to whole bytes: 10 pixels at 4 bits is 40 bits, 5 bytes; at 1
  // bit, 10 bits round to 2 bytes.
  size_t rowBytes = (size_t(bitmap.Width()) * size_t(depth) + 7) / 8;
  size_t bpp = palette ? 1 : 3;

  // Each row gets the filter with the smallest sum of absolute differences;
  // palette rows stay unfiltered.
  std::vector<uint8_t> raw((rowBytes + 1) * size_t(bitmap.Height()));
  std::vector<uint8_t> trial(rowBytes);
  for (int32_t y = 0; y < bitmap.Height(); ++y) {
    const uint8_t* row = bitmap.Row(y);
    const uint8_t* prior = y > 0 ? bitmap.Row(y - 1) : nullptr;
    uint8_t* out = raw.data() + size_t(y) * (rowBytes + 1);
    // The unfiltered row goes in first as the baseline; a trial filter replaces it only when
    // strictly cheaper, so ties keep the lower filter number.
    FilterRow(0, row, prior, rowBytes, bpp, out + 1);
    out[0] = 0;
    if (palette) continue;
    uint64_t best = Cost(out + 1, rowBytes);
    for (int f = 1; f <= 4; ++f) {
      FilterRow(f, row, prior, rowBytes, bpp, trial.data());
      uint64_t cost = Cost(trial.data(), rowBytes);
      if (cost < best) {
        best = cost;
        out[0] = uint8_t(f);
        std::copy(trial.begin(), trial.end(), out + 1);
      }
    }
  }

  // Filtered rows go best with the filtered strategy. Full-color pictures are
  // mostly photographs, where harder compression gains little at twice the time.
  z_stream z{};
  // A window of 15 bits with the zlib wrapper, which IDAT data requires, and memory level 9; level
  // 6 for palette pictures, 3 for full color.
  if (deflateInit2(&z, palette ? 6 : 3, Z_DEFLATED, 15, 9, Z_FILTERED) != Z_OK)
    throw TError("Compression failed - EncodePng");
  // deflateBound is the worst case for this input, so one Z_FINISH call can finish the stream
  // without the buffer growing.
  std::vector<uint8_t> packed(deflateBound(&z, uLong(raw.size())));
  z.next_in = raw.data();
  z.avail_in = uInt(raw.size());
  z.next_out = packed.data();
  z.avail_out = uInt(packed.size());
  int status = deflate(&z, Z_FINISH);
  size_t packedSize = z.total_out;
  deflateEnd(&z);
  // deflateEnd runs before the check so the zlib state is freed on failure too.
  if (status != Z_STREAM_END) throw TError("Compression failed - EncodePng");

  TMemory out;
  out.Reserve(packedSize + 1024);
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  out.Append(kSignature, 8);
  uint8_t ihdr[13];
  auto put = [](uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
  };
  put(ihdr, uint32_t(bitmap.Width()));
  put(ihdr + 4, uint32_t(bitmap.Height()));
  // Bit depth is the palette depth, or 8 per channel for RGB; color type 3 is indexed, 2 is RGB;
  // compression, filter method and interlace are all 0.
  ihdr[8] = uint8_t(palette ? depth : 8);
  ihdr[9] = palette ? 3 : 2;
  ihdr[10] = ihdr[11] = ihdr[12] = 0;
  Chunk(out, "IHDR", ihdr, 13);
  if (palette) {
    // Entries are capped at what the depth can index, 16 at 4 bits. Each palette value keeps red
    // in its low byte, so the bytes go out red, green, blue.
    size_t entries = std::min<size_t>(bitmap.Palette.size(), size_t(1) << depth);
    std::vector<uint8_t> plte;
    for (size_t i = 0; i < entries; ++i) {
      uint32_t c = bitmap.Palette[i];
      plte.push_back(uint8_t(c));
      plte.push_back(uint8_t(c >> 8));
      plte.push_back(uint8_t(c >> 16));
    }
    // An indexed PNG needs a PLTE chunk with at least one entry, so an empty palette becomes a
    // single black entry.
    if (plte.empty()) plte.assign(3, 0);
    Chunk(out, "PLTE", plte.data(), plte.size());
  }
  Chunk(out, "IDAT", packed.data(), packedSize);
  Chunk(out, "IEND", nullptr, 0);
  return out;
}
