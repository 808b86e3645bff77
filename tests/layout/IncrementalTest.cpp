// Pagination after edits: only as far as needed, taking over the pages an
// edit did not reach, and putting a re-laid paragraph back in place.
#include <cstring>

#include "layout/Idle.h"
#include "layout/LayoutFixture.h"
#include "layout/LayoutView.h"
#include "layout/LineBuilder.h"
#include "editing/PostActions.h"
#include "editing/Typing.h"
#include "testsupport/TestSupport.h"

namespace {

// Where every line of the main text stands: (page, top) per line.
std::vector<std::pair<int32_t, int32_t>> Placement(TDoc& doc) {
  std::vector<std::pair<int32_t, int32_t>> out;
  for (int32_t i = 0; i <= doc.StoryLast(stMain); ++i)
    for (const auto& l : LayoutTest::LinesOf(*doc.Par(i)))
      out.emplace_back(l->Page ? l->Page->Index : -1, l->Top);
  return out;
}

std::unique_ptr<TDoc> Book(LayoutTest& t, int pars) {
  std::vector<std::string> text;
  for (int i = 0; i < pars; ++i) text.push_back(LayoutTest::Words(30 + i % 7));  // 3 lines each
  return t.MakeDoc(text);
}

void Type(TDoc& doc, int32_t par, const char* text) {
  TPar& p = *doc.Par(par);
  size_t at = p.CharToOffset(0);
  p.Content.Insert(at, reinterpret_cast<const uint8_t*>(text), std::strlen(text));
  p.ContentChanged();
}

class ScriptedClock : public TIdleScheduler {
 public:
  int64_t Now = 0, Input = 0, Step = 10;
  bool IsBusy = false;
  int64_t NowMs() override { return Now += Step; }
  int64_t LastInputMs() override { return Input; }
  bool Busy() override { return IsBusy; }
};

}  // namespace

TEST_F(LayoutTest, EditTakesOverUntouchedPages) {
  auto doc = Book(*this, 400);
  TDocLayout& l = DocLayout(*doc);
  l.PaginateAll();
  int32_t pages = l.PageCount();
  ASSERT_GT(pages, 20);
  int32_t par = 200;
  int32_t page = l.PageOfParagraph(par);
  // A word typed that keeps the line count: only the pages around it are built.
  Type(*doc, par, "x");
  int64_t built = l.Counters.PagesBuilt;
  l.Paginate(std::max(0, page - 1), page + 2);
  EXPECT_LE(l.Counters.PagesBuilt - built, 3);
  EXPECT_TRUE(l.PaginatedToEnd);
  EXPECT_EQ(l.PageCount(), pages);
  auto kept = Placement(*doc);
  // The same as a pagination from scratch.
  l.DropAllLayout();
  l.PaginateAll();
  EXPECT_EQ(Placement(*doc), kept);
}

TEST_F(LayoutTest, EditThatMovesLinesRebuildsOnwards) {
  auto doc = Book(*this, 200);
  TDocLayout& l = DocLayout(*doc);
  l.PaginateAll();
  int32_t page = l.PageOfParagraph(50);
  // A new line in paragraph 50: everything after it moves.
  Type(*doc, 50, "xxxx xxxx xxxx xxxx xxxx xxxx xxxx xxxx xxxx xxxx xxxx xxxx xxxx xxxx ");
  int32_t pages = l.PageCount();
  l.Paginate(std::max(0, page - 1), page + 2);
  // The pages after are left as they were, to be rebuilt later.
  EXPECT_FALSE(l.PaginatedToEnd);
  EXPECT_TRUE(l.HasStalePages());
  EXPECT_EQ(l.FirstUnbuiltPage(), page + 2);
  EXPECT_EQ(l.PageCount(), pages);
  // A position on them is placed anew first.
  TLinePlace p = l.EnsurePosition(TPosition(120, 0));
  ASSERT_NE(p.Page, nullptr);
  EXPECT_LT(p.Page->Index, l.FirstUnbuiltPage());
  l.PaginateAll();
  EXPECT_FALSE(l.HasStalePages());
  auto placed = Placement(*doc);
  l.DropAllLayout();
  l.PaginateAll();
  EXPECT_EQ(Placement(*doc), placed);
}

