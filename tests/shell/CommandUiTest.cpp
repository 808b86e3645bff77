// The menu bar, the hot key filter and the customization dialogs on the
// offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>

#include "commands/CommandManager.h"
#include "commands/HotKeyManager.h"
#include "commands/KeyCodes.h"
#include "model/CommonFormat.h"
#include "model/Document.h"
#include "settings/OptionsHolder.h"
#include "shell/CommandMenus.h"
#include "shell/CustomizeMenuForm.h"
#include "shell/HotKeyEdit.h"
#include "shell/HotKeysForm.h"
#include "shell/KeyMapping.h"
#include "testsupport/TestSupport.h"

namespace {
// Reuses any QApplication that already exists and otherwise creates one once; argc and argv are
// static because QApplication keeps referring to them for its whole life.
QApplication& App() {
  static int argc = 1;
  static char name[] = "test_shell";
  static char* argv[] = {name, nullptr};
  static QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!app) app = new QApplication(argc, argv);
  return *app;
}

// Replaces the new document's paragraphs with a single main-story paragraph holding the text: the
// paragraph count is zeroed after RemovePars so InsertPars starts from an empty story, and the
// section ranges are then rebuilt.
std::unique_ptr<TDoc> MakeDoc(const std::string& text) {
  auto doc = std::make_unique<TDoc>(false);
  auto p = doc->NewPar();
  p->Content = Stream(text);
  p->ContentChanged();
  std::vector<std::unique_ptr<TPar>> list;
  list.push_back(std::move(p));
  doc->RemovePars(0, 1);
  doc->StoryParCount[stMain] = 0;
  doc->InsertPars(0, std::move(list), stMain);
  doc->UpdateSectionRanges();
  return doc;
}

// Sends a press and then a release straight to the widget, so the handlers run before the call
// returns; the scan code lets layout-dependent mapping see where the key sits.
void Press(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {},
           uint32_t scan = 0) {
  QKeyEvent press(QEvent::KeyPress, key, mods, scan, 0, 0, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods, scan, 0, 0, text);
  QApplication::sendEvent(w, &release);
}

struct CommandUiTest : ::testing::Test {
  void SetUp() override {
    App();
    main = std::make_unique<QMainWindow>();
    page = new QWidget;
    // The page needs a focus policy of its own to receive key events as the document surface.
    page->setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(page);
    box = new QLineEdit;
    layout->addWidget(box);
    main->setCentralWidget(page);
    // The main window becomes the menus' parent, so resetting it in TearDown deletes them too.
    menus = new TCommandMenus(main.get());
    menus->ActiveDocumentHook = [this] { return doc.get(); };
    // Selects the first five characters, so character-format commands have something to act on.
    doc->Selection.Set(TRange(TPosition(0, 0), TPosition(0, 5)));
  }
  void TearDown() override {
    main.reset();
    // Hot key changes and a half-typed two-stroke key would otherwise carry over into the next
    // test.
    HotKeyManager().RestoreAll();
    HotKeyManager().CancelPending();
  }
  // A selection counts as bold only when the common format reports 1.
  bool Bold() { return CommonCharFormat(*doc, doc->Selection).Bold == 1; }

  // Initialised before SetUp runs, so the selection set there already has a document.
  std::unique_ptr<TDoc> doc = MakeDoc("hello world{P}");
  std::unique_ptr<QMainWindow> main;
  QWidget* page;
  QLineEdit* box;
  TCommandMenus* menus;
};

TEST_F(CommandUiTest, MenuBarFollowsTheMainMenu) {
  QList<QAction*> tops = main->menuBar()->actions();
  ASSERT_EQ(tops.size(), 8);
  EXPECT_EQ(tops[0]->text(), "&File");
  QMenu* edit = tops[1]->menu();
  ASSERT_TRUE(edit);
  // Emitting aboutToShow makes the menu refresh its enabled states before they are read.
  emit edit->aboutToShow();
  bool found = false;
  for (QAction* a : edit->actions())
    if (a->text() == "Select &All\tCtrl+A") found = a->isEnabled();
  EXPECT_TRUE(found);
}

TEST_F(CommandUiTest, KeysOnTheDocumentRunCommands) {
  Press(page, Qt::Key_B, Qt::ControlModifier);
  EXPECT_TRUE(Bold());
  // Ctrl+K alone waits for the second stroke; then S is strike-out.
  Press(page, Qt::Key_K, Qt::ControlModifier);
  EXPECT_NE(HotKeyManager().PendingKey(), 0u);
  Press(page, Qt::Key_S);
  EXPECT_EQ(CommonCharFormat(*doc, doc->Selection).Strike, 1);
  // With AltGr held, Ctrl+Alt keys type characters.
  QKeyEvent altGr(QEvent::KeyPress, Qt::Key_AltGr, Qt::NoModifier);
  QApplication::sendEvent(page, &altGr);
  Press(page, Qt::Key_B, Qt::ControlModifier);
  EXPECT_TRUE(Bold());
  QKeyEvent altGrUp(QEvent::KeyRelease, Qt::Key_AltGr, Qt::NoModifier);
  QApplication::sendEvent(page, &altGrUp);
  Press(page, Qt::Key_B, Qt::ControlModifier);
  EXPECT_FALSE(Bold());
}

