// Headers, footers, notes and columns on pages.
#include "layout/LayoutFixture.h"
#include "layout/LineBuilder.h"
#include "layout/PageFields.h"
#include "model/FieldTypes.h"
#include "model/Fields.h"
#include "testsupport/TestSupport.h"

namespace {

int32_t PaperFor(int lines) { return lines * 240 + 2880; }
std::string LinesOfText(int n) { return LayoutTest::Words(14 * n); }

std::vector<int32_t> NotePages(TDoc& doc) {
  std::vector<int32_t> out;
  for (int32_t i = doc.StoryFirst(stFootnotes); i <= doc.StoryLast(stEndnotes); ++i)
    for (const auto& l : LayoutTest::LinesOf(*doc.Par(i))) out.push_back(l->Page ? l->Page->Index : -1);
  return out;
}

}  // namespace

TEST_F(LayoutTest, FootnotesStandOnTheirReferencesPage) {
  auto doc = MakeDoc({LinesOfText(2), LinesOfText(20), "last"});
  SetPage(*doc, PaperFor(16));
  AddNote(*doc, 0, {"first note"});
  AddNote(*doc, 2, {"second note", "its second paragraph"});
  TDocLayout& l = DocLayout(*doc);
  l.PaginateAll();
  ASSERT_EQ(l.PageCount(), 2);
  EXPECT_EQ(NotePages(*doc), (std::vector<int32_t>{0, 1, 1}));
  const TPage& first = *l.Pages[0];
  ASSERT_EQ(first.FootnoteLines.size(), 1u);
  // The separator band above the first note line; notes sit at the bottom of the text area.
  const TLine& note = *first.FootnoteLines[0];
  EXPECT_EQ(note.ExtraAbove1, 18);
  EXPECT_EQ(note.Top + note.Height, first.TextBottom);
  // The body leaves room for the note: 16 lines less the note (18 + 16 pixels) is 13 lines.
  EXPECT_EQ(PageOf(*doc, 1, 10), 0);
  EXPECT_EQ(PageOf(*doc, 1, 11), 1);
  // Note lines come after the body lines in the page's list.
  EXPECT_EQ(first.Lines.back(), first.FootnoteLines.back());
}

TEST_F(LayoutTest, LongNotesContinue) {
  // A note of 12 lines referenced from the 10th line of a 16-line page.
  auto doc = MakeDoc({LinesOfText(9), "ref", LinesOfText(20)});
  SetPage(*doc, PaperFor(16));
  AddNote(*doc, 1, {LinesOfText(12)});
  TDocLayout& l = DocLayout(*doc);
  l.PaginateAll();
  // What fits under the reference stays; the rest continues at the top of the note area of page 2.
  std::vector<int32_t> pages = NotePages(*doc);
  ASSERT_EQ(pages.size(), 12u);
  EXPECT_EQ(pages.front(), 0);
  EXPECT_EQ(pages.back(), 1);
  EXPECT_FALSE(l.Pages[0]->FootnoteContinuations.empty());
  EXPECT_TRUE(l.Pages[1]->FootnoteContinuations.empty());
  EXPECT_EQ(PageOf(*doc, 1), 0);
  // A reference whose note finds no room at all moves on with its line.
  auto tight = MakeDoc({LinesOfText(15), "ref"});
  SetPage(*tight, PaperFor(16));
  AddNote(*tight, 1, {"note"});
  DocLayout(*tight).PaginateAll();
  EXPECT_EQ(PageOf(*tight, 1), 1);
  EXPECT_EQ(NotePages(*tight), (std::vector<int32_t>{1}));
}

TEST_F(LayoutTest, NoteTallerThanAnyPageEnds) {
  // Each note line is taller than the page: placed anyway, continued, and pagination ends.
  auto doc = MakeDoc({"ref", "after"});
  SetPage(*doc, PaperFor(3));
  AddNote(*doc, 0, {"{1:400}big{23:7}big{23:7}big"});
  TDocLayout& l = DocLayout(*doc);
  l.PaginateAll();
  EXPECT_TRUE(l.PaginatedToEnd);
  EXPECT_LE(l.PageCount(), 4);
  for (int32_t p : NotePages(*doc)) EXPECT_GE(p, 0);
}

