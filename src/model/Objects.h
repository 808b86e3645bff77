#pragma once
// Pictures and embedded (OLE) objects. Each stands in the text as one
// character: a picture or OLE-object tag whose value is the object's handle.
// The document's object list owns every object registered with it, also those
// whose tag now lies in an undo entry's fragment stream; whoever owns a stream
// frees the objects its tags name when it drops the stream.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/Handles.h"
#include "base/Memory.h"
#include "model/Document.h"
#include "pictures/Bitmap.h"

class TDocObject;

enum TImageKind : int32_t {
  ikMetafile = 0,  // enhanced or Windows metafile, kept as its bytes
  ikRaster = 1,    // bitmap (PNG-compatible)
};

// A drawn copy of an image that the painter keeps between paints.
class TImageCache {
 public:
  virtual ~TImageCache() = default;
};

// The image of an object. Live data (bitmap, metafile bytes) can be released
// to a packed form (PNG bytes, compressed metafile bytes) to save memory and is
// rebuilt on first use. A picture that came as JPEG keeps the JPEG as received.
class TDocObjectImage {
 public:
  explicit TDocObjectImage(TDocObject* owner = nullptr) : Owner(owner) {}
  TDocObjectImage(const TDocObjectImage&) = delete;
  TDocObjectImage& operator=(const TDocObjectImage&) = delete;

  TDocObject* Owner;
  int32_t ImageKind = ikRaster;
  std::unique_ptr<TImageCache> DisplayCache;  // painter's; dropped when the image changes or packs

  // Metafile bytes as the file holds them; `oldStyle` for a Windows metafile
  // (with or without its placement record), else an enhanced metafile.
  void SetMetafile(TMemory bits, bool oldStyle);
  // A bitmap; `png`, when given, is PNG data the bitmap was decoded from and
  // becomes the packed form as it is.
  void SetRaster(TBitmap bitmap, TMemory png = {});
  // A raster image known only as PNG bytes; decoded on first use.
  void SetPackedPng(TMemory png);
  // A JPEG as received and the bitmap decoded from it.
  void SetJpeg(TMemory jpeg, TBitmap decoded);
  void Clear();

  // No image at all (placeholders, objects without a presentation).
  bool Empty() const;
  bool Packed() const { return packed_; }
  // Releases the live data, keeping (and making, when missing) the packed form.
  void Pack();
  // Rebuilds the live data; false (still packed) when the packed form cannot be read.
  bool Unpack();

  // The live bitmap of a raster image (unpacking), or null.
  const TBitmap* Bitmap();
  // The metafile bytes of a metafile image (unpacking), or null.
  const TMemory* Metafile();
  bool OldStyleMetafile() const { return oldStyle_; }
  // JPEG data as received; empty when the picture did not come as JPEG.
  const TMemory& Jpeg() const { return jpeg_; }
  // PNG data of a raster image (the packed form, made when missing); empty for metafiles.
  const TMemory& PngData();
  // Number of distinct colors of a raster image, counted on first request; 0 for metafiles.
  uint32_t ColorCount();
  // Bytes the image holds.
  size_t MemorySize() const;
  // Makes this image a packed copy of `source`.
  void CopyFrom(TDocObjectImage& source);

 private:
  void Changed();
  void MakePackedForm();

  bool packed_ = false;
  bool unpackFailed_ = false;
  bool oldStyle_ = false;
  std::unique_ptr<TBitmap> bitmap_;
  TMemory metafile_;
  TMemory jpeg_;
  // Packed form: PNG bytes (raster) or the metafile bytes, compressed when
  // `compressed_` with `unpackedSize_` bytes unpacked.
  TMemory packedData_;
  bool compressed_ = false;
  size_t unpackedSize_ = 0;
  uint32_t colorCount_ = 0;
  bool colorsCounted_ = false;
};

// Objects of at most this many screen pixels are drawn from a cached copy.
constexpr int64_t kMaxDisplayCachePixels = 0x300000;
// Whether the painter draws an object of pixelWidth x pixelHeight on screen
// from a cached copy: when it is scaled, the zoom is not 100, its bitmap has
// another size than it is shown at, or it is shown dimmed.
bool WantsDisplayCache(int64_t pixelWidth, int64_t pixelHeight, bool scaled, int32_t zoom, bool sizeDiffers,
                       bool dimmed);

// The display properties of an object, as the picture dialog changes them.
struct TObjectDisplay {
  int32_t Width, Height, ScaleX, ScaleY;
  bool LockAspectRatio;
  bool operator==(const TObjectDisplay&) const = default;
};

