// The toolbars on the main window: buttons run their commands and follow the
// selection, combo boxes take typed values, the context menu's switches.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QToolBar>
#include <QMouseEvent>

#include "commands/CommandManager.h"
#include "commands/CommandRules.h"
#include "editing/Perform.h"
#include "model/Document.h"
#include "settings/OptionsHolder.h"
#include "shell/CommandMenus.h"
#include "shell/CommandWiring.h"
#include "shell/DocForm.h"
#include "shell/MainForm.h"
#include "shell/RulerWidget.h"
#include "shell/ToolbarManager.h"
#include "model/Tabs.h"
#include "testsupport/TestSupport.h"

namespace {
// Each test starts with a shown main window, its toolbars and one new document holding "Hello
// world". doc_ points at that document's model.
class ToolbarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetCommandManager(&manager_);
    OptionsHolder().Options.NewDoc_Maximize = false;
    saved_ = OptionsHolder().Options;
    main_.SetDispatcher(&d_);
    main_.resize(1000, 700);
    main_.show();
    auto* menus = new TCommandMenus(&main_);
    WireMainFormCommands(*menus, main_);
    bars_ = new TToolbarManager(*menus, main_);
    // Command 100 creates the document; ActiveForm is only valid after it.
    ASSERT_TRUE(manager_.Execute(100));
    doc_ = &main_.ActiveForm()->Doc();
    std::u16string text = u"Hello world";
    PerformOperation(*doc_, acInsertText, TActionArgs(std::u16string_view(text)));
  }
  void TearDown() override {
    d_.CloseAll(true);
    OptionsHolder().Options = saved_;
  }
  // Offsets are in paragraph 0 and the caret goes to the end. Refresh makes the buttons and boxes
  // reflect the new selection.
  void Select(int from, int to) {
    doc_->Selection.Set(TRange(TPosition(0, from), TPosition(0, to)));
    doc_->Caret = TPosition(0, to);
    bars_->Refresh();
  }
  TCommandManager manager_;
  TScriptedPrompter prompter_;
  TOptions saved_;
  TDocDispatcher d_;
  TMainForm main_;
  TToolbarManager* bars_ = nullptr;
  TDoc* doc_ = nullptr;
};
}  // namespace

TEST_F(ToolbarTest, BoldButtonRunsAndShowsPressedAndMixed) {
  // Buttons are looked up by command id; the lookup gives null when no visible bar holds that
  // command.
  TToolButton* bold = bars_->Button(12120);
  ASSERT_NE(bold, nullptr);
  Select(0, 5);
  EXPECT_FALSE(bold->isChecked());
  bold->click();
  EXPECT_EQ(SelectionCharFormat(*doc_).Bold, 1);
  EXPECT_TRUE(bold->isChecked());
  EXPECT_FALSE(bold->Mixed());
  // Half bold, half not.
  Select(2, 9);
  EXPECT_FALSE(bold->isChecked());
  EXPECT_TRUE(bold->Mixed());
  // Undo takes the change back in one step.
  ASSERT_TRUE(manager_.Execute(3840));
  Select(0, 5);
  EXPECT_EQ(SelectionCharFormat(*doc_).Bold, 0);
  EXPECT_FALSE(bold->isChecked());
}

TEST_F(ToolbarTest, SizeAndZoomBoxesTakeTypedNumbers) {
  QComboBox* size = bars_->Combo(212200);
  QComboBox* zoom = bars_->Combo(206100);
  ASSERT_NE(size, nullptr);
  ASSERT_NE(zoom, nullptr);
  Select(0, 5);
  // Each case types into a box and presses Enter; the prompter records any message the program
  // shows instead of applying the value.
  struct Case {
    QComboBox* box;
    const char* typed;
    const char* message;  // "" when the value is applied
  } cases[] = {
      {size, "abc", "The specified number is invalid."},
      {size, "2000", "The number must be between 1 and 1638."},
      {size, "14.5", ""},
      {zoom, "5%", "The number must be between 10% and 500%."},
      {zoom, "150%", ""},
  };
  for (const Case& c : cases) {
    prompter_.Shown.clear();
    // Setting the text and emitting returnPressed stands for typing the value and pressing Enter.
    c.box->lineEdit()->setText(c.typed);
    emit c.box->lineEdit()->returnPressed();
    if (*c.message) {
      ASSERT_EQ(prompter_.Shown.size(), 1u) << c.typed;
      EXPECT_EQ(prompter_.Shown[0], c.message);
    } else {
      EXPECT_TRUE(prompter_.Shown.empty()) << c.typed;
    }
  }
  // Only the accepted entries take effect. The size is held in half points: 14.5 × 2 = 29.
  EXPECT_EQ(SelectionCharFormat(*doc_).Size, 29);
  EXPECT_EQ(doc_->Zoom, 150);
  // After Refresh the boxes show the applied values again, in the same form they were typed.
  bars_->Refresh();
  EXPECT_EQ(zoom->currentText(), "150%");
  EXPECT_EQ(size->currentText(), "14.5");
}