TEST_F(LayoutTest, ReformatInPlace) {
  auto doc = Book(*this, 40);
  TDocLayout& l = DocLayout(*doc);
  l.PaginateAll();
  auto before = Placement(*doc);
  // Same line count and heights: the lines go back where the old ones stood.
  Type(*doc, 10, "y");
  EXPECT_GE(l.FirstGapPage(), 0);
  l.SettleGaps();
  EXPECT_EQ(l.Counters.InPlace, 1);
  EXPECT_EQ(l.FirstGapPage(), -1);
  EXPECT_EQ(Placement(*doc), before);
  EXPECT_FALSE(doc->RelayoutList.empty());
  // Another line: the gap stays and pagination rebuilds from its page.
  Type(*doc, 10, "xxxx xxxx xxxx xxxx xxxx xxxx xxxx xxxx xxxx xxxx xxxx xxxx xxxx xxxx ");
  EXPECT_FALSE(l.ReformatParagraph(10, 0));
  int32_t gap = l.FirstGapPage();
  EXPECT_GE(gap, 0);
  l.Paginate(l.PageCount(), INT32_MAX);
  EXPECT_EQ(l.FirstGapPage(), -1);
  EXPECT_NE(LinesOf(*doc->Par(10))[0]->Page, nullptr);
}

TEST_F(LayoutTest, EnsurePositionPaginatesInBatches) {
  auto doc = Book(*this, 300);
  TDocLayout& l = DocLayout(*doc);
  TLinePlace p = l.EnsurePosition(TPosition(150, 40));
  ASSERT_NE(p.Page, nullptr);
  EXPECT_EQ(p.Line->Par, doc->Par(150));
  EXPECT_LE(p.Line->FirstChar, 40);
  EXPECT_GT(p.Line->EndChar(), 40);
  EXPECT_FALSE(l.PaginatedToEnd);
  // Doubling batches: no more than twice the pages needed.
  EXPECT_LE(l.PageCount(), 2 * (p.Page->Index + 1));
}

TEST_F(LayoutTest, BackgroundSlices) {
  auto doc = Book(*this, 600);
  TDocLayout& l = DocLayout(*doc);
  ScriptedClock clock;
  clock.Input = 0;
  clock.Now = 100;  // too soon after input
  EXPECT_TRUE(RunBackgroundPagination(*doc, clock));
  EXPECT_EQ(l.PageCount(), 0);
  clock.Now = 1000;
  clock.Step = 10;  // each batch of 5 pages takes 10 ms: 5 batches fit in 50 ms
  EXPECT_TRUE(RunBackgroundPagination(*doc, clock));
  EXPECT_EQ(l.PageCount(), 25);
  clock.Step = 0;
  EXPECT_FALSE(RunBackgroundPagination(*doc, clock));
  EXPECT_TRUE(l.PaginatedToEnd);
}

TEST_F(LayoutTest, ViewForPostActions) {
  auto doc = Book(*this, 100);
  TLayoutView view(*doc);
  TDocLayout& l = DocLayout(*doc);
  l.PaginateAll();
  int32_t page = view.PageOfParagraph(60);
  Type(*doc, 60, "z");
  view.Paginate(page - 1, -1);
  view.Relayout(60);
  EXPECT_TRUE(l.PaginatedToEnd);
  EXPECT_EQ(l.FirstGapPage(), -1);
  EXPECT_EQ(LinesOf(*doc->Par(60))[0]->Page->Index, page);
}

// Typing through the editing layer with a view: a new paragraph has its line
// at once, however the pages were built before.
TEST_F(LayoutTest, NewParagraphHasALineAfterTyping) {
  auto doc = MakeDoc({"first line"});
  TLayoutView view(*doc);
  SetDocView(*doc, &view);
  TDocLayout& l = DocLayout(*doc);
  l.PaginateAll();
  doc->Caret = TPosition(0, 10);
  doc->Selection.Set(TRange(doc->Caret));
  TypeText(*doc, u"\r");
  TypeText(*doc, u"s");
  TypeText(*doc, u"econd");
  ASSERT_EQ(doc->Caret, TPosition(1, 6));
  TLinePlace p = l.EnsurePosition(doc->Caret);
  ASSERT_NE(p.Line, nullptr);
  EXPECT_NE(p.Page, nullptr);
  SetDocView(*doc, nullptr);
}
