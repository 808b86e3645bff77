// Values near the 32-bit limits, as a fragment, a paste or a future reader can
// give them: layout takes them in range, and no sum of positions, spacing and
// heights wraps (a wrapped sum shows as a negative or absurd geometry).
#include <climits>
#include <functional>

#include "layout/LayoutFixture.h"
#include "layout/Page.h"

namespace {
struct THostile {
  const char* Name;
  std::function<void(TDoc&)> Set;
};

void EachPar(TDoc& doc, const std::function<void(TParFormat&)>& f) {
  for (int32_t i = 0; i < doc.ParCount(); ++i) f(doc.Par(i)->Format);
}
TPageBlock& Page(TDoc& doc) { return doc.Sections[0]->Page; }
}  // namespace

TEST_F(LayoutTest, HostileValuesStayInRange) {
  const THostile cases[] = {
      // The fuzzer's first report: two large spacings added on a page.
      {"space before and after", [](TDoc& d) { EachPar(d, [](TParFormat& f) { f.SpaceBefore = f.SpaceAfter = INT_MAX; }); }},
      {"space before", [](TDoc& d) { EachPar(d, [](TParFormat& f) { f.SpaceBefore = INT_MAX - 1; }); }},
      {"exact line height", [](TDoc& d) { EachPar(d, [](TParFormat& f) { f.LineSpacing = INT_MIN + 1; }); }},
      {"least line height", [](TDoc& d) { EachPar(d, [](TParFormat& f) { f.LineSpacing = INT_MAX; }); }},
      {"line multiple", [](TDoc& d) { EachPar(d, [](TParFormat& f) { f.LineSpacing = INT_MAX; f.LineMultiple = 1; }); }},
      {"negative line multiple", [](TDoc& d) { EachPar(d, [](TParFormat& f) { f.LineSpacing = INT_MIN + 1; f.LineMultiple = 1; }); }},
      {"indents", [](TDoc& d) { EachPar(d, [](TParFormat& f) { f.LeftIndent = INT_MAX; f.FirstIndent = INT_MIN + 1; f.RightIndent = INT_MAX; }); }},
      {"negative indents", [](TDoc& d) { EachPar(d, [](TParFormat& f) { f.LeftIndent = INT_MIN + 1; f.RightIndent = INT_MIN + 1; }); }},
      {"paper", [](TDoc& d) { Page(d).PaperWidth = Page(d).PaperHeight = INT_MAX; }},
      {"no paper", [](TDoc& d) { Page(d).PaperWidth = Page(d).PaperHeight = INT_MIN; }},
      {"margins", [](TDoc& d) { Page(d).LeftMargin = Page(d).RightMargin = Page(d).TopMargin = Page(d).BottomMargin = INT_MAX; }},
      {"negative margins", [](TDoc& d) { Page(d).LeftMargin = Page(d).TopMargin = INT_MIN; }},
      {"header distance", [](TDoc& d) { Page(d).HeaderDistance = Page(d).FooterDistance = INT_MAX; }},
      {"columns", [](TDoc& d) {
         TSectionLayout& s = d.Sections[0]->Layout;
         s.ColumnCount = 3;
         s.EqualColumns = 0;
         for (TColumn& c : s.Columns) c = {INT_MAX, INT_MAX};
       }},
      {"column spacing", [](TDoc& d) { d.Sections[0]->Layout.ColumnCount = 64; d.Sections[0]->Layout.ColumnSpacing = INT_MAX; }},
  };
  for (const THostile& c : cases) {
    for (int view : {0, 1}) {
      SCOPED_TRACE(std::string(c.Name) + (view == 0 ? " (print layout)" : " (draft)"));
      auto doc = MakeDoc({Words(40), Words(3), Words(60)});
      doc->ViewMode = view;
      c.Set(*doc);
      TDocLayout& l = DocLayout(*doc);
      l.PaginateAll();
      ASSERT_GE(l.PageCount(), 1);
      // No page is larger than 22 inches at 96 dpi, no line taller than three of them.
      const int32_t most = 3 * 2112;
      for (const auto& page : l.Pages) {
        EXPECT_GT(page->Width, 0);
        EXPECT_GT(page->Height, 0);
        EXPECT_LE(page->Height, 2112);
        EXPECT_LE(page->TextTop, page->TextBottom);
        for (const TLine* line : page->Lines) {
          if (!line) continue;
          EXPECT_GE(line->Height, 0);
          EXPECT_LE(line->Height, most);
          EXPECT_GE(line->Top, -most);
          EXPECT_LE(line->Top, page->Height + most);
          EXPECT_GE(line->EndX(), -(int64_t(1) << 29));
        }
      }
    }
  }
}
