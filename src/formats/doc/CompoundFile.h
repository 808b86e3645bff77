#pragma once
// Compound files (structured storage) read from a block in memory: the header,
// the sector tables, the directory and chained streams. Every chain and the
// directory tree are walked with visited sets, and sizes are checked against
// the file, so a damaged file ends in a TDataError, never a hang.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/Memory.h"

// One directory entry.
struct TCompoundEntry {
  std::u16string Name;
  uint8_t Type = 0;  // 1 storage, 2 stream, 5 root
  uint32_t Left = 0xFFFFFFFF, Right = 0xFFFFFFFF, Child = 0xFFFFFFFF;
  uint32_t Start = 0;
  uint64_t Size = 0;
  uint8_t Clsid[16] = {};
};

// True when the block starts with the compound-file signature.
bool HasCompoundSignature(const uint8_t* data, size_t size);
// The order of names in a storage's tree: shorter first, then by upper case.
int CompareEntryNames(std::u16string_view a, std::u16string_view b);

class TCompoundFile {
 public:
  static constexpr uint32_t kNoStream = 0xFFFFFFFF;

  // Reads the header, sector tables and directory; the data must outlive the object.
  explicit TCompoundFile(std::span<const uint8_t> data);

  const std::vector<TCompoundEntry>& Entries() const { return entries_; }
  // The child of `storage` named `name` (upper and lower case alike), or kNoStream.
  uint32_t Find(std::u16string_view name, uint32_t storage = 0) const;
  // The children of a storage in tree order.
  std::vector<uint32_t> Children(uint32_t storage) const;
  // True when the entry is a stream (or an entry with a stream's chain).
  bool HoldsData(uint32_t entry) const;
  // The stream's bytes.
  TMemory Read(uint32_t entry) const;
  // The root's stream named `name`; false when there is none.
  bool Read(std::u16string_view name, TMemory& out) const;

 private:
  void ReadHeader();
  void ReadFat();
  void ReadDirectory();
  // Follows a chain of `table` from `start` into `out`, `count` units of `unit`
  // bytes taken from `unitAt`.
  template <class At>
  void ReadChain(const std::vector<uint32_t>& table, uint32_t start, uint64_t size, uint32_t unit, At unitAt,
                 uint8_t* out) const;
  std::span<const uint8_t> Sector(uint32_t n) const;

  std::span<const uint8_t> data_;
  uint32_t sectorSize_ = 512, miniSize_ = 64, cutoff_ = 4096;
  uint16_t major_ = 3;
  uint32_t fatCount_ = 0, firstDir_ = 0, firstMiniFat_ = 0, miniFatCount_ = 0, firstDifat_ = 0,
           difatCount_ = 0;
  uint32_t sectorCount_ = 0;  // sectors the file holds (the last one may be short)
  std::vector<uint32_t> fat_, miniFat_;
  std::vector<TCompoundEntry> entries_;
  TMemory miniStream_;
};