TEST_F(LayoutTest, NoteNumbersRestartEachPage) {
  auto doc = MakeDoc({"a", "b", LinesOfText(30), "c"});
  SetPage(*doc, PaperFor(20));
  doc->Sections[0]->Footnotes.Restart = 2;
  uint32_t a = AddNote(*doc, 0, {"one"});
  uint32_t b = AddNote(*doc, 1, {"two"});
  uint32_t c = AddNote(*doc, 3, {"three"});
  TDocLayout& l = DocLayout(*doc);
  l.PaginateAll();
  EXPECT_EQ(l.NoteNumber(a), 1);
  EXPECT_EQ(l.NoteNumber(b), 2);
  EXPECT_EQ(PageOf(*doc, 3), 1);
  EXPECT_EQ(l.NoteNumber(c), 1);
  EXPECT_EQ(l.NoteMarkText(b), u"2");
  // Continuous numbering in another format: lower-case roman for endnotes.
  doc->Sections[0]->Footnotes.Restart = 0;
  doc->Sections[0]->Footnotes.NumberFormat = nfLowerRoman;
  l.PaginateAll();
  EXPECT_EQ(l.NoteMarkText(c), u"iii");
}

TEST_F(LayoutTest, DraftShowsNotesAfterTheText) {
  auto doc = MakeDoc({"body with notes", "end of text"});
  AddNote(*doc, 0, {"endnote"}, true);
  AddNote(*doc, 0, {"footnote"});
  doc->ViewMode = 1;
  TDocLayout& l = DocLayout(*doc);
  l.PaginateAll();
  ASSERT_EQ(l.PageCount(), 1);
  const TLine& foot = *LinesOf(*doc->Par(doc->StoryFirst(stFootnotes)))[0];
  const TLine& end = *LinesOf(*doc->Par(doc->StoryFirst(stEndnotes)))[0];
  const TLine& last = *LinesOf(*doc->Par(1))[0];
  EXPECT_GT(foot.Top, last.Top);
  EXPECT_GT(end.Top, foot.Top);
  // In print layout the endnote follows the text and the footnote stands at the bottom.
  doc->ViewMode = 0;
  l.PaginateAll();
  EXPECT_EQ(l.Pages[0]->EndnoteLines.size(), 1u);
  EXPECT_EQ(l.Pages[0]->FootnoteLines.size(), 1u);
}

TEST_F(LayoutTest, HeadersAndFootersMakeRoom) {
  // Header 720 twips from the edge; the top margin is 1440 (96 pixels).
  struct {
    int lines;
    int32_t textTop;
  } cases[] = {{1, 96}, {3, 96}, {4, 112}, {6, 144}};
  for (const auto& c : cases) {
    auto doc = MakeDoc({LinesOfText(3)});
    std::vector<std::string> header(size_t(c.lines), "header");
    AddHeaderFooter(*doc, 0, hfHeader, header);
    AddHeaderFooter(*doc, 0, hfFooter, {"footer"});
    TDocLayout& l = DocLayout(*doc);
    l.PaginateAll();
    EXPECT_EQ(l.Pages[0]->TextTop, c.textTop) << c.lines;
    EXPECT_EQ(l.Pages[0]->TextBottom, 1056 - 96) << c.lines;
  }
  // A header taller than 80 % of the page is cut there.
  auto doc = MakeDoc({"body"});
  std::vector<std::string> header(80, "header");
  AddHeaderFooter(*doc, 0, hfHeader, header);
  TDocLayout& l = DocLayout(*doc);
  l.PaginateAll();
  EXPECT_LE(l.Pages[0]->HeaderHeight + 96, 1056 * 8 / 10 + 48 + 16);
  EXPECT_EQ(PageOf(*doc, 0), 0);
}

TEST_F(LayoutTest, FirstPageAndEvenPageHeaders) {
  auto doc = MakeDoc({LinesOfText(3), LinesOfText(3), LinesOfText(3)});
  doc->Par(1)->Format.PageBreakBefore = 1;
  doc->Par(2)->Format.PageBreakBefore = 1;
  uint32_t first = AddHeaderFooter(*doc, 0, hfFirstHeader, {"first"});
  uint32_t odd = AddHeaderFooter(*doc, 0, hfHeader, {"odd"});
  uint32_t even = AddHeaderFooter(*doc, 0, hfEvenHeader, {"even"});
  doc->Sections[0]->Page.DifferentFirstPage = 1;
  doc->Sections[0]->Page.FacingPages = 1;
  TDocLayout& l = DocLayout(*doc);
  l.PaginateAll();
  ASSERT_EQ(l.PageCount(), 3);
  EXPECT_EQ(l.Pages[0]->HeaderStory, first);
  EXPECT_EQ(l.Pages[1]->HeaderStory, even);
  EXPECT_EQ(l.Pages[2]->HeaderStory, odd);
}

