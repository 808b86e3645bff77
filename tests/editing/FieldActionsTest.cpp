// Fields, bookmarks, hyperlinks and tables of contents as actions.
#include <gtest/gtest.h>

#include "EditingFixture.h"
#include "base/Errors.h"
#include "editing/FieldActions.h"
#include "editing/History.h"
#include "editing/Perform.h"
#include "editing/TocActions.h"
#include "model/Bookmarks.h"
#include "model/FieldResults.h"
#include "model/FieldTypes.h"
#include "model/Sections.h"
#include "model/Fields.h"
#include "model/StyleNames.h"
#include "model/Styles.h"
#include "model/TableOfContents.h"
#include "model/Tabs.h"
#include "testsupport/TestSupport.h"

namespace {
uint32_t NewRange(TDoc& d, uint8_t kind, const std::string& text) {
  auto f = std::make_unique<TField>();
  f->Kind = kind;
  f->Text = text;
  f->FieldType = uint8_t(std::max(0, FieldTypeOfInstruction(text)));
  const uint32_t h = f->Handle();
  d.Ranges.push_back(std::move(f));
  return h;
}

void SetText(TDoc& d, int32_t par, const std::string& notation) {
  d.Par(par)->Content = Stream(notation);
  d.Par(par)->ContentChanged();
}

std::string H(uint32_t h) { return std::to_string(h); }

// The texts with range handles written as their order in the range list.
std::vector<std::string> Shown(TDoc& d) {
  std::vector<std::string> out = Texts(d);
  for (std::string& t : out)
    for (size_t i = 0; i < d.Ranges.size(); ++i)
      for (const char* k : {"{30:", "{31:"}) {
        const std::string from = k + H(d.Ranges[i]->Handle()) + "}";
        for (size_t at; (at = t.find(from)) != std::string::npos;)
          t.replace(at, from.size(), std::string(k) + "#" + std::to_string(i) + "}");
      }
  return out;
}
}  // namespace

TEST(FieldActions, InsertedFieldsUndoWithTheirResults) {
  auto doc = MakeDoc({"Title: {P}"});
  doc->Properties.Title = "Annual report";
  Select(*doc, {0, 7}, {0, 7});
  PerformOperation(*doc, acInsertField, TActionArgs(std::string_view("TITLE \\* Upper")));
  EXPECT_EQ(Shown(*doc), std::vector<std::string>{"Title: {30:#0}ANNUAL REPORT{31:#0}{P}"});
  EXPECT_EQ(doc->Caret.Char, 20);  // behind the result
  TUndoHistory& h = HistoryOf(*doc);
  EXPECT_EQ(h.UndoList.size(), 2u);
  EXPECT_TRUE(h.Last()->Chained);
  h.Undo();
  EXPECT_EQ(Texts(*doc), std::vector<std::string>{"Title: {P}"});
  EXPECT_TRUE(doc->Ranges.empty());
  h.Redo();
  EXPECT_EQ(Shown(*doc), std::vector<std::string>{"Title: {30:#0}ANNUAL REPORT{31:#0}{P}"});
  // A word that names no field type makes no field.
  PerformOperation(*doc, acInsertField, TActionArgs(std::string_view("NOSUCHFIELD 1")));
  EXPECT_EQ(h.UndoList.size(), 2u);
}

TEST(FieldActions, UpdatedResultsKeepTheirFormat) {
  auto doc = MakeDoc({"x{P}", "y{P}"});
  doc->Properties.Title = "Report";
  doc->Properties.Subject = "Same";
  const uint32_t title = NewRange(*doc, rkField, "TITLE");
  const uint32_t subject = NewRange(*doc, rkField, "SUBJECT");
  const uint32_t keep = NewRange(*doc, rkField, "SEQ Figure");
  SetText(*doc, 0, "x{30:" + H(title) + "}{2:1}old{2:0}{31:" + H(title) + "} after{P}");
  SetText(*doc, 1, "{30:" + H(subject) + "}Same{31:" + H(subject) + "}{30:" + H(keep) + "}7{31:" + H(keep) + "}{P}");
  const std::vector<std::string> before = Texts(*doc);
  PerformOperation(*doc, acUpdateFields2);
  // The result takes the format of the first character it replaces; the text
  // after the field keeps its own. Unchanged and kept results record nothing.
  EXPECT_EQ(Shown(*doc), (std::vector<std::string>{"x{30:#0}{2:1}Report{31:#0}{2:0} after{P}",
                                                    "{30:#1}Same{31:#1}{30:#2}7{31:#2}{P}"}));
  EXPECT_EQ(HistoryOf(*doc).Last()->SubOperations.size(), 1u);
  HistoryOf(*doc).Undo();
  EXPECT_EQ(Texts(*doc), before);
}

