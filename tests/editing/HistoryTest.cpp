// The undo history: grouping of typing, captions, saved states, chains,
// links between documents, post-actions.
#include <gtest/gtest.h>

#include "EditingFixture.h"
#include "base/Errors.h"
#include "editing/EditOptions.h"
#include "editing/Editor.h"
#include "editing/FormatOps.h"
#include "editing/History.h"
#include "editing/Perform.h"
#include "editing/PostActions.h"
#include "testsupport/TestSupport.h"

namespace {
// Returns the first entry of Texts, so every check built on it looks only at the first paragraph
// of the document.
std::string Text(TDoc& doc) { return Texts(doc)[0]; }

// Sets the shared EditOptions().GroupUndo flag to false for the scope and sets it back to true on
// destruction, not to whatever it was before, so grouping is on again after any test that uses it.
class TGroupUndoOff {
 public:
  TGroupUndoOff() { EditOptions().GroupUndo = false; }
  ~TGroupUndoOff() { EditOptions().GroupUndo = true; }
};
}  // namespace

// Each case lists the text after each successive Undo. For "ab cd" the first undo takes " cd", for
// "ab cd " it takes "cd ", and for "ab  cd" it takes " cd", leaving one space behind. In every
// case two undos empty the paragraph.
TEST(History, TypingUndoesAWordAtATime) {
  struct {
    std::u16string Typed;
    std::vector<std::string> Steps;  // text after each undo
  } cases[] = {
      {u"ab cd", {"ab{P}", "{P}"}},
      {u"ab cd ", {"ab {P}", "{P}"}},
      {u"ab  cd", {"ab {P}", "{P}"}},
  };
  for (const auto& c : cases) {
    auto doc = MakeDoc({"{P}"});
    Type(*doc, c.Typed);
    TUndoHistory& h = HistoryOf(*doc);
    for (const std::string& want : c.Steps) {
      h.Undo();
      EXPECT_EQ(Text(*doc), want);
    }
    EXPECT_FALSE(h.CanUndo());
    // Redo walks forward through the same typing.
    h.RedoAll();
    // The UTF-16 input is narrowed one unit at a time, which works for these ASCII strings. It
    // then goes through Stream and Notation so the expected text has the same form as Text.
    EXPECT_EQ(Text(*doc), Notation(Stream(std::string(c.Typed.begin(), c.Typed.end()) + "{P}")));
  }
}

// With grouping off, each keystroke is its own undo step, spaces included. Four typed characters
// give four steps.
TEST(History, WithoutGroupingEachCharacterUndoesAlone) {
  TGroupUndoOff off;
  auto doc = MakeDoc({"{P}"});
  Type(*doc, u"ab c");
  TUndoHistory& h = HistoryOf(*doc);
  for (const char* want : {"ab {P}", "ab{P}", "a{P}", "{P}"}) {
    h.Undo();
    EXPECT_EQ(Text(*doc), want);
  }
}

// Moving the selection between two typings starts a second group even with grouping on. Undo then
// removes only "cd" and puts the caret back at {0,4}, where that typing began.
TEST(History, TypingInAnotherPlaceStartsANewGroup) {
  auto doc = MakeDoc({"xy{P}"});
  Select(*doc, {0, 0}, {0, 0});
  Type(*doc, u"ab");
  Select(*doc, {0, 4}, {0, 4});
  Type(*doc, u"cd");
  EXPECT_EQ(Text(*doc), "abxycd{P}");
  HistoryOf(*doc).Undo();
  EXPECT_EQ(Text(*doc), "abxy{P}");
  EXPECT_EQ(doc->Selection.First(), TRange({0, 4}, {0, 4}));
}

TEST(History, Captions) {
  auto doc = MakeDoc({"{P}"});
  // An empty history gives fixed captions. After one typing step the undo caption names the text
  // input kind, with an ampersand before the accelerator letter.
  EXPECT_EQ(UndoCaption(*doc), "No operation to undo");
  EXPECT_EQ(RedoCaption(*doc), "No operation to redo");
  Type(*doc, u"a");
  EXPECT_EQ(UndoCaption(*doc), "&Undo text input");
  HistoryOf(*doc).Undo();
  EXPECT_EQ(RedoCaption(*doc), "&Redo text input");
  // An ampersand of a name shows as itself.
  HistoryOf(*doc).Redo();
  // Changing Kind on the last entry changes only the caption it produces. The ampersand in "Drag &
  // Drop" is doubled so it is not read as an accelerator.
  HistoryOf(*doc).Last()->Kind = okDragDrop;
  EXPECT_EQ(UndoCaption(*doc), "&Undo Drag && Drop");
}

