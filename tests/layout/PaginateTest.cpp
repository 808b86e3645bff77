// Pagination of small documents with the fixed-metrics font (16-pixel lines,
// 72 characters to the default text width).
#include "layout/LayoutFixture.h"
#include "layout/LineBuilder.h"
#include "model/Fields.h"
#include "model/Lists.h"
#include "testsupport/TestSupport.h"

namespace {

// Paper height whose text area holds `lines` lines of 16 pixels.
int32_t PaperFor(int lines) { return lines * 240 + 2880; }

// Words of 5 characters: n lines of 72 characters hold 14 words each.
std::string LinesOfText(int n) { return LayoutTest::Words(14 * n); }

}  // namespace

TEST_F(LayoutTest, EmptyDocumentHasOnePage) {
  TDoc doc(true);
  TDocLayout& l = DocLayout(doc);
  l.PaginateAll();
  EXPECT_EQ(l.PageCount(), 1);
  EXPECT_TRUE(l.PaginatedToEnd);
}

TEST_F(LayoutTest, LongParagraphSplitsAcrossPages) {
  auto doc = MakeDoc({LinesOfText(25)});
  SetPage(*doc, PaperFor(10));
  TDocLayout& l = DocLayout(*doc);
  l.PaginateAll();
  EXPECT_EQ(l.PageCount(), 3);
  EXPECT_EQ(PageOf(*doc, 0, 9), 0);
  EXPECT_EQ(PageOf(*doc, 0, 10), 1);
  EXPECT_EQ(PageOf(*doc, 0, 24), 2);
  // A line taller than the page is still placed at the top of one.
  auto tall = MakeDoc({"{1:600}x", "{1:600}y"});
  SetPage(*tall, PaperFor(3));
  TDocLayout& t = DocLayout(*tall);
  t.PaginateAll();
  EXPECT_EQ(t.PageCount(), 2);
}

