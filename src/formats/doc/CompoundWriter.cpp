/*
 * Builds a version 3 compound file with 512-byte sectors, in memory, from streams added by name.
 * Build lays out the sectors in a fixed order: big streams, mini stream, mini FAT, directory, FAT
 * and DIFAT. It then fills the FAT chains, copies the data, and writes the directory with the
 * root's children as a balanced red-black tree. The header and DIFAT come last. Add checks name
 * length, and Build rejects names that compare equal under CompareEntryNames.
 */
#include "formats/doc/CompoundWriter.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "base/ByteReader.h"
#include "base/Errors.h"
#include "formats/doc/CompoundFile.h"

namespace {
constexpr uint32_t kSector = 512, kMini = 64, kCutoff = 4096, kPerFat = kSector / 4;
constexpr uint32_t kFree = 0xFFFFFFFF, kEnd = 0xFFFFFFFE, kFatSect = 0xFFFFFFFD, kDifSect = 0xFFFFFFFC;

// Rounds up: 4097 bytes in 512-byte units gives 9.
uint32_t SectorsFor(uint64_t bytes, uint32_t unit) { return uint32_t((bytes + unit - 1) / unit); }

void Put16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}

struct TNode {
  uint32_t Left = kFree, Right = kFree;
  bool Red = false;
};

// A tree over sorted entries by midpoints: complete down to its last level,
// whose nodes are red when that level is not full, so every path holds as many
// black nodes.
uint32_t BuildTree(const std::vector<uint32_t>& sorted, size_t lo, size_t hi, int depth, int redDepth,
                   std::vector<TNode>& nodes) {
  // Takes the middle of [lo, hi) as the subtree root; for 5 entries that is index 2, with children
  // built from [0, 2) and [3, 5). Only nodes at redDepth are red, and a redDepth of -1 leaves them
  // all black.
  if (lo >= hi) return kFree;
  size_t mid = lo + (hi - lo) / 2;
  uint32_t id = sorted[mid];
  nodes[id].Red = depth == redDepth;
  nodes[id].Left = BuildTree(sorted, lo, mid, depth + 1, redDepth, nodes);
  nodes[id].Right = BuildTree(sorted, mid + 1, hi, depth + 1, redDepth, nodes);
  return id;
}
}  // namespace

void TCompoundWriter::SetRootClass(const uint8_t clsid[16]) { std::memcpy(clsid_, clsid, 16); }

void TCompoundWriter::Add(std::u16string name, TMemory data) {
  // 31 code units plus a terminating zero fill the 64-byte name field.
  if (name.size() > 31) throw TError("Stream name too long");
  streams_.push_back({std::move(name), std::move(data)});
}

