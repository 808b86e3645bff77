// Pictures and OLE objects: ownership through the document's list and through
// streams, images and their packed form, copies, loading files, fitting.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "base/ByteReader.h"
#include "base/Errors.h"
#include "base/Handles.h"
#include "base/TempFolder.h"
#include "model/Objects.h"
#include "model/PictureFiles.h"
#include "model/Sections.h"
#include "model/Tags.h"
#include "pictures/Png.h"
#include "testsupport/TestPictures.h"
#include "testsupport/TestSupport.h"

namespace {
// A JPEG split into two colors at x = w / 2, so decoding and packing have more than one color to
// keep.
TMemory TwoColorJpeg(int w, int h) {
  return TestJpeg(w, h, TTestJpeg::Rgb, [w](int x, int) { return x < w / 2 ? 0x0000FFu : 0xFFFFFFu; });
}

// A registered JPEG picture of `doc`.
TDocPicture* AddJpegPicture(TDoc& doc, int w = 32, int h = 16) {
  // 96 is the dots per inch used to turn pixels into the picture's size. RegisterObject hands
  // ownership to the document's object list, and the cast relies on LoadPictureData returning a
  // picture.
  auto p = LoadPictureData(doc, pkJpeg, TwoColorJpeg(w, h), 96);
  return static_cast<TDocPicture*>(RegisterObject(doc, std::move(p)));
}

// A 120-byte EMF header: record type 1 at offset 0, the frame's right and bottom edges in
// hundredths of a millimetre at offsets 32 and 36, and the " EMF" signature at 40. Bytes from 88
// on get varied filler so compression and byte-for-byte comparisons have content to check.
// Emf(2540, 2540) is a one-inch square frame.
TMemory Emf(int right, int bottom) {
  TMemory m;
  m.SetSize(120);
  TByteReader::Put32(m.Data(), 1);
  TByteReader::Put32(m.Data() + 32, uint32_t(right));
  TByteReader::Put32(m.Data() + 36, uint32_t(bottom));
  std::memcpy(m.Data() + 40, " EMF", 4);
  for (size_t i = 88; i < m.Size(); ++i) m[i] = uint8_t(i);
  return m;
}

// A paragraph stream naming a picture with tag 28 and an OLE object with tag 29, by handle.
std::string ObjectStream(uint32_t picture, uint32_t ole) {
  return "a{28:" + std::to_string(picture) + "}b{29:" + std::to_string(ole) + "}{P}";
}

// Writes data to a fresh temporary file with any extension, so a test can give a file a name that
// does not match its content.
std::filesystem::path WriteTemp(const TMemory& data, std::string_view ext) {
  std::filesystem::path path = NewTempPath("picture", ext);
  data.SaveToFile(path);
  return path;
}
}  // namespace

// A new picture shows at full size: width, height, 100%, 100% and a locked aspect ratio. After
// SetDisplay the shown size is size times percent: 45000 × 19 / 100 = 8550 and 30000 × 50 / 100 =
// 15000.
TEST(Objects, NewObjectsAndDisplayProperties) {
  TDoc doc(true);
  TDocPicture picture(&doc);
  TDocOLEObject ole(&doc);
  EXPECT_EQ(picture.Display(), (TObjectDisplay{0, 0, 100, 100, true}));
  EXPECT_TRUE(picture.Image->Empty());
  EXPECT_EQ(picture.Image->Owner, &picture);
  EXPECT_EQ(picture.TagKind(), tkPicture);
  EXPECT_EQ(ole.TagKind(), tkOleObject);
  EXPECT_STREQ(picture.PlaceholderText(), "Picture");
  EXPECT_STREQ(ole.PlaceholderText(), "OLE Object");
  picture.SetDisplay({45000, 30000, 19, 50, false});
  EXPECT_EQ(picture.ShownWidth(), 8550);
  EXPECT_EQ(picture.ShownHeight(), 15000);
  EXPECT_FALSE(picture.LockAspectRatio);
  // Changing a picture's image and changing it back.
  auto other = std::make_unique<TDocObjectImage>();
  other->SetMetafile(Emf(2540, 2540), false);
  TDocObjectImage* original = picture.Image.get();
  // SwapImage hands back the old image through the same pointer, makes the picture the owner of
  // the new one and clears the old one's Owner, so swapping twice restores the original.
  picture.SwapImage(other);
  EXPECT_EQ(picture.Image->Owner, &picture);
  EXPECT_EQ(picture.Image->ImageKind, ikMetafile);
  EXPECT_EQ(other.get(), original);
  EXPECT_EQ(other->Owner, nullptr);
  picture.SwapImage(other);
  EXPECT_EQ(picture.Image.get(), original);
  ole.NativeData.SetSize(5000);
  // MemorySize counts an OLE object's native data on top of its image.
  EXPECT_GE(ole.MemorySize(), picture.MemorySize() + 5000);
}

