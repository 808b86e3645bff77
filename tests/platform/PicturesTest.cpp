// Picture decoding through Qt and drawing pictures and objects.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include "base/Errors.h"
#include "model/Objects.h"
#include "model/PictureFiles.h"
#include "pictures/Png.h"
#include "platform/ObjectPainter.h"
#include "platform/QtImageDecoders.h"
#include "testsupport/TestPictures.h"

namespace {
// The decoders of the program's window, for the whole run.
class TDecoderEnvironment : public ::testing::Environment {
 public:
  // Installed once for the whole run, so every test decodes through Qt.
  void SetUp() override { InstallQtImageDecoders(); }
  void TearDown() override { RemoveQtImageDecoders(); }
};
// gtest takes ownership of the environment; the pointer is kept only to run the registration at
// start-up.
[[maybe_unused]] const auto* const g_decoders = ::testing::AddGlobalTestEnvironment(new TDecoderEnvironment);

// Encodes the image in the named Qt format into memory, giving real files produced by Qt.
TMemory FromQt(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return TMemory(bytes.constData(), size_t(bytes.size()));
}

// Builds a 13 x 7 picture. Depths up to 8 get a palette and indices cycling (x + y) modulo 2^bits;
// 24-bit pixels get three bytes from x and y.
TBitmap Pattern(int bits) {
  TBitmap b(13, 7, bits);
  if (bits <= 8)
    for (size_t i = 0; i < b.Palette.size(); ++i)
      b.Palette[i] = RgbColor(uint8_t(i * 40), uint8_t(255 - i), 7);
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      if (bits == 24) {
        uint8_t* p = b.Row(y) + x * 3;
        p[0] = uint8_t(x * 19), p[1] = uint8_t(y * 31), p[2] = uint8_t(x ^ y);
      } else {
        b.SetIndex(x, y, uint8_t((x + y) % (1 << bits)));
      }
    }
  return b;
}

// 1 x 1 GIFs: black, and transparent.
const uint8_t kBlackGif[] = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF,
                             0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 1, 0, 0x3B};
const uint8_t kClearGif[] = {'G', 'I',  'F',  '8',  '9',  'a',  1, 0, 1, 0,    0x80, 0, 0,    0, 0,
                             0,   0xFF, 0xFF, 0xFF, 0x21, 0xF9, 4, 1, 0, 0,    0,    0, 0x2C, 0, 0,
                             0,   0,    1,    0,    1,    0,    0, 2, 2, 0x44, 1,    0, 0x3B};
}  // namespace

// Each depth must decode to the same pixels as its RGB form.
TEST(QtDecoders, PngWrittenByUsReadsBackExactly) {
  for (int bits : {1, 4, 8, 24}) {
    TBitmap b = Pattern(bits);
    TDecodedImage d = DecodeImage(pkPng, EncodePng(b).Bytes());
    EXPECT_EQ(d.Bitmap, ToRgb(b)) << bits;
  }
}

// The alpha-128 black pixel over white gives 255 * 127 / 255 = 127 in each channel, hence
// 0x7F7F7F.
TEST(QtDecoders, KindsAndTransparency) {
  auto colors = [](int x, int y) { return RgbColor(uint8_t(x * 50), uint8_t(y * 50), 200); };
  TDecodedImage bmp = DecodeImage(pkBmp, TestBmp(5, 3, colors).Bytes());
  ASSERT_EQ(bmp.Bitmap.Width(), 5);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(bmp.Bitmap.Pixel(x, y), colors(x, y));
  EXPECT_EQ(DecodeImage(pkGif, {kBlackGif, sizeof kBlackGif}).Bitmap.Pixel(0, 0), 0u);
  // Transparent pixels take the page's white; half-transparent ones are mixed with it.
  EXPECT_EQ(DecodeImage(pkGif, {kClearGif, sizeof kClearGif}).Bitmap.Pixel(0, 0), 0xFFFFFFu);
  QImage argb(2, 1, QImage::Format_ARGB32);
  argb.setPixel(0, 0, qRgba(0, 0, 0, 0));
  argb.setPixel(1, 0, qRgba(0, 0, 0, 128));
  TDecodedImage png = DecodeImage(pkPng, FromQt(argb, "png").Bytes());
  EXPECT_EQ(png.Bitmap.Pixel(0, 0), 0xFFFFFFu);
  EXPECT_EQ(png.Bitmap.Pixel(1, 0), 0x7F7F7Fu);
}

