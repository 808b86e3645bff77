// Page settings, section formats, page numbers in headers and footers, notes.
#include <gtest/gtest.h>

#include "EditingFixture.h"
#include "base/Utf8.h"
#include "editing/History.h"
#include "editing/Perform.h"
#include "editing/SectionActions.h"
#include "model/FieldResults.h"
#include "model/FieldTypes.h"
#include "model/Fields.h"
#include "model/Notes.h"
#include "model/Sections.h"
#include "testsupport/TestSupport.h"

namespace {
// A document of `pars` paragraphs in the main text, the sections ending at
// the paragraphs given.
std::unique_ptr<TDoc> Sectioned(std::vector<std::string> pars, const std::vector<int>& breaks) {
  auto doc = MakeDoc(pars);
  for (int b : breaks) {
    auto s = std::make_unique<TSection>(doc.get());
    const std::string n = Notation(doc->Par(b)->Content);
    doc->Par(b)->Content = Stream(n.substr(0, n.size() - 3) + "{25:" + std::to_string(s->Handle()) + "}");
    doc->Par(b)->ContentChanged();
    doc->Sections.insert(doc->Sections.begin(), std::move(s));
  }
  doc->UpdateSectionRanges();
  return doc;
}

// The paragraphs of a header or footer slot, in notation, with their alignment.
std::vector<std::string> SlotText(TDoc& doc, int section, int slot) {
  std::vector<std::string> out;
  int32_t first = 0, last = 0;
  if (!HeaderFooterParagraphs(doc, doc.Sections[size_t(section)]->HeaderFooter[size_t(slot)], first, last)) return out;
  for (int32_t pi = first; pi <= last; ++pi) {
    TPar& p = *doc.Par(pi);
    std::string kinds;
    for (const TFieldSpan& s : FieldSpans(doc, pi, pi)) {
      const TField* f = FieldOf(s.Field);
      kinds += f->Kind == rkField ? std::string(FieldTypeName(f->FieldType)) + " " : "";
    }
    out.push_back(kinds + std::to_string(p.CharCount()) + " chars, alignment " + std::to_string(p.Format.Alignment));
  }
  return out;
}
}  // namespace

TEST(SectionActions, PageSettings) {
  struct {
    const char* name;
    std::function<void(TPageBlock&)> given;
    std::function<void(TPageBlock&)> expected;  // from the default letter page
  } cases[] = {
      {"all four margins: the block, normalized",
       [](TPageBlock& b) {
         b.PaperWidth = 1000;
         b.LeftMargin = 20000;
         b.RightMargin = 100;
         b.TopMargin = 1000;
         b.BottomMargin = 1000;
         b.HeaderDistance = 9000;
       },
       [](TPageBlock& b) {
         b.PaperWidth = 1440;
         b.LeftMargin = 1260;
         b.RightMargin = 0;
         b.TopMargin = b.BottomMargin = 1000;
         b.HeaderDistance = 6336;
         b.TextWidth = 180;
       }},
      {"a left margin alone keeps 180 twips to the right one",
       [](TPageBlock& b) { b.LeftMargin = 20000; },
       [](TPageBlock& b) {
         b.LeftMargin = 10260;
         b.TextWidth = 180;
       }},
      {"only the first given value counts",
       [](TPageBlock& b) {
         b.TopMargin = 500;
         b.FooterDistance = 100;
       },
       [](TPageBlock& b) { b.TopMargin = 500; }},
      {"a footer distance within 40% of the paper",
       [](TPageBlock& b) { b.FooterDistance = 20000; },
       [](TPageBlock& b) { b.FooterDistance = 6336; }},
  };
  for (const auto& c : cases) {
    auto doc = Sectioned({"a{P}", "b{P}", "c{P}"}, {0});
    TPageBlock given = UndefinedPageBlock();
    c.given(given);
    Select(*doc, {1, 0}, {2, 0});  // the second section only
    PerformOperation(*doc, acPageSettings, TActionArgs(&given));
    TPageBlock expected;
    c.expected(expected);
    EXPECT_TRUE(doc->Sections[1]->Page == expected) << c.name;
    EXPECT_TRUE(doc->Sections[0]->Page == TPageBlock()) << c.name;
    HistoryOf(*doc).Undo();
    EXPECT_TRUE(doc->Sections[1]->Page == TPageBlock()) << c.name;
  }
}

