// Line breaking with the fixed-metrics font: 12 pt characters are 64 layout
// units (8 pixels) wide, lines 16 pixels high.
#include "layout/Fitting.h"
#include "layout/LayoutFixture.h"
#include "layout/LineBuilder.h"
#include "layout/Units.h"
#include "model/Objects.h"
#include "testsupport/TestSupport.h"

namespace {

constexpr int32_t kChar = 64;  // layout units of one character at 12 pt

// Lays out the first paragraph of `doc` for a column `width` twips wide.
const std::vector<std::unique_ptr<TLine>>& LayOut(TDoc& doc, int32_t width, int32_t par = 0) {
  TLineEnv env{96, true, false, &DocLayout(doc)};
  LayOutParagraph(*doc.Par(par), 0, width, env, 0, 0);
  return ParLayoutOf(*doc.Par(par))->Lines;
}

std::vector<int32_t> Counts(const std::vector<std::unique_ptr<TLine>>& lines) {
  std::vector<int32_t> out;
  for (const auto& l : lines) out.push_back(l->CharCount);
  return out;
}

// Twips of `n` characters at 12 pt.
int32_t Chars(int n) { return n * 120; }

}  // namespace

TEST(LayoutUnits, Conversions) {
  struct {
    int64_t twips;
    int32_t dpi;
    int32_t layout;
  } toLayout[] = {
      {1440, 96, 768}, {720, 96, 384}, {15, 96, 8},  {1, 90, 1},   {-1, 90, 0},  // -0.5 rounds up
      {3, 90, 2},      {-3, 90, -1},   {0, 96, 0},   {280, 96, 149},
      {INT32_MAX, 96, 1145324612},  // 8 x t x R is formed in 64 bits
      {-INT64_C(2147483648), 96, -1145324612},
  };
  for (const auto& c : toLayout) EXPECT_EQ(TwipsToLayout(c.twips, c.dpi), c.layout) << c.twips << " at " << c.dpi;
  struct {
    int64_t twips;
    int32_t dpi;
    int32_t pixels;
  } toPixels[] = {{1440, 96, 96}, {280, 96, 19}, {240, 96, 16}, {6, 120, 1}, {-6, 120, 0}, {-7, 120, -1},
                  {INT32_MAX, 96, 143165576}};
  for (const auto& c : toPixels) EXPECT_EQ(TwipsToPixels(c.twips, c.dpi), c.pixels) << c.twips << " at " << c.dpi;
  // Layout units to pixels: bit 2 set rounds up.
  struct {
    int32_t units, pixels;
  } down[] = {{4, 1}, {3, 0}, {12, 2}, {11, 1}, {-4, 0}, {-5, -1}, {102, 13}};
  for (const auto& c : down) EXPECT_EQ(LayoutToPixels(c.units), c.pixels) << c.units;
}

TEST_F(LayoutTest, EmptyParagraphHasOneLineOfItsFont) {
  auto doc = MakeDoc({""});
  const auto& lines = LayOut(*doc, 8640);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]->CharCount, 1);
  EXPECT_EQ(lines[0]->Ascent, 12);
  EXPECT_EQ(lines[0]->Descent, 4);
  EXPECT_EQ(lines[0]->Height, 16);
  // A bigger font gives a taller empty line: 24 pt.
  auto big = MakeDoc({"{1:48}"});
  EXPECT_EQ(LayOut(*big, 8640)[0]->Height, 32);
}

TEST_F(LayoutTest, BreakingTable) {
  struct {
    const char* text;
    int32_t width;  // characters
    std::vector<int32_t> counts;
  } cases[] = {
      {"aaaa bbbb cccc", 8, {5, 5, 5}},           // at spaces; the paragraph mark ends the last line
      {"aaaa bbbb cccc", 9, {10, 5}},             // a word that fits exactly keeps its space
      {"aaaa bbbb cccc", 10, {10, 5}},            // a space hangs past the margin
      {"aaaa    bbbb", 4, {8, 5}},                // several blanks hang
      {"aaaaaaaaaaaa", 5, {5, 5, 3}},             // a word longer than the line is cut
      {"a-bbb-ccc", 5, {2, 4, 4}},                // after hyphens
      {"aaa{23:14}bbb{23:15}ccc", 5, {4, 4, 4}},  // after em and en dashes
      {"aaa{23:12}bbb ccc", 6, {6, 6}},           // never at a nonbreaking space: cut instead
      {"aaa{23:13}bbb ccc", 6, {6, 6}},           // nor at a nonbreaking hyphen
      {"aa{23:19}bb{23:20}cc", 3, {3, 3, 3}},     // en and em spaces are breaks
      {"aaaa{23:7}bb", 20, {5, 3}},               // a line break ends the line
  };
  for (const auto& c : cases) {
    auto doc = MakeDoc({c.text});
    EXPECT_EQ(Counts(LayOut(*doc, Chars(c.width))), c.counts) << c.text;
  }
}