TEST_F(ToolbarTest, SwitchesAndVisibilityRebuildTheBars) {
  // Command 6263 switches between the two button sets; 100 and 220 trade places, and a second run
  // switches back.
  EXPECT_NE(bars_->Button(100), nullptr);
  EXPECT_EQ(bars_->Button(220), nullptr);
  ASSERT_TRUE(manager_.Execute(6263));
  EXPECT_EQ(bars_->Button(100), nullptr);
  EXPECT_NE(bars_->Button(220), nullptr);
  ASSERT_TRUE(manager_.Execute(6263));
  // Hiding the formatting toolbar is stored with the settings.
  EXPECT_TRUE(manager_.IsChecked(6041));
  ASSERT_TRUE(manager_.Execute(6041));
  // Once the formatting bar is hidden its buttons are no longer found, as Bold's lookup shows.
  EXPECT_FALSE(bars_->Toolbar(1)->isVisible());
  EXPECT_FALSE(OptionsHolder().Options.Tb_Visible1);
  EXPECT_EQ(bars_->Button(12120), nullptr);
  // Without drop-down menus the new-document button runs 100 directly.
  ASSERT_TRUE(manager_.Execute(6270));
  EXPECT_EQ(bars_->Button(100)->menu(), nullptr);
  EXPECT_TRUE(OptionsHolder().Options.Tb_Available);
}

TEST_F(ToolbarTest, EveryToolbarImageResolves) {
  // The images of the default, alternative and floating toolbars come from the
  // pinned theme, whatever the desktop's is.
  std::vector<int32_t> ids = {9340, 9371, 9350, 9534, 9530, 8050, 9341, 9370, 9351, 9535, 9531, 9532,
                              90401, 90402, 90403, 90405, 90406, 90400, 4230, 4232, 4236, 4238, 4240, 4234,
                              4231, 4235, 4237, 4239, 4241, 4233, kMoreButtonsCommand};
  // For each bar, in both the default and the alternative set, every command is added except
  // separators and combo boxes, which have no image.
  for (int i = 0; i < kToolbarCount; ++i)
    for (bool alt : {false, true})
      for (int32_t id : DefaultToolbarCommands(i, alt))
        if (id != kToolbarSeparator && !IsComboCommand(id)) ids.push_back(id);
  for (int32_t id : ids) EXPECT_FALSE(CommandIcon(id).isNull()) << id;
}

TEST_F(ToolbarTest, RulerDragIsOneUndoStep) {
  // The last horizontal ruler on the document form is used; a vertical one is skipped.
  auto rulers = main_.ActiveForm()->findChildren<TRuler*>();
  TRuler* ruler = nullptr;
  for (TRuler* r : rulers)
    if (!r->Vertical()) ruler = r;
  ASSERT_NE(ruler, nullptr);
  // A fixed size fixes the pixel scale that ToPixel uses, and RefreshState reads the current
  // paragraph.
  ruler->resize(800, 24);
  ruler->RefreshState();
  const TRulerState& s = ruler->State();
  ASSERT_EQ(s.LeftIndent, 0);
  ASSERT_TRUE(ruler->isVisible());
  // from and to are the left margin and a point 1440 units to its right; the drag should move the
  // left indent by that amount.
  int from = ruler->ToPixel(s.Page.LeftMargin), to = ruler->ToPixel(s.Page.LeftMargin + 1440);
  // Straight to the ruler: the window around it may not show all of it.
  auto send = [ruler](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    // The event names the left button as its cause, and buttons as the state held, which is empty
    // on release.
    QMouseEvent e(type, QPointF(at), ruler->mapToGlobal(QPointF(at)), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(ruler, &e);
  };
  // The drag at height 22 moves the indent; the click at height 12 adds a stop. These are the two
  // areas of the ruler the test uses.
  send(QEvent::MouseButtonPress, QPoint(from, 22), Qt::LeftButton);
  send(QEvent::MouseMove, QPoint((from + to) / 2, 22), Qt::LeftButton);
  send(QEvent::MouseMove, QPoint(to, 22), Qt::LeftButton);
  send(QEvent::MouseButtonRelease, QPoint(to, 22), Qt::NoButton);
  Select(0, 0);
  // The tolerance of 100 covers rounding between pixels and units.
  EXPECT_NEAR(SelectionParFormat(*doc_).LeftIndent, 1440, 100);
  // A single undo returns the indent to 0, so the press, moves and release form one step.
  ASSERT_TRUE(manager_.Execute(3840));
  EXPECT_EQ(SelectionParFormat(*doc_).LeftIndent, 0);
  // A click on the body adds a stop of the selector's kind.
  QPoint body(ruler->ToPixel(s.Page.LeftMargin + 2880), 12);
  send(QEvent::MouseButtonPress, body, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, body, Qt::NoButton);
  ruler->RefreshState();
  ASSERT_EQ(ruler->State().Tabs.size(), 1u);
  EXPECT_NEAR(TabPos(ruler->State().Tabs[0]), 2880, 100);
}
