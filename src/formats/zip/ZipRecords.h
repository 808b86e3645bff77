#pragma once
// Signatures and fixed sizes of the ZIP records both the reader and the writer use.
#include <cstddef>
#include <cstdint>

namespace zip {
constexpr uint32_t kLocalSignature = 0x04034B50;
constexpr uint32_t kCentralSignature = 0x02014B50;
constexpr uint32_t kEndSignature = 0x06054B50;
constexpr size_t kLocalSize = 30;
constexpr size_t kCentralSize = 46;
constexpr size_t kEndSize = 22;
// General-purpose flags.
constexpr uint16_t kEncrypted = 1;
constexpr uint16_t kUtf8Name = 0x800;
}  // namespace zip