TEST(Objects, DocumentListOwnsRegisteredObjects) {
  // Every handle made inside the block must be gone once both documents are destroyed.
  size_t live = LiveHandleCount();
  {
    TDoc doc(true);
    TDoc other(true);
    // Registering sets Doc to the registering document, whatever document the object was
    // constructed for.
    TDocObject* p = RegisterObject(doc, std::make_unique<TDocPicture>(&other));
    EXPECT_EQ(p->Doc, &doc);
    EXPECT_EQ(DocObjects(doc).Count(), 1u);
    TDocObject* q = RegisterObject(doc, std::make_unique<TDocOLEObject>(&doc));
    uint32_t handle = p->Handle();
    // FreeObject removes the object from the list and frees its handle, so FindHandle no longer
    // finds it.
    FreeObject(doc, p);
    EXPECT_EQ(FindHandle(handle), nullptr);
    EXPECT_EQ(DocObjects(doc).Count(), 1u);
    EXPECT_THROW(FreeObject(other, q), TError);  // not that document's
    EXPECT_TRUE(DocObjects(doc).Contains(q));
    // This object and q are left for the document's destructor to free.
    RegisterObject(doc, std::make_unique<TDocPicture>(&doc));
  }
  EXPECT_EQ(LiveHandleCount(), live);  // the document freed the rest
}

TEST(Objects, StreamTagsNameObjectsOfTheirDocument) {
  TDoc doc(true), other(true);
  TDocObject* picture = RegisterObject(doc, std::make_unique<TDocPicture>(&doc));
  TDocObject* ole = RegisterObject(doc, std::make_unique<TDocOLEObject>(&doc));
  TDocObject* foreign = RegisterObject(other, std::make_unique<TDocPicture>(&other));
  // TagObject finds an object only when its handle is live, of the tag's kind, and registered in
  // that document.
  EXPECT_EQ(TagObject(doc, tkPicture, picture->Handle()), picture);
  EXPECT_EQ(TagObject(doc, tkOleObject, picture->Handle()), nullptr);  // wrong kind
  EXPECT_EQ(TagObject(doc, tkPicture, foreign->Handle()), nullptr);
  EXPECT_EQ(TagObject(doc, tkPicture, 0x7FFFFFF0), nullptr);

  // An undo entry dropping removed text frees what its tags name, and nothing else.
  TMemory removed = Stream("x{28:" + std::to_string(foreign->Handle()) + "}" +
                           ObjectStream(picture->Handle(), ole->Handle()) + "{28:99999999}");
  removed.Append("\0\x1c\x01", 3);  // a cut tag at the end
  // Only the picture and OLE object of doc are freed. The foreign picture, the unknown handle
  // 99999999 and the cut tag at the end are skipped.
  FreeStreamObjects(doc, removed.Bytes());
  EXPECT_EQ(DocObjects(doc).Count(), 0u);
  EXPECT_EQ(DocObjects(other).Count(), 1u);
}

