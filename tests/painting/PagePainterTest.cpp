// Pages drawn with real fonts onto images: sizes at zooms, what reaches the
// pixels (text, selection, underlines, marks), and the same pixels every time.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <memory>
#include <string>

#include "formats/Driver.h"
#include "layout/DocLayout.h"
#include "model/Document.h"
#include "model/Fonts.h"
#include "model/Kerning.h"
#include "painting/PagePainter.h"
#include "platform/QtFonts.h"
#include "proofing/SpellcheckManager.h"
#include "proofing/Spellchecker.h"

namespace {

class PagePainting : public ::testing::Test {
 protected:
  // The resolution is 96 dpi, so at zoom 100 one inch is 96 pixels. The rectangles in the tests
  // are written in those pixels.
  void SetUp() override {
    fonts = std::make_unique<TFontManager>(&platform);
    fonts->SetResolution(96);
    SetFontManager(fonts.get());
    fonts->StartUp();
    // Spelling waves only where a test asks for them.
    spellFlags = SpellcheckManager().Flags();
    // The flags are saved so TearDown can restore them. Clearing the as-you-type and underline
    // bits keeps spelling waves out of every render unless a test sets them again.
    SpellcheckManager().SetFlags(spellFlags & ~(sfAsYouType | sfUnderline));
  }
  // The document is released before the kerning data is cleared and the font manager is unset.
  void TearDown() override {
    SpellcheckManager().SetFlags(spellFlags);
    doc.reset();
    KerningManager().Clear();
    SetFontManager(nullptr);
    SetDefaultBoldFont(0);
  }
  // Parses the RTF from memory into a fresh document, switches to view mode 0, and paginates it
  // before returning, so the line lookups in the tests find laid-out lines.
  TDoc& Open(const std::string& rtf) {
    doc = std::make_unique<TDoc>(true);
    TDocOpeningOptions open;
    open.SourceKind = 1;
    open.Memory = reinterpret_cast<const uint8_t*>(rtf.data());
    open.MemoryLength = rtf.size();
    open.FileName = "test.rtf";
    open.Silent = true;
    EXPECT_TRUE(OpenDocument(*doc, open));
    doc->ViewMode = 0;
    DocLayout(*doc).PaginateAll();
    return *doc;
  }
  // The image has the page's size at the painter's current zoom and is filled white, so any dark
  // pixel is ink.
  QImage Render(TPagePainter& painter, int32_t page = 0) {
    QImage image(painter.PageSize(page), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    painter.DrawPage(p, page, QPoint(0, 0), image.rect());
    return image;
  }
  // Pixels darker than mid grey in a rectangle.
  static int Dark(const QImage& image, const QRect& r) {
    // The rectangle is clamped to the image, and its right and bottom edges are inclusive, as
    // QRect defines them.
    int n = 0;
    for (int y = std::max(0, r.top()); y <= std::min(image.height() - 1, r.bottom()); ++y)
      for (int x = std::max(0, r.left()); x <= std::min(image.width() - 1, r.right()); ++x)
        if (qGray(image.pixel(x, y)) < 128) ++n;
    return n;
  }
  TQtFontPlatform platform;
  std::unique_ptr<TFontManager> fonts;
  std::unique_ptr<TDoc> doc;
  int32_t spellFlags = 0;
};

// The paper is 12240 x 15840 twips with one-inch margins of 1440. At 96 dpi that is 816 x 1056
// pixels, with the margins at 96.
const char* kLetter =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\paperw12240\\paperh15840\\margl1440\\margr1440"
    "\\margt1440\\margb1440 \\f0\\fs24 Hello world, this is the first paragraph.\\par Second paragraph.\\par}";

}  // namespace

TEST_F(PagePainting, LetterPageSizesAtZooms) {
  TDoc& d = Open(kLetter);
  TPagePainter painter(d);
  struct Case {
    int64_t Zoom;
    int W, H;
  } cases[] = {{100, 816, 1056}, {200, 1632, 2112}, {50, 408, 528}, {5, 81, 105}, {9000, 4080, 5280}};
  for (const Case& c : cases) {
    // The zoom is narrowed to int32 before it is assigned.
    painter.Settings.Zoom = int32_t(std::min<int64_t>(c.Zoom, INT32_MAX));
    EXPECT_EQ(painter.PageSize(0), QSize(c.W, c.H)) << c.Zoom;
  }
  // The document has one page, so page 1 and page -1 both give an empty size.
  EXPECT_TRUE(painter.PageSize(1).isEmpty());
  EXPECT_TRUE(painter.PageSize(-1).isEmpty());
}

TEST_F(PagePainting, TextLandsInTheMarginsBoxAndRepeats) {
  TDoc& d = Open(kLetter);
  TPagePainter painter(d);
  QImage a = Render(painter);
  // Text stands inside the one-inch margins, on the first lines.
  EXPECT_GT(Dark(a, QRect(96, 96, 624, 40)), 50);
  // No ink may appear above y 90 or in the band from y 200 to 1000.
  EXPECT_EQ(Dark(a, QRect(0, 0, 816, 90)), 0);
  EXPECT_EQ(Dark(a, QRect(0, 200, 816, 800)), 0);
  QImage b = Render(painter);
  // A second render with the same painter must match the first pixel for pixel.
  EXPECT_EQ(a, b);
}

TEST_F(PagePainting, SelectionInvertsTheSelectedCharacters) {
  TDoc& d = Open(kLetter);
  TPagePainter painter(d);
  QImage plain = Render(painter);
  // Selects characters 0 to 5 of paragraph 0, the span that CharX measures below.
  d.Selection.Set(TRange(TPosition(0, 0), TPosition(0, 5)));
  QImage selected = Render(painter);
  TLine& line = *ParLayoutOf(*d.Par(0))->Lines.front();
  int32_t x1 = painter.CharX(line, 0), x2 = painter.CharX(line, 5);
  QRect r = painter.LineRect(line);
  ASSERT_GT(x2, x1);
  // Inside the selection the background turned dark; after it nothing changed.
  EXPECT_GT(Dark(selected, QRect(x1, r.top(), x2 - x1, r.height())), (x2 - x1) * r.height() / 2);
  QRect after(x2 + 1, r.top(), 300, r.height());
  EXPECT_EQ(selected.copy(after), plain.copy(after));
  painter.Settings.Printing = true;  // paper shows no selection
  EXPECT_EQ(Render(painter), plain);
}

TEST_F(PagePainting, UnderlineRunsUnderTheText) {
  TDoc& d = Open("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 \\ul Underlined words\\ulnone  plain\\par}");
  TPagePainter painter(d);
  QImage image = Render(painter);
  TLine& line = *ParLayoutOf(*d.Par(0))->Lines.front();
  int32_t base = painter.LineBaseline(line);
  // 16 is the length of "Underlined words", so x1..x2 covers only the underlined text.
  int32_t x1 = painter.CharX(line, 0), x2 = painter.CharX(line, 16);
  // A solid bar a little below the baseline under the underlined words only.
  int bar = -1;
  // The first row within six pixels below the baseline where every pixel from x1 to x2 is dark
  // counts as the bar.
  for (int y = base; y < base + 6 && bar < 0; ++y)
    if (Dark(image, QRect(x1, y, x2 - x1, 1)) == x2 - x1) bar = y;
  EXPECT_GE(bar, base + 1);
  // Characters 17 to 22 are "plain", after the space. On the bar's row, fewer than half of their
  // pixels may be dark.
  int32_t x3 = painter.CharX(line, 17), x4 = painter.CharX(line, 22);
  EXPECT_LT(Dark(image, QRect(x3, bar, x4 - x3, 1)), (x4 - x3) / 2);
}

TEST_F(PagePainting, MarksShowParagraphEnds) {
  TDoc& d = Open(kLetter);
  TPagePainter painter(d);
  QImage plain = Render(painter);
  painter.Settings.SpecSymbols = true;
  QImage marks = Render(painter);
  TLine& line = *ParLayoutOf(*d.Par(1))->Lines.front();
  // The last character of the line is the paragraph mark. A box 12 pixels wide from its x must be
  // blank without marks and inked with them.
  int32_t x = painter.CharX(line, line.CharCount - 1);
  QRect mark(x, painter.LineRect(line).top(), 12, painter.LineRect(line).height());
  EXPECT_EQ(Dark(plain, mark), 0);
  EXPECT_GT(Dark(marks, mark), 5);
}

TEST_F(PagePainting, RepaintLineDrawsOnlyThatLine) {
  TDoc& d = Open(kLetter);
  TPagePainter painter(d);
  QImage full = Render(painter);
  TLine& line = *ParLayoutOf(*d.Par(1))->Lines.front();
  QImage one(full.size(), QImage::Format_RGB32);
  one.fill(Qt::white);
  {
    QPainter p(&one);
    // Only that one line is painted onto a blank white image.
    painter.RepaintLine(p, line, QPoint(0, 0));
  }
  QRect r = painter.LineRect(line);
  // The line's rectangle must match the full render, and everything above the line must stay
  // white.
  EXPECT_EQ(one.copy(r), full.copy(r));
  EXPECT_EQ(Dark(one, QRect(0, 0, 816, r.top())), 0);
}

TEST_F(PagePainting, WindowFramesPagesAndFillsTheWorkspace) {
  TDoc& d = Open(kLetter);
  TPagePainter painter(d);
  painter.Settings.Zoom = 25;
  QImage window(400, 400, QImage::Format_RGB32);
  window.fill(Qt::red);
  {
    QPainter p(&window);
    // Page 0 is placed at (20, 10). At zoom 25 it is about 204 x 264 pixels, so the workspace
    // shows around it in the 400 x 400 window.
    painter.PaintWindow(p, window.rect(), QRegion(window.rect()), {{0, QPoint(20, 10)}});
  }
  QSize s = painter.PageSize(0);
  // (5, 5) lies above and to the left of the page, so it shows the workspace colour.
  EXPECT_EQ(window.pixel(5, 5), ToQColorRgb(painter.Settings.Colors.Workspace));
  EXPECT_EQ(window.pixel(20 + s.width() / 2, 10 + 2), qRgb(255, 255, 255));
  // One pixel left of the page's left edge is the black frame. One pixel past its right edge is
  // the shadow colour.
  EXPECT_EQ(window.pixel(19, 10 + 20), qRgb(0, 0, 0));  // frame
  EXPECT_EQ(window.pixel(20 + s.width() + 1, 10 + 20), ToQColorRgb(painter.Settings.Colors.Shadow));
  // A grid of every seventh pixel checks that none of the red fill is left.
  for (int y = 0; y < 400; y += 7)
    for (int x = 0; x < 400; x += 7) ASSERT_NE(window.pixel(x, y), qRgb(255, 0, 0)) << x << "," << y;
}

TEST_F(PagePainting, HeaderAndFooterStandAtTheirDistancesGreyWhileTheBodyIsEdited) {
  TDoc& d = Open(
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\paperw12240\\paperh15840\\margt1440\\margb1440\\headery360"
      "\\footery360{\\header\\pard\\f0\\fs24 Head\\par}{\\footer\\pard\\f0\\fs24 Foot\\par}\\f0\\fs24 Body\\par}");
  TPagePainter painter(d);
  // 360 twips = 24 pixels from the top and bottom edges.
  const QRect head(96, 24, 100, 20), foot(96, 1056 - 24 - 20, 100, 20), body(96, 96, 100, 20);
  // inked counts every pixel below grey 250. This catches the grey header and footer, which Dark's
  // threshold of 128 misses.
  auto inked = [](const QImage& image, const QRect& r) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x)
        if (qGray(image.pixel(x, y)) < 250) ++n;
    return n;
  };
  painter.Settings.Printing = true;
  QImage paper = Render(painter);
  EXPECT_GT(Dark(paper, head), 20);
  EXPECT_GT(Dark(paper, foot), 20);
  EXPECT_GT(Dark(paper, body), 20);
  // On paper, nothing may be drawn in the top 24 pixels, above the header distance.
  EXPECT_EQ(inked(paper, QRect(0, 0, 816, 24)), 0);
  // On screen while the body is edited the header and footer are grey, not gone.
  painter.Settings.Printing = false;
  QImage screen = Render(painter);
  EXPECT_EQ(Dark(screen, head), 0);
  EXPECT_GT(inked(screen, head), 20);
  EXPECT_GT(Dark(screen, body), 20);
  // Editing them greys the body instead.
  d.HeaderFooterEditing = 0;
  QImage editing = Render(painter);
  EXPECT_GT(Dark(editing, head), 20);
  EXPECT_EQ(Dark(editing, body), 0);
  EXPECT_GT(inked(editing, body), 20);
}

