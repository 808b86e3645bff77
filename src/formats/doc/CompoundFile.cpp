/*
 * Parses a compound file held in memory. The constructor reads the header, then the FAT through
 * the header's 109 slots and the DIFAT chain, then the directory chain, the root's mini stream and
 * the mini FAT. That order matters because each step uses the tables built by the one before. Find
 * and Children walk a storage's child tree, and Read follows a stream's chain through the FAT or,
 * below the cutoff, through the mini FAT and mini stream. Every walk tracks the units it has
 * visited, so loops and out-of-range links end in TDataError.
 */
#include "formats/doc/CompoundFile.h"

#include <algorithm>
#include <cstring>

#include "base/ByteReader.h"
#include "base/Errors.h"

namespace {
// Chain markers: kEnd ends a chain and kFree marks an unused entry; either one stops the DIFAT and
// directory walks.
constexpr uint32_t kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF;
constexpr uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

[[noreturn]] void Damaged() { throw TDataError("The compound file is damaged."); }

// Folds a to z and 0xE0 to 0xFE, except 0xF7, to upper case by subtracting 32; for example 0xE9
// becomes 0xC9, and every other code unit is returned unchanged.
char16_t Upper(char16_t c) {
  if (c >= 'a' && c <= 'z') return char16_t(c - 32);
  // Latin-1 letters and the simple Latin ranges the writers of these files fold.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return char16_t(c - 32);
  return c;
}
}  // namespace

bool HasCompoundSignature(const uint8_t* data, size_t size) {
  return size >= 8 && std::memcmp(data, kSignature, 8) == 0;
}

