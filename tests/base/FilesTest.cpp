// Atomic file replacement and the private temporary folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "base/AtomicFile.h"
#include "base/Errors.h"
#include "base/TempFolder.h"

namespace {
std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
size_t FilesIn(const std::filesystem::path& dir) {
  size_t n = 0;
  for (auto& e : std::filesystem::directory_iterator(dir)) (void)e, ++n;
  return n;
}
}  // namespace

TEST(TempFolder, PrivateAndUnique) {
  const auto& dir = PrivateTempFolder();
  struct stat st;
  ASSERT_EQ(::stat(dir.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(&PrivateTempFolder(), &dir);
  auto a = NewTempPath("x", "rtf"), b = NewTempPath("x", "rtf");
  EXPECT_NE(a, b);
  EXPECT_EQ(a.parent_path(), dir);
  EXPECT_EQ(a.extension(), ".rtf");
  EXPECT_EQ(a.filename().string().rfind("~Kor", 0), 0u);
  // A running process holds its folder; one nobody holds is left over.
  EXPECT_FALSE(TempFolderAbandoned(dir));
  auto left = NewTempPath("left");
  std::filesystem::create_directory(left);
  EXPECT_TRUE(TempFolderAbandoned(left));
  EXPECT_FALSE(TempFolderAbandoned(dir / "missing"));
}

TEST(AtomicFile, ReplacesAndKeepsMode) {
  auto dir = NewTempPath("atomic");
  std::filesystem::create_directory(dir);
  auto target = dir / "doc.rtf";
  WriteFileAtomic(target, std::string_view("old contents"));
  ::chmod(target.c_str(), 0640);
  WriteFileAtomic(target, std::string_view("new"));
  EXPECT_EQ(ReadAll(target), "new");
  struct stat st;
  ::stat(target.c_str(), &st);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(FilesIn(dir), 1u);  // no temporary file left behind

  // Written through a symbolic link, the link stays.
  auto link = dir / "link.rtf";
  std::filesystem::create_symlink(target, link);
  WriteFileAtomic(link, std::string_view("via link"));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadAll(target), "via link");
}

TEST(AtomicFile, FailureLeavesOldFileIdentical) {
  auto dir = NewTempPath("atomic");
  std::filesystem::create_directory(dir);
  auto target = dir / "doc.rtf";
  WriteFileAtomic(target, std::string_view("precious"));
  {
    TAtomicFile f(target);
    f.Write(std::string(200000, 'x'));
    // Abandoned without Commit (a writer failed).
  }
  EXPECT_EQ(ReadAll(target), "precious");
  EXPECT_EQ(FilesIn(dir), 1u);
  // A rename that cannot happen (the target is a non-empty folder) fails cleanly.
  auto folder = dir / "folder";
  std::filesystem::create_directories(folder / "inner");
  EXPECT_THROW(WriteFileAtomic(folder, std::string_view("data")), TError);
  EXPECT_TRUE(std::filesystem::is_directory(folder / "inner"));
  EXPECT_THROW(WriteFileAtomic(dir / "missing" / "x.rtf", std::string_view("data")), TError);
  EXPECT_EQ(FilesIn(dir), 2u);
}
