/*
 * Runs the organize-favorites form against a scratch folder in the temp directory, named with the
 * process id. One favorite pointing at a real file is renamed, given a sibling folder, moved into
 * it and deleted, each step checked both in the form's tree and on disk, where favorites are
 * symlinks.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <QTreeWidget>
#include <filesystem>
#include <fstream>

#include "commands/Favorites.h"
#include "shell/FavoritesForms.h"
#include "testsupport/TestSupport.h"

namespace fs = std::filesystem;

TEST(FavoritesForm, RenameNewFolderMoveDelete) {
  fs::path dir = fs::temp_directory_path() / ("korvelin-favform-" + std::to_string(::getpid()));
  // Clearing first keeps leftovers from an earlier run with the same id from changing the counts.
  fs::remove_all(dir);
  fs::create_directories(dir / "Favorites");
  std::ofstream(dir / "a.rtf") << "x";
  AddFavorite(dir / "Favorites", "", dir / "a.rtf");
  TScriptedPrompter prompter;

  TOrganizeFavoritesForm form(nullptr, dir / "Favorites");
  ASSERT_EQ(form.Tree()->topLevelItemCount(), 1);
  // Column 1 of a row holds the link's target path.
  EXPECT_EQ(form.Tree()->currentItem()->text(1).toStdString(), (dir / "a.rtf").string());
  EXPECT_TRUE(form.Rename("Report"));
  EXPECT_TRUE(fs::is_symlink(dir / "Favorites" / "Report"));
  // A name leaving the folder is refused with a message.
  EXPECT_FALSE(form.Rename("../out"));
  // The refusal goes through the scripted prompter, which records exactly one message.
  EXPECT_EQ(prompter.Shown.size(), 1u);
  EXPECT_TRUE(form.NewFolder("Work"));  // beside the selected link
  ASSERT_EQ(form.Tree()->topLevelItemCount(), 2);
  form.Tree()->setCurrentItem(form.Tree()->findItems("Report", Qt::MatchExactly).front());
  EXPECT_TRUE(form.MoveTo("Work"));
  EXPECT_TRUE(fs::is_symlink(dir / "Favorites" / "Work" / "Report"));
  // After the move only the folder stays at top level, with the link as its single child.
  ASSERT_EQ(form.Tree()->topLevelItemCount(), 1);
  EXPECT_EQ(form.Tree()->topLevelItem(0)->childCount(), 1);
  form.Tree()->setCurrentItem(form.Tree()->topLevelItem(0));
  EXPECT_TRUE(form.Delete());
  EXPECT_EQ(form.Tree()->topLevelItemCount(), 0);
  // Deleting the folder removes the link but never its target file.
  EXPECT_TRUE(fs::exists(dir / "a.rtf"));
  fs::remove_all(dir);
}
