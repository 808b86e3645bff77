#pragma once
// Lossless packing of picture bytes kept in memory (zlib).
#include <cstddef>
#include <cstdint>
#include <span>

#include "base/Memory.h"

TMemory PackBytes(std::span<const uint8_t> data);
// Throws TDataError unless the data unpacks to exactly `unpackedSize` bytes.
TMemory UnpackBytes(std::span<const uint8_t> packed, size_t unpackedSize);
