// Applying a paragraph style, redefining a style, changing the style sheet.
#include <gtest/gtest.h>

#include <functional>

#include "EditingFixture.h"
#include "editing/History.h"
#include "editing/ListOps.h"
#include "editing/Perform.h"
#include "model/Fields.h"
#include "model/StyleResolve.h"
#include "model/Styles.h"
#include "testsupport/TestSupport.h"

namespace {
// The steps `act` adds undo to the state before them and redo to the state after.
void Undoes(TDoc& doc, const std::function<void()>& act) {
  // The history is fetched once and its UndoIndex saved, so only the steps `act` adds are undone
  // below; steps taken before the call, such as a test's setup operations, stay in place.
  TUndoHistory& h = HistoryOf(doc);
  const int32_t mark = h.UndoIndex;
  const TDocState before = StateOf(doc);
  act();
  const TDocState after = StateOf(doc);
  // Requires `act` to change the document; otherwise the undo and redo checks that follow would
  // pass trivially.
  EXPECT_FALSE(after == before);
  while (h.UndoIndex > mark) h.Undo();
  // After rolling back to the saved index, the state must equal the snapshot taken before `act`;
  // on failure both states are printed for comparison.
  EXPECT_TRUE(StateOf(doc) == before) << Describe(StateOf(doc)) << "\nwanted\n" << Describe(before);
  // Fetches the history again and redoes every undone step, which must land exactly on the state
  // `act` produced.
  HistoryOf(doc).RedoAll();
  EXPECT_TRUE(StateOf(doc) == after) << Describe(StateOf(doc)) << "\nwanted\n" << Describe(after);
}
}  // namespace

// A caret, not a range, is selected, yet the test expects the style to reach every character of
// the paragraph, while attributes the style leaves unset keep their own values.
TEST(StyleActions, ApplyingAStyleKeepsWhatVaries) {
  // The hyperlink field is created first so its handle can be written into the {30:…} and {31:…}
  // range tags of the notation below.
  auto link = std::make_unique<TField>();
  link->FieldType = ftHyperlink;
  const std::string h = std::to_string(link->Handle());
  // A bold word, a colored hyperlink, an italic paragraph mark.
  auto doc = StyledDoc({"a {2:1}bold{2:0} {30:" + h + "}{15:255}{6:1}link{31:" + h + "}{15:-16777216}{6:0} end{P}"});
  // The document takes ownership of the field; the range tags in the text refer to it only by
  // handle.
  doc->Ranges.push_back(std::move(link));
  Select(*doc, {0, 2}, {0, 2});
  Undoes(*doc, [&] { PerformOperation(*doc, acApplyStyle, TActionArgs(int32_t(2))); });
  TPar& p = *doc->Par(0);
  EXPECT_EQ(p.Format.Style, 2);
  EXPECT_EQ(p.Format.LeftIndent, 720);
  // Every character, whether plain, bold or linked, is expected to pick up the italic of style 2.
  for (int c = 0; c < p.CharCount(); ++c) EXPECT_EQ(p.FormatAt(c).Italic, 1) << c;
  EXPECT_EQ(p.FormatAt(3).Bold, 1);   // bold varies and the style says nothing of it
  EXPECT_EQ(p.FormatAt(0).Bold, 0);
  // Character 8 lies inside the linked word and character 3 inside the bold word, whichever way
  // the range tags are counted.
  EXPECT_EQ(p.FormatAt(8).Color, 255);  // the hyperlink keeps its look
  EXPECT_EQ(p.FormatAt(8).Underline, 1);
  // A style that sets bold makes everything bold.
  PerformOperation(*doc, acApplyStyle, TActionArgs(int32_t(1)));
  for (int c = 0; c < p.CharCount(); ++c) EXPECT_EQ(p.FormatAt(c).Bold, 1) << c;
  // Style 1 replaces the indent of style 2, so LeftIndent returns to 0 while size 32 and
  // SpaceBefore 240 come from style 1.
  EXPECT_EQ(p.FormatAt(0).Size, 32);
  EXPECT_EQ(p.Format.LeftIndent, 0);
  EXPECT_EQ(p.Format.SpaceBefore, 240);
  EXPECT_EQ(UndoCaption(*doc), "&Undo apply style");
}

// The caret sits after "Title", at character 5; Enter there must give the new paragraph style 0
// rather than copy style 1 and its bold.
TEST(StyleActions, EnterTakesTheNextStyle) {
  auto doc = StyledDoc({"Title{P}"});
  PerformOperation(*doc, acApplyStyle, TActionArgs(int32_t(1)));
  Select(*doc, {0, 5}, {0, 5});
  Type(*doc, u"\r");
  ASSERT_EQ(doc->ParCount(), 2);
  EXPECT_EQ(doc->Par(0)->Format.Style, 1);
  EXPECT_EQ(doc->Par(1)->Format.Style, 0);
  EXPECT_EQ(doc->Par(1)->FormatAt(0).Bold, 0);
  // A single Undo removes the new paragraph, so Enter is recorded as one step.
  HistoryOf(*doc).Undo();
  EXPECT_EQ(doc->ParCount(), 1);
}

