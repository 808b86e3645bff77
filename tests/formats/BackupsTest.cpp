/*
 * Tests the backup layer in two parts: first the pure helpers that name copies and folders, pick
 * copies to prune by count or by size, raise the size limit and encode the index, then
 * TBackupStore working on real files. The store tests share a fixture that gives each test its own
 * temporary tree. That tree has a docs folder for documents and a Backup folder for the store,
 * which is named but left for the store to create. Lists of copies from the store come back newest
 * first, while pruning lists come back oldest first.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "formats/Backups.h"

namespace fs = std::filesystem;

namespace {
// Builds a copy record; Order breaks ties between copies with the same Time, as with b1 and b2
// below.
TBackupCopy Copy(const char* name, int64_t time, uint64_t size = 0, size_t order = 0) {
  TBackupCopy c;
  c.Path = name;
  c.Time = time;
  c.Size = size;
  c.Order = order;
  return c;
}

// Reduces copies to their paths, so a whole pruning list, order included, compares in one check.
std::vector<std::string> Names(const std::vector<TBackupCopy>& copies) {
  std::vector<std::string> out;
  for (const auto& c : copies) out.push_back(c.Path.string());
  return out;
}

// Reads the whole file as bytes; a file that cannot be opened reads as an empty string.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class BackupStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep parallel runs and separate tests out of each other's
    // folders; removing first clears anything an aborted run left behind.
    dir_ = fs::temp_directory_path() / ("korvelin-backups-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "docs");
    settings_.Folder = dir_ / "Backup";
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path Doc(const std::string& name, const std::string& text) {
    fs::path p = dir_ / "docs" / name;
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }
  // A view over the string's own buffer, valid only while that string lives; each Add below uses
  // it within the same full expression.
  static std::span<const uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
  }
  fs::path dir_;
  TBackupSettings settings_;
};
}  // namespace

TEST(BackupNames, CopyAndFolderNames) {
  // Copy names carry a formatted local time, so the zone is pinned to UTC to make the expected
  // strings hold on any machine.
  setenv("TZ", "UTC", 1);
  tzset();
  const int64_t t = 1797201901;  // 2026-12-13 22:45:01 UTC
  struct {
    const char* document;
    int serial;
    const char* copy;
    const char* folder;
  } cases[] = {
      {"/home/a/Report.rtf", 1, "Report 2026-12-13 22-45-01.rtf", "Report.rtf"},
      {"/home/a/Report.rtf", 2, "Report 2026-12-13 22-45-01 (2).rtf", "Report.rtf (2)"},
      {"/home/a/archive.tar.docx", 1, "archive.tar 2026-12-13 22-45-01.docx", "archive.tar.docx"},
      {"/home/a/README", 3, "README 2026-12-13 22-45-01 (3)", "README (3)"},
      {"/home/a/..", 1, ".. 2026-12-13 22-45-01", "Untitled"},
  };
  // Serial 1 adds nothing and later serials add " (n)"; the copy name puts the time before the
  // last extension only, keeping "archive.tar", while the folder name keeps the whole file name,
  // and ".." becomes "Untitled" for the folder alone.
  for (const auto& c : cases) {
    EXPECT_EQ(BackupCopyName(c.document, t, c.serial), c.copy) << c.document;
    EXPECT_EQ(BackupFolderName(c.document, c.serial), c.folder) << c.document;
  }
}

TEST(BackupNames, PlainNamesAndFolders) {
  struct {
    const char* name;
    bool plain;
  } names[] = {{"a.rtf", true}, {"", false}, {".", false}, {"..", false}, {"a/b", false},
               {".korvelin-backups", false}, {"...", true}};
  // Empty, dot and dot-dot names, names holding a slash and ".korvelin-backups" are refused, yet
  // "..." passes.
  for (const auto& n : names) EXPECT_EQ(IsPlainName(n.name), n.plain) << n.name;
  // InsideFolder needs a strict descendant, compares whole path components so "/bc" is not under
  // "/b", and does not let ".." climb back out.
  EXPECT_TRUE(InsideFolder("/b", "/b/x/y.rtf"));
  EXPECT_FALSE(InsideFolder("/b", "/b"));
  EXPECT_FALSE(InsideFolder("/b", "/b/../c.rtf"));
  EXPECT_FALSE(InsideFolder("/b", "/bc/d.rtf"));
}

TEST(BackupLimits, CountSizeAndRaisedLimit) {
  // Same second: the order they were made decides.
  std::vector<TBackupCopy> copies = {Copy("c", 30, 5), Copy("a", 10, 5), Copy("b2", 20, 5, 1), Copy("b1", 20, 5, 0)};
  struct {
    int maxFiles;
    std::vector<std::string> pruned;
  } counts[] = {{0, {}}, {4, {}}, {9, {}}, {3, {"a"}}, {2, {"a", "b1"}}, {1, {"a", "b1", "b2"}}};
  // A limit of 0 prunes nothing, and 4 or more keeps all four; with 2 the two oldest go, a at time
  // 10, then b1, whose Order 0 makes it older than b2 in the same second.
  for (const auto& c : counts) EXPECT_EQ(Names(CopiesOverLimit(copies, c.maxFiles)), c.pruned) << c.maxFiles;

  struct {
    uint64_t need, limit;
    std::vector<std::string> removed;
  } room[] = {{0, 20, {}}, {5, 20, {"a"}}, {10, 20, {"a", "b1"}}, {30, 20, {"a", "b1", "b2", "c"}}};
  // Each copy takes 5 bytes, 20 in all: needing 5 under a limit of 20 removes a to reach 15 + 5 =
  // 20, needing 10 removes two, and needing 30, more than the limit itself, removes every copy.
  for (const auto& r : room) EXPECT_EQ(Names(CopiesToMakeRoom(copies, r.need, r.limit)), r.removed) << r.need;

  // The limit and the size compare in megabytes; the limit grows by a factor of 1.2, with a step
  // of at least one, until the size fits.
  const uint64_t mb = 1024 * 1024;
  EXPECT_EQ(RaisedBackupLimit(10, 5 * mb), 10);
  EXPECT_EQ(RaisedBackupLimit(10, 11 * mb), 12);        // 10 * 1.2
  EXPECT_EQ(RaisedBackupLimit(1, 2 * mb), 2);           // 1 + 1 beats 1 * 1.2
  EXPECT_EQ(RaisedBackupLimit(100, 121 * mb), 144);     // 120, then 144
}

TEST(BackupIndex, RoundTripAndHostileEntries) {
  std::vector<TBackupCopy> copies = {Copy("/f/a 1.rtf", 5), Copy("/f/b%\t.rtf", 6)};
  copies[0].Document = "/docs/a.rtf";
  copies[1].Document = "/docs/odd\tname\n%.rtf";
  // Decoding rebuilds each Path under the folder passed in, and tabs, newlines and percent signs
  // in the names survive the round trip.
  auto back = DecodeBackupIndex(EncodeBackupIndex(copies), "/f");
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[1].Path, fs::path("/f/b%\t.rtf"));
  EXPECT_EQ(back[1].Document, copies[1].Document);
  EXPECT_EQ(back[1].Time, 6);
  // Names that would leave the folder, bad times and short lines are dropped.
  auto hostile = DecodeBackupIndex("1\t../../etc/passwd\t/d\n2\t..\t/d\nx\ta\t/d\n3\tok.rtf\n4\tgood.rtf\t/d", "/f");
  ASSERT_EQ(hostile.size(), 1u);
  EXPECT_EQ(hostile[0].Path, fs::path("/f/good.rtf"));
}

TEST_F(BackupStoreTest, CountLimitAfterEachCopy) {
  // Per-document folders and one folder for all: the limit is per document.
  for (bool sep : {true, false}) {
    settings_.SepFolders = sep;
    settings_.MaxFiles = 2;
    // The folder is cleared so the second pass starts with no copies from the first.
    fs::remove_all(settings_.Folder);
    TBackupStore store(settings_);
    fs::path a = Doc("a.rtf", "a"), b = Doc("b.rtf", "b");
    // With MaxFiles 2 the third Add of a removes its oldest copy, "a1", while b's copy is not
    // counted against a.
    for (int i = 1; i <= 3; ++i) store.Add(a, Bytes("a" + std::to_string(i)), 100 + i);
    store.Add(b, Bytes("b1"), 100);
    auto copies = store.CopiesOf(a.string());
    ASSERT_EQ(copies.size(), 2u) << sep;
    EXPECT_EQ(ReadAll(copies[0].Path), "a3");  // newest first
    EXPECT_EQ(ReadAll(copies[1].Path), "a2");
    EXPECT_EQ(copies[0].Path.parent_path(), sep ? settings_.Folder / "a.rtf" : settings_.Folder);
    EXPECT_EQ(store.CopiesOf(b.string()).size(), 1u);
    EXPECT_EQ(store.Documents(), (std::vector<std::string>{a.string(), b.string()}));
  }
}

TEST_F(BackupStoreTest, SameNamesAndSameSecond) {
  fs::create_directories(dir_ / "other");
  fs::path a = Doc("a.rtf", "a"), other = dir_ / "other" / "a.rtf";
  TBackupStore store(settings_);
  store.Add(a, Bytes("1"), 50);
  // Two copies made in the same second still get separate files.
  store.Add(a, Bytes("2"), 50);
  store.Add(other, Bytes("x"), 50);
  auto mine = store.CopiesOf(a.string());
  ASSERT_EQ(mine.size(), 2u);
  EXPECT_EQ(ReadAll(mine[0].Path), "2");
  EXPECT_NE(mine[0].Path, mine[1].Path);
  auto theirs = store.CopiesOf(other.string());
  ASSERT_EQ(theirs.size(), 1u);
  // A second document with the same file name gets the serial-2 folder name instead of sharing the
  // first one's folder.
  EXPECT_EQ(theirs[0].Path.parent_path().filename(), "a.rtf (2)");
}

TEST_F(BackupStoreTest, RestoreKeepsTheReplacedFileAndRemoveStaysInside) {
  settings_.MaxFiles = 1;
  fs::path a = Doc("a.rtf", "old");
  TBackupStore store(settings_);
  // AddFile copies the file as it is on disk, so this copy holds "old".
  store.AddFile(a, 10);
  std::ofstream(a, std::ios::binary) << "new";
  TBackupCopy copy = store.CopiesOf(a.string()).at(0);
  // Restoring with a limit of one copy: the copy being restored is read first.
  store.Restore(copy, 20);
  // Restore puts the copy's bytes back and first backs up the file it replaces; with the limit of
  // one, that copy of "new" is the only one left.
  EXPECT_EQ(ReadAll(a), "old");
  auto after = store.CopiesOf(a.string());
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(ReadAll(after[0].Path), "new");

  // A copy not in an index, or outside the folder, is not deleted.
  fs::path stranger = settings_.Folder / "stranger.rtf";
  std::ofstream(stranger) << "s";
  TBackupCopy fake = Copy(stranger.c_str(), 1);
  EXPECT_FALSE(store.Remove(fake));
  // Now the path is listed in no index and lies outside the backup folder; Remove refuses both
  // cases and deletes nothing.
  fake.Path = a;
  EXPECT_FALSE(store.Remove(fake));
  EXPECT_TRUE(fs::exists(stranger));
  EXPECT_TRUE(fs::exists(a));
  // Removing the last real copy also drops the document from the store and deletes its now empty
  // per-document folder.
  EXPECT_TRUE(store.Remove(after[0]));
  EXPECT_TRUE(store.Documents().empty());
  EXPECT_FALSE(fs::exists(after[0].Path.parent_path()));
}

TEST_F(BackupStoreTest, SizeLimitMakesRoomFromTheOldest) {
  settings_.MaxAmountMB = 1;
  settings_.MaxFiles = 0;
  TBackupStore store(settings_);
  std::string part(300 * 1024, 'x');
  fs::path a = Doc("a.rtf", "a");
  // Three 300 KB copies take 900 KB; MaxFiles 0 sets no count limit, so only the 1 MB size limit
  // applies.
  for (int t = 1; t <= 3; ++t) store.Add(a, Bytes(part), t);
  // A fourth copy would reach 1200 KB, above the 1024 KB allowed.
  EXPECT_FALSE(store.Fits(part.size()));
  // Removing the oldest copy, from time 1, leaves 600 KB, so another copy fits; the list is newest
  // first, so its second entry is from time 2.
  store.MakeRoom(part.size());
  auto left = store.CopiesOf(a.string());
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[1].Time, 2);
  EXPECT_TRUE(store.Fits(part.size()));
}