// Modified is true whenever the current undo position differs from SavedIndex. With grouping off,
// "ab" makes entries 0 and 1, so saving sets SavedIndex to 1.
TEST(History, ModifiedFollowsTheSavedState) {
  TGroupUndoOff off;
  auto doc = MakeDoc({"{P}"});
  TUndoHistory& h = HistoryOf(*doc);
  Type(*doc, u"ab");
  EXPECT_TRUE(doc->Modified());
  h.Saved(true);
  EXPECT_FALSE(doc->Modified());
  EXPECT_EQ(h.SavedIndex, 1);
  Type(*doc, u"c");
  EXPECT_TRUE(doc->Modified());
  h.Undo();  // back to the saved text
  EXPECT_EQ(Text(*doc), "ab{P}");
  EXPECT_FALSE(doc->Modified());
  h.Undo();
  EXPECT_TRUE(doc->Modified());
  h.Redo();
  EXPECT_FALSE(doc->Modified());
  // A new change after undoing past the saved state makes it unreachable.
  h.Undo();
  // After the undo, the entries for "b" and "c" form the redo part, and typing "z" discards them.
  // The saved entry goes with them, so SavedIndex becomes kNoIndex and no later position counts as
  // unmodified.
  Type(*doc, u"z");
  EXPECT_EQ(h.SavedIndex, kNoIndex);
  h.Undo();
  EXPECT_TRUE(doc->Modified());
}

// Trace: "abc" makes entries 0 to 2. One undo leaves UndoIndex at 1, and saving plus the safe copy
// both mark 1. A second undo leaves UndoIndex at 0, and ClearUndo drops that one entry. The two
// redo entries remain, and every index moves down by one: UndoIndex becomes -1, and SavedIndex and
// SafeCopyIndex become 0.
TEST(History, ClearingTheUndoPartKeepsTheRedoIndexes) {
  auto doc = MakeDoc({"{P}"});
  TUndoHistory& h = HistoryOf(*doc);
  TGroupUndoOff off;
  Type(*doc, u"abc");
  h.Undo();
  h.Saved(true);  // saved with one step to redo
  h.SafeCopyWritten();
  h.Undo();
  h.ClearUndo();
  EXPECT_EQ(h.UndoIndex, -1);
  EXPECT_EQ(h.UndoList.size(), 2u);
  EXPECT_EQ(h.SavedIndex, 0);
  EXPECT_EQ(h.SafeCopyIndex, 0);
  // A single Redo now reaches index 0, which is both the saved and the safe-copy position.
  h.Redo();
  EXPECT_FALSE(doc->Modified());
  EXPECT_FALSE(h.ChangedSinceSafeCopy);
  // Saving without keeping undo clears it all.
  h.Saved(false);
  EXPECT_FALSE(h.CanUndo());
  EXPECT_EQ(h.SavedIndex, -1);
}

TEST(History, NothingRecordedLeavesNoEntry) {
  TScriptedPrompter prompts;
  auto doc = MakeDoc({"abc{P}"});
  // An empty deletion, a bare-caret format change outside a word and an
  // unchanged default language record nothing.
  Select(*doc, {0, 3}, {0, 3});
  PerformOperation(*doc, acDeleteText);
  // Only Bold is set on top of Undefined(), so the format change carries that single attribute.
  TCharFormat bold = TCharFormat::Undefined();
  bold.Bold = 1;
  PerformOperation(*doc, acFontFormat, TActionArgs(&bold));
  // Passing the document's own current language makes this a change to the same value.
  PerformOperation(*doc, acDefaultLanguage, TActionArgs(doc->DefaultLanguage));
  EXPECT_FALSE(HistoryOf(*doc).CanUndo());
  EXPECT_FALSE(doc->Modified());
  // The bare-caret change goes into what is typed next.
  EXPECT_EQ(doc->CurrentFormat.Bold, 1);
  Type(*doc, u"d");
  // The pending format marks only "d" in the notation, opening before it and closing after it,
  // while "abc" stays unmarked.
  EXPECT_EQ(Text(*doc), "abc{2:1}d{2:0}{P}");
}

TEST(History, ChainedOperationsUndoTogether) {
  auto doc = MakeDoc({"{P}"});
  Type(*doc, u"a");
  // The language change is pushed as its own entry after the typing. Setting Chained on it below
  // makes one Undo revert both entries and one Redo restore both.
  PerformOperation(*doc, acDefaultLanguage, TActionArgs(int32_t(1031)));
  HistoryOf(*doc).Last()->Chained = true;
  HistoryOf(*doc).Undo();
  EXPECT_EQ(Text(*doc), "{P}");
  EXPECT_EQ(doc->DefaultLanguage, 0);
  HistoryOf(*doc).Redo();
  EXPECT_EQ(doc->DefaultLanguage, 1031);
}