TEST(SectionActions, Columns) {
  auto doc = MakeDoc({"a{P}"});
  TSectionSettings v = SettingsOf(*doc->Sections[0]);
  v.Layout.ColumnCount = 3;
  v.Layout.EqualColumns = 0;
  for (int i = 0; i < 3; ++i) v.Layout.Columns[size_t(i)] = {2000, 360};
  PerformOperation(*doc, acFormatSections, TActionArgs(&v));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(doc->Sections[0]->Layout.Columns[size_t(i)].Width, 2640);
  // Counts beyond 64, widths of zero and spaces wider than the page: no
  // division by zero and no negative width.
  v.Layout.ColumnCount = 500;
  for (auto& c : v.Layout.Columns) c = {0, 400};
  PerformOperation(*doc, acFormatSections2, TActionArgs(&v));
  const TSectionLayout& l = doc->Sections[0]->Layout;
  EXPECT_EQ(l.ColumnCount, kMaxColumns);
  for (const TColumn& c : l.Columns) EXPECT_GE(c.Width, 1);
}

TEST(SectionActions, PageNumbersInFooters) {
  TScriptedPrompter prompts;
  auto doc = Sectioned({"a{P}", "b{P}", "c{P}"}, {0});
  TPageNumberOptions o;
  o.Footer = true;
  o.Align = paOutsideAlign;
  o.FirstPage = false;
  const TDocState before = StateOf(*doc);
  ASSERT_TRUE(InsertPageNumbers(*doc, o));
  // Facing pages on, a different first page; the second section shares the
  // first one's footers. Outside: odd pages right, even pages left.
  for (const auto& s : doc->Sections) {
    EXPECT_EQ(s->Page.FacingPages, 1);
    EXPECT_EQ(s->Page.DifferentFirstPage, 1);
    EXPECT_EQ(s->HeaderFooter[hfHeader], 0u);
  }
  EXPECT_EQ(doc->Sections[1]->HeaderFooter[hfFooter], doc->Sections[0]->HeaderFooter[hfFooter]);
  EXPECT_EQ(SlotText(*doc, 1, hfFooter), std::vector<std::string>{"PAGE 1 chars, alignment 2"});
  EXPECT_EQ(SlotText(*doc, 0, hfEvenFooter), std::vector<std::string>{"PAGE 1 chars, alignment 0"});
  EXPECT_TRUE(SlotText(*doc, 0, hfFirstFooter).empty());
  // One undo takes all of it back.
  HistoryOf(*doc).Undo();
  EXPECT_TRUE(StateOf(*doc) == before) << Describe(StateOf(*doc));
  HistoryOf(*doc).Redo();
  // Inserting again replaces footers that hold only a page number.
  o.Align = paCenterAlign;
  o.FirstPage = true;
  ASSERT_TRUE(InsertPageNumbers(*doc, o));
  EXPECT_EQ(SlotText(*doc, 1, hfFooter), std::vector<std::string>{"PAGE 1 chars, alignment 1"});
  EXPECT_EQ(doc->Sections[0]->Page.DifferentFirstPage, 0);
  EXPECT_TRUE(prompts.Shown.empty());
  // A footer with other text is left alone, with the message.
  int32_t first = 0, last = 0;
  ASSERT_TRUE(HeaderFooterParagraphs(*doc, doc->Sections[0]->HeaderFooter[hfFooter], first, last));
  Select(*doc, {first, 0}, {first, 0});
  Type(*doc, u"Page ");
  const size_t steps = HistoryOf(*doc).UndoList.size();
  EXPECT_FALSE(InsertPageNumbers(*doc, o));
  EXPECT_EQ(HistoryOf(*doc).UndoList.size(), steps);
  ASSERT_EQ(prompts.Shown.size(), 1u);
  EXPECT_EQ(prompts.Shown[0].substr(0, 57), "This document contains one or more nonempty headers or fo");
}

TEST(SectionActions, SameAsPrevious) {
  auto doc = Sectioned({"a{P}", "b{P}"}, {0});
  PerformOperation(*doc, acPageNumbers, TActionArgs(int32_t(4), int32_t(1)));  // caret in section 0
  EXPECT_EQ(doc->Sections[0]->PageNumberFormat, 4);
  EXPECT_EQ(doc->Sections[0]->PageNumberStart, 1);
  EXPECT_EQ(doc->Sections[1]->PageNumberStart, -1);
  CreateHeaderFooter(*doc, 0, hfHeader);
  CreateHeaderFooter(*doc, 1, hfHeader);
  EXPECT_EQ(doc->StoryParCount[stHeadersFooters], 2);
  const TDocState before = StateOf(*doc);
  PerformOperation(*doc, acSameAsPrevious, TActionArgs(int32_t(1)));
  EXPECT_EQ(doc->Sections[1]->HeaderFooter[hfHeader], doc->Sections[0]->HeaderFooter[hfHeader]);
  // The text no section uses any more goes.
  EXPECT_EQ(doc->StoryParCount[stHeadersFooters], 1);
  HistoryOf(*doc).Undo();
  EXPECT_TRUE(StateOf(*doc) == before);
}