TEST(Objects, CopyingStreamsGivesNewObjects) {
  TDoc source(true), target(true);
  TDocPicture* picture = AddJpegPicture(source);
  picture->ScaleX = 40;
  auto ole = std::make_unique<TDocOLEObject>(&source);
  ole->ClassName = "Equation.3";
  ole->ObjectName = "Formula";
  ole->LinkKind = olLinked;
  ole->NativeData.Assign("\x01\x02\x03", 3);
  ole->Image->SetMetafile(Emf(2540, 2540), false);
  TDocOLEObject* oleObject = ole.get();
  RegisterObject(source, std::move(ole));

  // CopyStreamObjects makes a copy in target of each source object the stream names, in stream
  // order, and rewrites the tags in place to the copies' handles. The unknown handle 424242
  // becomes 0.
  TMemory stream = Stream(ObjectStream(picture->Handle(), oleObject->Handle()) + "{28:424242}");
  CopyStreamObjects(stream, source, target);
  ASSERT_EQ(DocObjects(target).Count(), 2u);
  auto* pictureCopy = dynamic_cast<TDocPicture*>(DocObjects(target).At(0));
  auto* oleCopy = dynamic_cast<TDocOLEObject*>(DocObjects(target).At(1));
  ASSERT_TRUE(pictureCopy && oleCopy);
  EXPECT_EQ(Notation(stream), ObjectStream(pictureCopy->Handle(), oleCopy->Handle()) + "{28:0}");
  EXPECT_EQ(pictureCopy->Doc, &target);
  EXPECT_EQ(pictureCopy->Display(), picture->Display());
  EXPECT_EQ(oleCopy->ClassName, "Equation.3");
  EXPECT_EQ(oleCopy->ObjectName, "Formula");
  EXPECT_EQ(oleCopy->LinkKind, olLinked);
  EXPECT_EQ(oleCopy->NativeData, oleObject->NativeData);
  EXPECT_EQ(*oleCopy->Image->Metafile(), Emf(2540, 2540));

  // The copy is packed and keeps the JPEG; the source stays ready to draw.
  EXPECT_TRUE(pictureCopy->Image->Packed());
  EXPECT_EQ(pictureCopy->Image->Jpeg(), picture->Image->Jpeg());
  EXPECT_FALSE(picture->Image->Packed());
  // Bitmap() decodes the packed JPEG on demand, giving the same pixels as the source.
  ASSERT_NE(pictureCopy->Image->Bitmap(), nullptr);
  EXPECT_EQ(pictureCopy->Image->Bitmap()->Width(), 32);
  EXPECT_EQ(*pictureCopy->Image->Bitmap(), *picture->Image->Bitmap());

  // Freeing the copies leaves the source's objects alone.
  FreeStreamObjects(target, stream.Bytes());
  EXPECT_EQ(DocObjects(target).Count(), 0u);
  EXPECT_EQ(DocObjects(source).Count(), 2u);
}

TEST(Objects, ImagesPackAndUnpack) {
  TDoc doc(true);
  // A metafile is kept compressed while packed and comes back byte for byte.
  TDocObjectImage meta;
  meta.SetMetafile(Emf(2540, 1270), false);
  size_t liveSize = meta.MemorySize();
  meta.Pack();
  EXPECT_TRUE(meta.Packed());
  EXPECT_LT(meta.MemorySize(), liveSize);
  // Metafile() unpacks on first use, so the image is no longer packed afterwards and holds no PNG
  // data.
  EXPECT_EQ(*meta.Metafile(), Emf(2540, 1270));
  EXPECT_FALSE(meta.Packed());
  EXPECT_EQ(meta.PngData().Size(), 0u);

  // A JPEG picture drops its bitmap and decodes its JPEG again.
  TDocPicture* jpeg = AddJpegPicture(doc, 64, 64);
  TBitmap before = *jpeg->Image->Bitmap();
  // Packing keeps only the JPEG bytes, so the memory size equals the JPEG size. Bitmap() then
  // decodes those bytes back to the same pixels.
  PackAllImages(doc);
  EXPECT_TRUE(jpeg->Image->Packed());
  EXPECT_EQ(jpeg->Image->MemorySize(), jpeg->Image->Jpeg().Size());
  EXPECT_EQ(*jpeg->Image->Bitmap(), before);

  // A bitmap packs to PNG; with no PNG decoder installed it stays packed and draws as nothing.
  TDocObjectImage raster;
  // Three 24-bit pixels. Byte 3 is the first byte of pixel 1 and byte 8 the last byte of pixel 2,
  // so all three pixels differ: three colors.
  TBitmap three(3, 1, 24);
  three.Row(0)[3] = 255;
  three.Row(0)[8] = 255;
  raster.SetRaster(three);
  EXPECT_EQ(raster.ColorCount(), 3u);
  raster.Pack();
  EXPECT_TRUE(raster.Packed());
  // The packed data equals EncodePng of the bitmap. Asking for the bitmap afterwards gives null
  // and leaves the image packed, but not empty.
  EXPECT_EQ(raster.PngData(), EncodePng(three));
  EXPECT_EQ(raster.Bitmap(), nullptr);
  EXPECT_TRUE(raster.Packed());
  EXPECT_FALSE(raster.Empty());
}

TEST(Objects, PlaceholderPicture) {
  TDoc doc(true);
  // A zero height becomes 1. An empty image has nothing to pack, so Pack leaves it unpacked.
  auto p = NewPlaceholderPicture(doc, 1440, 0);
  EXPECT_EQ(p->Width, 1440);
  EXPECT_EQ(p->Height, 1);  // never a zero size to divide by
  EXPECT_TRUE(p->Image->Empty());
  EXPECT_EQ(p->Image->Bitmap(), nullptr);
  p->Image->Pack();
  EXPECT_FALSE(p->Image->Packed());
}

