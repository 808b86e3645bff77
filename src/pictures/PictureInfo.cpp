/*
 * Works out a picture's kind from its file extension or its first bytes, and reads the size its
 * header declares without decoding any pixels: pixels for BMP, JPEG, GIF and PNG, twips for
 * enhanced and Windows metafiles. The helpers read only after checking that the span is long
 * enough, so short or damaged data yields false or pkUnknown rather than a read past the end.
 * Sizes come back through reference parameters, which callers should use only when true is
 * returned, since the JPEG and GIF paths write them before testing for zero.
 */
#include "pictures/PictureInfo.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/ByteReader.h"

namespace {

// False when fewer than offset + n bytes exist, so callers need no length check of their own.
bool Has(std::span<const uint8_t> d, size_t offset, const char* bytes, size_t n) {
  return d.size() >= offset + n && std::memcmp(d.data() + offset, bytes, n) == 0;
}

// Big-endian read, the byte order of PNG headers; the caller guarantees four bytes.
uint32_t Big32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
const uint8_t kPlaceableKey[4] = {0xD7, 0xCD, 0xC6, 0x9A};

bool IsPng(std::span<const uint8_t> d) {
  return d.size() >= 8 && std::memcmp(d.data(), kPngSignature, 8) == 0;
}

bool IsEmf(std::span<const uint8_t> d) {
  // Needs 88 bytes, which covers every field ReadMetafileSize reads at offsets 24 to 39, plus
  // record type 1 first and " EMF" at offset 40.
  return d.size() >= 88 && TByteReader::Get32(d.data()) == 1 && Has(d, 40, " EMF", 4);
}

// Walks the marker segments from the start-of-image marker to the first frame header; each pass
// needs four bytes, the marker pair and a two-byte length.
bool JpegSize(std::span<const uint8_t> d, int32_t& width, int32_t& height) {
  if (d.size() < 4 || d[0] != 0xFF || d[1] != 0xD8) return false;
  size_t pos = 2;
  while (pos + 4 <= d.size()) {
    // Every segment must begin with 0xFF; anything else means the walk has lost its place.
    if (d[pos] != 0xFF) return false;
    uint8_t marker = d[pos + 1];
    if (marker == 0xFF) {  // fill byte
      ++pos;
      continue;
    }
    pos += 2;
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
    if (marker == 0xD9 || marker == 0xDA) return false;  // image data before any frame
    // The length is big-endian and counts its own two bytes, so below 2 is impossible and pos +
    // length lands on the next marker.
    size_t length = size_t(d[pos]) << 8 | d[pos + 1];
    if (length < 2) return false;
    // Frame markers are 0xC0 to 0xCF except 0xC4, 0xC8 and 0xCC, which share the range but are not
    // frame headers.
    bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (length < 7 || pos + 7 > d.size()) return false;
      // The frame segment holds the length (2 bytes), sample precision (1), then height and width
      // (2 each, big-endian), so height sits at pos + 3 and width at pos + 5.
      height = int32_t(d[pos + 3]) << 8 | d[pos + 4];
      width = int32_t(d[pos + 5]) << 8 | d[pos + 6];
      return width > 0 && height > 0;
    }
    pos += length;
  }
  return false;
}

// The header size at offset 14 picks the layout: 12 is the core header with unsigned 16-bit sizes,
// 16 to 256 the later headers with signed 32-bit sizes.
bool BmpSize(std::span<const uint8_t> d, int32_t& width, int32_t& height) {
  if (d.size() < 26 || d[0] != 'B' || d[1] != 'M') return false;
  uint32_t header = TByteReader::Get32(d.data() + 14);
  // Kept in 64 bits so negating the height cannot overflow; a height of INT32_MIN becomes
  // 2147483648 and is then refused.
  int64_t w, h;
  if (header == 12) {
    w = TByteReader::Get16(d.data() + 18);
    h = TByteReader::Get16(d.data() + 20);
  } else if (header >= 16 && header <= 256) {
    w = int32_t(TByteReader::Get32(d.data() + 18));
    h = int32_t(TByteReader::Get32(d.data() + 22));
    if (h < 0) h = -h;  // top-down rows
  } else {
    return false;
  }
  if (w <= 0 || h <= 0 || w > INT32_MAX || h > INT32_MAX) return false;
  width = int32_t(w);
  height = int32_t(h);
  return true;
}

}  // namespace

// Lowercases ASCII letters only; a name with no extension gives an empty string that matches
// nothing.
int PictureKindOfName(const std::filesystem::path& file) {
  std::string ext = file.extension().string();
  if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  // A name's index in this table is its kind's number, so the order must match TPictureKind from
  // pkBmp to pkTarga.
  static const char* const kExtensions[kPictureKindCount] = {"bmp", "emf", "wmf", "jpg", "gif",
                                                             "png", "tif", "pcd", "pcx", "tga"};
  for (int i = 0; i < kPictureKindCount; ++i)
    if (ext == kExtensions[i]) return i;
  if (ext == "jpeg") return pkJpeg;
  if (ext == "tiff") return pkTiff;
  return pkUnknown;
}

