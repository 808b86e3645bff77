// The "Find / Replace" dialog: its tabs, its histories and its commands on
// a document of the main window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "commands/CommandManager.h"
#include "editing/History.h"
#include "editing/Perform.h"
#include "model/Document.h"
#include "settings/OptionsHolder.h"
#include "shell/CommandMenus.h"
#include "shell/CommandWiring.h"
#include "shell/DocForm.h"
#include "shell/FindReplaceForm.h"
#include "shell/FindWiring.h"
#include "shell/MainForm.h"
#include "shell/OverusedWordsForm.h"
#include "testsupport/TestSupport.h"

namespace {
class FindReplaceFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetCommandManager(&manager_);
    OptionsHolder().Options.NewDoc_Maximize = false;
    main_.SetDispatcher(&d_);
    main_.show();
    WireMainFormCommands(*new TCommandMenus(&main_), main_);
    WireFindCommands(main_);
  }
  void TearDown() override {
    // Hidden only if it exists, since a test may never open it.
    if (TFindReplaceForm* f = ExistingFindReplaceForm()) f->hide();
    d_.CloseAll(true);
  }
  // Opens a new document with command 100, inserts the text and collapses the selection at the
  // start, so the first search begins at offset 0.
  TDoc& NewDoc(std::u16string_view text) {
    EXPECT_TRUE(manager_.Execute(100));
    TDoc& doc = main_.ActiveForm()->Doc();
    PerformOperation(doc, acInsertText, TActionArgs(text));
    doc.Caret = TPosition(0, 0);
    doc.Selection.Set(TRange(doc.Caret));
    return doc;
  }
  static QComboBox* Box(TFindReplaceForm& f, int i) { return f.findChildren<QComboBox*>()[i]; }
  // Drops the final character paragraph 0 carries after its text, so results compare against the
  // plain text.
  static std::u16string Text(TDoc& doc) {
    const std::u16string& w = doc.Par(0)->WideText();
    return w.substr(0, w.size() - 1);
  }
  TCommandManager manager_;
  TScriptedPrompter prompter_;
  TDocDispatcher d_;
  TMainForm main_;
};
}  // namespace

TEST_F(FindReplaceFormTest, TabsShowTheReplaceControlsAndHistoriesKeepTheTexts) {
  TDoc& doc = NewDoc(u"one two one two");
  ASSERT_TRUE(manager_.Execute(3640));
  TFindReplaceForm* f = ExistingFindReplaceForm();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Page(), 0);
  EXPECT_EQ(f->windowTitle(), "Find / Replace");
  QComboBox* find = f->findChild<QComboBox*>("find");
  QComboBox* replace = f->findChild<QComboBox*>("replace");
  ASSERT_TRUE(find && replace);
  // isVisibleTo checks against the form itself, so the result does not depend on the window being
  // mapped.
  EXPECT_FALSE(replace->isVisibleTo(f));
  ASSERT_TRUE(manager_.Execute(3641));
  EXPECT_EQ(f->Page(), 1);
  EXPECT_TRUE(replace->isVisibleTo(f));
  f->SetPage(0);
  EXPECT_FALSE(replace->isVisibleTo(f));

  // Find Next selects the match; the text goes to the top of the history.
  find->setEditText("two");
  f->Run(faFindNext);
  // From the caret at 0, "two" is found at offsets 4 to 7.
  EXPECT_EQ(doc.Selection.First(), TRange(TPosition(0, 4), TPosition(0, 7)));
  find->setEditText("one");
  f->Run(faFindNext);
  find->setEditText("two");
  f->Run(faFindNext);
  // Searching "two" again moves it to the top instead of adding a duplicate, so three searches
  // leave two entries, newest first, and the options keep the same list.
  ASSERT_EQ(find->count(), 2);
  EXPECT_EQ(find->itemText(0), "two");
  EXPECT_EQ(find->itemText(1), "one");
  EXPECT_EQ(OptionsHolder().Options.FR_Find, (std::vector<std::string>{"two", "one"}));

  // Replace All in one undo step.
  f->SetPage(1);
  find->setEditText("one");
  replace->setEditText("1");
  // One Yes is queued for the prompt Replace All may show; the prompter answers it without a
  // dialog.
  prompter_.Answers = {TPromptAnswer::Yes};
  f->Run(faReplaceAll);
  EXPECT_EQ(Text(doc), u"1 two 1 two");
  // A single Undo restores both replacements.
  HistoryOf(doc).Undo();
  EXPECT_EQ(Text(doc), u"one two one two");
  // More / Less toggles the options.
  const bool expanded = f->Expanded();
  f->SetExpanded(!expanded);
  // FR_Size records the new state: 1 when expanded, 0 when collapsed.
  EXPECT_EQ(OptionsHolder().Options.FR_Size, expanded ? 0 : 1);
}

TEST_F(FindReplaceFormTest, CalculatorAndWordCountCommands) {
  TDoc& doc = NewDoc(u"2*-3 + (1+2)(3+4)");
  // The selection covers all 17 characters; 2*-3 is -6 and the adjacent groups multiply to 21,
  // giving 15.
  doc.Selection.Set(TRange(TPosition(0, 0), TPosition(0, 17)));
  ASSERT_TRUE(manager_.Execute(4120));
  EXPECT_EQ(QApplication::clipboard()->text(), "15");
  // Nothing selected: the expression around the caret is found and selected.
  doc.Caret = TPosition(0, 2);
  doc.Selection.Set(TRange(doc.Caret));
  prompter_.Answers = {TPromptAnswer::Yes};
  ASSERT_TRUE(manager_.Execute(4120));
  // With the caret at 2, inside the expression, the command widens the selection to the whole
  // expression, 0 to 17.
  EXPECT_EQ(doc.Selection.First(), TRange(TPosition(0, 0), TPosition(0, 17)));
  ASSERT_TRUE(manager_.Execute(600));
  ASSERT_FALSE(prompter_.Shown.empty());
  // The word count is reported as a prompt message containing "Words".
  EXPECT_NE(prompter_.Shown.back().find("Words"), std::string::npos) << prompter_.Shown.back();
}

TEST_F(FindReplaceFormTest, OverusedWordsListsFrequenciesAndSelectsThem) {
  TDoc& doc = NewDoc(u"red car red car blue");
  ASSERT_TRUE(manager_.Execute(890));
  TOverusedWordsForm* f = ExistingOverusedWordsForm();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->windowTitle(), "Overused Words");
  ASSERT_GE(f->RowCount(), 3);
  // Rows are tab-separated phrase and count ending in CRLF; "red car" appears twice, so two-word
  // phrases are counted too.
  EXPECT_TRUE(f->ClipboardText().contains("red car\t2\r\n")) << f->ClipboardText().toStdString();
  f->SelectOccurrences(0, 0);
  // Row 0's entry occurs twice, so selecting its occurrences yields two selection ranges.
  EXPECT_EQ(doc.Selection.Count(), 2);
  f->hide();
}