int CompareEntryNames(std::u16string_view a, std::u16string_view b) {
  // Length decides first, so "Zz" sorts before "aaa"; names of equal length are compared unit by
  // unit after Upper.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = Upper(a[i]), y = Upper(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

TCompoundFile::TCompoundFile(std::span<const uint8_t> data) : data_(data) {
  ReadHeader();
  ReadFat();
  ReadDirectory();
}

// Sector n starts after the first sector, which holds the header, at (n + 1) * sectorSize_; sector
// 2 with 512-byte sectors starts at 1536. Because n < sectorCount_, the offset always lies inside
// the data, though the last sector may come back short.
std::span<const uint8_t> TCompoundFile::Sector(uint32_t n) const {
  if (n >= sectorCount_) Damaged();
  uint64_t offset = (uint64_t(n) + 1) * sectorSize_;
  return data_.subspan(offset, std::min<uint64_t>(sectorSize_, data_.size() - offset));
}

void TCompoundFile::ReadHeader() {
  // Both the signature and the full 512-byte header must be present before any field is read.
  if (!HasCompoundSignature(data_.data(), data_.size()) || data_.size() < 512) Damaged();
  TByteReader r(data_.data(), 512);
  r.Seek(26);
  major_ = r.U16();
  r.Seek(30);
  uint16_t shift = r.U16(), miniShift = r.U16();
  // Accepts only version 3 with 512-byte sectors or version 4 with 4096-byte sectors, and in both
  // cases 64-byte mini sectors.
  if (!(major_ == 3 && shift == 9) && !(major_ == 4 && shift == 12)) Damaged();
  if (miniShift != 6) Damaged();
  sectorSize_ = 1u << shift;
  miniSize_ = 1u << miniShift;
  if (data_.size() < sectorSize_) Damaged();
  r.Seek(44);
  fatCount_ = r.U32();
  firstDir_ = r.U32();
  r.Skip(4);
  cutoff_ = r.U32();
  // Any other value is replaced by 4096, so Read always splits mini streams from regular ones at
  // 4096 bytes.
  if (cutoff_ != 4096) cutoff_ = 4096;
  firstMiniFat_ = r.U32();
  miniFatCount_ = r.U32();
  firstDifat_ = r.U32();
  difatCount_ = r.U32();
  // Sectors the file holds; a short last sector counts, its missing bytes are checked when read.
  sectorCount_ = uint32_t(std::min<uint64_t>((data_.size() - 1) / sectorSize_, 0xFFFFFFF0u));
}

void TCompoundFile::ReadFat() {
  // The FAT's sector numbers: 109 in the header, then the DIFAT chain.
  std::vector<uint32_t> fatSectors;
  // Caps the FAT sector list at the header's count and at the sectors present, so an oversized
  // fatCount_ cannot grow it past the file.
  uint32_t cap = std::min(fatCount_, sectorCount_);
  TByteReader h(data_.data(), 512);
  h.Seek(76);
  // Slots beyond the cap are never read; fatCount_ 2 takes only the first two of the 109.
  for (int i = 0; i < 109 && fatSectors.size() < cap; ++i) fatSectors.push_back(h.U32());
  std::vector<bool> seen(sectorCount_);
  uint32_t next = firstDifat_;
  // A DIFAT sector holds sectorSize_ / 4 - 1 FAT sector numbers (127 for 512-byte sectors) and
  // ends with the number of the next DIFAT sector.
  const uint32_t perDifat = sectorSize_ / 4 - 1;
  while (fatSectors.size() < cap && next != kEnd && next != kFree) {
    if (next >= sectorCount_ || seen[next]) Damaged();
    seen[next] = true;
    auto s = Sector(next);
    // A short last sector cannot hold a whole DIFAT sector with its next link.
    if (s.size() < sectorSize_) Damaged();
    for (uint32_t i = 0; i < perDifat && fatSectors.size() < cap; ++i)
      fatSectors.push_back(TByteReader::Get32(s.data() + 4 * i));
    next = TByteReader::Get32(s.data() + 4 * perDifat);
  }
  // Only the entries that can name a sector of this file matter.
  const uint32_t perSector = sectorSize_ / 4;
  // Holds at most one entry per sector present, all starting as kFree; entries that a short FAT
  // sector cannot supply stay kFree.
  fat_.assign(size_t(std::min<uint64_t>(uint64_t(fatSectors.size()) * perSector, sectorCount_)), kFree);
  // Reuses the visited set so that a sector listed twice as a FAT sector is rejected.
  std::fill(seen.begin(), seen.end(), false);
  size_t at = 0;
  for (uint32_t fs : fatSectors) {
    if (at >= fat_.size()) break;
    if (fs >= sectorCount_ || seen[fs]) Damaged();
    seen[fs] = true;
    auto s = Sector(fs);
    for (uint32_t i = 0; i < perSector && at < fat_.size(); ++i, ++at)
      fat_[at] = 4 * i + 4 <= s.size() ? TByteReader::Get32(s.data() + 4 * i) : kFree;
  }
}

template <class At>
void TCompoundFile::ReadChain(const std::vector<uint32_t>& table, uint32_t start, uint64_t size, uint32_t unit,
                              At unitAt, uint8_t* out) const {
  uint64_t done = 0;
  uint32_t n = start;
  // The loop ends by size, not by kEnd: a chain that ends too early reaches kEnd, which is never a
  // valid index, and fails.
  std::vector<bool> seen(table.size());
  while (done < size) {
    if (n >= table.size() || seen[n]) Damaged();
    seen[n] = true;
    std::span<const uint8_t> bytes = unitAt(n);
    uint64_t take = std::min<uint64_t>(unit, size - done);
    // A unit shorter than the bytes still needed, such as a short last sector, fails instead of
    // copying past the data.
    if (bytes.size() < take) Damaged();
    std::memcpy(out + done, bytes.data(), size_t(take));
    done += take;
    n = table[n];
  }
}

void TCompoundFile::ReadDirectory() {
  // The directory is a chain of sectors of 128-byte entries.
  std::vector<bool> seen(sectorCount_);
  std::vector<uint32_t> dirSectors;
  for (uint32_t n = firstDir_; n != kEnd && n != kFree;) {
    // A directory sector beyond the FAT's reach, or one seen twice, is damage.
    if (n >= fat_.size() || seen[n]) Damaged();
    seen[n] = true;
    dirSectors.push_back(n);
    n = fat_[n];
  }
  if (dirSectors.empty()) Damaged();
  for (uint32_t d : dirSectors) {
    auto s = Sector(d);
    // Reads only whole 128-byte entries, so a partial entry at the end of a short sector is
    // dropped.
    for (size_t off = 0; off + 128 <= s.size(); off += 128) {
      TByteReader r(s.data() + off, 128);
      TCompoundEntry e;
      r.Seek(64);
      // The name length is in bytes, clipped to the 64-byte name field; the name also stops at its
      // first zero code unit.
      uint16_t nameBytes = std::min<uint16_t>(r.U16(), 64);
      e.Type = r.U8();
      r.U8();
      e.Left = r.U32();
      e.Right = r.U32();
      e.Child = r.U32();
      r.Read(e.Clsid, 16);
      r.Seek(116);
      e.Start = r.U32();
      e.Size = r.U64();
      if (major_ == 3) e.Size &= 0xFFFFFFFF;  // the high half is undefined in version 3
      r.Seek(0);
      for (uint16_t i = 0; i + 1 < nameBytes; i += 2) {
        char16_t c = r.U16();
        if (c == 0) break;
        e.Name += c;
      }
      entries_.push_back(std::move(e));
    }
  }
  // Entry 0 must be the root, type 5.
  if (entries_.empty() || entries_[0].Type != 5) Damaged();
  // The mini stream and its table, read only when something lies in them.
  const TCompoundEntry& root = entries_[0];
  // Bounding the root's size by the data size keeps SetSize from allocating more than the file
  // could hold.
  if (root.Size > data_.size()) Damaged();
  if (root.Size > 0) {
    miniStream_.SetSize(size_t(root.Size));
    // The mini stream is an ordinary FAT chain starting at the root's Start.
    ReadChain(fat_, root.Start, root.Size, sectorSize_, [&](uint32_t n) { return Sector(n); }, miniStream_.Data());
  }
  if (miniFatCount_ > 0 && firstMiniFat_ != kEnd) {
    // Capped at the sectors present; miniFatCount_ 3 with 512-byte sectors reserves 1536 bytes.
    uint64_t bytes = uint64_t(std::min(miniFatCount_, sectorCount_)) * sectorSize_;
    TMemory raw;
    raw.SetSize(size_t(bytes));
    // A chain shorter than the count the header gives is read as far as it goes.
    uint64_t done = 0;
    std::vector<bool> seenMini(fat_.size());
    for (uint32_t n = firstMiniFat_; done < bytes && n != kEnd && n != kFree; n = fat_[n]) {
      if (n >= fat_.size() || seenMini[n]) Damaged();
      seenMini[n] = true;
      auto s = Sector(n);
      std::memcpy(raw.Data() + done, s.data(), s.size());
      done += sectorSize_;
    }
    size_t entriesUsable = std::min<uint64_t>(done, bytes) / 4;
    // Keeps one entry per mini sector of the mini stream, plus one. A 200-byte mini stream gives
    // 200 / 64 + 1 = 4 entries, so any chain pointing further fails in ReadChain.
    entriesUsable = std::min<size_t>(entriesUsable, miniStream_.Size() / miniSize_ + 1);
    miniFat_.resize(entriesUsable);
    for (size_t i = 0; i < entriesUsable; ++i) miniFat_[i] = TByteReader::Get32(raw.Data() + 4 * i);
  }
}

uint32_t TCompoundFile::Find(std::u16string_view name, uint32_t storage) const {
  if (storage >= entries_.size()) return kNoStream;
  // Down the red-black tree first; a tree out of order is searched whole.
  uint32_t n = entries_[storage].Child;
  // The descent is bounded by the entry count, so a looped tree cannot hang. When no match is
  // found, the whole-tree search in Children is used, and it throws TDataError on a loop.
  for (size_t steps = 0; n < entries_.size() && steps < entries_.size(); ++steps) {
    int c = CompareEntryNames(name, entries_[n].Name);
    if (c == 0) return n;
    n = c < 0 ? entries_[n].Left : entries_[n].Right;
  }
  for (uint32_t child : Children(storage))
    if (CompareEntryNames(name, entries_[child].Name) == 0) return child;
  return kNoStream;
}

std::vector<uint32_t> TCompoundFile::Children(uint32_t storage) const {
  std::vector<uint32_t> out;
  if (storage >= entries_.size()) return out;
  std::vector<bool> seen(entries_.size());
  std::vector<uint32_t> stack;
  // In order: left subtree, node, right subtree.
  uint32_t n = entries_[storage].Child;
  // Iterative in-order walk. Any link at or beyond the entry count, kFree included, ends a branch.
  // A node met twice, or the storage appearing in its own tree, is damage.
  while (n < entries_.size() || !stack.empty()) {
    while (n < entries_.size()) {
      if (seen[n] || n == storage) Damaged();
      seen[n] = true;
      stack.push_back(n);
      n = entries_[n].Left;
    }
    n = stack.back();
    stack.pop_back();
    out.push_back(n);
    n = entries_[n].Right;
  }
  return out;
}

TMemory TCompoundFile::Read(uint32_t entry) const {
  if (entry >= entries_.size()) Damaged();
  const TCompoundEntry& e = entries_[entry];
  TMemory out;
  // An empty stream returns an empty block without following its chain.
  if (e.Size == 0) return out;
  if (e.Size > data_.size()) Damaged();
  out.SetSize(size_t(e.Size));
  // The root is always read through the FAT, because its chain is the mini stream itself. Other
  // streams below the cutoff come from the mini stream; a 100-byte stream takes two 64-byte mini
  // sectors.
  if (e.Size < cutoff_ && entry != 0) {
    ReadChain(miniFat_, e.Start, e.Size, miniSize_,
              [&](uint32_t n) {
                uint64_t off = uint64_t(n) * miniSize_;
                // Mini sector n lies at n * 64 within the mini stream; an offset at or past its
                // end is damage, and the last mini sector may be short.
                if (off >= miniStream_.Size()) Damaged();
                return std::span<const uint8_t>(miniStream_.Data() + off,
                                                std::min<uint64_t>(miniSize_, miniStream_.Size() - off));
              },
              out.Data());
  } else {
    ReadChain(fat_, e.Start, e.Size, sectorSize_, [&](uint32_t n) { return Sector(n); }, out.Data());
  }
  return out;
}

bool TCompoundFile::HoldsData(uint32_t entry) const {
  // A stream entry with a wrong type byte but a sound chain is still read:
  // a storage never has a size.
  if (entry == 0 || entry >= entries_.size()) return false;
  const TCompoundEntry& e = entries_[entry];
  // The root has no data, and neither does a type-1 entry of size zero; a type-1 entry with a
  // size, or any other type, is read as a stream.
  return e.Type != 5 && !(e.Type == 1 && e.Size == 0);
}

bool TCompoundFile::Read(std::u16string_view name, TMemory& out) const {
  uint32_t n = Find(name);
  if (n == kNoStream || !HoldsData(n)) return false;
  out = Read(n);
  return true;
}