TEST(StyleActions, RedefiningAStyleFromTheSelection) {
  auto doc = StyledDoc({"one{P}", "two{P}", "three{P}"});
  // The selection runs from paragraph 0 into paragraph 1, so "one" and "two" get style 2 and
  // "three" keeps style 0.
  Select(*doc, {0, 0}, {1, 3});
  PerformOperation(*doc, acApplyStyle, TActionArgs(int32_t(2)));
  // Undefined() leaves every attribute unset, so only LeftIndent is changed.
  TParFormat indent = TParFormat::Undefined();
  indent.LeftIndent = 1440;
  PerformOperation(*doc, acFormatParagraph, TActionArgs(&indent));
  // Update style copies the selection's 1440 indent into style 2's ParDelta while keeping the
  // italic the style already had.
  Undoes(*doc, [&] { PerformOperation(*doc, acUpdateStyle); });
  const TStyle& quote = *doc->StyleList->Style(2);
  EXPECT_EQ(quote.ParDelta.LeftIndent, 1440);
  EXPECT_EQ(quote.CharDelta.Italic, 1);
  EXPECT_EQ(UndoCaption(*doc), "&Undo update style");
  // Paragraphs of different styles cannot redefine one.
  TScriptedPrompter prompts;
  // This selection spans paragraph 1 (style 2) and paragraph 2 (style 0), so the styles differ.
  Select(*doc, {1, 0}, {2, 2});
  PerformOperation(*doc, acUpdateStyle);
  ASSERT_EQ(prompts.Shown.size(), 1u);
  EXPECT_EQ(prompts.Shown[0], "The \"update style\" operation can only be applied to a selection of paragraphs of the same style.");
}

TEST(StyleActions, ChangingTheStyleSheet) {
  // Paragraph 1 holds a plain "q" and a directly bolded "b"; the bold must survive the change of
  // style sheet.
  auto doc = StyledDoc({"h{P}", "q{2:1}b{2:0}{P}", "n{P}"});
  Select(*doc, {0, 0}, {0, 0});
  PerformOperation(*doc, acApplyStyle, TActionArgs(int32_t(1)));
  Select(*doc, {1, 0}, {1, 0});
  PerformOperation(*doc, acApplyStyle, TActionArgs(int32_t(2)));
  // "Heading" goes; "Quote" (now index 1) becomes underlined instead of italic.
  auto sheet = doc->StyleList->Clone(doc.get());
  // Deleting index 1 shifts the old style 2 down to index 1, which is why the next lines edit
  // Style(1).
  sheet->Delete(1);
  sheet->Style(1)->CharDelta.Italic = kUndefined;
  sheet->Style(1)->CharDelta.Underline = 1;
  TFormatStyleListInfo info;
  // The info lists indices from before the deletion: the deleted style was 1, and the modified
  // style was 2 in the old sheet, although it is 1 in the new one.
  info.Deleted = {1};
  info.Modified = {2};
  // release() hands ownership of the edited sheet to the operation.
  Undoes(*doc, [&] { PerformOperation(*doc, acChangeStyleSheet, TActionArgs(sheet.release(), &info)); });
  // Three styles less the deleted one leaves two.
  ASSERT_EQ(doc->StyleList->Count(), 2);
  EXPECT_EQ(doc->Par(0)->Format.Style, 0);  // the deleted style's paragraphs take its base
  EXPECT_EQ(doc->Par(0)->FormatAt(0).Bold, 0);
  // The paragraph keeps its style but now at the shifted index 1, with italic gone and underline
  // added.
  EXPECT_EQ(doc->Par(1)->Format.Style, 1);
  EXPECT_EQ(doc->Par(1)->FormatAt(0).Italic, 0);
  EXPECT_EQ(doc->Par(1)->FormatAt(0).Underline, 1);
  EXPECT_EQ(doc->Par(1)->FormatAt(1).Bold, 1);  // direct formatting stays
  EXPECT_EQ(UndoCaption(*doc), "&Undo format document style list");
}

TEST(StyleActions, ResettingToTheStyle) {
  auto doc = StyledDoc({"a{2:1}bc{2:0}d{P}"});
  // These fields are set directly, not through an operation, so they belong to the baseline that
  // Undoes records and they are never undone.
  doc->Par(0)->Format.Style = 2;
  doc->Par(0)->Format.LeftIndent = 99;
  Select(*doc, {0, 0}, {0, 4});
  // With argument 0 the reset restores the character formatting from style 2 (bold removed, italic
  // added) but leaves the paragraph indent of 99.
  Undoes(*doc, [&] { PerformOperation(*doc, acResetToStyle, TActionArgs(int32_t(0))); });
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(doc->Par(0)->FormatAt(c).Bold, 0);
    EXPECT_EQ(doc->Par(0)->FormatAt(c).Italic, 1);
  }
  EXPECT_EQ(doc->Par(0)->Format.LeftIndent, 99);
  // Argument 1 also resets the paragraph format, so the indent takes style 2's 720.
  PerformOperation(*doc, acResetToStyle, TActionArgs(int32_t(1)));
  EXPECT_EQ(doc->Par(0)->Format.LeftIndent, 720);
}
