// JPEG decoding, the decoder registry, bitmaps and their palettes, packing.
#include <gtest/gtest.h>

#include <cstdlib>

#include "base/Errors.h"
#include "pictures/Bitmap.h"
#include "pictures/Compression.h"
#include "pictures/ImageDecoders.h"
#include "pictures/Jpeg.h"
#include "pictures/PictureInfo.h"
#include "testsupport/TestPictures.h"

namespace {
// Four flat quadrants: red, green, blue, white.
uint32_t Quadrants(int x, int y, int w, int h) {
  // The halves are split at w / 2 and h / 2. For 64 x 48, x from 32 on is the right half and y
  // from 24 on is the bottom half.
  bool right = x >= w / 2, bottom = y >= h / 2;
  if (!right && !bottom) return RgbColor(255, 0, 0);
  if (right && !bottom) return RgbColor(0, 255, 0);
  if (!right) return RgbColor(0, 0, 255);
  return RgbColor(255, 255, 255);
}

// The three low bytes are compared channel by channel, and the top byte is ignored. The default
// tolerance of 12 leaves room for lossy compression.
bool Near(uint32_t a, uint32_t b, int tolerance = 12) {
  for (int s = 0; s < 24; s += 8)
    if (std::abs(int((a >> s) & 255) - int((b >> s) & 255)) > tolerance) return false;
  return true;
}
}  // namespace

TEST(Jpeg, DecodesEveryColorSpace) {
  const int w = 64, h = 48;
  // Plain, progressive and Adobe CMYK files must all decode to 24-bit RGB at the source size.
  for (TTestJpeg kind : {TTestJpeg::Rgb, TTestJpeg::Progressive, TTestJpeg::AdobeCmyk}) {
    TMemory data = TestJpeg(w, h, kind, [](int x, int y) { return Quadrants(x, y, w, h); });
    TDecodedImage image = DecodeJpeg(data.Bytes());
    ASSERT_EQ(image.Bitmap.BitsPerPixel(), 24);
    EXPECT_EQ(image.SourceWidth, w);
    EXPECT_EQ(image.SourceHeight, h);
    ASSERT_EQ(image.Bitmap.Width(), w);
    // Sample away from the edges where chroma is subsampled.
    for (auto [x, y] : {std::pair{8, 8}, {56, 8}, {8, 40}, {56, 40}})
      EXPECT_TRUE(Near(image.Bitmap.Pixel(x, y), Quadrants(x, y, w, h)))
          << int(kind) << " " << x << "," << y << " " << std::hex << image.Bitmap.Pixel(x, y);
  }
  // A grey file decodes to 8 bits per pixel. Its left half is dark and its right half is light.
  TMemory grey = TestJpeg(16, 16, TTestJpeg::Grey, [](int x, int) { return x < 8 ? 0x202020u : 0xE0E0E0u; });
  TDecodedImage g = DecodeJpeg(grey.Bytes());
  EXPECT_EQ(g.Bitmap.BitsPerPixel(), 8);
  EXPECT_TRUE(Near(g.Bitmap.Pixel(2, 2), 0x202020));
  EXPECT_TRUE(Near(g.Bitmap.Pixel(13, 13), 0xE0E0E0));
}

TEST(Jpeg, LargePicturesAreScaledOrRefused) {
  TMemory data = TestJpeg(800, 600, TTestJpeg::Rgb, [](int x, int y) { return Quadrants(x, y, 800, 600); });
  // Over the limit: the largest of 1/2, 1/4, 1/8 that fits; the source size stays known.
  TDecodedImage quarter = DecodeJpeg(data.Bytes(), 40000);
  EXPECT_EQ(quarter.Bitmap.Width(), 200);
  EXPECT_EQ(quarter.Bitmap.Height(), 150);
  EXPECT_EQ(quarter.SourceWidth, 800);
  // (150, 100) lies in the bottom-right quadrant of the quarter-size image, which is white.
  EXPECT_TRUE(Near(quarter.Bitmap.Pixel(150, 100), RgbColor(255, 255, 255)));
  EXPECT_THROW(DecodeJpeg(data.Bytes(), 100), TDataError);  // even 1/8 is 100 x 75
}