TEST_F(LayoutTest, FirstCharacterAlwaysFits) {
  // A 72 pt character is 384 units wide, more than a 300-unit line.
  auto doc = MakeDoc({"{1:144}W{1:24}xy"});
  const auto& lines = LayOut(*doc, 562);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0]->CharCount, 1);
  EXPECT_EQ(lines[0]->EndX() - lines[0]->StartX(), 384);
}

TEST_F(LayoutTest, OptionalHyphenShowsOnlyAtLineEnd) {
  auto doc = MakeDoc({"aaa{23:16}bbb"});
  const auto& one = LayOut(*doc, Chars(20));
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0]->Positions[4], one[0]->Positions[3]);  // no width inside a line
  const auto& two = LayOut(*doc, Chars(5));
  ASSERT_EQ(Counts(two), (std::vector<int32_t>{4, 4}));
  EXPECT_EQ(two[0]->EndX(), 4 * kChar);  // "aaa" and the hyphen's width
}

TEST_F(LayoutTest, TabTable) {
  // Stops at 1440 (768 units) of each kind; text after the tab is "12.5" (4 characters).
  struct {
    int kind;
    const char* text;
    int32_t textStart;  // x of the first character after the tab
  } cases[] = {
      {tabLeft, "a{23:9}12.5", 768},
      {tabCenter, "a{23:9}12.5", 768 - 2 * kChar},
      {tabRight, "a{23:9}12.5", 768 - 4 * kChar},
      {tabDecimal, "a{23:9}12.5", 768 - 2 * kChar},  // the separator's left edge on the stop
      {tabDecimal, "a{23:9}125", 768 - 3 * kChar},   // no separator: as a right tab
      {tabCenter, "aaaaaaaaa{23:9}bbbbbbbbbbbbbbbb", 9 * kChar},  // wider than twice the distance: no move
  };
  for (const auto& c : cases) {
    auto doc = MakeDoc({c.text});
    TTabTable t;
    t.Add(1440, c.kind);
    doc->Par(0)->Format.TabTable = TabManager().Intern(t);
    const auto& lines = LayOut(*doc, 8640);
    const TLine& l = *lines[0];
    int32_t tab = 0;
    while (doc->Par(0)->CharAt(tab) != scTab) ++tab;
    EXPECT_EQ(l.Positions[size_t(tab) + 1], c.textStart) << c.kind << " " << c.text;
    // Painting finds the resolved kind in the tab's tag.
    size_t off = doc->Par(0)->CharToOffset(tab);
    EXPECT_EQ(doc->Par(0)->Content[off + 2] & 0xF, c.kind);
  }
}

TEST_F(LayoutTest, DefaultStopsAndHangingIndent) {
  // Default stops every 720 twips (384 units).
  auto doc = MakeDoc({"a{23:9}b", "1.{23:9}text"});
  EXPECT_EQ(LayOut(*doc, 8640)[0]->Positions[2], 384);
  // A hanging indent: the left indent acts as the first stop.
  TPar& item = *doc->Par(1);
  item.Format.FirstIndent = -360;
  item.Format.LeftIndent = 1080;
  const auto& lines = LayOut(*doc, 8640, 1);
  EXPECT_EQ(lines[0]->StartX(), 384);
  EXPECT_EQ(lines[0]->Positions[3], 576);  // 1080 twips
}