TEST_F(CommandUiTest, FieldsKeepTheirKeys) {
  int deletes = 0;
  TCommandExecutor counting;
  counting.Execute = [&deletes] { ++deletes; };
  counting.Enabled = [] { return true; };
  // Both ids are routed to a counter, so the test can see whether a key reached a command at all.
  CommandManager().Register(3220, counting);
  CommandManager().Register(3360, counting);
  box->setText("abc");
  box->setCursorPosition(3);
  Press(box, Qt::Key_Backspace);
  EXPECT_EQ(box->text(), "ab");
  // Ctrl+V inside the field is left to the field, not to the command.
  Press(box, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(deletes, 0);
  // The page itself has no claim on Backspace.
  Press(page, Qt::Key_Backspace);
  EXPECT_EQ(deletes, 1);
  // A dialog's field gets every key but the system-wide one.
  QDialog dialog(main.get());
  auto* field = new QLineEdit(&dialog);
  field->setText("xy");
  field->setCursorPosition(2);
  Press(field, Qt::Key_Backspace);
  // Ctrl+B in a dialog's field leaves the document's bold state untouched.
  Press(field, Qt::Key_B, Qt::ControlModifier);
  EXPECT_EQ(field->text(), "x");
  EXPECT_FALSE(Bold());
  // Unregistering restores the real commands for later tests.
  CommandManager().Unregister(3220);
  CommandManager().Unregister(3360);
}

TEST_F(CommandUiTest, KeyMappingByPlaceAndLayout) {
  struct TCase {
    int Key;
    unsigned Mods;
    uint32_t Scan;
    uint32_t Want;
  } cases[] = {
      {Qt::Key_Asterisk, Qt::ControlModifier | Qt::ShiftModifier, 17, MakeKey(kmCtrl | kmShift, '8')},
      {0x0441, Qt::ControlModifier, 54, MakeKey(kmCtrl, 'C')},  // Cyrillic es on the C key
      {Qt::Key_Q, Qt::ControlModifier, 38, MakeKey(kmCtrl, 'Q')},  // the layout's Latin letter wins
      {Qt::Key_5, Qt::ControlModifier | Qt::KeypadModifier, 0, MakeKey(kmCtrl, vkNumpad0 + 5)},
      {Qt::Key_Equal, Qt::AltModifier | Qt::KeypadModifier, 0, MakeKey(kmAlt, vkOemPlus)},
      {Qt::Key_PageDown, Qt::ControlModifier, 0, MakeKey(kmCtrl, vkNext)},
      {Qt::Key_F5, Qt::ShiftModifier | Qt::AltModifier, 0, MakeKey(kmShift | kmAlt, vkF1 + 4)},
  };
  for (const auto& c : cases) {
    // StrokeOf turns a Qt key, its modifiers and a scan code into a virtual key with modifier
    // flags.
    TKeyStroke s = StrokeOf(c.Key, c.Mods, c.Scan);
    EXPECT_EQ(MakeKey(s.Modifiers, s.Vk), c.Want) << std::hex << c.Key;
  }
}

TEST_F(CommandUiTest, HotKeysDialogOkAndCancel) {
  const uint32_t key = MakeKey(kmCtrl | kmAlt | kmShift, 'B');
  {
    THotKeysFrm form(main.get());
    form.SelectCommand(12120);
    form.KeyField()->SetKey(key);
    // Assign takes effect at once; reject rolls it back, while accept keeps it and stores it in
    // the options.
    form.Assign();
    EXPECT_EQ(HotKeyManager().CommandOf(key), 12120);
    form.reject();
  }
  EXPECT_EQ(HotKeyManager().CommandOf(key), -1);
  {
    THotKeysFrm form(main.get());
    form.SelectCommand(12120);
    form.KeyField()->SetKey(key);
    form.Assign();
    form.accept();
  }
  EXPECT_EQ(HotKeyManager().CommandOf(key), 12120);
  EXPECT_GT(OptionsHolder().Options.HotKeyOverridesEx.Size(), 0u);
  // Clears the stored overrides so no later test inherits them.
  OptionsHolder().Options.HotKeyOverridesEx.SetSize(0);
  // The key field records what it gets, Tab and two strokes included.
  THotKeyEdit edit;
  Press(&edit, Qt::Key_Tab);
  EXPECT_EQ(edit.Key(), MakeKey(0, vkTab));
  Press(&edit, Qt::Key_K, Qt::ControlModifier);
  Press(&edit, Qt::Key_Y);
  EXPECT_EQ(edit.text(), "Ctrl+K, Y");
}

TEST_F(CommandUiTest, MenusDialogOkStoresTheMenu) {
  TScriptedPrompter prompter;
  {
    TCustomizeMenuFrm form(main.get());
    form.Tree()->setCurrentItem(form.Tree()->topLevelItem(0));
    // A removal followed by reject stores nothing, so the menu option stays empty.
    form.RemoveItem();
    form.reject();
  }
  EXPECT_EQ(OptionsHolder().Options.MainMenu.Size(), 0u);
  {
    TCustomizeMenuFrm form(main.get());
    // Accepting an untouched dialog stores the built-in menu bytes.
    form.accept();
  }
  const TMemory& stored = OptionsHolder().Options.MainMenu;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(stored.Data()), stored.Size()),
            std::string(BuiltInMenuBytes("MAIN")));
  // MAIN lists "View Backups" and "Backup Options" twice: a warning, then accepted.
  ASSERT_EQ(prompter.Shown.size(), 1u);
  EXPECT_EQ(prompter.Shown[0].find("The current menu contains the following duplicate command(s):\r"), 0u);
  {
    TCustomizeMenuFrm form(main.get());
    // Removes the eighth and last top-level entry; after the rebuild the bar shows seven.
    form.Tree()->setCurrentItem(form.Tree()->topLevelItem(7));
    form.RemoveItem();
    form.accept();
  }
  menus->RebuildMainMenu();
  EXPECT_EQ(main->menuBar()->actions().size(), 7);
  // Resets the stored menu so later tests get the built-in one.
  OptionsHolder().Options.MainMenu.SetSize(0);
}
}  // namespace