TEST(Jpeg, DamagedDataFailsCleanly) {
  TMemory data = TestJpeg(64, 64, TTestJpeg::Rgb,
                          [](int x, int y) { return RgbColor(uint8_t(x * 4), uint8_t(y * 4), 9); });
  // Empty data, data with its first byte dropped, and data cut at 30 bytes all throw TDataError.
  EXPECT_THROW(DecodeJpeg({}), TDataError);
  EXPECT_THROW(DecodeJpeg(std::span<const uint8_t>(data.Data() + 1, data.Size() - 1)), TDataError);
  EXPECT_THROW(DecodeJpeg(std::span<const uint8_t>(data.Data(), 30)), TDataError);  // header cut
  // Scan data cut short still gives the picture, filled where data is missing.
  TDecodedImage partial = DecodeJpeg(std::span<const uint8_t>(data.Data(), data.Size() * 3 / 4));
  EXPECT_EQ(partial.Bitmap.Width(), 64);
  EXPECT_TRUE(Near(partial.Bitmap.Pixel(2, 2), RgbColor(8, 8, 9)));
  EXPECT_EQ(partial.Bitmap.Pixel(63, 63), 0x808080u);
  // A progressive picture without its last scan: every row comes from the scans that arrived.
  TMemory progressive = TestJpeg(64, 64, TTestJpeg::Progressive,
                                 [](int x, int y) { return RgbColor(uint8_t(x * 4), uint8_t(y * 4), 9); });
  // Walks back from the end to the last FF DA start-of-scan marker, and the data is cut just
  // before it.
  size_t lastScan = progressive.Size() - 2;
  while (!(progressive[lastScan] == 0xFF && progressive[lastScan + 1] == 0xDA)) --lastScan;
  TDecodedImage blurred = DecodeJpeg(std::span<const uint8_t>(progressive.Data(), lastScan));
  // The complete value at (60, 60) would be (240, 240, 9). The tolerance of 40 allows for the
  // missing refinement.
  EXPECT_TRUE(Near(blurred.Bitmap.Pixel(60, 60), RgbColor(240, 240, 9), 40));
  // A tiny file whose frame claims a huge picture.
  auto claiming = [&data](int width, int height) {
    TMemory m = data;
    for (size_t i = 2; i + 9 < m.Size(); ++i) {
      if (m[i] == 0xFF && m[i + 1] == 0xC0) {
        m[i + 5] = uint8_t(height >> 8), m[i + 6] = uint8_t(height);
        m[i + 7] = uint8_t(width >> 8), m[i + 8] = uint8_t(width);
        break;
      }
    }
    return m;
  };
  EXPECT_THROW(DecodeJpeg(claiming(65535, 65535).Bytes()), TDataError);
  // Decoded at the reduction its data can fill, not at its claimed 64 megapixels.
  TDecodedImage reduced = DecodeJpeg(claiming(8000, 8000).Bytes());
  // The claimed 8000 is reported as the source width, but the picture is decoded at a quarter,
  // 2000.
  EXPECT_EQ(reduced.SourceWidth, 8000);
  EXPECT_EQ(reduced.Bitmap.Width(), 2000);
}

TEST(ImageDecoders, RegistryHasJpegAndTakesOthers) {
  TMemory data = TestJpeg(8, 8, TTestJpeg::Rgb, [](int, int) { return 0u; });
  // The registry has a JPEG decoder but no Targa one, so decoding as Targa throws, and pkUnknown
  // has no decoder.
  EXPECT_EQ(DecodeImage(pkJpeg, data.Bytes()).Bitmap.Width(), 8);
  EXPECT_THROW(DecodeImage(pkTarga, data.Bytes()), TDataError);
  EXPECT_EQ(ImageDecoder(pkUnknown), nullptr);

  struct TFixed : TImageDecoder {
    TDecodedImage Decode(std::span<const uint8_t>, uint64_t) override {
      TDecodedImage d;
      d.Bitmap = TBitmap(3, 2, 24);
      d.SourceWidth = 3;
      d.SourceHeight = 2;
      return d;
    }
  } fixed;
  // The previous decoder returned here is put back below. That leaves the registry as it was and
  // stops it pointing at the local fixed decoder after the test ends.
  TImageDecoder* previous = SetImageDecoder(pkTarga, &fixed);
  EXPECT_EQ(previous, nullptr);
  EXPECT_EQ(DecodeImage(pkTarga, data.Bytes()).Bitmap.Width(), 3);
  SetImageDecoder(pkTarga, previous);
  EXPECT_EQ(ImageDecoder(pkTarga), nullptr);
}

