// The status bar on the main window: panels of the active document, the
// stored panel set, the customization dialog and the progress display.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QTimer>

#include "commands/CommandManager.h"
#include "editing/EditOptions.h"
#include "editing/Perform.h"
#include "model/Document.h"
#include "settings/OptionsHolder.h"
#include "shell/CommandMenus.h"
#include "shell/CommandWiring.h"
#include "shell/DocForm.h"
#include "shell/MainForm.h"
#include "shell/StatusBar.h"
#include "testsupport/TestSupport.h"

namespace {
// Each test gets a shown main window with its command wiring and a status bar over a document
// dispatcher. The global options are saved first and restored in TearDown.
class StatusBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetCommandManager(&manager_);
    // SBarPanels is set to unreadable text so the first test can see it replaced by the default
    // set.
    saved_ = OptionsHolder().Options;
    OptionsHolder().Options.NewDoc_Maximize = false;
    OptionsHolder().Options.StatusBar = true;
    OptionsHolder().Options.SBarPanels = "junk";
    main_.SetDispatcher(&d_);
    main_.resize(1000, 700);
    main_.show();
    auto* menus = new TCommandMenus(&main_);
    WireMainFormCommands(*menus, main_);
    bar_ = new TStatusBar(*menus, main_);
  }
  void TearDown() override {
    // Documents are closed before the options come back. Overwrite is reset because the first test
    // switches it on, and EditOptions lies outside the saved options.
    d_.CloseAll(true);
    EditOptions().Overwrite = false;
    OptionsHolder().Options = saved_;
  }
  // "(none)" tells a missing panel apart from one with empty text.
  QString Text(int panel) { return bar_->Panel(panel) ? bar_->Panel(panel)->text() : "(none)"; }
  TCommandManager manager_;
  TScriptedPrompter prompter_;
  TOptions saved_;
  TDocDispatcher d_;
  TMainForm main_;
  TStatusBar* bar_ = nullptr;
};
}  // namespace

TEST_F(StatusBarTest, PanelsFollowTheActiveDocument) {
  // An unreadable stored set is the default one.
  EXPECT_EQ(OptionsHolder().Options.SBarPanels, "639");
  // 639 sets bits 0–6 and 9, so panel 7 doesn't exist and panel 9, the word count, does.
  EXPECT_EQ(bar_->Mask(), 639);
  EXPECT_EQ(bar_->Panel(7), nullptr);
  EXPECT_EQ(Text(3), "");  // no document: empty panels
  ASSERT_TRUE(manager_.Execute(100));
  TDoc& doc = main_.ActiveForm()->Doc();
  std::u16string text = u"Hello world";
  PerformOperation(doc, acInsertText, TActionArgs(std::u16string_view(text)));
  // The insertion goes straight to the document, past the command manager, so the bar is refreshed
  // by hand. The insert/overwrite command below updates its panel without this.
  bar_->Refresh();
  EXPECT_EQ(Text(0), " Page 1/1   Sec 1/1");
  EXPECT_EQ(Text(2), " Modified");
  EXPECT_EQ(Text(3), " Ins");
  EXPECT_EQ(Text(9), " Words: 2");
  ASSERT_TRUE(manager_.Execute(3720));
  EXPECT_EQ(Text(3), " Ovr");
  // Draft view shows the section part only.
  ASSERT_TRUE(manager_.Execute(8100));
  bar_->Refresh();
  EXPECT_EQ(Text(0), " Sec 1/1");
}

TEST_F(StatusBarTest, CustomizeChangesThePanelsAndCancelRestores) {
  for (bool ok : {false, true}) {
    // Execute blocks inside the modal dialog's own event loop; a zero-delay timer runs from that
    // loop and drives the dialog.
    QTimer::singleShot(0, [ok] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(dialog->windowTitle(), "Status Bar");
      auto* list = dialog->findChild<QListWidget*>();
      ASSERT_EQ(list->count(), 13);
      list->item(0)->setCheckState(Qt::Unchecked);
      list->item(10)->setCheckState(Qt::Checked);
      ok ? dialog->accept() : dialog->reject();
    });
    ASSERT_TRUE(manager_.Execute(644));
    // Cancel runs first, so both passes start from 639. Accepting clears bit 0 and sets bit 10:
    // 639 − 1 + 1024 = 1662.
    EXPECT_EQ(OptionsHolder().Options.SBarPanels, ok ? "1662" : "639");
    EXPECT_EQ(bar_->Panel(0) == nullptr, ok);
    EXPECT_EQ(bar_->Panel(10) != nullptr, ok);
  }
}

TEST_F(StatusBarTest, ProgressReplacesThePanelsUntilItEnds) {
  ASSERT_TRUE(manager_.Execute(100));
  bar_->StartProgress(200, "Saving");
  EXPECT_TRUE(bar_->Progress().Active());
  // The panels are hidden for as long as progress is active, and shown again by EndProgress.
  EXPECT_FALSE(bar_->Panel(0)->isVisible());
  bar_->StepProgress(100);
  EXPECT_EQ(bar_->Progress().Position(), 12);
  bar_->EndProgress(true);
  EXPECT_FALSE(bar_->Progress().Active());
  EXPECT_TRUE(bar_->Panel(0)->isVisible());
}