TEST(PictureFiles, LoadsByContentAndReportsFailures) {
  TScriptedPrompter prompts;
  TDoc doc(true);
  TMemory jpeg = TwoColorJpeg(30, 20);
  std::filesystem::path misnamed = WriteTemp(jpeg, ".png");
  std::filesystem::path junk = WriteTemp(TMemory("not a picture at all", 20), ".jpg");
  std::filesystem::path empty = WriteTemp(TMemory(), ".gif");
  std::filesystem::path missing = PrivateTempFolder() / "no-such-picture.png";

  // The kind is read from the content, so a JPEG written as .png still loads. At the default 96
  // dots per inch, 30 by 20 pixels become 450 by 300, 15 units a pixel; at 120 dots per inch the
  // width is 30 × 1440 / 120 = 360.
  auto p = LoadPictureFile(doc, misnamed);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->Width, 450);
  EXPECT_EQ(p->Height, 300);
  EXPECT_EQ(p->Image->Jpeg(), jpeg);
  EXPECT_EQ(p->Doc, &doc);
  EXPECT_EQ(DocObjects(doc).Count(), 0u);  // the caller registers it
  // Asked for a kind it is not, the file is still found by trying the others.
  EXPECT_TRUE(LoadPictureFile(doc, misnamed, pkGif, plSilent));
  EXPECT_EQ(LoadPictureFile(doc, misnamed, pkJpeg, 0, 120)->Width, 360);
  EXPECT_TRUE(prompts.Shown.empty());

  // Each failure returns null and shows one message unless plSilent is given. A missing file gets
  // "Cannot open file", while junk, an empty file and a folder get the longer picture error: four
  // messages for the four non-silent failures.
  EXPECT_FALSE(LoadPictureFile(doc, missing));
  EXPECT_FALSE(LoadPictureFile(doc, junk));
  EXPECT_FALSE(LoadPictureFile(doc, empty));
  EXPECT_FALSE(LoadPictureFile(doc, PrivateTempFolder()));
  EXPECT_FALSE(LoadPictureFile(doc, junk, pkFindKind, plSilent));
  const std::string error =
      "\". This error might be caused by lack of system resources or by invalid picture type.";
  EXPECT_EQ(prompts.Shown, (std::vector<std::string>{
                               "Cannot open file \"" + missing.string() + "\".",
                               "Error opening picture \"" + junk.string() + error,
                               "Error opening picture \"" + empty.string() + error,
                               "Error opening picture \"" + PrivateTempFolder().string() + error,
                           }));
}

TEST(PictureFiles, DataFromDocuments) {
  TDoc doc(true);
  // An EMF's size comes from its frame. 5080 by 2540 hundredths of a millimetre are 2 by 1 inches,
  // which is 2880 by 1440 at 1440 to the inch.
  auto emf = LoadPictureData(doc, pkEmf, Emf(5080, 2540), 96);
  EXPECT_EQ(emf->Image->ImageKind, ikMetafile);
  EXPECT_FALSE(emf->Image->OldStyleMetafile());
  EXPECT_EQ(emf->Width, 2880);
  EXPECT_EQ(emf->Height, 1440);
  // PNG data without a PNG decoder is kept as it came, sized from its header.
  TBitmap b(30, 15, 24);
  auto png = LoadPictureData(doc, pkPng, EncodePng(b), 96);
  EXPECT_EQ(png->Width, 450);
  EXPECT_EQ(png->Height, 225);
  EXPECT_TRUE(png->Image->Packed());
  EXPECT_EQ(png->Image->PngData(), EncodePng(b));
  // A truncated PNG signature, a one-byte EMF and an unknown kind are rejected with TDataError.
  EXPECT_THROW(LoadPictureData(doc, pkPng, TMemory("\x89PNG", 4), 96), TDataError);
  EXPECT_THROW(LoadPictureData(doc, pkEmf, TMemory("x", 1), 96), TDataError);
  EXPECT_THROW(LoadPictureData(doc, pkUnknown, TwoColorJpeg(8, 8), 96), TDataError);
}

// FitScale gives the whole percent, at most 100 and at least 1, at which W by H fits the area. For
// the first case, 8640 / 45000 is 19.2% and 12960 / 30000 is 43.2%, so the width limits it to 19;
// the third case is held to 43 by its height. A zero side leaves the other side to decide, and
// huge areas do not overflow.
TEST(PictureFiles, FitScale) {
  const struct {
    int64_t W, H, AvailW, AvailH;
    int32_t Scale;
  } cases[] = {
      {45000, 30000, 8640, 12960, 19},   // 3000 x 2000 px on a letter page
      {4500, 3000, 8640, 12960, 100},    // small pictures are not enlarged
      {8640, 30000, 8640, 12960, 43},    // the height limits
      {0, 30000, 8640, 12960, 43},       // a zero width does not divide
      {0, 0, 8640, 12960, 100},
      {45000, 30000, 0, 12960, 1},       // never 0
      {45000, 30000, -500, -500, 1},
      {2000000000, 10, 100, 12960, 1},
      {45000, 30000, INT64_MAX, INT64_MAX, 100},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FitScale(c.W, c.H, c.AvailW, c.AvailH), c.Scale) << c.W << "x" << c.H;
}

