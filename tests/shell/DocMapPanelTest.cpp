// The document map on the control board: rows of the active document,
// clicks that move the caret, level drags undone in one step, the clipboard
// text, and rows that follow typing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDockWidget>
#include <QTest>

#include "commands/CommandManager.h"
#include "editing/History.h"
#include "editing/Perform.h"
#include "model/Document.h"
#include "model/Paragraph.h"
#include "settings/OptionsHolder.h"
#include "shell/CommandMenus.h"
#include "shell/CommandWiring.h"
#include "shell/ControlBoard.h"
#include "shell/DocForm.h"
#include "shell/DocMapWidget.h"
#include "shell/MainForm.h"
#include "testsupport/TestSupport.h"

namespace {
class DocMapPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetCommandManager(&manager_);
    saved_ = OptionsHolder().Options;
    OptionsHolder().Options.NewDoc_Maximize = false;
    OptionsHolder().Options.ControlBoard = false;
    main_.SetDispatcher(&d_);
    main_.resize(1000, 700);
    main_.show();
    auto* menus = new TCommandMenus(&main_);
    WireMainFormCommands(*menus, main_);
    board_ = new TControlBoard(*menus, main_);
  }
  void TearDown() override {
    d_.CloseAll(true);
    OptionsHolder().Options = saved_;
  }
  // A new document: "Intro" (level 1), body, "Part" (level 2), body, "End" (level 1).
  TDoc& Outline() {
    EXPECT_TRUE(manager_.Execute(100));
    TDoc& doc = main_.ActiveForm()->Doc();
    std::u16string text = u"Intro\rbody\rPart\rmore\rEnd";
    PerformOperation(doc, acInsertText, TActionArgs(std::u16string_view(text)));
    const int32_t levels[] = {0, 9, 1, 9, 0};
    for (int32_t i = 0; i < 5; ++i) {
      TParFormat f = TParFormat::Undefined();
      f.OutlineLevel = levels[i];
      TRange r(TPosition(i, 0), TPosition(i, 0));
      PerformOperation(doc, acFormatParagraph, TActionArgs(&f, r));
    }
    return doc;
  }
  QPoint Center(int32_t item) { return board_->DocMap()->ItemRect(item).center(); }
  TCommandManager manager_;
  TScriptedPrompter prompter_;
  TOptions saved_;
  TDocDispatcher d_;
  TMainForm main_;
  TControlBoard* board_ = nullptr;
};
}  // namespace

TEST_F(DocMapPanelTest, ShownByItsCommandAndClicksGoToHeadings) {
  EXPECT_TRUE(board_->Dock()->isHidden());
  TDoc& doc = Outline();
  ASSERT_TRUE(manager_.Execute(6500));
  EXPECT_TRUE(OptionsHolder().Options.ControlBoard);
  EXPECT_TRUE(board_->Dock()->isVisible());
  TDocMap* map = board_->DocMap();
  map->Refresh();
  ASSERT_NE(map->List(), nullptr);
  ASSERT_EQ(map->List()->Items.size(), 3u);
  // The caret stands in the last paragraph: "End" is current.
  EXPECT_EQ(map->List()->Current, 2);
  QTest::mouseClick(map->viewport(), Qt::LeftButton, {}, Center(1));
  EXPECT_EQ(doc.Caret.Par, 2);
  EXPECT_EQ(map->List()->Current, 1);
  // Ctrl+click only marks.
  QTest::mouseClick(map->viewport(), Qt::LeftButton, Qt::ControlModifier, Center(0));
  EXPECT_EQ(doc.Caret.Par, 2);
  EXPECT_TRUE(map->List()->Items[0].Selected && map->List()->Items[1].Selected);
  // Levels shown 1 only: "Part" is hidden, its parent becomes current.
  ASSERT_TRUE(manager_.Execute(6520));
  map->Refresh();
  EXPECT_EQ(map->List()->Current, 0);
  EXPECT_EQ(manager_.State(6520), csChecked);
  EXPECT_EQ(manager_.State(6528), csUnchecked);
  ASSERT_TRUE(manager_.Execute(6585));
  EXPECT_EQ(QApplication::clipboard()->text(), "Intro\r\nEnd");
  ASSERT_TRUE(manager_.Execute(6500));
  EXPECT_TRUE(board_->Dock()->isHidden());
}

TEST_F(DocMapPanelTest, LevelDragIsOneUndoStepAndTypingShows) {
  TDoc& doc = Outline();
  ASSERT_TRUE(manager_.Execute(6500));
  TDocMap* map = board_->DocMap();
  map->Refresh();
  const QPoint at = Center(2);
  QTest::mousePress(map->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseMove(map->viewport(), at + QPoint(12, 0));
  QTest::mouseMove(map->viewport(), at + QPoint(46, 1));
  QTest::mouseRelease(map->viewport(), Qt::LeftButton, {}, at + QPoint(46, 1));
  EXPECT_EQ(doc.Par(4)->Format.OutlineLevel, 2);
  HistoryOf(doc).Undo(false);
  EXPECT_EQ(doc.Par(4)->Format.OutlineLevel, 0);
  // Typing into a heading changes its row without any command.
  doc.Caret = TPosition(0, 5);
  doc.Selection.Set(TRange(doc.Caret, doc.Caret));
  TypeCharacter(doc, u's');
  map->Refresh();
  EXPECT_EQ(map->List()->Items[0].Text, u"Intros");
  // An empty document shows no rows.
  ASSERT_TRUE(manager_.Execute(100));
  map->Refresh();
  EXPECT_TRUE(map->List()->Items.empty());
}