// Tests run in a fixed order and the first match wins. A Windows metafile without the placement
// record is not recognised here, so ReadMetafileSize sees such a file only when its kind came from
// the name.
int PictureKindOfSignature(std::span<const uint8_t> d) {
  if (IsPng(d)) return pkPng;
  if (Has(d, 0, "GIF", 3)) return pkGif;
  // JFIF at offset 6, or else the start-of-image marker followed by the 0xFF that opens the next
  // marker.
  if (Has(d, 6, "JFIF", 4) || (d.size() >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF)) return pkJpeg;
  if (Has(d, 0, "BM", 2) && d.size() >= 18) return pkBmp;
  if (d.size() >= 4 && std::memcmp(d.data(), kPlaceableKey, 4) == 0) return pkWmf;
  // Only 44 bytes are needed here, while ReadMetafileSize needs 88 through IsEmf, so a short file
  // can be taken for EMF yet have no size.
  if (d.size() >= 44 && TByteReader::Get32(d.data()) == 1 && Has(d, 40, " EMF", 4)) return pkEmf;
  // The two TIFF byte orders, little-endian "II" and big-endian "MM", each followed by the
  // format's fixed number in that order.
  if (Has(d, 0, "II*\0", 4) || Has(d, 0, "MM\0*", 4)) return pkTiff;
  return pkUnknown;
}

bool ReadRasterSize(int kind, std::span<const uint8_t> d, int32_t& width, int32_t& height) {
  switch (kind) {
    case pkBmp:
      return BmpSize(d, width, height);
    case pkJpeg:
      return JpegSize(d, width, height);
    case pkGif:
      // The GIF logical screen width and height are 16-bit values at offsets 6 and 8.
      if (d.size() < 10 || !(Has(d, 0, "GIF87a", 6) || Has(d, 0, "GIF89a", 6))) return false;
      width = TByteReader::Get16(d.data() + 6);
      height = TByteReader::Get16(d.data() + 8);
      return width > 0 && height > 0;
    case pkPng: {
      // The first chunk must be IHDR with a data length of 13; width and height are its first two
      // big-endian fields, at offsets 16 and 20.
      if (d.size() < 24 || !IsPng(d) || Big32(d.data() + 8) != 13 || !Has(d, 12, "IHDR", 4)) return false;
      uint32_t w = Big32(d.data() + 16), h = Big32(d.data() + 20);
      // Zero, or a value above INT32_MAX that would not fit the signed outputs, is refused.
      if (w == 0 || h == 0 || w > INT32_MAX || h > INT32_MAX) return false;
      width = int32_t(w);
      height = int32_t(h);
      return true;
    }
    default:
      return false;
  }
}

bool ReadMetafileSize(int kind, std::span<const uint8_t> d, int32_t& widthTwips, int32_t& heightTwips,
                      bool* placeable) {
  // Reset first so a false return, or an enhanced metafile, never reports a placement record.
  if (placeable) *placeable = false;
  if (kind == pkEmf) {
    if (!IsEmf(d)) return false;
    // The frame, in hundredths of a millimetre.
    int64_t left = int32_t(TByteReader::Get32(d.data() + 24));
    int64_t top = int32_t(TByteReader::Get32(d.data() + 28));
    int64_t right = int32_t(TByteReader::Get32(d.data() + 32));
    int64_t bottom = int32_t(TByteReader::Get32(d.data() + 36));
    // Absolute difference, so swapped corners still give a positive size; 64 bits keep the product
    // from overflowing. Example: 0 to 2540 hundredths of a millimetre is 2540 * 1440 / 2540 = 1440
    // twips, one inch.
    int64_t w = (right > left ? right - left : left - right) * 1440 / 2540;
    int64_t h = (bottom > top ? bottom - top : top - bottom) * 1440 / 2540;
    if (w <= 0 || h <= 0 || w > INT32_MAX || h > INT32_MAX) return false;
    widthTwips = int32_t(w);
    heightTwips = int32_t(h);
    return true;
  }
  if (kind != pkWmf) return false;
  // The placement record holds signed 16-bit bounds at offsets 6 to 12 and units per inch at 14.
  if (d.size() >= 40 && std::memcmp(d.data(), kPlaceableKey, 4) == 0) {
    int64_t left = int16_t(TByteReader::Get16(d.data() + 6));
    int64_t top = int16_t(TByteReader::Get16(d.data() + 8));
    int64_t right = int16_t(TByteReader::Get16(d.data() + 10));
    int64_t bottom = int16_t(TByteReader::Get16(d.data() + 12));
    int64_t inch = TByteReader::Get16(d.data() + 14);
    if (inch == 0) return false;
    // Example: right - left = 1000 at 1000 units per inch gives 1440 twips. The largest extent,
    // 65535 at one unit per inch, gives 94370400, which fits int32_t, so no upper check is needed.
    int64_t w = (right > left ? right - left : left - right) * 1440 / inch;
    int64_t h = (bottom > top ? bottom - top : top - bottom) * 1440 / inch;
    if (w <= 0 || h <= 0) return false;
    widthTwips = int32_t(w);
    heightTwips = int32_t(h);
    if (placeable) *placeable = true;
    return true;
  }
  // A bare metafile header (type 1 or 2, nine words) says nothing of its size: one inch.
  if (d.size() >= 18) {
    uint16_t type = TByteReader::Get16(d.data()), words = TByteReader::Get16(d.data() + 2);
    uint16_t version = TByteReader::Get16(d.data() + 4);
    if ((type == 1 || type == 2) && words == 9 && (version == 0x300 || version == 0x100)) {
      widthTwips = heightTwips = 1440;
      return true;
    }
  }
  return false;
}

int32_t PixelsToTwips(int64_t pixels, int32_t pixelsPerInch) {
  if (pixelsPerInch <= 0) pixelsPerInch = 96;
  // Adds half the divisor to round to nearest: 100 pixels at 96 per inch gives (144000 + 48) / 96
  // = 1500 twips.
  int64_t t = (pixels * 1440 + pixelsPerInch / 2) / pixelsPerInch;
  // Capped so a huge pixel count cannot wrap when narrowed to 32 bits.
  return int32_t(std::min<int64_t>(t, INT32_MAX));
}