TEST(PictureFiles, LargePictureFitsALetterPage) {
  TDoc doc(true);
  std::filesystem::path file =
      WriteTemp(TestJpeg(3000, 2000, TTestJpeg::Rgb, [](int, int) { return 0x4080C0u; }), ".jpg");
  // At 96 dots per inch, 3000 by 2000 pixels are 3000 × 15 = 45000 by 30000.
  auto p = LoadPictureFile(doc, file, pkFindKind, plSilent, 96);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->Width, 45000);
  EXPECT_EQ(p->Height, 30000);
  EXPECT_LE(p->Image->Bitmap()->BitsPerPixel(), 8);  // few colors: a palette bitmap
  // A new document's page: letter paper, 1.25-inch sides, 1-inch top and bottom margins.
  TFitArea area = PictureFitArea(doc);
  EXPECT_EQ(area.Width, 8640);
  EXPECT_EQ(area.Height, 12960);
  // FitToPage sets both scales to the fitting percent, 19 here.
  FitToPage(*p, area.Width, area.Height);
  EXPECT_EQ(p->ScaleX, 19);
  EXPECT_EQ(p->ScaleY, 19);
}

TEST(PictureFiles, FitAreaFollowsColumns) {
  // Two sections: paragraphs 0-1 and 2.
  auto makeDoc = [](int columnsFirst, int columnsSecond, bool equal) {
    auto doc = std::make_unique<TDoc>(true);
    std::vector<std::unique_ptr<TPar>> pars;
    for (int i = 0; i < 2; ++i) {
      pars.push_back(doc->NewPar());
      pars.back()->Finish();
    }
    doc->InsertPars(0, std::move(pars), stMain);
    doc->Sections.insert(doc->Sections.begin(), std::make_unique<TSection>(doc.get()));
    doc->SectionRanges = {{0, 1}, {2, 2}};
    TSection& first = *doc->Sections[0];
    first.Layout.ColumnCount = columnsFirst;
    first.Layout.EqualColumns = equal;
    first.Layout.ColumnSpacing = 720;
    first.Layout.Columns[0].Width = 2000;
    first.Layout.Columns[1].Width = 5000;
    first.Layout.Columns[2].Width = 1000;
    doc->Sections[1]->Layout.ColumnCount = columnsSecond;
    return doc;
  };
  const struct {
    int Columns, OtherColumns;
    bool Equal;
    TRange Selection;
    int32_t CaretColumn;
    int32_t HeaderFooterEditing;
    int64_t Width;
  } cases[] = {
      {1, 1, true, TRange({0, 0}), -1, -1, 8640},
      {2, 2, true, TRange({0, 0}), -1, -1, 3960},              // (8640 - 720) / 2
      {2, 2, true, TRange({0, 0}), -1, 0, 8640},               // editing a header
      {3, 3, false, TRange({0, 0}), -1, -1, 5000},             // the widest column
      {3, 3, false, TRange({0, 0}), 2, -1, 1000},              // the caret's column
      {3, 3, false, TRange({0, 0}, {1, 0}), 2, -1, 5000},      // a selection: the widest
      {3, 1, false, TRange({0, 0}, {2, 0}), -1, -1, 8640},     // sections with other columns
      {3, 3, false, TRange({0, 0}), 7, -1, 5000},              // no such column
      {65, 65, true, TRange({0, 0}), -1, -1, 0},                // 64 columns leave no room
  };
  // The fit height is the full 12960 in every case. With unequal columns the width is the caret's
  // column when that column exists, otherwise the widest. A selection crossing sections with
  // different column counts, or editing a header, gets the full width.
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    auto doc = makeDoc(c.Columns, c.OtherColumns, c.Equal);
    doc->Selection.Set(c.Selection);
    doc->Caret = c.Selection.End;
    doc->HeaderFooterEditing = c.HeaderFooterEditing;
    TFitArea area = PictureFitArea(*doc, c.CaretColumn);
    EXPECT_EQ(area.Width, c.Width) << i;
    EXPECT_EQ(area.Height, 12960) << i;
  }
}
