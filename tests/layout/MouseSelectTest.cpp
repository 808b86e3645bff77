// Hit kinds, selection units and block selection of the mouse.
#include "LayoutFixture.h"
#include "layout/MouseSelect.h"
#include "layout/Page.h"

namespace {
// Formats a range as "startPar,startChar-endPar,endChar", for example "1,0-1,2".
std::string Show(const TRange& r) {
  return std::to_string(r.Start.Par) + "," + std::to_string(r.Start.Char) + "-" + std::to_string(r.End.Par) + "," +
         std::to_string(r.End.Char);
}
}  // namespace

TEST_F(LayoutTest, MousePointsHaveKinds) {
  auto doc = MakeDoc({Words(60), "ab cd"});
  DocLayout(*doc).PaginateAll();
  TPage& page = *DocLayout(*doc).Pages[0];
  const TLine& line = *LinesOf(*doc->Par(1))[0];
  // `left` is the page x where the line's text starts, and `mid` is 8 pixels below its top, the
  // middle of a 16-pixel line.
  const int32_t left = page.LeftMargin + line.ScreenStartX, mid = line.Top + 8;
  struct Case {
    int32_t X, Y, Zoom, Kind;
    TPosition At;
  } cases[] = {
      {left + 9, mid, 100, hkText, {1, 1}},
      {left - 9, mid, 100, hkText, {1, 0}},          // within 10 pixels of the line: still text
      {left - 11, mid, 100, hkSelectionBar, {1, 0}},
      {left - 6, mid, 200, hkSelectionBar, {1, 0}},  // 10 window pixels are 5 at 200 %
      {left + 8 * 5 + 30, mid, 100, hkRightOfLine, {1, 5}},
      {left + 9, 2, 100, hkTopBand, {0, 1}},
      {left + 9, page.Height - 2, 100, hkBottomBand, {1, 1}},
  };
  for (const Case& c : cases) {
    TPageHit hit;
    // Each point lies on the page, so the hit test must succeed before its kind and position are
    // checked.
    ASSERT_TRUE(HitTestPage(*doc, page, c.X, c.Y, c.Zoom, hit));
    EXPECT_EQ(hit.Kind, c.Kind) << c.X << "," << c.Y;
    EXPECT_EQ(hit.At, c.At) << c.X << "," << c.Y << " got " << hit.At.Par << "," << hit.At.Char;
  }
}

TEST_F(LayoutTest, MouseGesturesSelectUnits) {
  auto doc = MakeDoc({Words(60), "ab  cd", "x", "   "});
  DocLayout(*doc).PaginateAll();
  const auto& lines = LinesOf(*doc->Par(0));
  ASSERT_GE(lines.size(), 2u);
  TLine& second = *lines[1];
  // Builds a hit at a position without any mouse coordinates; with no line given, it uses the
  // paragraph's first line.
  auto hit = [&](int32_t par, int32_t ch, TLine* line) {
    TPageHit h;
    h.At = TPosition(par, ch, 0, line ? line->LineIndex : 0);
    h.Line = line ? line : LinesOf(*doc->Par(par))[0].get();
    return h;
  };
  struct Case {
    int Mode;
    TPageHit Hit;
    std::string Range;
  } cases[] = {
      {dmWord, hit(1, 1, nullptr), "1,0-1,2"},
      {dmWord, hit(1, 6, nullptr), "1,4-1,6"},  // at the mark: the word before it
      {dmWord, hit(3, 1, nullptr), "3,1-3,2"},  // no word: the one character
      {dmWord, hit(3, 3, nullptr), "3,2-3,3"},  // never the mark
      {dmLine, hit(0, second.FirstChar + 3, &second), Show(TRange(TPosition(0, second.FirstChar), TPosition(0, second.EndChar())))},
      {dmParagraph, hit(1, 2, nullptr), "1,0-1,7"},
      {dmCharacter, hit(1, 2, nullptr), "1,2-1,2"},
  };
  for (const Case& c : cases) EXPECT_EQ(Show(UnitAt(*doc, c.Mode, c.Hit)), c.Range) << c.Mode;

  // Extending from a word: backwards the caret leads, forwards it trails.
  const TRange anchor(TPosition(1, 4), TPosition(1, 6));
  TPosition caret;
  // A word in paragraph 0, before the anchor, joins the anchor's end and puts the caret at its own
  // start, 0,5.
  EXPECT_EQ(Show(ExtendByUnits(anchor, TRange(TPosition(0, 5), TPosition(0, 10)), caret)), "0,5-1,6");
  EXPECT_EQ(caret, TPosition(0, 5));
  EXPECT_EQ(Show(ExtendByUnits(anchor, TRange(TPosition(2, 0), TPosition(2, 2)), caret)), "1,4-2,2");
  EXPECT_EQ(caret, TPosition(2, 2));
}

TEST_F(LayoutTest, AltDragSelectsAColumnBlock) {
  auto doc = MakeDoc({Words(60), "ab  cd", "x", "0123456789"});
  DocLayout(*doc).PaginateAll();
  TPage& page = *DocLayout(*doc).Pages[0];
  TLine& top = *LinesOf(*doc->Par(0))[1];
  TLine& bottom = *LinesOf(*doc->Par(3))[0];
  // Each character is 8 pixels wide at 100 %, so x0 + 8 * 2 and x0 + 8 * 5 are the boundaries
  // before character 2 and after character 4.
  const int32_t x0 = page.LeftMargin + top.ScreenStartX;
  // From the boundary before character 2 to the one after character 4, upwards.
  const auto ranges = BlockRanges(*doc, bottom, x0 + 8 * 5, top, x0 + 8 * 2, 100);
  std::vector<std::string> got;
  for (const TRange& r : ranges) got.push_back(Show(r));
  const int32_t first = top.FirstChar;
  std::vector<std::string> want = {Show(TRange(TPosition(0, first + 2), TPosition(0, first + 5)))};
  // Each later line of paragraph 0 gives characters 2 through 4 of that line, cut off before the
  // paragraph mark, and no range if nothing remains past f + 2.
  for (size_t i = 2; i < LinesOf(*doc->Par(0)).size(); ++i) {
    const int32_t f = LinesOf(*doc->Par(0))[i]->FirstChar;
    const int32_t end = std::min(f + 5, doc->Par(0)->CharCount() - 1);
    if (end > f + 2) want.push_back(Show(TRange(TPosition(0, f + 2), TPosition(0, end))));
  }
  want.push_back("1,2-1,5");  // "ab  cd": "  c"
  // "x" is shorter than the block: no range.
  want.push_back("3,2-3,5");
  // The ranges come out from top to bottom even though the drag went upwards.
  EXPECT_EQ(got, want);
}