TEST_F(LayoutTest, AlignmentAndJustification) {
  // "aa bb cc dd" + mark on a 20-character line.
  struct {
    int align;
    const char* text;
    std::vector<int32_t> starts;  // x of each word's first character on the first line
  } cases[] = {
      {0, "aa bb cc dd ee ff gg", {0, 3 * kChar, 6 * kChar}},
      {1, "aa bb", {(20 - 5) * kChar / 2}},  // the mark and trailing spaces do not count
      {2, "aa bb  ", {15 * kChar}},
      // 3 inner spaces share 9 characters of free space (the words of the first line:
      // "aa bb cc dd " is 12 characters less the trailing space: free = 20 - 11 = 9).
      {3, "aa bb cc dd eeeeeeeeeeeeee", {0, 3 * kChar + 3 * kChar, 6 * kChar + 6 * kChar}},
  };
  for (const auto& c : cases) {
    auto doc = MakeDoc({c.text});
    doc->Par(0)->Format.Alignment = c.align;
    const auto& lines = LayOut(*doc, Chars(20));
    const TLine& l = *lines[0];
    for (size_t w = 0; w < c.starts.size(); ++w) EXPECT_EQ(l.Positions[w * 3], c.starts[w]) << c.text << " " << w;
  }
  // A justified last line stays left aligned.
  auto doc = MakeDoc({"aa bb cc dd eeeeeeeeeeeeee"});
  doc->Par(0)->Format.Alignment = 3;
  const auto& lines = LayOut(*doc, Chars(20));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1]->StartX(), 0);
  EXPECT_EQ(lines[1]->Positions[1], kChar);
}

TEST_F(LayoutTest, LineSpacingTable) {
  struct {
    int32_t spacing, multiple;
    int32_t spacingHeight;
    bool redraw;
  } cases[] = {
      {240, 1, 16, false}, {360, 1, 24, false}, {480, 1, 32, false},  // single, 1.5, double
      {200, 1, 14, true},                                             // less than single
      {480, 0, 32, false}, {100, 0, 16, false},                       // at least
      {-300, 0, 20, false}, {-150, 0, 10, true},                      // exactly
  };
  for (const auto& c : cases) {
    auto doc = MakeDoc({"aaa{23:7}bbb"});
    doc->Par(0)->Format.LineSpacing = c.spacing;
    doc->Par(0)->Format.LineMultiple = c.multiple;
    const auto& lines = LayOut(*doc, 8640);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]->SpacingHeight, c.spacingHeight) << c.spacing << "/" << c.multiple;
    EXPECT_EQ(lines[1]->FullRedraw, c.redraw) << c.spacing << "/" << c.multiple;
    // A line that overlaps the one above marks it too.
    EXPECT_EQ(lines[0]->FullRedraw, c.redraw) << c.spacing << "/" << c.multiple;
  }
}

TEST_F(LayoutTest, SpaceBeforeAndAfterGoToFirstAndLastLine) {
  auto doc = MakeDoc({"aaaa bbbb cccc"});
  TLineEnv env{96, true, false, &DocLayout(*doc)};
  LayOutParagraph(*doc->Par(0), 0, Chars(5), env, 240, 120);
  const auto& lines = LinesOf(*doc->Par(0));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]->Height, 16 + 16);
  EXPECT_EQ(lines[1]->Height, 16);
  EXPECT_EQ(lines[2]->Height, 16 + 8);
}

TEST_F(LayoutTest, RedrawFlagFollowsDecorations) {
  struct {
    const char* text;
    bool redraw;
  } cases[] = {
      {"plain", false},
      {"{6:1}underlined", true},
      {"{7:255}colored underline only", false},  // an underline colour without underline draws nothing
      {"{11:1}shadow", true},
      {"a_b", true},
  };
  for (const auto& c : cases) {
    auto doc = MakeDoc({c.text});
    EXPECT_EQ(LayOut(*doc, 8640)[0]->FullRedraw, c.redraw) << c.text;
  }
}