TEST_F(PagePainting, DraftAndHiddenWhiteSpaceSizes) {
  TDoc& d = Open(kLetter);
  TPagePainter painter(d);
  // The layout is dropped and paginated again after each option change, so the page size reflects
  // the new option.
  DocLayout(d).Options.HideWhiteSpace = true;
  DocLayout(d).DropAllLayout();
  DocLayout(d).PaginateAll();
  QSize cropped = painter.PageSize(0);
  // With white space hidden the page keeps its width of 816, but its height shrinks to less than
  // 200.
  EXPECT_EQ(cropped.width(), 816);
  EXPECT_LT(cropped.height(), 200);
  DocLayout(d).Options.HideWhiteSpace = false;
  // In view mode 1 the page height also stays between 20 and 200, and the text still renders.
  d.ViewMode = 1;
  DocLayout(d).DropAllLayout();
  DocLayout(d).PaginateAll();
  QSize draft = painter.PageSize(0);
  EXPECT_GT(draft.height(), 20);
  EXPECT_LT(draft.height(), 200);
  QImage image = Render(painter);
  EXPECT_GT(Dark(image, image.rect()), 50);
}

TEST_F(PagePainting, SelectionPastTheParagraphEndInvertsToTheLineEnd) {
  TDoc& d = Open(kLetter);
  TPagePainter painter(d);
  // The selection runs from character 6 of paragraph 0 into paragraph 1. So the whole rest of
  // paragraph 0's line is selected, including its mark.
  d.Selection.Set(TRange(TPosition(0, 6), TPosition(1, 3)));
  QImage image = Render(painter);
  TLine& line = *ParLayoutOf(*d.Par(0))->Lines.front();
  QRect r = painter.LineRect(line);
  // The paragraph mark's box (after the last character) is inverted too.
  int32_t x = painter.CharX(line, line.CharCount - 1);
  int32_t end = painter.CharX(line, line.CharCount);
  ASSERT_GT(end, x);
  // Every pixel of the mark's box must be dark, not just most of them.
  EXPECT_EQ(Dark(image, QRect(x, r.top(), end - x, r.height())), (end - x) * r.height());
}

