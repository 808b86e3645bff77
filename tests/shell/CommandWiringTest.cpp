// The main window's commands run through the command manager: menus and hot
// keys reach the window, and the manager follows the open documents.
#include <gtest/gtest.h>

#include <QApplication>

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
