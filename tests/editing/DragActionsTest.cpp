// Drag and drop inside a document, duplicating and splitting paragraphs.
#include <gtest/gtest.h>

#include "EditingFixture.h"
#include "editing/EditHooks.h"
#include "editing/History.h"
#include "editing/Perform.h"
#include "testsupport/TestSupport.h"

using TTexts = std::vector<std::string>;

// Copy 0 moves and 1 copies; Selected is where the dropped text ends up. In "move right", taking
// "ab " from 0..3 shifts the drop point 6 to 3, so the text lands at (0, 3)-(0, 6). In the
// cross-paragraph case "b{P}c" is taken out, leaving "ad" and "ef", and is dropped after "e".
TEST(DragActions, DropMovesOrCopiesAsOneStep) {
  struct Case {
    const char* What;
    TTexts Pars;
    TRange Source;
    TPosition At;
    int Copy;
    TTexts Out;
    TRange Selected;  // the dropped text
  } cases[] = {
      {"move right", {"ab cd ef{P}"}, {{0, 0}, {0, 3}}, {0, 6}, 0, {"cd ab ef{P}"}, {{0, 3}, {0, 6}}},
      {"move left", {"ab cd ef{P}"}, {{0, 6}, {0, 8}}, {0, 0}, 0, {"efab cd {P}"}, {{0, 0}, {0, 2}}},
      {"copy", {"ab cd{P}"}, {{0, 0}, {0, 2}}, {0, 5}, 1, {"ab cdab{P}"}, {{0, 5}, {0, 7}}},
      {"move a paragraph down",
       {"one{P}", "two{P}", "three{P}"}, {{0, 0}, {1, 0}}, {2, 0}, 0,
       {"two{P}", "one{P}", "three{P}"}, {{1, 0}, {2, 0}}},
      {"move across paragraphs, after them", {"ab{P}", "cd{P}", "ef{P}"}, {{0, 1}, {1, 1}}, {2, 1}, 0,
       {"ad{P}", "eb{P}", "cf{P}"}, {{1, 1}, {2, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    auto doc = MakeDoc(c.Pars);
    Select(*doc, c.Source.Start, c.Source.End);
    const TDocState before = StateOf(*doc);
    PerformOperation(*doc, acDragDrop, TActionArgs(c.Source, c.At, int32_t(c.Copy)));
    EXPECT_EQ(Texts(*doc), c.Out);
    EXPECT_EQ(doc->Selection.First(), c.Selected)
        << doc->Selection.First().Start.Par << "," << doc->Selection.First().Start.Char << "-"
        << doc->Selection.First().End.Par << "," << doc->Selection.First().End.Char;
    HistoryOf(*doc).Undo();
    EXPECT_EQ(StateOf(*doc), before) << Describe(StateOf(*doc));
    // One Undo empties the history, so a drop, move or copy, is a single step.
    EXPECT_FALSE(HistoryOf(*doc).CanUndo());
  }
}

TEST(DragActions, DropInsideTheSourceDoesNothing) {
  // Drop points inside the source and on both of its edges (1 and 4) leave text and history
  // untouched.
  for (const TPosition at : {TPosition(0, 2), TPosition(0, 1), TPosition(0, 4)}) {
    auto doc = MakeDoc({"abcdef{P}"});
    PerformOperation(*doc, acDragDrop, TActionArgs(TRange(TPosition(0, 1), TPosition(0, 4)), at, int32_t(0)));
    EXPECT_EQ(Texts(*doc), TTexts{"abcdef{P}"});
    EXPECT_FALSE(HistoryOf(*doc).CanUndo());
  }
}

TEST(DragActions, DuplicateAndSplit) {
  auto doc = MakeDoc({"ab cd{P}", "x{P}"});
  Select(*doc, {0, 0}, {0, 2});
  // The selected "ab" is copied to the start of paragraph 1, giving "abx", with the selection
  // itself kept.
  PerformOperation(*doc, acDuplicate, TActionArgs(TPosition(1, 0)));
  EXPECT_EQ(Texts(*doc), (TTexts{"ab cd{P}", "abx{P}"}));
  HistoryOf(*doc).Undo();
  EXPECT_EQ(Texts(*doc), (TTexts{"ab cd{P}", "x{P}"}));

  // Lines of three characters.
  EditHooks().LineStarts = [](TDoc& d, int32_t par) {
    std::vector<int32_t> out;
    for (int32_t c = 0; c < d.Par(par)->CharCount(); c += 3) out.push_back(c);
    return out;
  };
  auto split = MakeDoc({"abcdefg{P}", "hij{P}", "k{P}"});
  Select(*split, {0, 1}, {1, 1});
  PerformOperation(*split, acSplitParagraphs);
  EditHooks().LineStarts = nullptr;
  // The selection touches paragraphs 0 and 1: "abcdefg" becomes three paragraphs and "hij", one
  // line long, stays whole. "k" lies outside and is untouched.
  EXPECT_EQ(Texts(*split), (TTexts{"abc{P}", "def{P}", "g{P}", "hij{P}", "k{P}"}));
  HistoryOf(*split).Undo();
  EXPECT_EQ(Texts(*split), (TTexts{"abcdefg{P}", "hij{P}", "k{P}"}));
}
