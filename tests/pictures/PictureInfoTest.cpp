// Picture kinds by name and signature; sizes from headers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pictures/PictureInfo.h"
#include "testsupport/TestPictures.h"

namespace {
// Each int is narrowed to a byte, so values wrap modulo 256, and character literals keep their
// codes.
std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<uint8_t> v;
  for (int b : values) v.push_back(uint8_t(b));
  return v;
}

// Copies the characters byte for byte and zero-fills up to padTo. A short signature can then head
// a buffer long enough for the readers. A padTo at or below the text length leaves the text as it
// is.
std::vector<uint8_t> Text(std::string_view s, size_t padTo = 0) {
  std::vector<uint8_t> v(s.begin(), s.end());
  if (v.size() < padTo) v.resize(padTo);
  return v;
}

// Writes the low 16 bits least significant byte first; the caller must leave two bytes of room at
// `at`.
void Put16(std::vector<uint8_t>& v, size_t at, int value) {
  v[at] = uint8_t(value);
  v[at + 1] = uint8_t(value >> 8);
}
// Writes four bytes least significant first. A negative value lands in two's complement, so -480
// is stored as 0x20 0xFE 0xFF 0xFF.
void Put32(std::vector<uint8_t>& v, size_t at, int64_t value) {
  for (int i = 0; i < 4; ++i) v[at + size_t(i)] = uint8_t(value >> (8 * i));
}

// Builds an 88-byte header: 1 in the first 32-bit field, the rectangle as four 32-bit values at
// offsets 24 to 39, and the letters " EMF" at offset 40.
std::vector<uint8_t> Emf(int left, int top, int right, int bottom) {
  std::vector<uint8_t> v(88);
  Put32(v, 0, 1);
  Put32(v, 24, left);
  Put32(v, 28, top);
  Put32(v, 32, right);
  Put32(v, 36, bottom);
  v[40] = ' ', v[41] = 'E', v[42] = 'M', v[43] = 'F';
  return v;
}

// Builds a 40-byte header: the 32-bit key at offset 0, then the box and the units per inch as
// 16-bit values at offsets 6 to 15.
std::vector<uint8_t> PlaceableWmf(int left, int top, int right, int bottom, int inch) {
  std::vector<uint8_t> v(40);
  Put32(v, 0, 0x9AC6CDD7);
  Put16(v, 6, left);
  Put16(v, 8, top);
  Put16(v, 10, right);
  Put16(v, 12, bottom);
  Put16(v, 14, inch);
  return v;
}

// Writes the eight signature bytes, a chunk length of 13 and the IHDR type, then width and height
// each most significant byte first, as PNG stores them.
std::vector<uint8_t> Png(uint32_t w, uint32_t h) {
  std::vector<uint8_t> v = Bytes({0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0, 0, 13, 'I', 'H', 'D', 'R'});
  for (uint32_t x : {w, h})
    for (int s = 24; s >= 0; s -= 8) v.push_back(uint8_t(x >> s));
  return v;
}
}  // namespace

TEST(PictureInfo, KindOfName) {
  const struct {
    const char* Name;
    int Kind;
  } cases[] = {{"a.bmp", pkBmp},  {"b.EMF", pkEmf},  {"c.wmf", pkWmf},    {"d.JPG", pkJpeg},
               {"e.jpeg", pkJpeg}, {"f.gif", pkGif}, {"g.Png", pkPng},    {"h.tif", pkTiff},
               {"i.tiff", pkTiff}, {"j.pcd", pkPhotoCd}, {"k.pcx", pkPcx}, {"l.tga", pkTarga},
               {"dir.png/m.txt", pkUnknown}, {"noext", pkUnknown}, {".png", pkUnknown},
               {"archive.tar.gif", pkGif}};
  // Only the last extension of the last path component counts, in any letter case. So
  // "dir.png/m.txt" is unknown and "archive.tar.gif" is a GIF, while a name that is only an
  // extension is not taken as one.
  for (const auto& c : cases) EXPECT_EQ(PictureKindOfName(c.Name), c.Kind) << c.Name;
}

