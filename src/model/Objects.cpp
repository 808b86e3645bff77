/*
 * Keeps each object's image either live (a bitmap or metafile bytes) or packed (PNG bytes,
 * metafile bytes that may be compressed, or a JPEG as received), and switches between the two on
 * demand. It also keeps the document's list, which owns the objects. Every Set call starts from
 * Clear, and Pack releases the live data once a packed form exists. Bitmap, Metafile, PngData and
 * ColorCount unpack when used. Objects are registered with a document and found from stream tags
 * by handle, document and tag kind; they are copied or freed by walking the tags of a stream.
 */
#include "model/Objects.h"

#include <algorithm>

#include "base/Errors.h"
#include "model/PictureFiles.h"
#include "model/Tags.h"
#include "pictures/Compression.h"
#include "pictures/PictureInfo.h"
#include "pictures/Png.h"

// --- TDocObjectImage ---

void TDocObjectImage::Changed() {
  // Everything derived from the old image goes: the painter's cache, the memory of a failed decode
  // and the counted colors, so the next use starts afresh.
  DisplayCache.reset();
  unpackFailed_ = false;
  colorsCounted_ = false;
  colorCount_ = 0;
}

void TDocObjectImage::Clear() {
  Changed();
  ImageKind = ikRaster;
  packed_ = false;
  oldStyle_ = false;
  bitmap_.reset();
  metafile_.Clear();
  jpeg_.Clear();
  packedData_.Clear();
  compressed_ = false;
  unpackedSize_ = 0;
}

void TDocObjectImage::SetMetafile(TMemory bits, bool oldStyle) {
  // Clear comes first, so no bitmap, JPEG or packed bytes of an earlier image survive next to the
  // new data; each setter below does the same.
  Clear();
  ImageKind = ikMetafile;
  oldStyle_ = oldStyle;
  metafile_ = std::move(bits);
}

void TDocObjectImage::SetRaster(TBitmap bitmap, TMemory png) {
  Clear();
  ImageKind = ikRaster;
  bitmap_ = std::make_unique<TBitmap>(std::move(bitmap));
  packedData_ = std::move(png);
}

void TDocObjectImage::SetPackedPng(TMemory png) {
  Clear();
  ImageKind = ikRaster;
  packedData_ = std::move(png);
  // An empty PNG leaves the image unpacked and Empty, so Unpack never tries to decode nothing.
  packed_ = !packedData_.Empty();
}

void TDocObjectImage::SetJpeg(TMemory jpeg, TBitmap decoded) {
  Clear();
  ImageKind = ikRaster;
  jpeg_ = std::move(jpeg);
  bitmap_ = std::make_unique<TBitmap>(std::move(decoded));
}

bool TDocObjectImage::Empty() const {
  // A metafile counts as present while either its live bytes or its packed bytes exist; Pack
  // relies on this to skip an image that has nothing to keep.
  if (ImageKind == ikMetafile) return metafile_.Empty() && packedData_.Empty();
  return !bitmap_ && packedData_.Empty() && jpeg_.Empty();
}

void TDocObjectImage::MakePackedForm() {
  if (ImageKind == ikMetafile) {
    // Compression happens once. Later calls keep the packed bytes already made, and so does a
    // metafile that was unpacked from uncompressed packed bytes.
    if (packedData_.Empty() && !metafile_.Empty()) {
      packedData_ = PackBytes(metafile_.Bytes());
      compressed_ = true;
      unpackedSize_ = metafile_.Size();
    }
  } else if (jpeg_.Empty() && packedData_.Empty() && bitmap_) {
    // A JPEG picture is rebuilt from its JPEG; others keep PNG bytes.
    packedData_ = EncodePng(*bitmap_);
  }
}

void TDocObjectImage::Pack() {
  // Packing twice, or packing nothing, does nothing. The JPEG and packed bytes stay; only the live
  // bitmap and metafile are released, together with the cache drawn from them.
  if (packed_ || Empty()) return;
  MakePackedForm();
  metafile_.Clear();
  bitmap_.reset();
  DisplayCache.reset();
  packed_ = true;
}

