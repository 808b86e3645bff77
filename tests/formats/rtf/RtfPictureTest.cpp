// Pictures and embedded objects through the RTF reader and writer.
#include <gtest/gtest.h>

#include "formats/rtf/RtfTestSupport.h"
#include "model/Objects.h"
#include "pictures/Png.h"
#include "testsupport/TestPictures.h"
#include "testsupport/TestSupport.h"

namespace {
// Hex with the line breaks and blanks other programs put into it.
std::string WrappedHex(const TMemory& m) {
  // Writes lower-case hex with CRLF after every 32 bytes and a blank after every 7. The breaks
  // therefore fall at different points, often splitting a byte's run of digits across the gap. For
  // example, byte 6 is followed by a blank after 14 digits. The reader has to skip both kinds of
  // break.
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < m.Size(); ++i) {
    out += digits[m[i] >> 4];
    out += digits[m[i] & 15];
    if (i % 32 == 31) out += "\r\n";
    if (i % 7 == 6) out += ' ';
  }
  return out;
}

// Walks every paragraph's content stream in document order and resolves each picture or OLE tag
// through TagObject.
std::vector<TDocObject*> Objects(TDoc& doc) {
  std::vector<TDocObject*> out;
  for (int32_t i = 0; i < doc.ParCount(); ++i) {
    TStreamScanner s(doc.Par(i)->Content);
    TStreamItem it;
    while (s.Next(it))
      if (it.IsTag && (it.Kind == tkPicture || it.Kind == tkOleObject))
        out.push_back(TagObject(doc, it.Kind, it.Value));
  }
  return out;
}

// A metafile yields its bytes, or a static empty TMemory when it has none, so a reference can
// still be returned. Other images yield their JPEG bytes if present, otherwise their PNG data.
const TMemory& ImageBytes(TDocObject& o) {
  static const TMemory none;
  TDocObjectImage& image = *o.Image;
  if (image.ImageKind == ikMetafile) return image.Metafile() ? *image.Metafile() : none;
  return image.Jpeg().Empty() ? image.PngData() : image.Jpeg();
}
}  // namespace

TEST(RtfPictures, KindsReadAndWrittenBack) {
  TMemory jpeg = TestJpeg(8, 6, TTestJpeg::Rgb, [](int x, int y) { return uint32_t(x * 30 | y * 40 << 8); });
  TBitmap bitmap(4, 3, 24);
  TMemory png = EncodePng(bitmap);
  TMemory wmf("\x01\x00\x09\x00\x00\x03\x11\x00\x00\x00\x00\x00\x05\x00\x00\x00\x00\x00\x03\x00\x00\x00\x00\x00", 24);
  struct {
    const char* Words;
    const TMemory* Data;
    int32_t Width, Height, ScaleX;
  } cases[] = {
      {"\\jpegblip\\picwgoal1440\\pichgoal720\\picscalex50", &jpeg, 1440, 720, 50},
      {"\\pngblip", &png, 60, 45, 100},  // no goal size: the picture's own at 96 pixels per inch
      {"\\wmetafile8\\picw2540\\pich1270", &wmf, 1440, 720, 100},
  };
  for (const auto& c : cases) {
    auto doc = ReadRtfText(std::string("{\\rtf1{\\fonttbl{\\f0 Arial;}}a{\\pict") + c.Words + " " +
                           WrappedHex(*c.Data) + "}b\\par}");
    auto objects = Objects(*doc);
    ASSERT_EQ(objects.size(), 1u) << c.Words;
    ASSERT_TRUE(objects[0]);
    EXPECT_EQ(objects[0]->Width, c.Width) << c.Words;
    EXPECT_EQ(objects[0]->Height, c.Height) << c.Words;
    EXPECT_EQ(objects[0]->ScaleX, c.ScaleX) << c.Words;
    EXPECT_EQ(ImageBytes(*objects[0]), *c.Data) << c.Words;
    EXPECT_EQ(doc->Par(0)->WideText(), u"a\nb\x02");
    // Writing and reading again must keep the same display values and the very bytes first read.
    auto again = ReadRtfText(WriteRtfText(*doc));
    auto back = Objects(*again);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0]->Display(), objects[0]->Display()) << c.Words;
    EXPECT_EQ(ImageBytes(*back[0]), *c.Data) << c.Words;
  }
}

