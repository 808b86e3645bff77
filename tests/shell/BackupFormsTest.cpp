/*
 * Tests that saving a document backs up the file it replaces, how a full backup folder is handled
 * through the prompter, the backups form's open, restore and delete actions, and saving the
 * current text straight into the backups. Each test gets its own temporary folder and a document
 * dispatcher whose safe copies live there. The backup options are process-wide: the fixture saves
 * them, sets a small limit and puts the backup folder inside the test folder. Prompts are answered
 * from the scripted prompter's queue, which each test fills before the call that asks.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <QListWidget>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>

#include "editing/Perform.h"
#include "formats/Backups.h"
#include "model/Document.h"
#include "settings/OptionsHolder.h"
#include "shell/BackupFlows.h"
#include "shell/BackupForms.h"
#include "shell/DocDispatcher.h"
#include "testsupport/TestSupport.h"

namespace fs = std::filesystem;

namespace {
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class BackupFormsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep parallel runs and separate tests out of each other's
    // files; leftovers from an earlier run are cleared.
    dir_ = fs::temp_directory_path() / ("korvelin-backupforms-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    d_.SafeCopyStore.Folder = dir_ / "SafeCopies";
    // Copy names carry a timestamp, so UTC makes them the same on every machine: time 100 gives
    // "1970-01-01 00-01-40".
    setenv("TZ", "UTC", 1);
    tzset();
    // The saved options are put back in TearDown, so later tests start from unchanged settings.
    saved_ = OptionsHolder().Options;
    TOptions& o = OptionsHolder().Options;
    o.CreateBackup = true;
    o.BackupFolder = (dir_ / "Backup").string();
    // At most two copies per document, each document in its own folder under Backup.
    o.Backup_MaxFiles = 2;
    o.Backup_SepFolders = true;
    o.Backup_MaxAmount = 10;
  }
  void TearDown() override {
    // Documents are closed before their folder is removed.
    d_.CloseAll(true);
    OptionsHolder().Options = saved_;
    fs::remove_all(dir_);
  }
  fs::path Rtf(const std::string& name, const std::string& text) {
    fs::path p = dir_ / name;
    std::ofstream(p) << "{\\rtf1\\ansi " << text << "\\par}";
    return p;
  }
  static void Type(TDoc& doc, char c) { TypeCharacter(doc, char16_t(c)); }

  fs::path dir_;
  TOptions saved_;
  TScriptedPrompter prompter_;
  TDocDispatcher d_;
};
}  // namespace

TEST_F(BackupFormsTest, EverySaveBacksUpTheFileItReplaces) {
  fs::path a = Rtf("a.rtf", "first");
  TDoc* doc = d_.OpenDoc(a);
  ASSERT_NE(doc, nullptr);
  std::vector<std::string> before;
  for (char c : {'x', 'y', 'z'}) {
    before.push_back(ReadAll(a));
    Type(*doc, c);
    ASSERT_TRUE(d_.Save(*doc));
  }
  TBackupStore store(BackupSettingsFromOptions());
  auto copies = store.CopiesOf(a.string());
  // Three saves made three copies, but only the two newest stay; the copy of the original file,
  // before[0], was dropped.
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_EQ(fs::directory_entry(dir_ / "Backup" / "a.rtf").is_directory(), true);
  // The newest copy is the file as the third save found it.
  EXPECT_EQ(ReadAll(copies[0].Path), before[2]);
  EXPECT_EQ(ReadAll(copies[1].Path), before[1]);

  // Backups off: nothing more.
  OptionsHolder().Options.CreateBackup = false;
  Type(*doc, 'w');
  ASSERT_TRUE(d_.Save(*doc));
  EXPECT_EQ(store.CopiesOf(a.string()).size(), 2u);
}

TEST_F(BackupFormsTest, FullFolderQuestion) {
  OptionsHolder().Options.Backup_MaxAmount = 1;
  OptionsHolder().Options.Backup_MaxFiles = 0;
  fs::path a = dir_ / "big.txt";
  std::ofstream(a) << std::string(700 * 1024, 'x');
  // The first copy fits; the second asks: No raises the limit, Yes makes room,
  // Cancel opens the options and makes no copy.
  int optionsShown = 0;
  auto options = [&] { ++optionsShown; };
  // No prompt is expected here, since the script holds no answers yet.
  ASSERT_TRUE(BackUpBeforeSaving(a, options));
  prompter_.Answers = {TPromptAnswer::No};
  ASSERT_TRUE(BackUpBeforeSaving(a, options));
  EXPECT_EQ(OptionsHolder().Options.Backup_MaxAmount, 2);
  // The limit goes back to 1 so the next copy asks again.
  OptionsHolder().Options.Backup_MaxAmount = 1;
  prompter_.Answers = {TPromptAnswer::Cancel};
  ASSERT_TRUE(BackUpBeforeSaving(a, options));
  EXPECT_EQ(optionsShown, 1);
  TBackupStore store(BackupSettingsFromOptions());
  // Cancel added no copy, so the two from before remain.
  EXPECT_EQ(store.CopiesOf(a.string()).size(), 2u);
  prompter_.Answers = {TPromptAnswer::Yes};
  ASSERT_TRUE(BackUpBeforeSaving(a, options));
  // Yes made room by removing older copies, leaving only the new one.
  EXPECT_EQ(store.CopiesOf(a.string()).size(), 1u);
  // Three questions: No, Cancel and Yes; the first copy asked nothing.
  EXPECT_EQ(prompter_.Shown.size(), 3u);
}

TEST_F(BackupFormsTest, ViewBackupsOpensRestoresAndDeletes) {
  fs::path a = Rtf("a.rtf", "one"), b = Rtf("b.rtf", "bee");
  TBackupStore store(BackupSettingsFromOptions());
  store.AddFile(a, 100);
  store.AddFile(b, 100);
  // The live file now differs from its copy, so a restore can be seen.
  std::ofstream(a) << "two";

  TBackupsForm form(nullptr, BackupSettingsFromOptions());
  ASSERT_EQ(form.DocumentList()->count(), 2);
  form.DocumentList()->setCurrentRow(0);
  ASSERT_EQ(form.CopyList()->topLevelItemCount(), 1);
  EXPECT_EQ(form.CopyList()->topLevelItem(0)->text(0).toStdString(), "a 1970-01-01 00-01-40.rtf");

  fs::path opened;
  form.OpenCopy = [&](const fs::path& p) { opened = p; };
  form.OpenSelected();
  EXPECT_EQ(opened.filename(), "a 1970-01-01 00-01-40.rtf");

  // Restore asks first; No leaves the document alone.
  prompter_.Answers = {TPromptAnswer::No};
  form.RestoreSelected();
  EXPECT_EQ(ReadAll(a), "two");
  std::vector<fs::path> around;
  // The hook returns true to let the restore go on and records which file it was called for.
  form.BeforeRestore = [&](const fs::path& p) { return around.push_back(p), true; };
  prompter_.Answers = {TPromptAnswer::Yes};
  form.RestoreSelected();
  EXPECT_EQ(ReadAll(a), "{\\rtf1\\ansi one\\par}");
  EXPECT_EQ(around, std::vector<fs::path>{a});
  // The replaced file is now the newest copy.
  ASSERT_EQ(form.CopyList()->topLevelItemCount(), 2);
  // Restoring first backs up the file it replaces.
  EXPECT_EQ(ReadAll(store.CopiesOf(a.string())[0].Path), "two");

  prompter_.Answers = {TPromptAnswer::Yes, TPromptAnswer::Yes};
  // Each delete takes one Yes; with the last copy gone the document leaves the list.
  form.DeleteSelected();
  form.DeleteSelected();
  EXPECT_TRUE(store.CopiesOf(a.string()).empty());
  EXPECT_EQ(form.DocumentList()->count(), 1);
}

TEST_F(BackupFormsTest, SaveToBackupsWritesTheDocumentAsItIsNow) {
  fs::path a = Rtf("a.rtf", "saved");
  TDoc* doc = d_.OpenDoc(a);
  ASSERT_NE(doc, nullptr);
  Type(*doc, 'Q');
  // The copy holds the typed text, yet the document stays modified and the file on disk is
  // untouched.
  ASSERT_TRUE(SaveToBackups(*doc));
  TBackupStore store(BackupSettingsFromOptions());
  auto copies = store.CopiesOf(a.string());
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_NE(ReadAll(copies[0].Path).find("Qsaved"), std::string::npos);
  EXPECT_TRUE(doc->Modified());
  EXPECT_EQ(ReadAll(a), "{\\rtf1\\ansi saved\\par}");
}
