// The document bar on the main window: a button per document in the
// dispatcher's order, clicks that activate, drags that reorder or close,
// the hover close button, alignments and the edge drag.
#include <gtest/gtest.h>

#include <QDockWidget>
#include <QTest>

#include "commands/CommandManager.h"
#include "model/Document.h"
#include "settings/OptionsHolder.h"
#include "shell/CommandMenus.h"
#include "shell/CommandWiring.h"
#include "shell/DocBarWidget.h"
#include "shell/DocForm.h"
#include "shell/MainForm.h"
#include "testsupport/TestSupport.h"

namespace {
class DocBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetCommandManager(&manager_);
    saved_ = OptionsHolder().Options;
    TOptions& o = OptionsHolder().Options;
    o.NewDoc_Maximize = false;
    o.DocBar = true, o.DocBarAlign = 2, o.DocBarRows = 1, o.FlatDocBar = true;
    main_.SetDispatcher(&d_);
    main_.resize(1000, 700);
    main_.show();
    auto* menus = new TCommandMenus(&main_);
    WireMainFormCommands(*menus, main_);
    bar_ = new TDocBar(*menus, main_);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(manager_.Execute(100));
    bar_->Refresh();
  }
  void TearDown() override {
    d_.CloseAll(true);
    OptionsHolder().Options = saved_;
  }
  std::vector<int32_t> Order() {
    std::vector<int32_t> out;
    for (TDoc* doc : d_.OpenDocs()) out.push_back(doc->SerialNumber);
    return out;
  }
  void Drag(int from, QPoint to) {
    QWidget* b = bar_->Buttons()[size_t(from)];
    const QPoint start = b->rect().center();
    QTest::mousePress(b, Qt::LeftButton, {}, start);
    QTest::mouseMove(b, start + QPoint(6, 0));
    const QPoint local = b->mapFrom(bar_, to);
    QTest::mouseMove(b, local);
    QTest::mouseRelease(b, Qt::LeftButton, {}, local);
  }
  TCommandManager manager_;
  TScriptedPrompter prompter_;
  TOptions saved_;
  TDocDispatcher d_;
  TMainForm main_;
  TDocBar* bar_ = nullptr;
};
}  // namespace

TEST_F(DocBarTest, ClicksActivateAndDragsReorderOrClose) {
  ASSERT_TRUE(bar_->Dock()->isVisible());
  ASSERT_EQ(bar_->Buttons().size(), 3u);
  const std::vector<int32_t> order = Order();
  // The newest document is active and its button is down.
  EXPECT_TRUE(bar_->Buttons()[2]->isChecked());
  QTest::mouseClick(bar_->Buttons()[0], Qt::LeftButton);
  bar_->Refresh();
  EXPECT_EQ(main_.ActiveDoc()->SerialNumber, order[0]);
  EXPECT_TRUE(bar_->Buttons()[0]->isChecked());
  EXPECT_FALSE(bar_->Buttons()[2]->isChecked());

  // The last button dropped on the first one's left half goes first.
  Drag(2, bar_->Buttons()[0]->geometry().topLeft() + QPoint(5, 5));
  EXPECT_EQ(Order(), (std::vector<int32_t>{order[2], order[0], order[1]}));
  // Released 5 pixels below: nothing changes; 20 below: that document closes.
  Drag(0, QPoint(50, bar_->height() + 5));
  EXPECT_EQ(d_.DocCount(), 3);
  Drag(0, QPoint(50, bar_->height() + 20));
  EXPECT_EQ(Order(), (std::vector<int32_t>{order[0], order[1]}));
  bar_->Refresh();
  ASSERT_EQ(bar_->Buttons().size(), 2u);

  // The hover close button closes its own document.
  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(bar_->Buttons()[1], &enter);
  ASSERT_TRUE(bar_->CloseButton()->isVisible());
  QTest::mouseClick(bar_->CloseButton(), Qt::LeftButton);
  EXPECT_EQ(Order(), (std::vector<int32_t>{order[0]}));
}

TEST_F(DocBarTest, AlignmentsRowsAndSettings) {
  EXPECT_EQ(bar_->height(), 28);
  ASSERT_TRUE(manager_.Execute(6121));
  EXPECT_EQ(OptionsHolder().Options.DocBarAlign, 1);
  EXPECT_EQ(manager_.State(6121), csChecked);
  EXPECT_EQ(manager_.State(6122), csUnchecked);
  EXPECT_EQ(main_.dockWidgetArea(bar_->Dock()), Qt::TopDockWidgetArea);
  EXPECT_EQ(bar_->height(), 30);
  // Dragging the lower edge of a top bar down asks for more rows.
  const int y = bar_->height() - 1;
  QTest::mousePress(bar_, Qt::LeftButton, {}, QPoint(500, y));
  QTest::mouseMove(bar_, QPoint(500, 52));
  QTest::mouseRelease(bar_, Qt::LeftButton, {}, QPoint(500, 52));
  EXPECT_EQ(OptionsHolder().Options.DocBarRows, 2);
  EXPECT_EQ(bar_->height(), 2 * 22 + 8);
  ASSERT_TRUE(manager_.Execute(6123));
  EXPECT_EQ(main_.dockWidgetArea(bar_->Dock()), Qt::LeftDockWidgetArea);
  EXPECT_EQ(bar_->Buttons()[1]->geometry().top(), 3 + 22);
  ASSERT_TRUE(manager_.Execute(6131));
  bar_->Refresh();
  EXPECT_TRUE(bar_->Buttons()[0]->text().contains('.'));
  ASSERT_TRUE(manager_.Execute(6100));
  bar_->Refresh();
  EXPECT_TRUE(bar_->Dock()->isHidden());
}
