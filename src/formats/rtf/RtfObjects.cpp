#include "formats/rtf/RtfObjects.h"

#include <algorithm>
#include <new>

#include "base/Errors.h"
#include "model/Objects.h"
#include "model/PictureFiles.h"
#include "pictures/PictureInfo.h"

namespace {
// Pixels per inch that a raster picture without a goal size is measured at.
constexpr int32_t kPixelsPerInch = 96;

int32_t HimetricToTwips(int32_t v) { return int32_t(std::clamp<int64_t>(int64_t(v) * 1440 / 2540, 0, 31680 * 4)); }
}  // namespace

uint32_t MakeRtfPicture(TDoc& doc, TRtfPicture& p) {
  // JPEG data beside a metafile is the better copy of the same picture.
  int kind = p.JpegData.Empty() ? p.Kind : rpJpeg;
  TMemory& data = p.JpegData.Empty() ? p.Data : p.JpegData;
  if (data.Empty()) return 0;
  if (kind == rpNone) {
    // No kind word: what the data says it is.
    int found = PictureKindOfSignature(data.Bytes().first(std::min(data.Size(), kSignatureBytes)));
    kind = found == pkPng ? rpPng : found == pkJpeg ? rpJpeg : found == pkEmf ? rpEmf : rpWmf;
  }
  try {
    std::unique_ptr<TDocPicture> picture;
    if (kind == rpWmf || kind == rpEmf) {
      // Metafiles are kept as their bytes; in RTF a Windows metafile has no
      // placement record, so its size comes from the group.
      picture = std::make_unique<TDocPicture>(&doc);
      int32_t w = 0, h = 0;
      bool placeable = false;
      bool sized = ReadMetafileSize(kind == rpEmf ? pkEmf : pkWmf, data.Bytes(), w, h, &placeable);
      if ((!sized || (kind == rpWmf && !placeable)) && p.PicW > 0 && p.PicH > 0) {
        w = HimetricToTwips(p.PicW);
        h = HimetricToTwips(p.PicH);
      }
      picture->Image->SetMetafile(std::move(data), kind == rpWmf);
      picture->Width = std::max(w, 1);
      picture->Height = std::max(h, 1);
    } else {
      picture = LoadPictureData(doc, kind == rpJpeg ? pkJpeg : pkPng, std::move(data), kPixelsPerInch);
    }
    if (p.GoalW > 0 && p.GoalH > 0) {
      picture->Width = p.GoalW;
      picture->Height = p.GoalH;
      picture->ScaleX = p.ScaleX;
      picture->ScaleY = p.ScaleY;
    }
    picture->LockAspectRatio = p.LockAspect;
    return RegisterObject(doc, std::move(picture))->Handle();
  } catch (const TError&) {
  } catch (const std::bad_alloc&) {
  }
  return 0;  // a picture that cannot be read is dropped
}

uint32_t MakeRtfObject(TDoc& doc, TRtfObject& o) {
  auto object = std::make_unique<TDocOLEObject>(&doc);
  object->LinkKind = o.LinkKind;
  object->ClassName = o.ClassName;
  object->ObjectName = o.ObjectName;
  object->NativeData = std::move(o.Data);
  object->Width = std::max(o.Width, 0);
  object->Height = std::max(o.Height, 0);
  if (TDocObject* picture = TagObject(doc, tkPicture, o.Presentation)) {
    // The presentation picture's image becomes the object's.
    object->SwapImage(picture->Image);
    if (object->Width <= 0 || object->Height <= 0) {
      object->Width = picture->Width;
      object->Height = picture->Height;
    }
    object->ScaleX = picture->ScaleX;
    object->ScaleY = picture->ScaleY;
    FreeObject(doc, picture);
  }
  o.Presentation = 0;
  object->Width = std::max(object->Width, 1);
  object->Height = std::max(object->Height, 1);
  return RegisterObject(doc, std::move(object))->Handle();
}

uint32_t MakePlaceholderPicture(TDoc& doc, int32_t width, int32_t height) {
  return RegisterObject(doc, NewPlaceholderPicture(doc, width, height))->Handle();
}

void DropRtfPicture(TDoc& doc, uint32_t handle) {
  if (TDocObject* picture = TagObject(doc, tkPicture, handle)) FreeObject(doc, picture);
}
