// Picture data as documents and files bring it: kind detection, header sizes,
// loading into a picture object, packing, copying.
#include <cstddef>
#include <cstdint>

#include "base/Errors.h"
#include "model/Objects.h"
#include "model/PictureFiles.h"
#include "pictures/PictureInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  int32_t w, h;
  // Every size reader runs with every kind on the same bytes, whatever the signature says; the
  // results are ignored.
  for (int kind = 0; kind < kPictureKindCount; ++kind) {
    ReadRasterSize(kind, bytes, w, h);
    bool placeable;
    ReadMetafileSize(kind, bytes, w, h, &placeable);
  }
  int kind = PictureKindOfSignature(bytes.first(std::min(size, kSignatureBytes)));
  // With an unknown signature, byte 0 picks the kind, so loaders also see data that does not match
  // their kind; empty input goes to pkBmp.
  if (kind == pkUnknown) kind = size ? data[0] % kPictureKindCount : pkBmp;
  TDoc doc(true), other(true);
  try {
    TDocObject* picture = RegisterObject(doc, LoadPictureData(doc, kind, TMemory(data, size), 96));
    // A loaded picture must have a positive size, and after FitToPage its ScaleX must lie in
    // 1–100.
    if (picture->Width <= 0 || picture->Height <= 0) __builtin_trap();
    FitToPage(*picture, 8640, 12960);
    if (picture->ScaleX < 1 || picture->ScaleX > 100) __builtin_trap();
    // The copy lives in a second document; the original is packed and unpacked, then the copy's
    // image is read three ways.
    TDocObject* copy = CopyObject(*picture, other);
    picture->Image->Pack();
    picture->Image->Unpack();
    copy->Image->Bitmap();
    copy->Image->Metafile();
    copy->Image->ColorCount();
  } catch (const TDataError&) {
  }
  return 0;
}
