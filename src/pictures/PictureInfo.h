#pragma once
// Picture kinds, their detection from file names and signatures, and the sizes
// their headers declare (read without decoding, so a size can be refused
// before anything is allocated).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

// Kinds as the picture loaders number them.
enum TPictureKind : int {
  pkBmp = 0,
  pkEmf = 1,
  pkWmf = 2,
  pkJpeg = 3,
  pkGif = 4,
  pkPng = 5,
  pkTiff = 6,
  pkPhotoCd = 7,
  pkPcx = 8,
  pkTarga = 9,
  pkFindKind = 10,   // 10 and 11 ask for the kind to be found
  pkFindKind2 = 11,
  pkUnknown = 255,
};
constexpr int kPictureKindCount = 10;

// Bytes of a file's start that signature detection looks at.
constexpr size_t kSignatureBytes = 64;

// Kind from the file name's extension (case-insensitive), or pkUnknown.
int PictureKindOfName(const std::filesystem::path& file);
// Kind from the first bytes of the data, or pkUnknown.
int PictureKindOfSignature(std::span<const uint8_t> head);

// Size in pixels a raster picture's header declares (BMP, JPEG, GIF, PNG);
// false when the header is missing or damaged, or the kind has no header reader.
bool ReadRasterSize(int kind, std::span<const uint8_t> data, int32_t& width, int32_t& height);

// Natural size in twips a metafile's header declares: the frame of an enhanced
// metafile, the bounds of a Windows metafile's placement record; false when the
// header is missing or damaged. `placeable` tells a Windows metafile has the record.
bool ReadMetafileSize(int kind, std::span<const uint8_t> data, int32_t& widthTwips, int32_t& heightTwips,
                      bool* placeable = nullptr);

// Twips of `pixels` at `pixelsPerInch` (96 when not positive), rounded.
int32_t PixelsToTwips(int64_t pixels, int32_t pixelsPerInch);
