#pragma once
// TUnpackedZip: a ZIP archive held whole in memory, listed once, its members
// unpacked into memory on request. Nothing is ever written to disk.
//
// The archive is outside data: every field of the central directory and of
// the local headers is bounds-checked, member names are made canonical inside
// the package (see PackagePath.h) and refused when they would escape it, and
// unpacking stops at the declared size, at a size cap, and checks the CRC.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/Memory.h"

struct TZipMember {
  std::string Name;            // canonical, "/" between segments
  bool Deflated = false;       // method 8; else stored
  uint32_t Crc = 0;
  uint32_t PackedSize = 0;
  uint32_t Size = 0;           // uncompressed
  size_t DataOffset = 0;       // first byte of the packed data in the archive
};

class TUnpackedZip {
 public:
  // Members larger than this are refused when unpacked.
  static constexpr uint64_t kDefaultSizeLimit = uint64_t(512) << 20;
  // Archives larger than this are not read.
  static constexpr uint64_t kMaxArchiveSize = uint64_t(2) << 30;

  TUnpackedZip() = default;
  // Lists an archive held in memory (the object takes the bytes). Anything
  // that is not a ZIP archive gives an empty list.
  explicit TUnpackedZip(TMemory archive);
  // Reads a whole file and lists it; TError when the file cannot be read.
  static TUnpackedZip FromFile(const std::filesystem::path& path);

  // Members sorted by name, compared without case (ASCII).
  const std::vector<TZipMember>& Members() const { return members_; }
  bool Empty() const { return members_.empty(); }
  // The member of that name: an exact match first, else one that differs in
  // case only. The name may use "\" and may start with "/" (a part name).
  const TZipMember* Find(std::string_view name) const;
  bool Contains(std::string_view name) const { return Find(name) != nullptr; }

  // Unpacks a member into `out`. False when it is not listed; TDataError when
  // its data is damaged, truncated, larger than the cap or fails its CRC.
  bool Read(std::string_view name, TMemory& out) const;
  TMemory Read(const TZipMember& member) const;

  uint64_t SizeLimit() const { return sizeLimit_; }
  void SetSizeLimit(uint64_t limit) { sizeLimit_ = limit; }

 private:
  void List();

  TMemory archive_;
  std::vector<TZipMember> members_;
  uint64_t sizeLimit_ = kDefaultSizeLimit;
};