// Each body is read on its own, and Count is how many picture or object tags remain.
TEST(RtfPictures, WhichPicturesAreKept) {
  TMemory jpeg = TestJpeg(4, 4, TTestJpeg::Grey, [](int, int) { return 0x808080u; });
  std::string hex = WrappedHex(jpeg);
  struct {
    std::string Body;
    size_t Count;
  } cases[] = {
      // Of a picture with both forms the \shppict one is used.
      {"{\\*\\shppict{\\pict\\jpegblip " + hex + "}}{\\nonshppict{\\pict\\wmetafile8 0100}}", 1},
      // A JPEG that does not decode is dropped, and so is a picture in deleted text.
      {"{\\pict\\jpegblip ffd8ffe000104a464946}", 0},
      {"{\\deleted{\\pict\\jpegblip " + hex + "}}", 0},
      // Binary data instead of hex.
      {"{\\pict\\jpegblip\\bin" + std::to_string(jpeg.Size()) + " " + std::string(jpeg.View()) + "}", 1},
      // A linked picture is never fetched: a placeholder stands for it.
      {"{\\field{\\*\\fldinst INCLUDEPICTURE \"http://example.com/x.png\" \\\\d}{\\fldrslt }}", 1},
  };
  for (const auto& c : cases) {
    auto doc = ReadRtfText("{\\rtf1{\\fonttbl{\\f0 Arial;}}" + c.Body + "\\par}");
    EXPECT_EQ(Objects(*doc).size(), c.Count) << c.Body.substr(0, 40);
  }
}

TEST(RtfPictures, Objects) {
  TBitmap bitmap(2, 2, 24);
  std::string png = WrappedHex(EncodePng(bitmap));
  auto doc = ReadRtfText(
      "{\\rtf1{\\fonttbl{\\f0 Arial;}}x{\\object\\objemb\\objw2000\\objh1000{\\*\\objclass Paint.Picture}"
      "{\\*\\objname Pic}{\\*\\objdata 01050000 0200}{\\result{\\pict\\pngblip " + png + "}}}"
      "{\\object\\objlink{\\*\\objclass Nothing}}y\\par}");
  auto objects = Objects(*doc);
  // The second object, a link with only a class name, is dropped. The first keeps its class, name
  // and data; the blank in objdata is skipped, so six bytes remain, and its \result picture
  // becomes its image.
  ASSERT_EQ(objects.size(), 1u);  // an object with neither data nor picture is dropped
  auto* ole = dynamic_cast<TDocOLEObject*>(objects[0]);
  ASSERT_TRUE(ole);
  EXPECT_EQ(ole->ClassName, "Paint.Picture");
  EXPECT_EQ(ole->ObjectName, "Pic");
  EXPECT_EQ(ole->NativeData, TMemory("\x01\x05\x00\x00\x02\x00", 6));
  EXPECT_EQ(ole->Width, 2000);
  EXPECT_FALSE(ole->Image->Empty());
  // After a write and a second read, the class, native data and display size must match the first
  // read.
  auto again = ReadRtfText(WriteRtfText(*doc));
  auto back = Objects(*again);
  ASSERT_EQ(back.size(), 1u);
  auto* ole2 = dynamic_cast<TDocOLEObject*>(back[0]);
  ASSERT_TRUE(ole2);
  EXPECT_EQ(ole2->ClassName, "Paint.Picture");
  EXPECT_EQ(ole2->NativeData, ole->NativeData);
  EXPECT_EQ(ole2->Display(), ole->Display());
}