TEST(History, LinkedOperationRunsInTheOtherDocument) {
  auto source = MakeDoc({"abc{P}"});
  auto target = MakeDoc({"{P}"});
  TRecordingView sourceView;
  SetDocView(*source, &sourceView);
  Select(*source, {0, 0}, {0, 3});
  PerformOperation(*source, acDeleteText);
  Type(*target, u"x");
  TOperation& move = *HistoryOf(*target).Last();
  TOperation& cut = *HistoryOf(*source).Last();
  // The two entries are linked in both directions by document and operation serial numbers.
  // LinkedDocBefore names the source, so undoing the target's typing also undoes the cut in the
  // source and activates the source's view.
  move.LinkedOperation = {source->SerialNumber, cut.SerialNumber};
  cut.LinkedOperation = {target->SerialNumber, move.SerialNumber};
  move.LinkedDocBefore = source->SerialNumber;
  HistoryOf(*target).Undo();
  EXPECT_EQ(Text(*target), "{P}");
  EXPECT_EQ(Text(*source), "abc{P}");
  EXPECT_TRUE(sourceView.Has("activate"));
  HistoryOf(*target).Redo();
  EXPECT_EQ(Text(*source), "{P}");
  // Once the other document is closed, the link names nothing.
  source.reset();
  // After the source document is destroyed, its serial number no longer resolves. Undo then
  // reverts only the target's own typing.
  HistoryOf(*target).Undo();
  EXPECT_EQ(Text(*target), "{P}");
}

TEST(History, PostActionsDriveTheView) {
  auto doc = MakeDoc({"abc{P}", "def{P}"});
  TRecordingView view;
  SetDocView(*doc, &view);
  Select(*doc, {1, 1}, {1, 1});
  // Typing at {1,1} leaves the caret at {1,2}. The view is told to lay out and repaint from
  // paragraph 1 and to scroll.
  Type(*doc, u"x");
  EXPECT_TRUE(view.Has("relayout 1"));
  EXPECT_TRUE(view.Has("caret 1,2"));
  EXPECT_TRUE(view.Has("repaint from 1"));
  EXPECT_TRUE(view.Has("scroll"));
  view.Calls.clear();
  // Undoing one typing step scrolls as typing does.
  HistoryOf(*doc).Undo();
  EXPECT_TRUE(view.Has("scroll typing"));
  EXPECT_TRUE(view.Has("caret 1,1"));
  view.Calls.clear();
  // A scrolled view is repainted whole.
  view.State.ScrollY = 0;
  // Snapshot returns a larger ScrollY on each call, so every before/after pair of snapshots
  // differs. The expectation below ties that difference to a full repaint.
  struct TScrolling : TRecordingView {
    int n = 0;
    TViewSnapshot Snapshot() override {
      TViewSnapshot s;
      s.ScrollY = n++;
      return s;
    }
  } scrolling;
  SetDocView(*doc, &scrolling);
  Type(*doc, u"y");
  EXPECT_TRUE(scrolling.Has("repaint all"));
  // Detaches the view, because the locals holding it are destroyed before doc at the end of the
  // scope.
  SetDocView(*doc, nullptr);
}

TEST(History, LongUndoShowsProgress) {
  auto doc = MakeDoc({std::string(130, 'a') + "{P}"});
  TRecordingView view;
  SetDocView(*doc, &view);
  TCharFormat bold = TCharFormat::Undefined();
  bold.Bold = 1;
  TCompoundFragment sel;
  // Sixty one-character ranges at even offsets 0, 2, ..., 118, all inside the 130 letters.
  for (int i = 0; i < 60; ++i) sel.Add(TRange({0, 2 * i}, {0, 2 * i + 1}));
  sel.Delete(0);
  doc->Selection = sel;
  // Sixty separate ranges: one sub-operation each.
  PerformOperation(*doc, acFontFormat, TActionArgs(&bold));
  ASSERT_TRUE(HistoryOf(*doc).Last()->Large());
  view.Calls.clear();
  HistoryOf(*doc).Undo();
  // The progress line names the operation and the count of sixty sub-operations being undone.
  EXPECT_TRUE(view.Has("progress Undoing font format ... 60"));
  SetDocView(*doc, nullptr);
}