// Cases cover a PNG cut to 40 bytes, a BMP passed as PNG and a PNG passed as GIF, each of which
// must throw.
TEST(QtDecoders, RefusesDamagedAndHugePictures) {
  TMemory png = EncodePng(Pattern(24));
  EXPECT_THROW(DecodeImage(pkPng, png.Bytes().first(40)), TDataError);
  EXPECT_THROW(DecodeImage(pkPng, TestBmp(2, 2, [](int, int) { return 0u; }).Bytes()), TDataError);
  EXPECT_THROW(DecodeImage(pkGif, png.Bytes()), TDataError);
  // A header claiming 60000 x 60000 pixels is refused before anything is allocated.
  TMemory huge = png;
  // Overwrites the two low bytes of the big-endian IHDR width (offset 16) and height (offset 20).
  for (int i : {16, 20}) huge[size_t(i) + 2] = 0xEA, huge[size_t(i) + 3] = 0x60;
  EXPECT_THROW(DecodePicture(pkPng, huge.Bytes()), TDataError);
  EXPECT_THROW(DecodeImage(pkPng, huge.Bytes()), TDataError);
  // A pixel limit of 90, one below the picture's 13 x 7 = 91, is refused.
  EXPECT_THROW(DecodeImage(pkPng, png.Bytes(), 13 * 7 - 1), TDataError);
}

// The copy into the other document is packed while the original is not; both, and the original
// after Pack, must still give the same pixels.
TEST(QtDecoders, PicturesPackCopyAndComeBack) {
  TDoc doc(true), other(true);
  TBitmap b = Pattern(24);
  TMemory bmp = TestBmp(b.Width(), b.Height(), [&b](int x, int y) { return b.Pixel(x, y); });
  TDocObject* picture = RegisterObject(doc, LoadPictureData(doc, pkBmp, bmp, 96));
  EXPECT_EQ(ToRgb(*picture->Image->Bitmap()), b);
  TDocObject* copy = CopyObject(*picture, other);
  EXPECT_TRUE(copy->Image->Packed());
  EXPECT_FALSE(picture->Image->Packed());
  ASSERT_NE(copy->Image->Bitmap(), nullptr);
  EXPECT_EQ(ToRgb(*copy->Image->Bitmap()), b);
  picture->Image->Pack();
  EXPECT_EQ(ToRgb(*picture->Image->Bitmap()), b);
  // Few colors: kept with a palette, shown the same.
  TMemory flat = TestBmp(4, 4, [](int x, int) { return x < 2 ? 0x0000FFu : 0x00FF00u; });
  // A two-color picture is stored at one bit per pixel with a two-entry palette.
  auto reduced = LoadPictureData(doc, pkBmp, flat, 96);
  EXPECT_EQ(reduced->Image->Bitmap()->BitsPerPixel(), 1);
  EXPECT_EQ(reduced->Image->ColorCount(), 2u);
}

namespace {
// Each Draw opens its own painter, so painting is finished before At reads the canvas; At drops
// the alpha byte.
struct TCanvas {
  QImage Image{60, 40, QImage::Format_RGB32};
  TCanvas() { Image.fill(Qt::white); }
  void Draw(TDocObject& object, const QRect& rect, uint32_t flags, int32_t zoom = 100) {
    QPainter painter(&Image);
    DrawDocObject(painter, object, rect, flags, zoom);
  }
  QRgb At(int x, int y) const { return Image.pixel(x, y) & 0xFFFFFF; }
};

// Sets only byte 0 of each pixel, which draws as pure red; the size is 15 twips per pixel, that is
// 1440 / 96.
std::unique_ptr<TDocPicture> RedPicture(TDoc& doc, int w, int h) {
  auto p = std::make_unique<TDocPicture>(&doc);
  TBitmap b(w, h, 24);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.Row(y)[x * 3] = 255;
  p->Image->SetRaster(b);
  p->Width = w * 15;
  p->Height = h * 15;
  return p;
}
}  // namespace