TEST(SectionActions, Notes) {
  TScriptedPrompter prompts;
  auto doc = MakeDoc({"first{P}", "second{P}"});
  Select(*doc, {1, 6}, {1, 6});
  PerformOperation(*doc, acNotes, TActionArgs(int32_t(0)));
  Type(*doc, u"later note");
  Select(*doc, {0, 5}, {0, 5});
  PerformOperation(*doc, acNotes, TActionArgs(int32_t(0)));
  Type(*doc, u"earlier note");
  ASSERT_EQ(doc->StoryParCount[stFootnotes], 2);
  // Note texts stand in the order of their references and carry their numbers.
  auto noteText = [&](int i) {
    std::u16string w = doc->Par(doc->StoryFirst(stFootnotes) + i)->WideText();
    return Utf16ToUtf8(w.substr(2, w.size() - 3));
  };
  EXPECT_EQ(noteText(0), "earlier note");
  EXPECT_EQ(noteText(1), "later note");
  std::vector<std::string> marks;
  for (const TFieldSpan& s : FieldSpans(*doc, 0, doc->StoryLast(stMain))) marks.push_back(FieldOf(s.Field)->NoteMark);
  EXPECT_EQ(marks, (std::vector<std::string>{"1", "2"}));
  // The last mark of a note cannot go on its own.
  const int32_t note = doc->StoryFirst(stFootnotes);
  Select(*doc, {note, 3}, {note + 1, 0});
  PerformOperation(*doc, acDeleteText);
  EXPECT_EQ(doc->StoryParCount[stFootnotes], 2);
  ASSERT_EQ(prompts.Shown.size(), 1u);
  EXPECT_EQ(prompts.Shown[0].substr(0, 40), "Sorry, but deleting the last paragraph m");
  EXPECT_TRUE(RefusedAtLastNoteMark(*doc));
  EXPECT_TRUE(RefusedInNotes(*doc));
  EXPECT_EQ(prompts.Shown.back(), "Sorry, but this action is not possible in footnotes/endnotes.");
  prompts.Shown.pop_back();
  prompts.Shown.pop_back();
  // Converting the first to an endnote moves its text.
  Select(*doc, {0, 5}, {0, 6});
  PerformOperation(*doc, acNotes2, TActionArgs(int32_t(0)));
  EXPECT_EQ(doc->StoryParCount[stFootnotes], 1);
  EXPECT_EQ(doc->StoryParCount[stEndnotes], 1);
  // Deleting a reference takes its note along.
  Select(*doc, {1, 6}, {1, 7});
  PerformOperation(*doc, acDeleteText);
  EXPECT_EQ(doc->StoryParCount[stFootnotes], 0);
  // Notes go only into the main text.
  Select(*doc, {doc->StoryFirst(stEndnotes), 1}, {doc->StoryFirst(stEndnotes), 1});
  PerformOperation(*doc, acNotes, TActionArgs(int32_t(0)));
  EXPECT_EQ(prompts.Shown.back(), "Sorry, but this action is not possible in footnotes/endnotes.");
}

TEST(SectionActions, HeaderTextsStayWholeAcrossParagraphBreaks) {
  // Typed at the start of a new header, then paragraph breaks before the
  // range start and after the range end: every paragraph stays in the header.
  struct Case {
    const char* name;
    std::vector<std::pair<int, std::u16string>> steps;  // caret char in the last header paragraph, text
    std::string expected;
  };
  const Case cases[] = {
      {"break inside the first text", {{0, u"Top words"}, {3, u"\r"}}, "Top| words"},
      {"break at the end", {{0, u"Top"}, {3, u"\r"}, {0, u"more"}}, "Top|more"},
      {"two breaks", {{0, u"a"}, {1, u"\r\r"}, {0, u"b"}}, "a||b"},
  };
  for (const Case& c : cases) {
    auto doc = MakeDoc({"body{P}"});
    const uint32_t range = CreateHeaderFooter(*doc, 0, hfHeader);
    for (const auto& [at, text] : c.steps) {
      const int32_t par = doc->StoryLast(stHeadersFooters);
      Select(*doc, {par, at}, {par, at});
      Type(*doc, text);
    }
    int32_t first = 0, last = 0;
    ASSERT_TRUE(HeaderFooterParagraphs(*doc, range, first, last)) << c.name;
    EXPECT_EQ(first, doc->StoryFirst(stHeadersFooters)) << c.name;
    EXPECT_EQ(last, doc->StoryLast(stHeadersFooters)) << c.name;
    std::string text;
    for (int32_t i = first; i <= last; ++i) {
      std::u16string w = doc->Par(i)->WideText();
      w.pop_back();
      text += (i > first ? "|" : "") + Utf16ToUtf8(w);
    }
    EXPECT_EQ(text, c.expected) << c.name;
  }
}