TEST_F(LayoutTest, WidowOrphanAndKeepTable) {
  // A page of 10 lines: `before` lines of text, then the paragraph under test.
  struct {
    const char* name;
    int before;
    int lines;
    int widow, together;
    std::vector<int32_t> pages;  // page of each line of the paragraph under test
  } cases[] = {
      {"three lines, room for two, moves whole", 8, 3, 1, 0, {1, 1, 1}},
      {"without widow control it splits", 8, 3, 0, 0, {0, 0, 1}},
      {"all but the last fit: two lines go over", 5, 6, 1, 0, {0, 0, 0, 0, 1, 1}},
      {"only the first line fits: whole", 9, 4, 1, 0, {1, 1, 1, 1}},
      {"keep together", 6, 5, 0, 1, {1, 1, 1, 1, 1}},
      {"fits: nothing moves", 5, 5, 1, 1, {0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    auto doc = MakeDoc({LinesOfText(c.before), LinesOfText(c.lines)});
    SetPage(*doc, PaperFor(10));
    doc->Par(1)->Format.WidowControl = c.widow;
    doc->Par(1)->Format.KeepTogether = c.together;
    DocLayout(*doc).PaginateAll();
    std::vector<int32_t> pages;
    for (int i = 0; i < c.lines; ++i) pages.push_back(PageOf(*doc, 1, i));
    EXPECT_EQ(pages, c.pages) << c.name;
  }
}

TEST_F(LayoutTest, KeepWithNextChains) {
  // A heading kept with the next paragraph does not stay alone at the bottom.
  auto doc = MakeDoc({LinesOfText(9), "Heading", LinesOfText(3)});
  SetPage(*doc, PaperFor(10));
  doc->Par(1)->Format.KeepWithNext = 1;
  DocLayout(*doc).PaginateAll();
  EXPECT_EQ(PageOf(*doc, 1), 1);
  EXPECT_EQ(PageOf(*doc, 2), 1);
  // A chain that starts at the top of a page is not moved again, even when
  // longer than a page.
  std::vector<std::string> pars;
  for (int i = 0; i < 14; ++i) pars.push_back("kept");
  pars.push_back(LinesOfText(2));
  auto chain = MakeDoc(pars);
  SetPage(*chain, PaperFor(10));
  for (int i = 0; i < 14; ++i) chain->Par(i)->Format.KeepWithNext = 1;
  TDocLayout& l = DocLayout(*chain);
  l.PaginateAll();
  EXPECT_EQ(PageOf(*chain, 0), 0);
  EXPECT_EQ(PageOf(*chain, 9), 0);
  EXPECT_EQ(PageOf(*chain, 10), 1);
  EXPECT_EQ(l.PageCount(), 2);
}

TEST_F(LayoutTest, BreaksEndPages) {
  auto doc = MakeDoc({"one", "two{23:8}", "three", "four"});
  doc->Par(3)->Format.PageBreakBefore = 1;
  TDocLayout& l = DocLayout(*doc);
  l.PaginateAll();
  EXPECT_EQ(l.PageCount(), 3);
  EXPECT_EQ(PageOf(*doc, 1), 0);
  EXPECT_EQ(PageOf(*doc, 2), 1);
  EXPECT_EQ(PageOf(*doc, 3), 2);
}

TEST_F(LayoutTest, SectionStartsOnOddAndEvenPages) {
  struct {
    int kind;
    std::vector<int32_t> pages;  // page of paragraphs 0..2; section 2 starts at paragraph 2
    int32_t count;
  } cases[] = {
      {bkNewPage, {0, 0, 1}, 2},
      {bkOddPage, {0, 0, 2}, 3},  // page 2 stays empty
      {bkEvenPage, {0, 0, 1}, 2},
      {bkContinuous, {0, 0, 0}, 1},
  };
  for (const auto& c : cases) {
    auto doc = MakeDoc({"first", "end of section one", "section two"});
    BreakSection(*doc, 1, c.kind);
    TDocLayout& l = DocLayout(*doc);
    l.PaginateAll();
    EXPECT_EQ(l.PageCount(), c.count) << c.kind;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(PageOf(*doc, i), c.pages[size_t(i)]) << c.kind << " par " << i;
    if (c.kind == bkOddPage) {
      EXPECT_TRUE(l.Pages[1]->Blank);
      EXPECT_TRUE(l.Pages[1]->BodyLines.empty());
    }
  }
}

TEST_F(LayoutTest, SpacingBetweenParagraphs) {
  // 12 pt after and 6 pt before: the larger of the two, 16 pixels.
  auto doc = MakeDoc({"one", "two", "three"});
  doc->Par(0)->Format.SpaceAfter = 240;
  doc->Par(1)->Format.SpaceBefore = 120;
  doc->Par(2)->Format.SpaceBefore = kAutoSpace;
  TDocLayout& l = DocLayout(*doc);
  l.PaginateAll();
  const TLine& one = *LinesOf(*doc->Par(0))[0];
  const TLine& two = *LinesOf(*doc->Par(1))[0];
  const TLine& three = *LinesOf(*doc->Par(2))[0];
  int32_t textTop = [&](const TLine& line) { return line.Top + line.SpaceBefore; }(two);
  EXPECT_EQ(textTop - (one.Top + one.SpacingHeight), 16);
  // Automatic space before is 280 twips (19 pixels).
  EXPECT_EQ(three.SpaceBefore, 19);
  EXPECT_EQ(three.Top + three.SpaceBefore - (two.Top + two.SpaceBefore + two.SpacingHeight), 19);
}

TEST_F(LayoutTest, SpaceBeforeAtTopOfPage) {
  // After a natural break the space before is not shown; after a page break it is.
  for (bool hard : {false, true}) {
    auto doc = MakeDoc({LinesOfText(hard ? 1 : 10), "next"});
    SetPage(*doc, PaperFor(10));
    doc->Par(1)->Format.SpaceBefore = 240;
    doc->Par(1)->Format.PageBreakBefore = hard;
    DocLayout(*doc).PaginateAll();
    const TLine& next = *LinesOf(*doc->Par(1))[0];
    ASSERT_EQ(PageOf(*doc, 1), 1);
    EXPECT_EQ(next.Top + next.SpaceBefore, next.Page->TextTop + (hard ? 16 : 0)) << hard;
  }
}

TEST_F(LayoutTest, AutomaticSpacingInsideLists) {
  TAutoList list;
  auto doc = MakeDoc({"intro", "item one", "item two", "after"});
  for (int i = 0; i < 4; ++i) doc->Par(i)->Format.SpaceBefore = doc->Par(i)->Format.SpaceAfter = kAutoSpace;
  doc->Par(1)->Format.AutoList = doc->Par(2)->Format.AutoList = int32_t(list.Handle());
  DocLayout(*doc).PaginateAll();
  auto lines = [&](int p) -> const TLine& { return *LinesOf(*doc->Par(p))[0]; };
  EXPECT_EQ(lines(1).SpaceBefore, 19);  // the first item still has space before
  EXPECT_EQ(lines(1).SpaceAfter, 0);    // none between items
  EXPECT_EQ(lines(2).SpaceBefore, 0);
  EXPECT_EQ(lines(2).SpaceAfter, 19);
  EXPECT_EQ(lines(3).SpaceAfter, 0);    // the last paragraph of the story
}