TEST(Bitmap, SizesAreChecked) {
  const struct {
    int64_t W, H;
    bool Allowed;
  } cases[] = {{1, 1, true},        {0, 5, false},       {5, -1, false},     {65535, 1, true},
               {65536, 1, false},   {8192, 8192, true},  {8192, 8193, false}};
  for (const auto& c : cases) EXPECT_EQ(BitmapSizeAllowed(c.W, c.H), c.Allowed) << c.W << "x" << c.H;
  EXPECT_THROW(TBitmap(0, 10, 24), TDataError);
  // The constructor throws for a zero width and for 16 bits per pixel.
  EXPECT_THROW(TBitmap(10, 10, 16), TDataError);
  TBitmap b(5, 3, 4);
  // Five pixels at 4 bits need 3 bytes, but the row stride is 4. A 4-bit bitmap gets a 16-entry
  // palette.
  EXPECT_EQ(b.Stride(), 4u);
  EXPECT_EQ(b.Palette.size(), 16u);
}

TEST(Bitmap, ReducesToPaletteWithoutLoss) {
  const struct {
    int Colors;
    int Bits;
  } cases[] = {{1, 1}, {2, 1}, {3, 4}, {16, 4}, {17, 8}, {256, 8}, {257, 24}};
  for (const auto& c : cases) {
    TBitmap rgb(41, 20, 24);  // rows end in a partly used byte
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 41; ++x) {
        // The colour index cycles with the pixel number modulo Colors. The bytes i, i * 7 and i >>
        // 8 give a distinct colour for each index up to 256.
        int i = (y * 41 + x) % c.Colors;
        uint8_t* p = rgb.Row(y) + x * 3;
        p[0] = uint8_t(i), p[1] = uint8_t(i * 7), p[2] = uint8_t(i >> 8);
      }
    EXPECT_EQ(CountColors(rgb), uint32_t(c.Colors));
    TBitmap reduced = ReduceToPalette(rgb);
    EXPECT_EQ(reduced.BitsPerPixel(), c.Bits) << c.Colors;
    EXPECT_EQ(CountColors(reduced), uint32_t(c.Colors));
    // Converting the reduced bitmap back must reproduce every byte of the original.
    EXPECT_EQ(ToRgb(reduced), rgb) << c.Colors;
  }
  TBitmap many(300, 1, 24);
  // Each of the 300 pixels gets its own colour from the bytes x and x >> 8. A count capped at 257
  // then stops at 257.
  for (int x = 0; x < 300; ++x) many.Row(0)[x * 3] = uint8_t(x), many.Row(0)[x * 3 + 1] = uint8_t(x >> 8);
  EXPECT_EQ(CountColors(many, 257), 257u);
}

TEST(Compression, RoundTripsAndRefusesDamage) {
  TMemory data;
  // The bytes repeat every 251, so the packed form comes out smaller than the 5000 input bytes.
  for (int i = 0; i < 5000; ++i) data.Append8(uint8_t(i % 251));
  TMemory packed = PackBytes(data.Bytes());
  EXPECT_LT(packed.Size(), data.Size());
  EXPECT_EQ(UnpackBytes(packed.Bytes(), data.Size()), data);
  // Unpacking throws when the expected size is one byte too large, when a byte in the middle of
  // the packed data is flipped, and when the expected size is 1 << 40.
  EXPECT_THROW(UnpackBytes(packed.Bytes(), data.Size() + 1), TDataError);
  packed[packed.Size() / 2] ^= 0x55;
  EXPECT_THROW(UnpackBytes(packed.Bytes(), data.Size()), TDataError);
  EXPECT_THROW(UnpackBytes(packed.Bytes(), size_t(1) << 40), TDataError);
}