TEST(PictureInfo, KindOfSignature) {
  const struct {
    std::vector<uint8_t> Head;
    int Kind;
  } cases[] = {
      {Png(1, 1), pkPng},
      {Text("GIF89a", 10), pkGif},
      {Bytes({0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F'}), pkJpeg},
      {Bytes({0xFF, 0xD8, 0xFF, 0xE1, 0, 16, 'E', 'x', 'i', 'f'}), pkJpeg},
      {Text("BM", 20), pkBmp},
      {PlaceableWmf(0, 0, 100, 100, 1440), pkWmf},
      {Emf(0, 0, 100, 100), pkEmf},
      {Text("II*", 10), pkTiff},
      {Text(std::string_view("MM\0*", 4), 10), pkTiff},
      {Text("BM"), pkUnknown},  // too short to be a bitmap
      {Text("Hello, world"), pkUnknown},
      {{}, pkUnknown},
  };
  // The case index is streamed on failure, since byte cases have no readable name.
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(PictureKindOfSignature(cases[i].Head), cases[i].Kind) << i;
}

TEST(PictureInfo, RasterSizeFromHeaders) {
  // A 54-byte file with header size 40 at offset 14, width at 18 and a negative height at 22; the
  // size must come back as 640 x 480.
  std::vector<uint8_t> bmpInfo = Text("BM", 54);
  Put32(bmpInfo, 14, 40);
  Put32(bmpInfo, 18, 640);
  Put32(bmpInfo, 22, -480);  // top-down rows
  // The 12-byte header form keeps 16-bit width and height at offsets 18 and 20.
  std::vector<uint8_t> bmpCore = Text("BM", 26);
  Put32(bmpCore, 14, 12);
  Put16(bmpCore, 18, 32);
  Put16(bmpCore, 20, 16);
  std::vector<uint8_t> bmpOdd = bmpInfo;
  Put32(bmpOdd, 14, 7);  // no such header
  // The GIF width and height are 16-bit values at offsets 6 and 8, inside the 13 padded bytes; the
  // bare six-byte signature below lacks them and fails.
  std::vector<uint8_t> gif = Text("GIF87a", 13);
  Put16(gif, 6, 300);
  Put16(gif, 8, 200);
  TMemory jpeg = TestJpeg(37, 21, TTestJpeg::Rgb, [](int, int) { return 0x336699u; });
  std::vector<uint8_t> jpegBytes(jpeg.Data(), jpeg.Data() + jpeg.Size());
  // Keeps so few bytes of a real 37 x 21 JPEG that reading must fail rather than report a size.
  std::vector<uint8_t> jpegCut(jpegBytes.begin(), jpegBytes.begin() + 20);
  // A frame header after a fill byte and a restart marker.
  std::vector<uint8_t> jpegFill =
      Bytes({0xFF, 0xD8, 0xFF, 0xFF, 0xD0, 0xFF, 0xC2, 0, 11, 8, 0x0B, 0xB8, 0x0F, 0xA0});

  // Width and Height are compared only where Ok is true. A zero PNG side must fail, and so must
  // 0x80000000, which does not fit int32_t. A scan marker met before any frame header also fails.
  const struct {
    int Kind;
    std::vector<uint8_t> Data;
    bool Ok;
    int32_t Width, Height;
  } cases[] = {
      {pkPng, Png(3000, 2000), true, 3000, 2000},
      {pkPng, Png(0, 5), false, 0, 0},
      {pkPng, Png(0x80000000u, 5), false, 0, 0},
      {pkGif, gif, true, 300, 200},
      {pkGif, Text("GIF87a"), false, 0, 0},
      {pkBmp, bmpInfo, true, 640, 480},
      {pkBmp, bmpCore, true, 32, 16},
      {pkBmp, bmpOdd, false, 0, 0},
      {pkJpeg, jpegBytes, true, 37, 21},
      {pkJpeg, jpegCut, false, 0, 0},
      {pkJpeg, jpegFill, true, 4000, 3000},
      {pkJpeg, Bytes({0xFF, 0xD8, 0xFF, 0xDA, 0, 2}), false, 0, 0},
      {pkTiff, Text("II*", 64), false, 0, 0},  // no header reader for this kind
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    // Both sizes start at zero for every case.
    int32_t w = 0, h = 0;
    EXPECT_EQ(ReadRasterSize(cases[i].Kind, cases[i].Data, w, h), cases[i].Ok) << i;
    if (cases[i].Ok) {
      EXPECT_EQ(w, cases[i].Width) << i;
      EXPECT_EQ(h, cases[i].Height) << i;
    }
  }
}

TEST(PictureInfo, MetafileSizes) {
  // Builds an 18-byte metafile header with no placeable key; the case below expects 1440 x 1440
  // with placeable reported as false.
  std::vector<uint8_t> bare(18);
  Put16(bare, 0, 1);
  Put16(bare, 2, 9);
  Put16(bare, 4, 0x300);
  // Sizes come back in twips. An EMF frame of 2540 by 1270 hundredths of a millimetre is 1 by 0.5
  // inch, so 1440 x 720 in either corner order. A placeable box of 200 by 96 units at 96 per inch
  // gives 200 * 1440 / 96 = 3000 by 1440.
  const struct {
    int Kind;
    std::vector<uint8_t> Data;
    bool Ok;
    int32_t Width, Height;
    bool Placeable;
  } cases[] = {
      {pkEmf, Emf(0, 0, 2540, 1270), true, 1440, 720, false},  // hundredths of a millimetre
      {pkEmf, Emf(2540, 1270, 0, 0), true, 1440, 720, false},
      {pkEmf, Emf(0, 0, 0, 100), false, 0, 0, false},
      {pkWmf, PlaceableWmf(0, 0, 1440, 720, 1440), true, 1440, 720, true},
      {pkWmf, PlaceableWmf(-100, 0, 100, 96, 96), true, 3000, 1440, true},
      {pkWmf, PlaceableWmf(0, 0, 100, 100, 0), false, 0, 0, false},  // no division by zero
      {pkWmf, bare, true, 1440, 1440, false},
      {pkWmf, Text("not a metafile", 40), false, 0, 0, false},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    int32_t w = 0, h = 0;
    // Starts true, so a reader that leaves it untouched for a non-placeable file is caught.
    bool placeable = true;
    EXPECT_EQ(ReadMetafileSize(cases[i].Kind, cases[i].Data, w, h, &placeable), cases[i].Ok) << i;
    if (cases[i].Ok) {
      EXPECT_EQ(w, cases[i].Width) << i;
      EXPECT_EQ(h, cases[i].Height) << i;
      EXPECT_EQ(placeable, cases[i].Placeable) << i;
    }
  }
}

TEST(PictureInfo, PixelsToTwips) {
  // At 1440 twips per inch, 3000 px at 96 dpi is 3000 * 1440 / 96 = 45000; 1 px at 120 dpi is 12,
  // and 7 px at 144 dpi is 70.
  EXPECT_EQ(PixelsToTwips(3000, 96), 45000);
  EXPECT_EQ(PixelsToTwips(1, 96), 15);
  EXPECT_EQ(PixelsToTwips(1, 120), 12);
  EXPECT_EQ(PixelsToTwips(7, 144), 70);
  EXPECT_EQ(PixelsToTwips(10, 0), 150);  // no resolution known: 96
}
