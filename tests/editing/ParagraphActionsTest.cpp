// Joining, sorting and moving paragraphs; stepping size, spacing and position.
#include <gtest/gtest.h>

#include "EditingFixture.h"
#include "editing/History.h"
#include "editing/ParagraphActions.h"
#include "editing/Perform.h"
#include "testsupport/TestSupport.h"

using TTexts = std::vector<std::string>;

TEST(ParagraphActions, StepValues) {
  // Deltas of ±2000 move between the sizes listed here. 20 goes to 24, 21 goes to the next listed
  // size 24, and the ends 28 and 16 stay put. A small delta is added directly, as in 20-1 = 19.
  // Sizes do not go below 2 (3-5 and 20-3000 both give 2) or above 2000, and a position of 999+5
  // stops at 1000.
  const std::vector<int32_t> sizes{16, 20, 24, 28};
  struct Case {
    int Attr;
    int32_t Value, Delta, Out;
  } cases[] = {
      {caSize, 20, 2000, 24}, {caSize, 21, 2000, 24}, {caSize, 28, 2000, 28}, {caSize, 20, -2000, 16},
      {caSize, 16, -2000, 16}, {caSize, 21, -2000, 20}, {caSize, 20, -1, 19}, {caSize, 3, -5, 2},
      {caSize, 20, 2150, 30}, {caSize, 1999, 1999, 2000}, {caSize, 20, -3000, 2},
      {caSpacing, 10, 5, 16}, {caSpacing, 19999, 100, 20000}, {caSpacing, 0, -3, -4},
      {caPosition, 999, 5, 1000}, {caPosition, -3, -2, -5},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StepFontValue(c.Attr, c.Value, c.Delta, sizes), c.Out) << c.Attr << " " << c.Value << " " << c.Delta;
}

// Only the two runs' sizes change. Comparing StateOf before and after checks that one Undo
// restores the whole document.
TEST(ParagraphActions, StepKeepsMixedRunsApart) {
  // Sizes 10 and 14 points: each run goes to its own next listed size.
  auto doc = MakeDoc({"{1:20}ab{1:28}cd{P}", "{1:28}e{P}"});
  Select(*doc, {0, 0}, {1, 1});
  const TDocState before = StateOf(*doc);
  PerformOperation(*doc, acStepFont, TActionArgs(int32_t(caSize), int32_t(2000)));
  EXPECT_EQ(doc->Par(0)->FormatAt(0).Size, 22);
  EXPECT_EQ(doc->Par(0)->FormatAt(2).Size, 32);
  EXPECT_EQ(doc->Par(1)->FormatAt(0).Size, 32);
  HistoryOf(*doc).Undo();
  EXPECT_EQ(StateOf(*doc), before) << Describe(StateOf(*doc));
}

TEST(ParagraphActions, JoinSortMove) {
  TScriptedPrompter prompts;
  struct Case {
    const char* What;
    TTexts Pars;
    TPosition From, To;
    int Action;
    int32_t Arg;
    TTexts Out;
    const char* Message;
  } cases[] = {
      {"join", {"a{P}", "b{23:7}c{P}", " d{P}", "e{P}"}, {0, 0}, {2, 1}, acJoinParagraphs, 0,
       {"a b c d{P}", "e{P}"}, nullptr},
      {"join keeps page breaks apart", {"a{23:8}{P}", "b{P}"}, {0, 0}, {1, 1}, acJoinParagraphs, 0,
       {"a{23:8}{P}", "b{P}"}, nullptr},
      {"join one paragraph", {"ab{P}", "c{P}"}, {0, 0}, {0, 1}, acJoinParagraphs, 0, {"ab{P}", "c{P}"},
       "The \"join paragraphs\" operation can only be applied to a multiple selection of paragraphs.\rMake a selection of paragraphs and try again."},
      {"sort", {"pear{P}", "apple{P}", "fig{P}", "z{P}"}, {0, 0}, {3, 0}, acSortParagraphs, 0,
       {"apple{P}", "fig{P}", "pear{P}", "z{P}"}, nullptr},
      {"sort decreasing", {"b{P}", "c{P}", "a{P}"}, {0, 0}, {2, 1}, acSortParagraphs, 1, {"c{P}", "b{P}", "a{P}"}, nullptr},
      {"sort a page break", {"b{P}", "x{23:8}{P}", "a{P}"}, {0, 0}, {2, 1}, acSortParagraphs, 0,
       {"b{P}", "x{23:8}{P}", "a{P}"},
       "The \"Sort paragraphs\" operation cannot be applied to paragraphs containing page, column or section breaks."},
      {"sort a bookmark across paragraphs", {"b{30:9}{P}", "c{31:9}{P}", "a{P}"}, {0, 0}, {2, 1}, acSortParagraphs, 0,
       {"b{30:9}{P}", "c{31:9}{P}", "a{P}"},
       "The \"sort paragraphs\" operation cannot be applied to a selection containing complex bookmarks and fields."},
      {"move up", {"a{P}", "b{P}", "c{P}"}, {1, 0}, {2, 1}, acMoveParagraphs, -1, {"b{P}", "c{P}", "a{P}"}, nullptr},
      {"move down", {"a{P}", "b{P}", "c{P}"}, {0, 0}, {0, 1}, acMoveParagraphs, 1, {"b{P}", "a{P}", "c{P}"}, nullptr},
      {"move the last down", {"a{P}", "b{P}"}, {1, 0}, {1, 0}, acMoveParagraphs, 1, {"a{P}", "b{P}"}, nullptr},
      {"move the first up", {"a{P}", "b{P}"}, {0, 1}, {0, 1}, acMoveParagraphs, -1, {"a{P}", "b{P}"}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    auto doc = MakeDoc(c.Pars);
    Select(*doc, c.From, c.To);
    const TDocState before = StateOf(*doc);
    prompts.Shown.clear();
    // Joining takes no argument. Sorting uses Arg as the decreasing flag, and moving uses it as
    // the direction, where -1 moves the selected block above the paragraph before it.
    const TActionArgs args = c.Action == acJoinParagraphs ? TActionArgs() : TActionArgs(c.Arg);
    PerformOperation(*doc, c.Action, args);
    EXPECT_EQ(Texts(*doc), c.Out);
    if (c.Message) {
      ASSERT_EQ(prompts.Shown.size(), 1u);
      EXPECT_EQ(prompts.Shown[0], c.Message);
    } else {
      EXPECT_TRUE(prompts.Shown.empty());
    }
    // When the action changed the text, one Undo must restore the full state. A refused or no-op
    // action, such as moving the first paragraph up, must leave no undo entry.
    if (c.Out != c.Pars) {
      HistoryOf(*doc).Undo();
      EXPECT_EQ(StateOf(*doc), before) << Describe(StateOf(*doc));
    } else {
      EXPECT_FALSE(HistoryOf(*doc).CanUndo());
    }
  }
}

TEST(ParagraphActions, MovedParagraphsStaySelected) {
  auto doc = MakeDoc({"a{P}", "b{P}", "c{P}"});
  Select(*doc, {1, 0}, {1, 1});
  PerformOperation(*doc, acMoveParagraphs, TActionArgs(int32_t(-1)));
  // After the move, the selection follows the moved paragraph to index 0 and still covers it.
  EXPECT_EQ(doc->Selection.First(), TRange(TPosition(0, 0), TPosition(0, 1)));
}