TEST_F(LayoutTest, ColumnsFillInTurnAndBalance) {
  // Two columns of 10 lines; 25 lines of text fill two columns and go on.
  auto doc = MakeDoc({Words(25 * 6)});
  SetPage(*doc, PaperFor(10));
  doc->Sections[0]->Layout.ColumnCount = 2;
  TDocLayout& l = DocLayout(*doc);
  l.PaginateAll();
  const auto& lines = LinesOf(*doc->Par(0));
  ASSERT_GE(lines.size(), 21u);
  EXPECT_EQ(lines[0]->Column, 0);
  EXPECT_EQ(lines[9]->Column, 0);
  EXPECT_EQ(lines[10]->Column, 1);
  EXPECT_EQ(lines[10]->Top, lines[0]->Top);
  EXPECT_EQ(lines[20]->Page->Index, 1);
  // Before a continuous section break the columns are balanced.
  auto balanced = MakeDoc({Words(6 * 6), "after the columns"});
  SetPage(*balanced, PaperFor(10));
  balanced->Sections[0]->Layout.ColumnCount = 2;
  BreakSection(*balanced, 0, bkContinuous).Layout.ColumnCount = 1;
  TDocLayout& b = DocLayout(*balanced);
  b.PaginateAll();
  const auto& cols = LinesOf(*balanced->Par(0));
  int32_t inFirst = 0;
  for (const auto& line : cols) inFirst += line->Column == 0;
  EXPECT_EQ(b.PageCount(), 1);
  EXPECT_LE(std::abs(inFirst - int32_t(cols.size()) / 2), 1);
  const TLine& after = *LinesOf(*balanced->Par(1))[0];
  int32_t bottom = 0;
  for (const auto& line : cols) bottom = std::max(bottom, line->Top + line->Height);
  EXPECT_EQ(after.Top, bottom);
}

TEST_F(LayoutTest, PageFieldResults) {
  auto doc = MakeDoc({"one", "two", "three"});
  doc->Par(1)->Format.PageBreakBefore = doc->Par(2)->Format.PageBreakBefore = 1;
  auto field = [&](const std::string& code) {
    auto f = std::make_unique<TField>();
    f->Kind = rkField;
    f->Text = code;
    f->FieldType = uint8_t(FieldTypeOfInstruction(code));
    uint32_t h = f->Handle();
    doc->Ranges.push_back(std::move(f));
    return std::to_string(h);
  };
  std::string page = field("PAGE"), pages = field("NUMPAGES \\* roman");
  AddHeaderFooter(*doc, 0, hfFooter,
                  {"Page {30:" + page + "}?{31:" + page + "} of {30:" + pages + "}?{31:" + pages + "}"});
  doc->Sections[0]->PageNumberStart = 5;
  doc->Sections[0]->PageNumberFormat = 4;  // I II
  TDocLayout& l = DocLayout(*doc);
  l.PaginateAll();
  ASSERT_EQ(l.PageCount(), 3);
  EXPECT_EQ(l.PageNumberText(0), "V");
  EXPECT_EQ(l.PageNumberText(2), "VII");
  // The footer was laid out with the last page's values.
  const TPar& footer = *doc->Par(doc->StoryFirst(stHeadersFooters));
  std::u16string text = const_cast<TPar&>(footer).WideText();
  EXPECT_NE(text.find(u"VII"), std::u16string::npos);
  EXPECT_NE(text.find(u"iii"), std::u16string::npos);
  // PAGEREF to a bookmark on the second page.
  auto mark = std::make_unique<TField>();
  mark->Kind = rkBookmark;
  mark->Text = "target";
  std::string m = std::to_string(mark->Handle());
  doc->Ranges.push_back(std::move(mark));
  doc->Par(1)->Content = Stream("{30:" + m + "}two{31:" + m + "}{P}");
  doc->Par(1)->ContentChanged();
  auto ref = std::make_unique<TField>();
  ref->Kind = rkField;
  ref->FieldType = ftPageRef;
  struct {
    const char* code;
    int32_t page;
    TPosition at;
    const char* result;
  } cases[] = {
      {"PAGEREF target", 0, TPosition(0, 0), "VI"},
      {"PAGEREF target \\p", 0, TPosition(0, 0), "on page VI"},
      {"PAGEREF target \\p", 1, TPosition(1, 3), "above"},
      {"PAGEREF target \\p", 1, TPosition(1, 0), "below"},
      {"PAGEREF missing", 0, TPosition(0, 0), "?"},
  };
  for (const auto& c : cases) {
    ref->Text = c.code;
    EXPECT_EQ(PageFieldResult(l, *ref, c.page, c.at), c.result) << c.code;
  }
}
