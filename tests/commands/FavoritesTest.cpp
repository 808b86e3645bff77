/*
 * Tests the favorites folder: a directory of symbolic links to documents, with subfolders for
 * grouping. ScanFavorites walks it into Links (folder, target) and EmptyFolders, and
 * RebuildFavoritesList turns those into menu items after an anchor item. AddFavorite,
 * NewFavoritesFolder, MoveFavorite, RenameFavorite and DeleteFavorite change it, and each takes
 * the favorites root so it can refuse paths outside it. Each test works in its own temporary
 * directory, named after the process id and the test name.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "base/Errors.h"
#include "commands/Favorites.h"

namespace fs = std::filesystem;

namespace {
class FavoritesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Removing the directory first clears anything left by an earlier run with the same process id
    // and test name. Three one-byte documents in docs serve as link targets.
    dir_ = fs::temp_directory_path() / ("korvelin-fav-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fav_ = dir_ / "Favorites";
    fs::create_directories(fav_);
    fs::create_directories(dir_ / "docs");
    for (const char* n : {"a.rtf", "b.docx", "c.txt"}) std::ofstream(dir_ / "docs" / n) << "x";
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Doc(const char* n) { return (dir_ / "docs" / n).string(); }
  fs::path dir_, fav_;
};

// Prints visible items indented two spaces per depth and marks disabled ones " (off)". It recurses
// into submenus, so a whole tree can be compared as a single string.
std::string Show(const TMenu& menu, int depth = 0) {
  std::string out;
  for (const auto& i : menu) {
    if (!i.Visible) continue;
    out += std::string(size_t(depth) * 2, ' ') + i.Caption + (i.Enabled ? "" : " (off)") + "\n";
    if (i.HasSubmenu) out += Show(i.Items, depth + 1);
  }
  return out;
}
}  // namespace

TEST_F(FavoritesTest, TreeWithFoldersLoopsAndFolderLinks) {
  fs::create_directories(fav_ / "Work" / "Old");
  fs::create_directories(fav_ / "empty");
  fs::create_symlink(Doc("b.docx"), fav_ / "b link");
  // This target is resolved from the link's own folder, Favorites/Work. Two levels up from there
  // reach the test directory and its docs.
  fs::create_symlink("../../docs/a.rtf", fav_ / "Work" / "a");  // relative to the link
  fs::create_symlink(Doc("c.txt"), fav_ / "Work" / "Old" / "c");
  fs::create_symlink(fav_ / "loop2", fav_ / "loop1");           // a loop of links
  fs::create_symlink(fav_ / "loop1", fav_ / "loop2");
  fs::create_symlink(fav_ / "Work", fav_ / "Work again");       // a folder link: not followed
  fs::create_symlink(dir_ / "docs" / "gone.rtf", fav_ / "gone");  // a document not there now stays
  std::ofstream(fav_ / "notes.txt") << "not a link";

  TFavoritesScan scan = ScanFavorites(fav_);
  std::vector<std::pair<std::string, std::string>> got;
  for (const auto& l : scan.Links) got.emplace_back(l.Folder, fs::path(l.Target).filename().string());
  // Root links come before Work, and Work before Work/Old. The plain file, the two looping links
  // and the folder link leave no entry, while "gone" is kept even though its target is missing.
  EXPECT_EQ(got, (std::vector<std::pair<std::string, std::string>>{
                     {"", "b.docx"}, {"", "gone.rtf"}, {"Work", "a.rtf"}, {"Work/Old", "c.txt"}}));
  // The relative link is stored as the absolute path of the document.
  EXPECT_EQ(scan.Links[2].Target, Doc("a.rtf"));
  // Only "empty" is listed, because Old holds a link.
  EXPECT_EQ(scan.EmptyFolders, std::vector<std::string>{"empty"});

  TMenu menu;
  TMenuItem add;
  add.Caption = "&Add to Favorites";
  add.Id = 1260;
  menu.push_back(add);
  TMenuItem anchor;
  anchor.Caption = "?";
  anchor.Id = 1250;
  menu.push_back(anchor);
  // The list goes where anchor 1250 stands. In the expected output the "?" anchor is not shown, a
  // separator follows the add item, folders come before files, and the empty folder gets a
  // disabled "(Empty)" child.
  RebuildFavoritesList(menu, scan.Links, scan.EmptyFolders);
  EXPECT_EQ(Show(menu), "&Add to Favorites\n-\nempty\n  (Empty) (off)\nWork\n  Old\n    c.txt\n  a.rtf\nb.docx\ngone.rtf\n");

  // A favorites folder that does not exist scans to no links instead of throwing.
  EXPECT_TRUE(ScanFavorites(dir_ / "missing").Links.empty());
}

TEST_F(FavoritesTest, OrganizingKeepsNamesInside) {
  fs::path link = AddFavorite(fav_, "", Doc("a.rtf"));
  EXPECT_EQ(link, fav_ / "a.rtf");
  // A second link to the same document gets " (2)" before the extension.
  EXPECT_EQ(AddFavorite(fav_, "", Doc("a.rtf")), fav_ / "a (2).rtf");
  fs::path work = NewFavoritesFolder(fav_, "", "Work");
  link = MoveFavorite(fav_, link, "Work");
  EXPECT_EQ(link, work / "a.rtf");
  link = RenameFavorite(fav_, link, "Report");
  // Renaming changes only the link's name; its target stays the absolute document path.
  EXPECT_EQ(fs::read_symlink(link), fs::path(Doc("a.rtf")));

  // Names that would leave their folder, taken names, entries outside.
  struct {
    const char* what;
    std::function<void()> act;
  } refused[] = {
      {"rename with a slash", [&] { RenameFavorite(fav_, link, "../x"); }},
      {"rename to ..", [&] { RenameFavorite(fav_, link, ".."); }},
      {"rename onto a taken name", [&] { RenameFavorite(fav_, fav_ / "a (2).rtf", "Work"); }},
      {"folder outside", [&] { NewFavoritesFolder(fav_, "../docs", "x"); }},
      {"move into a missing folder", [&] { MoveFavorite(fav_, link, "Nope"); }},
      {"move a folder into itself", [&] { MoveFavorite(fav_, work, "Work"); }},
      {"delete outside", [&] { DeleteFavorite(fav_, dir_ / "docs" / "a.rtf"); }},
      {"delete the folder itself", [&] { DeleteFavorite(fav_, fav_); }},
  };
  // At this point link is Work/Report. Each action must throw TError. The taken-name case renames
  // "a (2).rtf" to the existing folder Work.
  for (const auto& r : refused) EXPECT_THROW(r.act(), TError) << r.what;

  DeleteFavorite(fav_, work);
  EXPECT_FALSE(fs::exists(work));
  EXPECT_TRUE(fs::exists(Doc("a.rtf")));  // the document itself is never touched
  auto entries = FavoriteEntries(fav_);
  ASSERT_EQ(entries.size(), 1u);
  // Deleting Work took its link with it, so only the second root link is left, listed relative to
  // the root.
  EXPECT_EQ(entries[0].Relative, "a (2).rtf");
}
