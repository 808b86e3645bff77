// Compound files: what the writer makes reads back stream for stream, its
// directory is a valid red-black tree, and damaged files end in a clean error.
#include <gtest/gtest.h>

#include <functional>

#include "base/ByteReader.h"
#include "base/Errors.h"
#include "formats/doc/CompoundFile.h"
#include "formats/doc/CompoundWriter.h"

namespace {
// Fills each byte with (i * 31 + seed) mod 256, so streams with different seeds differ and a
// misplaced sector shows.
TMemory Filled(size_t size, uint8_t seed) {
  TMemory m;
  m.SetSize(size);
  for (size_t i = 0; i < size; ++i) m[i] = uint8_t(i * 31 + seed);
  return m;
}

}  // namespace

TEST(CompoundFile, StreamsOfEverySizeRoundTrip) {
  // The sizes fall around the 64-byte mini sectors and the 4096-byte cut between the mini stream
  // and normal sectors in the compound file format, plus zero and a stream of many sectors.
  const size_t sizes[] = {0, 1, 64, 65, 4095, 4096, 4097, 70000};
  TCompoundWriter w;
  for (size_t i = 0; i < std::size(sizes); ++i)
    w.Add(u"S" + std::u16string(i + 1, u'x'), Filled(sizes[i], uint8_t(i)));
  TMemory file = w.Build();
  // The built file is made of whole 512-byte sectors.
  ASSERT_EQ(file.Size() % 512, 0u);
  TCompoundFile cf(file.Bytes());
  for (size_t i = 0; i < std::size(sizes); ++i) {
    TMemory out;
    ASSERT_TRUE(cf.Read(u"s" + std::u16string(i + 1, u'X'), out)) << i;  // names match without case
    EXPECT_TRUE(out == Filled(sizes[i], uint8_t(i))) << sizes[i];
  }
  TMemory none;
  EXPECT_FALSE(cf.Read(u"Missing", none));
}

TEST(CompoundFile, FatPastTheHeaderUsesDifatSectors) {
  // 110 FAT sectors map 14,080 sectors: a stream of 7.5 MB needs more.
  TCompoundWriter w;
  // 7,500,000 bytes need 14,649 sectors of 512 bytes.
  w.Add(u"Big", Filled(7500000, 3));
  w.Add(u"Small", Filled(100, 4));
  TMemory file = w.Build();
  EXPECT_GT(TByteReader::Get32(file.Data() + 72), 0u);  // DIFAT sectors
  TCompoundFile cf(file.Bytes());
  TMemory big, small;
  ASSERT_TRUE(cf.Read(u"Big", big));
  ASSERT_TRUE(cf.Read(u"Small", small));
  EXPECT_TRUE(big == Filled(7500000, 3));
  EXPECT_TRUE(small == Filled(100, 4));
}

TEST(CompoundFile, DirectoryIsARedBlackTree) {
  for (int count : {1, 2, 3, 7, 8, 50}) {
    TCompoundWriter w;
    std::vector<std::u16string> names;
    // Each name repeats a letter one to five times and ends in a letter taken from i / 5, so all
    // names are distinct and vary in length.
    for (int i = 0; i < count; ++i) names.push_back(u"Name" + std::u16string(size_t(i % 5 + 1), char16_t(u'a' + i % 26)) +
                                                    char16_t(u'A' + i / 5));
    for (const auto& n : names) w.Add(n, Filled(10, 0));
    TMemory file = w.Build();
    TCompoundFile cf(file.Bytes());
    // Colours come from the raw entries: 0 red, 1 black.
    uint32_t dir = TByteReader::Get32(file.Data() + 48);
    auto colour = [&](uint32_t id) { return file[512 * (dir + 1) + 128 * id + 67]; };
    // Returns the black height of a subtree, counting an empty child as 1, or -1 when a red node
    // has a red parent or its two sides differ in height.
    std::function<int(uint32_t, bool)> height = [&](uint32_t n, bool parentRed) -> int {
      if (n == TCompoundFile::kNoStream) return 1;
      bool red = colour(n) == 0;
      if (red && parentRed) return -1;
      const TCompoundEntry& e = cf.Entries()[n];
      int l = height(e.Left, red), r = height(e.Right, red);
      if (l < 0 || r < 0 || l != r) return -1;
      return l + (red ? 0 : 1);
    };
    uint32_t top = cf.Entries()[0].Child;
    // The root of the tree must be black.
    EXPECT_EQ(colour(top), 1) << count;
    EXPECT_GT(height(top, false), 0) << count;
    auto children = cf.Children(0);
    ASSERT_EQ(children.size(), size_t(count));
    // Children(0) lists the root's streams in order, and the names must rise strictly under
    // CompareEntryNames.
    for (size_t k = 1; k < children.size(); ++k)
      EXPECT_LT(CompareEntryNames(cf.Entries()[children[k - 1]].Name, cf.Entries()[children[k]].Name), 0);
    for (const auto& n : names) EXPECT_NE(cf.Find(n), TCompoundFile::kNoStream);
  }
}