TEST_F(LayoutTest, MarksMeasureAsUnicodeCharacters) {
  // In the Greek code page byte 182 is a letter, not the pilcrow.
  TFakeFace& face = platform.Faces.front();
  face.Advances = {{U'\u00B6', 300}, {U'\u0386', 900}};
  fonts->SetPlatform(&platform);
  int greek = fonts->Register("Arial", 161);
  auto doc = MakeDoc({"{0:" + std::to_string(greek) + "}a"});
  const auto& lines = LayOut(*doc, 8640);
  EXPECT_EQ(lines[0]->Positions[2] - lines[0]->Positions[1], 38);  // 300 / 1000 of 128
}

TEST_F(LayoutTest, SmallCapsAndScriptsMeasureReduced) {
  // Lower case in small caps at 80 %, super/subscript at 65 %, both at 52 %.
  struct {
    const char* text;
    int32_t width;
  } cases[] = {
      {"{9:1}a", 51},  // 64 x 0.8
      {"{9:1}A", 64},
      {"{17:1}a", 42},  // 128 x 0.65 = 83 units of em: 500/1000 of 83
      {"{17:2}{9:1}a", 34},
  };
  for (const auto& c : cases) {
    auto doc = MakeDoc({c.text});
    const TLine& l = *LayOut(*doc, 8640)[0];
    EXPECT_EQ(l.Positions[1] - l.Positions[0], c.width) << c.text;
    EXPECT_EQ(l.Height, 16) << c.text;  // the line keeps the full size's height
  }
}

TEST_F(LayoutTest, ZoomChangesNoBreaks) {
  auto doc = MakeDoc({"The quick brown fox jumps over the lazy dog and then some more words follow"});
  const auto& lines = LayOut(*doc, Chars(23));
  std::vector<int32_t> counts = Counts(lines);
  TDocLayout& dl = DocLayout(*doc);
  for (int zoom : {25, 50, 75, 100, 150, 200, 500}) {
    for (const auto& l : lines) {
      FitLine(*l, zoom, zoom, &dl);
      ASSERT_EQ(l->ScreenWidths.size(), size_t(l->CharCount));
      int64_t sum = 0;
      for (int32_t w : l->ScreenWidths) sum += w;
      // The fitted line ends where layout put its end, within a pixel.
      int64_t expected = int64_t(l->EndX()) * zoom / 800 - int64_t(l->StartX()) * zoom / 800;
      EXPECT_LE(std::abs(sum - expected), 1) << zoom;
    }
    EXPECT_EQ(Counts(ParLayoutOf(*doc->Par(0))->Lines), counts);
  }
  // Hit testing at 100 %: boundaries are 8 pixels apart; ties go right.
  TLine& first = *lines[0];
  EXPECT_EQ(CharacterX(first, 3, 100, &dl), 24);
  EXPECT_EQ(NearestBoundary(first, 27, 100, &dl), 3);
  EXPECT_EQ(NearestBoundary(first, 28, 100, &dl), 4);
  EXPECT_EQ(NearestBoundary(first, 10000, 100, &dl), first.CharCount);
  int32_t a, b;
  SelectionSpan(first, 5, 19, 100, &dl, a, b);  // 3 of 8 pixels of the first and the third
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
  SelectionSpan(first, 3, 21, 100, &dl, a, b);  // 5 of 8
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 2);
  // On the last line the boundary after the paragraph mark is never returned.
  TLine& last = *lines.back();
  EXPECT_EQ(NearestBoundary(last, 10000, 100, &dl), last.CharCount - 1);
}

TEST_F(LayoutTest, PicturesTakeTheirShownSize) {
  auto doc = MakeDoc({""});
  auto picture = std::make_unique<TDocPicture>(doc.get());
  picture->Width = 2880;
  picture->Height = 1440;
  picture->ScaleX = picture->ScaleY = 50;
  uint32_t handle = RegisterObject(*doc, std::move(picture))->Handle();
  doc->Par(0)->Content = Stream("a{28:" + std::to_string(handle) + "}b{28:999999}{P}");
  doc->Par(0)->ContentChanged();
  const TLine& l = *LayOut(*doc, 8640)[0];
  EXPECT_EQ(l.Positions[2] - l.Positions[1], 768);  // 1440 twips
  EXPECT_EQ(l.Positions[4] - l.Positions[3], 0);    // a tag naming no object
  EXPECT_EQ(l.Ascent, 48);                          // 720 twips high, on the baseline
  EXPECT_EQ(l.Height, 48 + 4);
}