TEST(ObjectPainter, DrawsImagesPlaceholdersAndSelection) {
  TDoc doc(true);
  auto picture = RedPicture(doc, 20, 10);
  const QRgb red = 0xFF0000, white = 0xFFFFFF, black = 0;

  TCanvas same;
  same.Draw(*picture, QRect(10, 10, 20, 10), 0);
  EXPECT_EQ(same.At(10, 10), red);
  EXPECT_EQ(same.At(29, 19), red);
  EXPECT_EQ(same.At(30, 10), white);
  // No display cache is made here because size and zoom match.
  EXPECT_EQ(picture->Image->DisplayCache, nullptr);  // same size at 100 %: copied directly

  // Scaled to half: drawn from a cached copy of the shown size.
  picture->ScaleX = picture->ScaleY = 50;
  TCanvas half;
  half.Draw(*picture, QRect(0, 0, 10, 5), 0);
  EXPECT_EQ(half.At(5, 2), red);
  EXPECT_EQ(half.At(10, 2), white);
  EXPECT_NE(picture->Image->DisplayCache, nullptr);
  // Dimmed, the picture is faded.
  TCanvas dim;
  dim.Draw(*picture, QRect(0, 0, 10, 5), odDimmed);
  // Dimming mixes red halfway with white: 0xFF7F7F.
  EXPECT_EQ(dim.At(5, 2), 0xFF7F7Fu);

  // Placeholders: a frame and the word, no image.
  TCanvas placeholder;
  placeholder.Draw(*picture, QRect(0, 0, 60, 40), odPlaceholders);
  EXPECT_EQ(placeholder.At(0, 0), black);
  EXPECT_EQ(placeholder.At(59, 39), black);
  EXPECT_EQ(placeholder.At(2, 2), white);
  int dark = 0;
  for (int x = 5; x < 55; ++x) dark += placeholder.At(x, 20) != white;
  EXPECT_GT(dark, 0);  // the word "Picture"

  // Selected: inverted frame and handles; printing never shows them.
  TCanvas selected;
  selected.Draw(*picture, QRect(10, 10, 40, 20), odSelected);
  // Handles and frame invert what lies under them, so red becomes 0x00FFFF; the handle covers (15,
  // 15) but not (17, 17).
  EXPECT_EQ(selected.At(10, 10), 0x00FFFFu);  // corner handle over red
  EXPECT_EQ(selected.At(15, 15), 0x00FFFFu);
  EXPECT_EQ(selected.At(17, 17), red);
  EXPECT_EQ(selected.At(20, 10), 0x00FFFFu);  // the frame
  TCanvas printed;
  printed.Draw(*picture, QRect(10, 10, 40, 20), odSelected | odPrinting);
  EXPECT_EQ(printed.At(10, 10), red);
}

TEST(ObjectPainter, ObjectsWithoutPictures) {
  TDoc doc(true);
  // An OLE object without its presentation picture shows its place.
  TDocOLEObject ole(&doc);
  TCanvas empty;
  // The frame corner is black while the inside stays white.
  empty.Draw(ole, QRect(5, 5, 30, 20), 0);
  EXPECT_EQ(empty.At(5, 5), 0u);
  EXPECT_EQ(empty.At(20, 15), 0xFFFFFFu);
  // A metafile is shown as a placeholder with the object's word.
  TDocOLEObject meta(&doc);
  TMemory bytes;
  bytes.SetSize(100);
  meta.Image->SetMetafile(bytes, true);
  TCanvas metafile;
  metafile.Draw(meta, QRect(0, 0, 60, 40), 0);
  EXPECT_EQ(metafile.At(0, 0), 0u);
  // A picture that cannot be unpacked shows nothing but its selection.
  TDocPicture broken(&doc);
  broken.Image->SetPackedPng(TMemory("\x89PNG broken", 11));
  TCanvas nothing;
  // Unpacking fails, so nothing is drawn until the selection frame is added.
  nothing.Draw(broken, QRect(0, 0, 60, 40), 0);
  EXPECT_EQ(nothing.At(0, 0), 0xFFFFFFu);
  nothing.Draw(broken, QRect(0, 0, 60, 40), odSelected);
  EXPECT_EQ(nothing.At(0, 0), 0u);
  EXPECT_EQ(nothing.At(30, 20), 0xFFFFFFu);
}

// A 100 x 100 picture at 100 % with no scaling, size change or dimming needs no cache; any one of
// those asks for it. 1 x 1 and zero sizes never get one, and one row past 2048 x 1536 turns it
// off.
TEST(ObjectPainter, DisplayCacheRule) {
  const struct {
    int64_t W, H;
    bool Scaled;
    int32_t Zoom;
    bool SizeDiffers, Dimmed, Wanted;
  } cases[] = {
      {100, 100, false, 100, false, false, false}, {100, 100, true, 100, false, false, true},
      {100, 100, false, 150, false, false, true},  {100, 100, false, 100, true, false, true},
      {100, 100, false, 100, false, true, true},   {1, 1, true, 100, false, false, false},
      {2048, 1536, true, 100, false, false, true}, {2048, 1537, true, 100, false, false, false},
      {0, 100, true, 100, false, false, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WantsDisplayCache(c.W, c.H, c.Scaled, c.Zoom, c.SizeDiffers, c.Dimmed), c.Wanted)
        << c.W << "x" << c.H;
}