TEST(CompoundFile, DamagedFilesFailCleanly) {
  // "Mini" lies in the mini stream, "Big" in sectors 0-9 of its own.
  TCompoundWriter w;
  w.Add(u"Mini", Filled(1500, 1));
  w.Add(u"Big", Filled(5000, 2));
  const TMemory good = w.Build();
  // Header offsets 48, 76 and 60 give the first directory sector, the first FAT sector and the
  // first mini-FAT sector.
  const uint32_t dir = TByteReader::Get32(good.Data() + 48);
  const uint32_t fat = TByteReader::Get32(good.Data() + 76);
  const uint32_t miniFat = TByteReader::Get32(good.Data() + 60);
  // at maps a sector number and an offset inside it to a file offset past the 512-byte header, and
  // put writes a 32-bit value there.
  auto at = [](uint32_t sector, size_t offset) { return 512 * (size_t(sector) + 1) + offset; };
  auto put = [](TMemory& m, size_t offset, uint32_t v) { TByteReader::Put32(m.Data() + offset, v); };
  struct TCase {
    const char* Name;
    std::function<void(TMemory&)> Damage;
  };
  // In the FAT case, the entry for sector 3 points back to 1 inside Big's chain of sectors 0 to 9.
  // Two other cases alter the start sector and the size fields of directory entry 2. The
  // truncation leaves only 100 bytes of sector 9.
  const TCase cases[] = {
      {"cyclic FAT chain", [&](TMemory& m) { put(m, at(fat, 4 * 3), 1); }},
      {"cyclic mini-FAT chain", [&](TMemory& m) { put(m, at(miniFat, 4 * 2), 0); }},
      {"cyclic directory chain", [&](TMemory& m) { put(m, at(fat, 4 * dir), dir); put(m, 48, dir); }},
      {"sector past the end", [&](TMemory& m) { put(m, at(dir, 128 * 2 + 116), 100000); }},
      {"directory tree cycle", [&](TMemory& m) {
         // Entries 1 and 2 name each other as both left and right siblings, so any walk of the
         // tree would loop.
         put(m, at(dir, 128 * 1 + 68), 2);
         put(m, at(dir, 128 * 2 + 68), 1);
         put(m, at(dir, 128 * 2 + 72), 1);
         put(m, at(dir, 128 * 1 + 72), 2);
       }},
      {"size beyond its chain", [&](TMemory& m) { put(m, at(dir, 128 * 2 + 120), 9000); }},
      {"short last sector", [&](TMemory& m) { m.SetSize(at(9, 100)); }},
      {"FAT sector past the end", [&](TMemory& m) { put(m, 76, 5000); }},
      {"no signature", [&](TMemory& m) { m[0] = 0; }},
      {"bad sector size", [&](TMemory& m) { m[30] = 10; }},
      {"cyclic DIFAT chain", [&](TMemory& m) {
         // The header claims 300 FAT sectors, more than its 109 slots, points to DIFAT sector 3
         // and fills slots 1 to 108; the last word of sector 3, its next-DIFAT link, points back
         // to 3.
         m.SetSize(512 * 401);  // room for more FAT sectors than the header lists
         put(m, 44, 300);
         put(m, 68, 3);
         put(m, 72, 1);
         for (int k = 1; k < 109; ++k) put(m, 76 + 4 * k, uint32_t(k));
         put(m, at(3, 508), 3);
       }},
  };
  // Each damage is applied to a fresh copy of the good file, and opening it, reading both streams
  // and listing the root must end in TDataError.
  for (const TCase& c : cases) {
    TMemory bad = good;
    c.Damage(bad);
    auto open = [&] {
      TCompoundFile cf(bad.Bytes());
      TMemory a, b;
      cf.Read(u"Mini", a);
      cf.Read(u"Big", b);
      cf.Children(0);
    };
    EXPECT_THROW(open(), TDataError) << c.Name;
  }
}