bool TDocObjectImage::Unpack() {
  if (!packed_) return true;
  // Data that failed once is not decoded again on every paint.
  if (unpackFailed_) return false;
  // The image is marked as failed before decoding, so any exception, including ones not caught
  // below, leaves the flag set until the image changes; only success clears it.
  unpackFailed_ = true;
  try {
    if (ImageKind == ikMetafile) {
      // Uncompressed packed bytes are copied as they are; compressed ones are unpacked to the
      // recorded size.
      metafile_ = compressed_ ? UnpackBytes(packedData_.Bytes(), unpackedSize_) : packedData_;
    } else if (!jpeg_.Empty()) {
      bitmap_ = std::make_unique<TBitmap>(DecodePicture(pkJpeg, jpeg_.Bytes()).Bitmap);
    } else {
      bitmap_ = std::make_unique<TBitmap>(DecodePicture(pkPng, packedData_.Bytes()).Bitmap);
    }
  } catch (const TError&) {
    return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
  unpackFailed_ = false;
  packed_ = false;
  return true;
}

const TBitmap* TDocObjectImage::Bitmap() {
  // Null for a metafile image, or when the packed form cannot be decoded.
  if (ImageKind != ikRaster || !Unpack()) return nullptr;
  return bitmap_.get();
}

const TMemory* TDocObjectImage::Metafile() {
  if (ImageKind != ikMetafile || !Unpack()) return nullptr;
  return &metafile_;
}

const TMemory& TDocObjectImage::PngData() {
  // A JPEG picture has no PNG bytes at first; its decoded bitmap is encoded once and kept, so
  // later calls return the same bytes.
  if (ImageKind == ikRaster && packedData_.Empty()) {
    if (const TBitmap* b = Bitmap()) packedData_ = EncodePng(*b);
  }
  // Metafiles get a shared empty block, so the returned reference stays valid.
  static const TMemory kNone;
  return ImageKind == ikRaster ? packedData_ : kNone;
}

uint32_t TDocObjectImage::ColorCount() {
  if (!colorsCounted_) {
    const TBitmap* b = ImageKind == ikRaster ? Bitmap() : nullptr;
    colorCount_ = b ? CountColors(*b) : 0;
    // A raster image whose bitmap could not be had is not marked as counted, so a later call asks
    // again; metafiles are marked with 0.
    colorsCounted_ = b != nullptr || ImageKind != ikRaster;
  }
  return colorCount_;
}

size_t TDocObjectImage::MemorySize() const {
  // Every form is summed, so an image holding both live and packed data counts both.
  return (bitmap_ ? bitmap_->MemorySize() : 0) + metafile_.Size() + jpeg_.Size() + packedData_.Size();
}

void TDocObjectImage::CopyFrom(TDocObjectImage& source) {
  if (&source == this) return;
  // The copy takes the packed form; the source stays as it is, ready to draw.
  source.MakePackedForm();
  Clear();
  ImageKind = source.ImageKind;
  oldStyle_ = source.oldStyle_;
  jpeg_ = source.jpeg_;
  packedData_ = source.packedData_;
  compressed_ = source.compressed_;
  unpackedSize_ = source.unpackedSize_;
  // The copy holds no live data, so it is packed unless the source had nothing at all.
  packed_ = !Empty();
}

bool WantsDisplayCache(int64_t pixelWidth, int64_t pixelHeight, bool scaled, int32_t zoom, bool sizeDiffers,
                       bool dimmed) {
  // With the limit of 0x300000 pixels, 2048 x 1536 is exactly at it and may be cached, while 2049
  // x 1536 may not; a single pixel never is.
  if (pixelWidth <= 0 || pixelHeight <= 0) return false;
  int64_t area = pixelWidth * pixelHeight;
  if (area <= 1 || area > kMaxDisplayCachePixels) return false;
  return scaled || zoom != 100 || sizeDiffers || dimmed;
}

// --- Objects ---

void TDocObject::SetDisplay(const TObjectDisplay& d) {
  Width = d.Width;
  Height = d.Height;
  ScaleX = d.ScaleX;
  ScaleY = d.ScaleY;
  LockAspectRatio = d.LockAspectRatio;
}

void TDocObject::SwapImage(std::unique_ptr<TDocObjectImage>& image) {
  // On return, `image` holds the object's former image, detached from the object with a null
  // Owner.
  if (!image) throw TError("No image to swap - TDocObject.SwapImage");
  std::swap(Image, image);
  Image->Owner = this;
  image->Owner = nullptr;
}

size_t TDocObject::MemorySize() const { return sizeof(*this) + (Image ? Image->MemorySize() : 0); }

void TDocObject::CopyPropertiesTo(TDocObject& copy) {
  copy.SetDisplay(Display());
  // The constructor gives every object an Image, so the copy's image can be written into directly;
  // it ends up packed.
  copy.Image->CopyFrom(*Image);
}

uint8_t TDocPicture::TagKind() const { return tkPicture; }

std::unique_ptr<TDocObject> TDocPicture::Clone(TDoc& target) {
  // The copy names `target` as its document but is not in its list; CopyObject registers it.
  auto copy = std::make_unique<TDocPicture>(&target);
  CopyPropertiesTo(*copy);
  return copy;
}

uint8_t TDocOLEObject::TagKind() const { return tkOleObject; }

size_t TDocOLEObject::MemorySize() const {
  return TDocObject::MemorySize() + NativeData.Size() + ClassName.size() + ObjectName.size();
}

std::unique_ptr<TDocObject> TDocOLEObject::Clone(TDoc& target) {
  auto copy = std::make_unique<TDocOLEObject>(&target);
  CopyPropertiesTo(*copy);
  copy->LinkKind = LinkKind;
  copy->ClassName = ClassName;
  copy->ObjectName = ObjectName;
  // The OLE fields are copied as they stand, so the copy writes back the same class, name and
  // native data.
  copy->NativeData = NativeData;
  return copy;
}

// --- The document's list ---

TDocObject* TDocObjectList::Add(std::unique_ptr<TDocObject> object) {
  if (!object) throw TError("No object to add - TDocObjectList.Add");
  // The list owns the object from here; the returned pointer stays valid until Remove takes the
  // object out.
  items_.push_back(std::move(object));
  return items_.back().get();
}

std::unique_ptr<TDocObject> TDocObjectList::Remove(const TDocObject* object) {
  // A linear search by address; a pointer that is not listed gives null.
  auto it = std::find_if(items_.begin(), items_.end(), [object](const auto& p) { return p.get() == object; });
  if (it == items_.end()) return nullptr;
  std::unique_ptr<TDocObject> out = std::move(*it);
  items_.erase(it);
  return out;
}

bool TDocObjectList::Contains(const TDocObject* object) const {
  return std::any_of(items_.begin(), items_.end(), [object](const auto& p) { return p.get() == object; });
}

size_t TDocObjectList::MemorySize() const {
  size_t total = 0;
  for (const auto& o : items_) total += o->MemorySize();
  return total;
}

TDocObjectList& DocObjects(TDoc& doc) {
  // The list is made lazily; a slot already filled with another kind of document part is an error,
  // not replaced.
  if (!doc.Objects) doc.Objects = std::make_unique<TDocObjectList>();
  auto* list = dynamic_cast<TDocObjectList*>(doc.Objects.get());
  if (!list) throw TError("Object list slot holds something else - DocObjects");
  return *list;
}

TDocObject* RegisterObject(TDoc& doc, std::unique_ptr<TDocObject> object) {
  // Doc is set before adding, so TagObject finds the object as belonging to `doc`; a null object
  // reaches Add, which throws.
  if (object) object->Doc = &doc;
  return DocObjects(doc).Add(std::move(object));
}

void FreeObject(TDoc& doc, TDocObject* object) {
  if (!object) return;
  // The pointer Remove hands back is a temporary, so the object is destroyed at the end of this
  // statement.
  if (!DocObjects(doc).Remove(object)) throw TError("Object not in the document - FreeObject");
}

TDocObject* CopyObject(TDocObject& source, TDoc& target) {
  return RegisterObject(target, source.Clone(target));
}

std::unique_ptr<TDocPicture> NewPlaceholderPicture(TDoc& doc, int32_t width, int32_t height) {
  auto p = std::make_unique<TDocPicture>(&doc);
  // Each side is at least 1 twip, so a placeholder always has a frame to draw.
  p->Width = std::max(width, 1);
  p->Height = std::max(height, 1);
  return p;
}

void PackAllImages(TDoc& doc) {
  TDocObjectList& list = DocObjects(doc);
  for (size_t i = 0; i < list.Count(); ++i) list.At(i)->Image->Pack();
}

TDocObject* TagObject(TDoc& doc, uint8_t kind, uint32_t handle) {
  auto* object = HandleAs<TDocObject>(handle);
  // The handle is checked three ways, so a tag copied from another document, or a picture tag
  // naming an OLE object, resolves to nothing.
  if (!object || object->Doc != &doc || object->TagKind() != kind) return nullptr;
  return object;
}

void FreeStreamObjects(TDoc& doc, std::span<const uint8_t> stream) {
  // Without a list there can be no registered objects; returning here keeps DocObjects from making
  // an empty list.
  if (!doc.Objects) return;
  TDocObjectList& list = DocObjects(doc);
  TStreamScanner scan(stream.data(), stream.size());
  TStreamItem item;
  while (scan.Next(item)) {
    if (!item.IsTag || (item.Kind != tkPicture && item.Kind != tkOleObject)) continue;
    // Tags whose objects are gone or belong to another document are skipped.
    TDocObject* object = TagObject(doc, item.Kind, item.Value);
    if (object) list.Remove(object);  // the removed object is freed here
  }
}

void CopyStreamObjects(TMemory& stream, TDoc& source, TDoc& target) {
  TStreamScanner scan(stream);
  TStreamItem item;
  while (scan.Next(item)) {
    if (!item.IsTag || (item.Kind != tkPicture && item.Kind != tkOleObject)) continue;
    TDocObject* object = TagObject(source, item.Kind, item.Value);
    uint32_t handle = object ? CopyObject(*object, target)->Handle() : 0;
    // The tag is rewritten in place at its offset, so afterwards the stream names the target's
    // copy.
    MakeTag(stream.Data() + item.Offset, item.Kind, handle);
  }
}
