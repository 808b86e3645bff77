// Caret movement over laid-out lines.
#include "LayoutFixture.h"
#include "layout/HitTest.h"
#include "layout/Navigation.h"
#include "layout/Page.h"

TEST_F(LayoutTest, CaretMovesOverLines) {
  auto doc = MakeDoc({Words(60), "ab cd", "x"});
  DocLayout(*doc).PaginateAll();
  const auto& lines = LinesOf(*doc->Par(0));
  ASSERT_GE(lines.size(), 3u);
  const int32_t second = lines[1]->FirstChar, third = lines[2]->FirstChar;
  TCaretNav nav;
  struct Case {
    TPosition From;
    int Move;
    TPosition To;
  } cases[] = {
      {{0, 0}, cmLeft, {0, 0}},
      {{1, 0}, cmLeft, {0, 299}},
      {{0, 299}, cmRight, {1, 0}},
      {{2, 1}, cmRight, {2, 1}},
      {{1, 1}, cmWordRight, {1, 3}},
      {{1, 4}, cmWordLeft, {1, 3}},
      {{0, second + 2}, cmLineStart, {0, second}},
      {{0, second + 2}, cmLineEnd, {0, third}},
      {{1, 1}, cmLineEnd, {1, 5}},
      {{0, second + 7}, cmUp, {0, 7}},
      {{0, 7}, cmDown, {0, second + 7}},
      {{0, 3}, cmUp, {0, 0}},
      {{2, 0}, cmDown, {2, 1}},
      {{1, 3}, cmParUp, {1, 0}},
      {{1, 0}, cmParUp, {0, 0}},
      {{0, 5}, cmParDown, {1, 0}},
      {{1, 2}, cmStoryEnd, {2, 1}},
      {{1, 2}, cmStoryStart, {0, 0}},
  };
  for (const Case& c : cases) {
    nav.GoalX = -1;
    const TPosition to = CaretTarget(*doc, c.From, c.Move, nav);
    EXPECT_EQ(to, c.To) << "from " << c.From.Par << "," << c.From.Char << " move " << c.Move << " got " << to.Par
                        << "," << to.Char;
  }
  // The goal column survives a short line: down from column 7 into "ab cd"
  // lands at its end, and on down into "x" and back up keeps aiming at 7.
  doc->Selection.Set(TRange(TPosition(0, 7)));
  doc->Caret = TPosition(0, 7);
  nav.GoalX = -1;
  const int32_t lastLine = int32_t(lines.size()) - 1;
  doc->Caret = TPosition(0, lines[size_t(lastLine)]->FirstChar + 7);
  doc->Selection.Set(TRange(doc->Caret));
  MoveCaret(*doc, cmDown, false, nav);
  EXPECT_EQ(doc->Caret, TPosition(1, 5));
  MoveCaret(*doc, cmUp, true, nav);
  EXPECT_EQ(doc->Caret, TPosition(0, lines[size_t(lastLine)]->FirstChar + 7));
  EXPECT_EQ(doc->Selection.First(), TRange(doc->Caret, TPosition(1, 5)));
  // A plain Left over a selection collapses to its start.
  MoveCaret(*doc, cmLeft, false, nav);
  EXPECT_EQ(doc->Caret, TPosition(0, lines[size_t(lastLine)]->FirstChar + 7));
  EXPECT_TRUE(doc->Selection.IsCaret());
}

TEST_F(LayoutTest, PointsFindTheirPositions) {
  auto doc = MakeDoc({Words(60), "ab cd"});
  DocLayout(*doc).PaginateAll();
  TPage& page = *DocLayout(*doc).Pages[0];
  const auto& lines = LinesOf(*doc->Par(0));
  const TLine& second = *lines[1];
  // Page points count from the page's edge, lines from the margin.
  ASSERT_GT(page.LeftMargin, 0);
  const int32_t left = page.LeftMargin + second.ScreenStartX, mid = second.Top + 8;
  struct Case {
    int32_t X, Y;
    TPosition Out;
  } cases[] = {
      {left + 8 * 3 + 3, mid, {0, second.FirstChar + 3}},   // nearer the left edge of the 4th character
      {left + 8 * 3 + 5, mid, {0, second.FirstChar + 4}},
      {left - 50, mid, {0, second.FirstChar}},              // left of the line
      {left + 2, -40, {0, 0}},                              // above the first line
      {left + 5000, LinesOf(*doc->Par(1))[0]->Top + 2, {1, 5}},  // right of the last line: before its mark
  };
  for (const Case& c : cases) {
    TPosition p;
    ASSERT_TRUE(PositionAtPagePoint(*doc, page, c.X, c.Y, 100, p));
    EXPECT_EQ(p, c.Out) << c.X << "," << c.Y << " got " << p.Par << "," << p.Char;
  }
}