TEST_F(PagePainting, OptionalHyphenInsideALineShowsOnlyAsAMark) {
  TDoc& d = Open("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 abc\\-def ghi\\par}");
  TPagePainter painter(d);
  // A collapsed selection at the start keeps any inversion out of both renders, so only the mark
  // can differ.
  d.Selection.Set(TRange(TPosition(0, 0)));
  QImage plain = Render(painter);
  painter.Settings.SpecSymbols = true;
  // Only optional-hyphen marks are switched on. The hyphen sits at character 3, between "abc" and
  // "def".
  painter.Settings.SpecSymbTypes = ssOptionalHyphens;
  QImage marked = Render(painter);
  TLine& line = *ParLayoutOf(*d.Par(0))->Lines.front();
  QRect r = painter.LineRect(line);
  int32_t x = painter.CharX(line, 3);
  QRect around(x - 1, r.top(), 3, r.height());
  EXPECT_NE(plain.copy(around), marked.copy(around));
  // Elsewhere the two are the same.
  QRect rest(x + 3, 0, 816 - x - 3, 1056);
  EXPECT_EQ(plain.copy(rest), marked.copy(rest));
}

TEST_F(PagePainting, HighDensityBuffersDrawTheSamePageSharper) {
  TDoc& d = Open(kLetter);
  TPagePainter painter(d);
  for (int32_t zoom : {100, 400}) {
    painter.Settings.Zoom = zoom;
    QSize s = painter.PageSize(0);
    QImage one = Render(painter);
    // The second image has twice the pixels and a device pixel ratio of 2, and is drawn into the
    // same logical rectangle, s.
    QImage two(s * 2, QImage::Format_RGB32);
    two.setDevicePixelRatio(2);
    two.fill(Qt::white);
    {
      QPainter p(&two);
      painter.DrawPage(p, 0, QPoint(0, 0), QRect(QPoint(0, 0), s));
    }
    // The ink of the first line stands in the same place, in four times as many pixels.
    TLine& line = *ParLayoutOf(*d.Par(0))->Lines.front();
    QRect r = painter.LineRect(line);
    QRect r2(r.topLeft() * 2, r.size() * 2);
    int a = Dark(one, r), b = Dark(two, r2);
    EXPECT_GT(a, 50) << zoom;
    // The ink should be about four times as much, so it is accepted between three and five times
    // the single-density count.
    EXPECT_GT(b, a * 3) << zoom;
    EXPECT_LT(b, a * 5) << zoom;
  }
}

TEST_F(PagePainting, SpellingWavesFollowTheCheckersMarks) {
  TDoc& d = Open(kLetter);
  TPagePainter painter(d);
  TLine& line = *ParLayoutOf(*d.Par(0))->Lines.front();
  int32_t base = painter.LineBaseline(line);
  auto waves = [&](const QImage& image) {
    int n = 0;  // pixels of the no-spellchecker colour just below the baseline
    for (int y = base + 1; y <= base + 4; ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, y) == qRgb(0, 0, 0x80)) ++n;
    return n;
  };
  // SetUp cleared the spelling flags, so no waves appear at first.
  EXPECT_EQ(waves(Render(painter)), 0);
  // Checking as you type with no dictionary for the language marks the words.
  SpellcheckManager().SetFlags(spellFlags | sfAsYouType | sfUnderline);
  // With both flags set and no dictionary, the words get more than 50 pixels of that colour.
  // Printing then removes them again.
  EXPECT_GT(waves(Render(painter)), 50);
  painter.Settings.Printing = true;
  EXPECT_EQ(waves(Render(painter)), 0);
}
