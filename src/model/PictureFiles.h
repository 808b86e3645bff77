#pragma once
// Pictures from files and from document data, and fitting them to the page.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

#include "base/Memory.h"
#include "model/Objects.h"
#include "pictures/ImageDecoders.h"
#include "pictures/PictureInfo.h"

// Picture files larger than this are refused.
constexpr size_t kMaxPictureFileSize = size_t(256) << 20;

// Bits of the loading flags.
enum : uint32_t { plSilent = 1 };

// Decodes a raster picture of `kind`: the size its header declares is checked
// before anything is allocated (JPEGs above the limit are decoded at a
// reduction), and a picture of at most 256 colors becomes a palette bitmap.
// Throws TDataError.
TDecodedImage DecodePicture(int kind, std::span<const uint8_t> data);

// Fills `image` with `data` read as picture kind `kind`, taking the data, and
// gives the natural size in twips (pixels at `pixelsPerInch`). Metafiles are
// kept as their bytes; JPEGs keep their data beside the bitmap; PNGs keep
// theirs as the packed form (and stay packed when no PNG decoder is
// installed). Throws TDataError, leaving `data` alone, when the data is not a
// picture of that kind.
void LoadImageData(TDocObjectImage& image, int kind, TMemory& data, int32_t pixelsPerInch,
                   int32_t& widthTwips, int32_t& heightTwips);

// A picture made from data in a document file; throws TDataError.
std::unique_ptr<TDocPicture> LoadPictureData(TDoc& doc, int kind, TMemory data, int32_t pixelsPerInch);

// A picture made from a file, not yet registered with `doc`. `kind` is a
// picture kind, or pkFindKind to go by the file's signature and name; when
// that kind fails every other kind is tried. On failure the user is told
// (unless plSilent is set) and null is returned.
std::unique_ptr<TDocPicture> LoadPictureFile(TDoc& doc, const std::filesystem::path& file,
                                             int kind = pkFindKind, uint32_t flags = 0,
                                             int32_t pixelsPerInch = 96);

// The room in twips a picture inserted at the selection may take.
struct TFitArea {
  int64_t Width, Height;
};
// The text height of the caret's section and, across, its text width while
// headers and footers are edited, when it has one column or when the selection
// spans sections with different column counts; otherwise the widest column, or
// with a bare caret the column `caretColumn` (0-based, from the layout) when known.
TFitArea PictureFitArea(const TDoc& doc, int32_t caretColumn = -1);

// The scale in percent that fits a picture of width x height twips into the
// available width x height: never above 100 (pictures are not enlarged) and
// never below 1; an axis of size 0 does not limit.
int32_t FitScale(int64_t width, int64_t height, int64_t availableWidth, int64_t availableHeight);
// Sets both scales of `object` to FitScale of its natural size.
void FitToPage(TDocObject& object, int64_t availableWidth, int64_t availableHeight);
