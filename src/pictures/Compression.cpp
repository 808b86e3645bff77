/*
 * PackBytes compresses with zlib at level 6 into a buffer sized by compressBound, then trims it to
 * the packed length. UnpackBytes inflates into a buffer of the stated size and accepts only an
 * exact fit.
 */
#include "pictures/Compression.h"

#include <zlib.h>

#include "base/Errors.h"

TMemory PackBytes(std::span<const uint8_t> data) {
  uLongf size = compressBound(uLong(data.size()));
  TMemory out;
  out.SetSize(size);
  if (compress2(out.Data(), &size, data.data(), uLong(data.size()), 6) != Z_OK)
    throw TError("Compression failed - PackBytes");
  out.SetSize(size);
  return out;
}

TMemory UnpackBytes(std::span<const uint8_t> packed, size_t unpackedSize) {
  // Sizes over 1 GiB are refused before anything is allocated.
  if (unpackedSize > (size_t(1) << 30)) throw TDataError("Packed data too large");
  TMemory out;
  out.SetSize(unpackedSize);
  uLongf size = uLongf(unpackedSize);
  // Input that needs more room than the buffer makes uncompress fail, and the size check rejects
  // data that unpacks short.
  if (uncompress(out.Data(), &size, packed.data(), uLong(packed.size())) != Z_OK || size != unpackedSize)
    throw TDataError("Damaged packed data");
  return out;
}