TEST(FieldActions, IdleRefreshNeedsNoStepOfItsOwn) {
  TScriptedPrompter prompts;
  auto doc = MakeDoc({"Today {P}"});
  FieldEnvironment().Now = [] { return TDocDate{2024, 3, 5, 10, 0, 0}; };
  const uint32_t date = NewRange(*doc, rkField, "DATE \\@ \"d.M.yyyy\"");
  const uint32_t page = NewRange(*doc, rkField, "PAGE");
  SetText(*doc, 0, "Today {30:" + H(date) + "}1.1.2000{31:" + H(date) + "}{30:" + H(page) + "}{31:" + H(page) + "}{P}");
  Select(*doc, {0, 0}, {0, 0});
  Type(*doc, u"X");
  TUndoHistory& h = HistoryOf(*doc);
  // Nothing is done unless the document is marked.
  EXPECT_FALSE(RefreshAutomaticFields(*doc));
  MarkAutomaticFields(*doc);
  EXPECT_TRUE(doc->FieldsStale);
  EXPECT_TRUE(RefreshAutomaticFields(*doc));
  EXPECT_FALSE(doc->FieldsStale);
  EXPECT_EQ(Shown(*doc), std::vector<std::string>{"XToday {30:#0}5.3.2024{31:#0}{30:#1}{31:#1}{P}"});
  EXPECT_EQ(h.UndoList.size(), 1u);
  // Undoing the typing finds the text it left.
  h.Undo();
  EXPECT_EQ(Shown(*doc), std::vector<std::string>{"Today {30:#0}1.1.2000{31:#0}{30:#1}{31:#1}{P}"});
  // With steps to redo the refresh waits.
  MarkAutomaticFields(*doc);
  EXPECT_FALSE(RefreshAutomaticFields(*doc));
  EXPECT_TRUE(doc->FieldsStale);
  h.Redo();
  EXPECT_TRUE(RefreshAutomaticFields(*doc));
  // Only PAGE and SECTION fields: taken while pages are drawn.
  auto pages = MakeDoc({"a{P}"});
  const uint32_t only = NewRange(*pages, rkField, "PAGE");
  SetText(*pages, 0, "a{30:" + H(only) + "}{31:" + H(only) + "}{P}");
  MarkAutomaticFields(*pages);
  EXPECT_FALSE(RefreshAutomaticFields(*pages));
  EXPECT_FALSE(pages->FieldsStale);
  FieldEnvironment().Now = nullptr;
  EXPECT_TRUE(prompts.Shown.empty());
}

