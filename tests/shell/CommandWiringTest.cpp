// The main window's commands run through the command manager: menus and hot
// keys reach the window, and the manager follows the open documents.
#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "commands/CommandManager.h"
#include "model/Document.h"
#include "settings/OptionsHolder.h"
#include "shell/CommandMenus.h"
#include "shell/CommandWiring.h"
#include "shell/DocForm.h"
#include "shell/MainForm.h"
#include "testsupport/TestSupport.h"

namespace {
class CommandWiringTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetCommandManager(&manager_);
    OptionsHolder().Options.NewDoc_Maximize = false;
    main_.SetDispatcher(&d_);
    main_.show();
    WireMainFormCommands(*new TCommandMenus(&main_), main_);
  }
  void TearDown() override { d_.CloseAll(true); }
  // Outlives the window: the menus unhook themselves from it.
  TCommandManager manager_;
  TScriptedPrompter prompter_;
  TDocDispatcher d_;
  TMainForm main_;
};
}  // namespace

TEST_F(CommandWiringTest, FileCommandsFollowTheOpenDocuments) {
  // No document: nothing to save, close or zoom; new and open are there.
  for (int id : {180, 200, 140, 6174, 8100})
    EXPECT_FALSE(manager_.IsEnabled(id)) << id;
  EXPECT_TRUE(manager_.IsEnabled(100));
  EXPECT_TRUE(manager_.IsEnabled(120));

  ASSERT_TRUE(manager_.Execute(100));
  ASSERT_EQ(d_.DocCount(), 1);
  ASSERT_NE(main_.ActiveForm(), nullptr);
  TDoc* doc = &main_.ActiveForm()->Doc();
  EXPECT_EQ(manager_.Document(), doc);
  EXPECT_EQ(manager_.Host()->DocumentCount(), 1);
  for (int id : {200, 140, 6174, 8100})
    EXPECT_TRUE(manager_.IsEnabled(id)) << id;

  ASSERT_TRUE(manager_.Execute(100));
  EXPECT_EQ(manager_.Host()->DocumentCount(), 2);

  // A closing document stops being the target of commands.
  manager_.SetTargetDocument(doc);
  d_.CloseDoc(*doc);
  EXPECT_EQ(manager_.TargetDocument(), nullptr);
  EXPECT_EQ(d_.DocCount(), 1);

  // Close through the manager closes the active window.
  ASSERT_TRUE(manager_.Execute(140));
  EXPECT_EQ(d_.DocCount(), 0);
  EXPECT_FALSE(manager_.IsEnabled(180));
}

namespace {
// The captions of the entries between a list's placeholder and its end, at any depth.
void CollectList(TMenu& items, int32_t anchor, std::vector<std::string>& out) {
  for (size_t i = 0; i < items.size(); ++i) {
    CollectList(items[i].Items, anchor, out);
    if (items[i].Id != anchor) continue;
    for (size_t j = i + 1; j < items.size() && items[j].ListItem && items[j].Id != anchor + 1; ++j)
      if (!items[j].IsSeparator()) out.push_back(items[j].Caption + (items[j].Checked ? " *" : ""));
  }
}
std::vector<std::string> ListCaptions(TMenu& menu, int32_t anchor) {
  std::vector<std::string> out;
  CollectList(menu, anchor, out);
  return out;
}
}  // namespace

TEST_F(CommandWiringTest, RecentAndWindowListsFollowTheDocuments) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("korvelin-lists-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  auto rtf = [&](const char* name) {
    fs::path p = dir / name;
    std::ofstream(p) << "{\\rtf1\\ansi Text\\par}";
    return p;
  };
  fs::path a = rtf("alpha.rtf"), b = rtf("beta.rtf");
  OptionsHolder().Options.RecentDocs.Assign({});
  OptionsHolder().Options.FullPaths = false;
  auto* menus = dynamic_cast<TCommandMenus*>(manager_.Host());
  ASSERT_NE(menus, nullptr);
  menus->RefreshLists();
  EXPECT_TRUE(ListCaptions(menus->MainMenu(), 1300).empty());
  EXPECT_TRUE(ListCaptions(menus->MainMenu(), 90300).empty());

  ASSERT_TRUE(d_.OpenByName(a));
  ASSERT_TRUE(d_.OpenByName(b));
  menus->RefreshLists();
  using V = std::vector<std::string>;
  EXPECT_EQ(ListCaptions(menus->MainMenu(), 1300), (V{"beta.rtf", "alpha.rtf", "Remove Obsolete", "Remove All"}));
  EXPECT_EQ(ListCaptions(menus->MainMenu(), 90300), (V{"&1 alpha.rtf", "&2 beta.rtf *"}));

  // Activation moves the check without anything else telling the menus.
  ASSERT_TRUE(manager_.Execute(90105));
  menus->RefreshLists();
  EXPECT_EQ(ListCaptions(menus->MainMenu(), 90300), (V{"&1 alpha.rtf *", "&2 beta.rtf"}));

  // Closed, then picked from the recent list: open again and active.
  d_.CloseDoc(*d_.OpenDocs()[1], true);
  menus->RefreshLists();
  EXPECT_EQ(ListCaptions(menus->MainMenu(), 90300), (V{"&1 alpha.rtf *"}));
  TMenuItem* entry = FindMenuItem(menus->MainMenu(), kRecentItemBase);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->Target, fs::absolute(b).lexically_normal().string());
  menus->OpenListDocument(entry->Target);
  ASSERT_EQ(d_.DocCount(), 2);
  EXPECT_EQ(d_.ActiveDoc()->FileName, fs::absolute(b).lexically_normal());

  // A vanished file: a message, nothing opened, the list as it was until
  // Remove Obsolete drops it; Remove All empties the list and the menu.
  d_.CloseDoc(*d_.ActiveDoc(), true);
  fs::remove(b);
  prompter_.Shown.clear();
  menus->OpenListDocument(fs::absolute(b).lexically_normal().string());
  EXPECT_EQ(d_.DocCount(), 1);
  EXPECT_FALSE(prompter_.Shown.empty());
  EXPECT_EQ(OptionsHolder().Options.RecentDocs.Names().size(), 2u);
  ASSERT_TRUE(manager_.Execute(340));
  menus->RefreshLists();
  EXPECT_EQ(ListCaptions(menus->MainMenu(), 1300), (V{"alpha.rtf", "Remove Obsolete", "Remove All"}));
  ASSERT_TRUE(manager_.Execute(343));
  menus->RefreshLists();
  EXPECT_TRUE(ListCaptions(menus->MainMenu(), 1300).empty());
  fs::remove_all(dir);
}