class TDocObject : public THandleObject {
 public:
  explicit TDocObject(TDoc* doc) : Doc(doc), Image(std::make_unique<TDocObjectImage>(this)) {}
  ~TDocObject() override = default;

  TDoc* Doc;
  int32_t Width = 0;   // natural size in twips
  int32_t Height = 0;
  int32_t ScaleX = 100;  // percent
  int32_t ScaleY = 100;
  bool LockAspectRatio = true;
  std::unique_ptr<TDocObjectImage> Image;

  // The tag that names this object in a stream (picture or OLE object).
  virtual uint8_t TagKind() const = 0;
  // The word shown instead of the image when placeholders are on.
  virtual const char* PlaceholderText() const = 0;
  virtual size_t MemorySize() const;
  // A new, unregistered object of `target` with this one's properties and a copy of its image.
  virtual std::unique_ptr<TDocObject> Clone(TDoc& target) = 0;

  // Exchanges the object's image with `image` (undoing a change of picture).
  void SwapImage(std::unique_ptr<TDocObjectImage>& image);

  TObjectDisplay Display() const { return {Width, Height, ScaleX, ScaleY, LockAspectRatio}; }
  void SetDisplay(const TObjectDisplay& d);
  // Shown size in twips: the natural size times the scale.
  int64_t ShownWidth() const { return int64_t(Width) * ScaleX / 100; }
  int64_t ShownHeight() const { return int64_t(Height) * ScaleY / 100; }

 protected:
  void CopyPropertiesTo(TDocObject& copy);
};

class TDocPicture final : public TDocObject {
 public:
  using TDocObject::TDocObject;
  uint8_t TagKind() const override;
  const char* PlaceholderText() const override { return "Picture"; }
  std::unique_ptr<TDocObject> Clone(TDoc& target) override;
};

// How an OLE object is tied to its source, as the document formats number it.
enum TOleLinkKind : int32_t {
  olEmbedded = 1,
  olLinked = 2,
  olAutoLinked = 3,
  olHtml = 4,
  olControl = 5,
};

// An embedded object. Its class, name and native data are kept as they came
// and written back unchanged; the program never runs or opens the object, it
// only draws its presentation picture (the Image).
class TDocOLEObject final : public TDocObject {
 public:
  using TDocObject::TDocObject;
  int32_t LinkKind = olEmbedded;
  std::string ClassName;
  std::string ObjectName;
  TMemory NativeData;

  uint8_t TagKind() const override;
  const char* PlaceholderText() const override { return "OLE Object"; }
  size_t MemorySize() const override;
  std::unique_ptr<TDocObject> Clone(TDoc& target) override;
};

// The objects of one document, in the order they were registered.
class TDocObjectList : public TDocPart {
 public:
  TDocObject* Add(std::unique_ptr<TDocObject> object);
  // Takes an object out of the list and hands it back; null when not listed.
  std::unique_ptr<TDocObject> Remove(const TDocObject* object);
  bool Contains(const TDocObject* object) const;
  size_t Count() const { return items_.size(); }
  TDocObject* At(size_t i) const { return items_[i].get(); }
  size_t MemorySize() const;

 private:
  std::vector<std::unique_ptr<TDocObject>> items_;
};

// The document's object list (made on first use).
TDocObjectList& DocObjects(TDoc& doc);
// Registers `object` with `doc`, which then owns it.
TDocObject* RegisterObject(TDoc& doc, std::unique_ptr<TDocObject> object);
// Removes a registered object from its document and frees it.
void FreeObject(TDoc& doc, TDocObject* object);
// A copy of `source` registered with `target` (another document or the same).
TDocObject* CopyObject(TDocObject& source, TDoc& target);
// A picture with no image: the stand-in for a picture that is not there (a
// linked picture that is not fetched); drawn as its frame.
std::unique_ptr<TDocPicture> NewPlaceholderPicture(TDoc& doc, int32_t width, int32_t height);
// Packs the images of all objects of the document.
void PackAllImages(TDoc& doc);

// The object a picture or OLE-object tag names in `doc`: null for an unknown
// handle, an object of another document, or an object of the other kind.
TDocObject* TagObject(TDoc& doc, uint8_t kind, uint32_t handle);
// Frees the objects of `doc` that the object tags of `stream` name.
void FreeStreamObjects(TDoc& doc, std::span<const uint8_t> stream);
// Gives every object tag of `stream` a copy, registered with `target`, of the
// object of `source` it names; a tag that names none gets 0 (draws as nothing).
void CopyStreamObjects(TMemory& stream, TDoc& source, TDoc& target);