TMemory TCompoundWriter::Build() const {
  const size_t n = streams_.size();
  // Sector chains: big streams first, then the mini stream, mini FAT, directory.
  std::vector<uint32_t> start(n, kEnd), miniStart(n, kEnd);
  uint32_t next = 0;
  uint64_t miniBytes = 0;
  for (size_t i = 0; i < n; ++i) {
    uint64_t size = streams_[i].Data.Size();
    // Streams of 4096 bytes or more get consecutive whole sectors. Smaller non-empty ones get
    // consecutive 64-byte mini sectors; a 100-byte stream takes 2, which advances miniBytes by
    // 128. Empty streams get no chain and keep kEnd.
    if (size >= kCutoff) {
      start[i] = next;
      next += SectorsFor(size, kSector);
    } else if (size > 0) {
      miniStart[i] = uint32_t(miniBytes / kMini);
      miniBytes += uint64_t(SectorsFor(size, kMini)) * kMini;
    }
  }
  const uint32_t miniStreamStart = miniBytes ? next : kEnd;
  // The mini stream occupies ordinary sectors right after the big streams.
  next += SectorsFor(miniBytes, kSector);
  const uint32_t miniSectors = uint32_t(miniBytes / kMini);
  const uint32_t miniFatSectors = SectorsFor(uint64_t(miniSectors) * 4, kSector);
  const uint32_t miniFatStart = miniFatSectors ? next : kEnd;
  next += miniFatSectors;
  // One directory entry per stream plus the root; 3 streams give 4 entries, which is 512 bytes,
  // one sector.
  const uint32_t entries = uint32_t(n + 1);
  const uint32_t dirSectors = SectorsFor(uint64_t(entries) * 128, kSector);
  const uint32_t dirStart = next;
  next += dirSectors;
  // The FAT covers every sector, its own and the DIFAT's included.
  uint32_t fatSectors = 0, difatSectors = 0;
  // Repeats until stable, because FAT and DIFAT sectors must themselves have FAT entries. For
  // example, 200 other sectors need 2 FAT sectors, and the resulting 202 entries still fit in 2.
  // Beyond 109 FAT sectors, each DIFAT sector lists 127 more.
  for (;;) {
    uint32_t total = next + fatSectors + difatSectors;
    uint32_t f = SectorsFor(uint64_t(total) * 4, kSector);
    uint32_t d = f > 109 ? SectorsFor(f - 109, kPerFat - 1) : 0;
    if (f == fatSectors && d == difatSectors) break;
    fatSectors = f;
    difatSectors = d;
  }
  const uint32_t fatStart = next, difatStart = next + fatSectors;
  const uint32_t totalSectors = difatStart + difatSectors;

  TMemory out;
  // The header takes the first sector, so sector s is written at (s + 1) * 512.
  out.SetSize(size_t(kSector) * (uint64_t(totalSectors) + 1));
  uint8_t* base = out.Data();
  auto sector = [&](uint32_t s) { return base + size_t(kSector) * (s + 1); };

  // FAT.
  std::vector<uint32_t> fat(size_t(fatSectors) * kPerFat, kFree);
  auto chain = [&](uint32_t first, uint32_t count) {
    // Links consecutive entries from first, each to the next, with the last marked kEnd.
    for (uint32_t k = 0; k < count; ++k) fat[first + k] = k + 1 < count ? first + k + 1 : kEnd;
  };
  for (size_t i = 0; i < n; ++i)
    if (start[i] != kEnd) chain(start[i], SectorsFor(streams_[i].Data.Size(), kSector));
  if (miniBytes) chain(miniStreamStart, SectorsFor(miniBytes, kSector));
  if (miniFatSectors) chain(miniFatStart, miniFatSectors);
  chain(dirStart, dirSectors);
  // FAT and DIFAT sectors get their marker values rather than chains.
  for (uint32_t k = 0; k < fatSectors; ++k) fat[fatStart + k] = kFatSect;
  for (uint32_t k = 0; k < difatSectors; ++k) fat[difatStart + k] = kDifSect;
  for (uint32_t k = 0; k < fatSectors; ++k)
    for (uint32_t e = 0; e < kPerFat; ++e) TByteReader::Put32(sector(fatStart + k) + 4 * e, fat[k * kPerFat + e]);

  // Stream data, the mini stream and its table.
  std::vector<uint32_t> miniFat(size_t(miniFatSectors) * kPerFat, kFree);
  for (size_t i = 0; i < n; ++i) {
    const TMemory& d = streams_[i].Data;
    if (start[i] != kEnd) {
      std::memcpy(sector(start[i]), d.Data(), d.Size());
    } else if (miniStart[i] != kEnd) {
      // A small stream is packed at its mini-sector offset, and its chain goes into the mini FAT.
      std::memcpy(sector(miniStreamStart) + size_t(miniStart[i]) * kMini, d.Data(), d.Size());
      uint32_t count = SectorsFor(d.Size(), kMini);
      for (uint32_t k = 0; k < count; ++k) miniFat[miniStart[i] + k] = k + 1 < count ? miniStart[i] + k + 1 : kEnd;
    }
  }
  for (size_t e = 0; e < miniFat.size(); ++e) TByteReader::Put32(sector(miniFatStart) + 4 * e, miniFat[e]);

  // Directory: the root, then the streams, the root's children as a tree.
  std::vector<uint32_t> sorted(n);
  // Directory ids are 1 to n in Add order. Sorting puts them in name order for the tree, and then
  // adjacent equal names throw.
  std::iota(sorted.begin(), sorted.end(), 1u);
  std::sort(sorted.begin(), sorted.end(), [&](uint32_t a, uint32_t b) {
    return CompareEntryNames(streams_[a - 1].Name, streams_[b - 1].Name) < 0;
  });
  for (size_t k = 1; k < sorted.size(); ++k)
    if (CompareEntryNames(streams_[sorted[k - 1] - 1].Name, streams_[sorted[k] - 1].Name) == 0)
      throw TError("Duplicate stream name");
  std::vector<TNode> nodes(n + 1);
  int depth = 0;
  while ((size_t(1) << (depth + 1)) - 1 < n) ++depth;  // the last level's depth
  bool full = n == (size_t(1) << (depth + 1)) - 1;
  uint32_t top = BuildTree(sorted, 0, n, 0, full ? -1 : depth, nodes);
  auto entry = [&](uint32_t id, std::u16string_view name, uint8_t type, const TNode& node, uint32_t child,
                   uint32_t first, uint64_t size) {
    uint8_t* e = sector(dirStart) + size_t(id) * 128;
    for (size_t k = 0; k < name.size(); ++k) Put16(e + 2 * k, name[k]);
    // The length counts bytes including the terminating zero; "Root Entry", 10 units, gives 22.
    Put16(e + 64, uint16_t((name.size() + 1) * 2));
    e[66] = type;
    // Color byte 0 is red and 1 is black.
    e[67] = node.Red ? 0 : 1;
    TByteReader::Put32(e + 68, node.Left);
    TByteReader::Put32(e + 72, node.Right);
    TByteReader::Put32(e + 76, child);
    if (id == 0) std::memcpy(e + 80, clsid_, 16);
    TByteReader::Put32(e + 116, first);
    TByteReader::Put32(e + 120, uint32_t(size));
    TByteReader::Put32(e + 124, uint32_t(size >> 32));
  };
  // The root's Start and Size describe the mini stream, and its Child is the top of the tree.
  entry(0, u"Root Entry", 5, TNode{}, top, miniStreamStart, miniBytes);
  for (size_t i = 0; i < n; ++i) {
    const TMemory& d = streams_[i].Data;
    // Big streams record their sector start and small ones their mini-sector start; an empty
    // stream records kEnd.
    entry(uint32_t(i + 1), streams_[i].Name, 2, nodes[i + 1], kFree, d.Size() >= kCutoff ? start[i] : miniStart[i],
          d.Size());
  }
  // Unused entries in the last directory sector get kFree sibling and child links, so they point
  // at nothing.
  for (uint32_t id = entries; id < dirSectors * (kSector / 128); ++id) {
    uint8_t* e = sector(dirStart) + size_t(id) * 128;
    TByteReader::Put32(e + 68, kFree);
    TByteReader::Put32(e + 72, kFree);
    TByteReader::Put32(e + 76, kFree);
  }

  // Header and DIFAT.
  static const uint8_t kSig[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  std::memcpy(base, kSig, 8);
  // Version 3 with sector shift 9 and mini shift 6, which matches what TCompoundFile accepts.
  Put16(base + 24, 0x3E);
  Put16(base + 26, 3);
  Put16(base + 28, 0xFFFE);
  Put16(base + 30, 9);
  Put16(base + 32, 6);
  TByteReader::Put32(base + 44, fatSectors);
  TByteReader::Put32(base + 48, dirStart);
  TByteReader::Put32(base + 56, kCutoff);
  TByteReader::Put32(base + 60, miniFatStart);
  TByteReader::Put32(base + 64, miniFatSectors);
  TByteReader::Put32(base + 68, difatSectors ? difatStart : kEnd);
  TByteReader::Put32(base + 72, difatSectors);
  // The first 109 FAT sector numbers go into the header. The rest continue in DIFAT sectors, 127
  // per sector, each ending with the next DIFAT sector or kEnd.
  for (uint32_t k = 0; k < 109; ++k) TByteReader::Put32(base + 76 + 4 * k, k < fatSectors ? fatStart + k : kFree);
  uint32_t listed = std::min<uint32_t>(fatSectors, 109);
  for (uint32_t d = 0; d < difatSectors; ++d) {
    uint8_t* s = sector(difatStart + d);
    for (uint32_t k = 0; k < kPerFat - 1; ++k)
      TByteReader::Put32(s + 4 * k, listed < fatSectors ? fatStart + listed++ : kFree);
    TByteReader::Put32(s + 4 * (kPerFat - 1), d + 1 < difatSectors ? difatStart + d + 1 : kEnd);
  }
  return out;
}
