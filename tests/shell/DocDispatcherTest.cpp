/*
 * Drives the document dispatcher through opening, reopening a file that is already open, the limit
 * on open documents, the close question, timed safe copies and their restoration after a crash,
 * the save flows, emergency saves, critical-action nesting, the session list and field results
 * computed on opening. A scripted prompter and scripted file dialogs stand in for the user's
 * answers. Each test works in a temporary folder of its own, which also holds the safe copies.
 * Options live in a shared holder, so tests put back what they change.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "editing/History.h"
#include "editing/Perform.h"
#include "formats/FormatCodes.h"
#include "model/Document.h"
#include "model/FieldResults.h"
#include "model/Fields.h"
#include "platform/FileDialogs.h"
#include "settings/OptionsHolder.h"
#include "shell/DocDispatcher.h"
#include "testsupport/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// File dialogs with canned answers: Open always returns OpenAnswers, and Save hands out
// SaveAnswers in order.
class TScriptedDialogs : public TFileDialogs {
 public:
  std::vector<std::string> OpenAnswers;
  // A deque because Save consumes the answers from the front.
  std::deque<std::string> SaveAnswers;
  // Counts every Save call, including those that find no answer left.
  int SaveAsked = 0;
  std::vector<std::string> Open(TFileDialogRequest&) override { return OpenAnswers; }
  std::string Save(TFileDialogRequest& r) override {
    ++SaveAsked;
    // An empty answer plays the part of a cancelled dialog.
    if (SaveAnswers.empty()) return {};
    std::string s = SaveAnswers.front();
    SaveAnswers.pop_front();
    r.FilterIndex = 1;  // Rich Text Format
    return s;
  }
};

class DocDispatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep parallel runs and separate tests apart; remove_all
    // clears anything a previous run left behind.
    dir_ = fs::temp_directory_path() / ("korvelin-dispatch-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    d_.SafeCopyStore.Folder = dir_ / "SafeCopies";
    d_.Dialogs = &dialogs_;
    // Three minutes between timed safe copies; SafeCopyTick takes milliseconds, so the threshold
    // is 180000.
    OptionsHolder().Options.AutoSave = 3;
    OptionsHolder().Options.DocsToKeep = 10;
    // Makes RunOpeningSequence with no arguments create one untitled document.
    OptionsHolder().Options.NewDocAtStartUp = true;
  }
  void TearDown() override {
    d_.CloseAll(true);
    fs::remove_all(dir_);
  }
  // Writes a minimal RTF file with one paragraph of the given text.
  fs::path Rtf(const std::string& name, const std::string& text = "Hello") {
    fs::path p = dir_ / name;
    std::ofstream(p) << "{\\rtf1\\ansi " << text << "\\par}";
    return p;
  }
  // A change that makes the document modified, through the editing layer.
  static void Type(TDoc& doc, const std::string& text) {
    for (char c : text) TypeCharacter(doc, char16_t(c));
  }

  fs::path dir_;
  TScriptedPrompter prompter_;
  TScriptedDialogs dialogs_;
  TDocDispatcher d_;
};

}  // namespace

TEST_F(DocDispatcherTest, OpeningTheSameFileAsksToRevert) {
  fs::path a = Rtf("a.rtf");
  TDoc* first = d_.OpenDoc(a);
  ASSERT_NE(first, nullptr);
  Type(*first, "x");
  // No keeps the open copy with its changes.
  prompter_.Answers = {TPromptAnswer::No};
  EXPECT_EQ(d_.OpenDoc(a), first);
  ASSERT_EQ(prompter_.Shown.size(), 1u);
  EXPECT_NE(prompter_.Shown[0].find("This document is already being edited in Korvelin."), std::string::npos);
  EXPECT_TRUE(first->Modified());
  // Yes reads the file again; a file that cannot be read keeps the open copy.
  fs::path b = dir_ / "b.rtf";
  fs::copy_file(a, b);
  TDoc* second = d_.OpenDoc(b);
  ASSERT_NE(second, nullptr);
  Type(*second, "y");
  // b is replaced by an empty file with no permissions, so reading it again fails.
  fs::remove(b);
  std::ofstream(b) << "";
  fs::permissions(b, fs::perms::none);
  // Yes asks for the revert; the two Cancels answer whatever questions the failed read raises.
  prompter_.Answers = {TPromptAnswer::Yes, TPromptAnswer::Cancel, TPromptAnswer::Cancel};
  // Root ignores file permissions, so the failure cannot be produced there.
  if (::geteuid() != 0) {
    EXPECT_EQ(d_.OpenDoc(b), nullptr);
    EXPECT_EQ(d_.DocCount(), 2);
    EXPECT_TRUE(second->Modified());
  }
  prompter_.Answers = {TPromptAnswer::Yes};
  TDoc* reverted = d_.OpenDoc(a);
  ASSERT_NE(reverted, nullptr);
  // Reverting yields a new document in place of the old one, so the count stays at 2.
  EXPECT_NE(reverted, first);
  EXPECT_FALSE(reverted->Modified());
  EXPECT_EQ(d_.DocCount(), 2);
}

TEST_F(DocDispatcherTest, LimitAndStartDocument) {
  d_.RunOpeningSequence({});
  ASSERT_EQ(d_.DocCount(), 1);
  TDoc* start = d_.OpenDocs()[0];
  EXPECT_TRUE(TDocDispatcher::IsUntitled(*start));
  // The untouched start-up document gives way to the first document opened.
  TDoc* a = d_.OpenDoc(Rtf("a.rtf"));
  ASSERT_EQ(d_.DocCount(), 1);
  EXPECT_EQ(d_.OpenDocs()[0], a);
  while (d_.DocCount() < TDocDispatcher::kMaxDocs) ASSERT_NE(d_.NewDoc(), nullptr);
  prompter_.Shown.clear();
  EXPECT_EQ(d_.NewDoc(), nullptr);
  EXPECT_EQ(d_.OpenDoc(Rtf("c.rtf")), nullptr);
  // One message for each refused attempt, the new document and the opened file.
  ASSERT_EQ(prompter_.Shown.size(), 2u);
  EXPECT_NE(prompter_.Shown[0].find("no more than 100 documents can be opened together"), std::string::npos);
}

TEST_F(DocDispatcherTest, CloseQuestionAndSafeCopies) {
  TDoc* a = d_.OpenDoc(Rtf("a.rtf"));
  Type(*a, "x");
  // No timed copy before AutoSave minutes have passed.
  d_.SafeCopyTick(0);
  d_.SafeCopyTick(3 * 60000 - 1);
  EXPECT_FALSE(d_.SafeCopyStore.Has(*a));
  d_.SafeCopyTick(3 * 60000);
  ASSERT_TRUE(d_.SafeCopyStore.Has(*a));
  fs::path copy = d_.SafeCopyStore.PathOf(*a);
  struct stat st;
  ASSERT_EQ(::stat(copy.c_str(), &st), 0);
  // The copy is readable only by its owner (0600), and so is its folder (0700).
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(d_.SafeCopyStore.Folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // The copy leaves the document's name, format and state alone; a running
  // instance holds it, so nobody else offers it.
  EXPECT_EQ(a->FileName, dir_ / "a.rtf");
  EXPECT_TRUE(a->Modified());
  EXPECT_FALSE(d_.FindSafeCopies());
  // Cancel keeps the window; No closes it and deletes the copy.
  prompter_.Answers = {TPromptAnswer::Cancel};
  EXPECT_FALSE(d_.CloseDoc(*a));
  EXPECT_EQ(d_.DocCount(), 1);
  EXPECT_TRUE(fs::exists(copy));
  prompter_.Answers = {TPromptAnswer::No};
  EXPECT_TRUE(d_.CloseDoc(*a));
  EXPECT_FALSE(fs::exists(copy));
}

TEST_F(DocDispatcherTest, SafeCopyOfACrashedSessionIsRestored) {
  fs::path a = Rtf("a.rtf", "Original");
  fs::path copy;
  {
    // The first session: modified, copied, then gone without a word.
    TDocDispatcher crashed;
    // Shares the folder so the second dispatcher finds the copies left behind.
    crashed.SafeCopyStore.Folder = d_.SafeCopyStore.Folder;
    TDoc* doc = crashed.OpenDoc(a);
    Type(*doc, "Changed ");
    // Writes the copies at once, without waiting for the timer, and returns how many it wrote.
    ASSERT_EQ(crashed.WriteSafeCopies(), 1);
    copy = crashed.SafeCopyStore.PathOf(*doc);
    // A forced close that leaves the safe copy on disk.
    crashed.CloseAll(true);
  }
  EXPECT_TRUE(fs::exists(copy));
  SetDocHost(&d_);
  ASSERT_TRUE(d_.FindSafeCopies());
  prompter_.Answers = {TPromptAnswer::Yes};
  d_.RunOpeningSequence({});
  ASSERT_FALSE(prompter_.Shown.empty());
  EXPECT_EQ(prompter_.Shown[0], "Korvelin has found Safe Copies (1). Restore documents?");
  ASSERT_EQ(d_.DocCount(), 1);
  TDoc* restored = d_.OpenDocs()[0];
  EXPECT_EQ(restored->FileName, a);
  EXPECT_TRUE(restored->Modified());
  EXPECT_FALSE(TDocDispatcher::IsUntitled(*restored));
  // The typed text went in before the original text, because the caret started at the beginning.
  EXPECT_EQ(restored->Par(0)->WideText().substr(0, 8), u"Changed ");
  // Saving makes the copy unnecessary.
  EXPECT_TRUE(d_.Save(*restored));
  EXPECT_FALSE(fs::exists(copy));
}

TEST_F(DocDispatcherTest, SaveFlows) {
  TDoc* doc = d_.NewDoc(fcRtf);
  ASSERT_NE(doc, nullptr);
  ASSERT_TRUE(TDocDispatcher::IsUntitled(*doc));
  Type(*doc, "x");
  // An untitled document goes to Save As; cancelling keeps it as it was.
  EXPECT_FALSE(d_.Save(*doc));
  EXPECT_EQ(dialogs_.SaveAsked, 1);
  EXPECT_TRUE(doc->Modified());
  // An open document's name is refused, then another is taken.
  TDoc* other = d_.OpenDoc(Rtf("open.rtf"));
  ASSERT_NE(other, nullptr);
  // The first answer names the open document and is refused; the second has no extension and, with
  // filter 1, is saved as "saved.rtf".
  dialogs_.SaveAnswers = {(dir_ / "open.rtf").string(), (dir_ / "saved").string()};
  prompter_.Shown.clear();
  EXPECT_TRUE(d_.Save(*doc));
  ASSERT_FALSE(prompter_.Shown.empty());
  EXPECT_NE(prompter_.Shown[0].find("You cannot overwrite open documents."), std::string::npos);
  EXPECT_EQ(doc->FileName, dir_ / "saved.rtf");
  EXPECT_FALSE(doc->Modified());
  EXPECT_FALSE(TDocDispatcher::IsUntitled(*doc));
  EXPECT_EQ(OptionsHolder().Options.RecentDocs.Names().front(), (dir_ / "saved.rtf").string());
  // A save that fails keeps the document modified and open.
  Type(*doc, "y");
  fs::remove(dir_ / "saved.rtf");
  // A read-and-search-only folder stops the new file from being created; permissions are restored
  // before any assertion so TearDown can delete the folder.
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  bool saved = d_.Save(*doc);
  fs::permissions(dir_, fs::perms::owner_all);
  if (::geteuid() != 0) {
    EXPECT_FALSE(saved);
    EXPECT_TRUE(doc->Modified());
    EXPECT_EQ(d_.DocCount(), 2);
  }
}

TEST_F(DocDispatcherTest, EmergencySaveTakesAFreeName) {
  TDoc* doc = d_.OpenDoc(Rtf("report.rtf"));
  Type(*doc, "x");
  std::ofstream(dir_ / "report_Emergency saving.rtf") << "taken";
  fs::path saved = d_.EmergencySave(*doc);
  // The plain emergency name is taken, so " (2)" is appended before the extension.
  EXPECT_EQ(saved, dir_ / "report_Emergency saving (2).rtf");
  EXPECT_TRUE(fs::exists(saved));
  // The document itself is untouched.
  EXPECT_EQ(doc->FileName, dir_ / "report.rtf");
  EXPECT_TRUE(doc->Modified());
}

TEST_F(DocDispatcherTest, CriticalActions) {
  TDoc* doc = d_.NewDoc();
  d_.StartCriticalAction(*doc);
  EXPECT_TRUE(d_.InCriticalAction());
  EXPECT_EQ(d_.CriticalDoc(), doc);
  d_.FinishCriticalAction();
  try {
    // Finishing one more time than started throws with the depth in the message.
    d_.FinishCriticalAction();
    FAIL();
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "CriticalActionDepth is 0 - TDocDispatcher.FinishCriticalAction");
  }
}

TEST_F(DocDispatcherTest, SessionList) {
  fs::path a = Rtf("a.rtf"), b = Rtf("b.rtf");
  TOptions& o = OptionsHolder().Options;
  o.ReloadDocs = true;
  // Entries are separated by ';'; the missing middle file is skipped, so two documents open, in
  // list order.
  o.DocsToReload = a.string() + ";" + (dir_ / "gone.rtf").string() + ";" + b.string();
  o.ReloadDoc_ToActivate = a.string();
  d_.RunOpeningSequence({});
  ASSERT_EQ(d_.DocCount(), 2);
  EXPECT_EQ(d_.OpenDocs()[0]->FileName, a);
  EXPECT_EQ(d_.OpenDocs()[1]->FileName, b);
  d_.CloseDoc(*d_.OpenDocs()[1], true);
  // StoreSession writes only the documents still open.
  d_.StoreSession();
  EXPECT_EQ(o.DocsToReload, a.string());
  // Resets the shared options so later tests do not reload this session.
  o.DocsToReload.clear();
  o.ReloadDocs = false;
}

// Every field has an empty result; on opening, PAGE gets 1 on the first page and 2 on the second,
// and NUMPAGES gets 2.
TEST_F(DocDispatcherTest, FieldsWithoutResultAreComputedOnOpening) {
  fs::path a = Rtf("fields.rtf",
                   "P {\\field{\\*\\fldinst PAGE}{\\fldrslt }}/{\\field{\\*\\fldinst NUMPAGES}{\\fldrslt }}"
                   "\\par\\page Q {\\field{\\*\\fldinst PAGE}{\\fldrslt }}");
  TDoc* doc = d_.OpenDoc(a);
  ASSERT_NE(doc, nullptr);
  std::vector<std::u16string> results;
  for (const auto& r : doc->Ranges) {
    TFieldSpan span;
    // Entries in Ranges can be null and are skipped, as are ranges of any other kind.
    if (r && r->Kind == rkField && FindFieldSpan(*doc, r->Handle(), span)) results.push_back(SpanText(*doc, span));
  }
  EXPECT_EQ(results, (std::vector<std::u16string>{u"1", u"2", u"2"}));
  // Filling in the results does not mark the document as modified.
  EXPECT_FALSE(doc->Modified());
}