TEST(FieldActions, Bookmarks) {
  TScriptedPrompter prompts;
  auto doc = MakeDoc({"one two{P}", "three{P}"});
  doc->Selection.Set(TRange({0, 0}, {0, 3}));
  doc->Selection.Add(TRange({1, 0}, {1, 5}));
  PerformOperation(*doc, acAddBookmark, TActionArgs(std::string_view("Part")));
  ASSERT_NE(FindBookmark(*doc, "Part"), nullptr);
  ASSERT_NE(FindBookmark(*doc, "part_2"), nullptr);
  // The same name again moves the bookmark.
  PerformOperation(*doc, acAddBookmark, TActionArgs(std::string_view("PART"), TRange({0, 4}, {0, 7})));
  EXPECT_EQ(SortedBookmarks(*doc).size(), 2u);
  TFieldSpan s;
  ASSERT_TRUE(FindFieldSpan(*doc, FindBookmark(*doc, "part")->Handle(), s));
  EXPECT_EQ(s.Start, TPosition(0, 4));
  EXPECT_THROW(PerformOperation(*doc, acAddBookmark, TActionArgs(std::string_view(std::string(41, 'x')))), TError);
  // Going to a bookmark selects it.
  ASSERT_TRUE(GoToBookmark(*doc, "Part_2"));
  EXPECT_EQ(doc->Selection.First(), TRange({1, 0}, {1, 5}));
  // A hyperlink to a bookmark that goes: the question, and Yes selects it.
  THyperlinkCode link{"", "Part_2", ""};
  Select(*doc, {0, 0}, {0, 3});
  PerformOperation(*doc, acHyperlink, TActionArgs(&link));
  prompts.Answers.push_back(TPromptAnswer::Yes);
  PerformOperation(*doc, acRemoveBookmark, TActionArgs(std::string_view("part_2")));
  ASSERT_EQ(prompts.Shown.size(), 1u);
  EXPECT_EQ(prompts.Shown[0].substr(0, 40), "One or several hyperlinks in this docume");
  EXPECT_EQ(doc->Selection.First(), TRange({0, 0}, {0, 3}));
}

TEST(FieldActions, Hyperlinks) {
  auto doc = MakeDoc({"write to me now{P}"});
  Select(*doc, {0, 9}, {0, 11});
  THyperlinkCode mail{"me@example.org", "", ""};
  PerformOperation(*doc, acHyperlink, TActionArgs(&mail));
  ASSERT_EQ(doc->Ranges.size(), 1u);
  EXPECT_EQ(doc->Ranges[0]->Text, "HYPERLINK \"mailto:me@example.org\"");
  EXPECT_EQ(Shown(*doc), std::vector<std::string>{"write to {30:#0}{6:1}{15:16711680}me{31:#0}{6:0}{15:-16777216} now{P}"});
  // Typing inside a hyperlink whose address is its text keeps them together.
  auto self = MakeDoc({"see {P}"});
  Select(*self, {0, 4}, {0, 4});
  THyperlinkCode web{"www.a.org", "", ""};
  PerformOperation(*self, acHyperlink, TActionArgs(&web, std::string_view("www.a.org")));
  Select(*self, {0, 9}, {0, 9});
  Type(*self, u"x");
  EXPECT_EQ(ParseHyperlink(self->Ranges[0]->Text).Target, "www.ax.org");
  // Editing the one at the caret, then deactivating it.
  Select(*doc, {0, 10}, {0, 10});
  THyperlinkCode other{"http://example.org/", "top", "Home"};
  PerformOperation(*doc, acHyperlink2, TActionArgs(&other));
  EXPECT_EQ(doc->Ranges[0]->Text, "HYPERLINK \"http://example.org/\" \\l \"top\" \\o \"Home\"");
  PerformOperation(*doc, acDeactivateHyperlinks);
  EXPECT_EQ(Texts(*doc), std::vector<std::string>{"write to me now{P}"});
}

TEST(FieldActions, TableOfContents) {
  TScriptedPrompter prompts;
  auto doc = StyledDoc({"Intro{P}", "Start{P}", "body{23:9}text{P}", "Detail{P}", "{P}", "end{P}"});
  doc->StyleList->Style(1)->OutlineLevel = 0;  // "Heading": level 1
  doc->StyleList->Style(2)->OutlineLevel = 1;  // "Quote": level 2
  doc->Par(1)->Format.Style = 1;
  doc->Par(3)->Format.Style = 2;
  doc->Par(4)->Format.Style = 1;  // empty: no entry
  TTocOptions o;
  o.Levels = 1;
  o.ShowTitle = true;
  o.Title = "Contents";
  o.RightAlign = true;
  o.Leader = tlDots;
  Select(*doc, {0, 2}, {0, 2});
  PerformOperation(*doc, acTableOfContents, TActionArgs(&o));
  // Title and one entry (level 2 is left out), a page reference to a bookmark
  // on the heading, the whole inside a TOC field and a bookmark.
  const std::vector<std::string> texts = Shown(*doc);
  ASSERT_EQ(texts.size(), 8u);
  EXPECT_NE(texts[0].find("{2:1}Contents{P}"), std::string::npos);
  EXPECT_NE(texts[1].find("Start{23:9}"), std::string::npos);
  const TField* toc = nullptr;
  for (const auto& f : doc->Ranges)
    if (f->Kind == rkField && f->FieldType == ftToc) toc = f.get();
  ASSERT_NE(toc, nullptr);
  EXPECT_EQ(toc->Text, "TOC \\h \\o \"1-1\" \\r2 \\e \"Contents\"");
  ASSERT_NE(FindBookmark(*doc, "_Table_Of_Contents"), nullptr);
  ASSERT_NE(FindBookmark(*doc, "_Toc1"), nullptr);
  EXPECT_EQ(doc->StyleList->Style(doc->Par(1)->Format.Style)->StyleId, siToc1);
  EXPECT_EQ(doc->StyleList->Style(doc->Par(0)->Format.Style)->StyleId, siTocTitle);
  const TTabTable& tabs = TabManager().Table(doc->Par(1)->Format.TabTable);
  ASSERT_EQ(tabs.Count(), 1);
  EXPECT_EQ(TabKind(tabs.Stops[0]), tabRight);
  EXPECT_EQ(TabLeader(tabs.Stops[0]), leaderDots);
  EXPECT_EQ(TabPos(tabs.Stops[0]), 8640);
  // Built again from inside: the old one goes, the bookmark on the heading stays.
  Select(*doc, {1, 1}, {1, 1});
  TTocOptions again;
  ASSERT_TRUE(TocAtCaret(*doc, again));
  EXPECT_TRUE(again == o);
  o.Levels = 2;
  PerformOperation(*doc, acTableOfContents, TActionArgs(&o));
  EXPECT_EQ(doc->ParCount(), 9);
  EXPECT_EQ(SortedBookmarks(*doc).size(), 3u);  // the table's, _Toc1, _Toc2
  // With no heading after the caret: the message and no change.
  Select(*doc, {8, 0}, {8, 0});
  const size_t steps = HistoryOf(*doc).UndoList.size();
  PerformOperation(*doc, acTableOfContents, TActionArgs(&o));
  EXPECT_EQ(HistoryOf(*doc).UndoList.size(), steps);
  ASSERT_EQ(prompts.Shown.size(), 1u);
  EXPECT_EQ(prompts.Shown[0].substr(0, 59), "Korvelin found no paragraph associated with \"Heading\" style");
}

TEST(FieldActions, PageFieldsOfTheEditedHeaderFollowUndo) {
  auto doc = MakeDoc({"body{P}"});
  const uint32_t header = NewRange(*doc, rkKind5, "");
  const uint32_t page = NewRange(*doc, rkField, "PAGE");
  auto p = doc->NewPar();
  p->Content = Stream("{30:" + H(header) + "}Page {30:" + H(page) + "}3{31:" + H(page) + "}{31:" + H(header) + "}{P}");
  p->ContentChanged();
  std::vector<std::unique_ptr<TPar>> pars;
  pars.push_back(std::move(p));
  doc->InsertPars(1, std::move(pars), stHeadersFooters);
  doc->Sections[0]->HeaderFooter[hfHeader] = header;
  // Editing the header shown on the third page.
  doc->HeaderFooterEditing = 2;
  Select(*doc, {1, 0}, {1, 0});
  Type(*doc, u"x");
  // The header is drawn for another page: its number changes outside the steps.
  RestoreHeaderFieldResults(*doc, header, {u"12"});
  EXPECT_EQ(Shown(*doc)[1], "x{30:#0}Page {30:#1}12{31:#1}{31:#0}{P}");
  HistoryOf(*doc).Undo();
  EXPECT_EQ(Shown(*doc)[1], "{30:#0}Page {30:#1}3{31:#1}{31:#0}{P}");
  HistoryOf(*doc).Redo();
  EXPECT_EQ(Shown(*doc)[1], "x{30:#0}Page {30:#1}3{31:#1}{31:#0}{P}");
}
