// Field results, page numbers through the pagination interface, note numbers.
#include <gtest/gtest.h>

#include <fstream>

#include "base/TempFolder.h"
#include "base/Utf8.h"
#include "model/FieldResults.h"
#include "model/FieldTypes.h"
#include "model/Fields.h"
#include "model/Notes.h"
#include "model/Pagination.h"
#include "model/Sections.h"
#include "model/Styles.h"
#include "testsupport/TestSupport.h"

namespace {
// Pages from a table: the first paragraph of each page and its section.
class TFakePages : public TPagination {
 public:
  // FirstPar holds the index of the first paragraph on each page, in ascending order; Section
  // holds each page's section index.
  std::vector<int32_t> FirstPar;   // per page
  std::vector<int32_t> Section;    // per page
  bool Done = true;
  int32_t PageCount() const override { return int32_t(FirstPar.size()); }
  bool Complete() const override { return Done; }
  // Scans every page and keeps the last one whose first paragraph is at or before pos.Par. With
  // {0, 2, 3, 4}, paragraph 2 is on page 1; a position before page 0, or no pages at all, gives
  // -1.
  int32_t PageOfPosition(const TPosition& pos) const override {
    int32_t page = -1;
    for (size_t i = 0; i < FirstPar.size(); ++i)
      if (FirstPar[i] <= pos.Par) page = int32_t(i);
    return page;
  }
  // Pages outside the table give -1 instead of indexing past Section.
  int32_t SectionOfPage(int32_t page) const override {
    return page >= 0 && page < int32_t(Section.size()) ? Section[size_t(page)] : -1;
  }
};

// A hidden document with one paragraph per notation string in the main text.
std::unique_ptr<TDoc> Doc(const std::vector<std::string>& pars) {
  auto doc = std::make_unique<TDoc>(true);
  std::vector<std::unique_ptr<TPar>> list;
  for (const std::string& n : pars) {
    auto p = doc->NewPar();
    p->Content = Stream(n);
    p->ContentChanged();
    list.push_back(std::move(p));
  }
  // Removing one paragraph at index 0 before inserting makes the given list start at index 0.
  doc->RemovePars(0, 1);
  doc->InsertPars(0, std::move(list), stMain);
  doc->UpdateSectionRanges();
  return doc;
}

uint32_t AddField(TDoc& doc, const std::string& instruction, uint8_t kind = rkField) {
  auto f = std::make_unique<TField>();
  f->Kind = kind;
  f->Text = instruction;
  // FieldTypeOfInstruction can return a negative value, for example for a bookmark name. Clamping
  // to 0 before narrowing keeps it from wrapping to a large uint8_t.
  f->FieldType = uint8_t(std::max(0, FieldTypeOfInstruction(instruction)));
  // The handle is read before the move, since f is empty once its pointer is in Ranges.
  const uint32_t h = f->Handle();
  doc.Ranges.push_back(std::move(f));
  return h;
}

// Handles appear in content streams as decimal text inside the numbered markers.
std::string H(uint32_t h) { return std::to_string(h); }

// Page is the page the field is drawn on, and -1 leaves that to the field's position. A result the
// computation keeps is reported as "<kept>" so it cannot be mistaken for real text.
std::string Result(TDoc& doc, uint32_t field, int32_t page = -1) {
  TFieldSpan s;
  EXPECT_TRUE(FindFieldSpan(doc, field, s));
  TFieldUpdateContext c;
  c.Page = page;
  TFieldResult r = ComputeFieldResult(doc, *FieldOf(field), s, c);
  return r.Keep ? "<kept>" : r.Text;
}
}  // namespace

TEST(FieldResults, PagesSectionsAndReferences) {
  // Six paragraphs on four pages; the second section restarts at 1 in roman.
  auto doc = Doc({"a{P}", "b{P}", "c{P}", "d{P}", "e{P}", "f{P}"});
  const uint32_t page = AddField(*doc, "PAGE");
  const uint32_t pages = AddField(*doc, "NUMPAGES \\* CardText");
  const uint32_t above = AddField(*doc, "PAGEREF mark \\p");
  const uint32_t below = AddField(*doc, "PAGEREF later \\p");
  const uint32_t far = AddField(*doc, "PAGEREF mark \\p");
  const uint32_t missing = AddField(*doc, "PAGEREF nothing");
  const uint32_t section = AddField(*doc, "SECTION");
  const uint32_t mark = AddField(*doc, "mark", rkBookmark);
  const uint32_t later = AddField(*doc, "later", rkBookmark);
  // Split the text into two sections at paragraph 3.
  auto second = std::make_unique<TSection>(doc.get());
  // Paragraph 2 holds "mark" around "x", the above and below fields, then "later" around "y". It
  // ends with the marker carrying section 0's handle in place of a paragraph end, so the rebuilt
  // ranges end section 0 there.
  doc->Par(2)->Content = Stream("c{30:" + H(mark) + "}x{31:" + H(mark) + "}{30:" + H(above) + "}{31:" + H(above) +
                                "}{30:" + H(below) + "}{31:" + H(below) + "}{30:" + H(later) + "}y{31:" + H(later) +
                                "}{25:" + H(doc->Sections[0]->Handle()) + "}");
  doc->Par(2)->ContentChanged();
  doc->Sections.push_back(std::move(second));
  doc->Sections[1]->PageNumberStart = 1;
  doc->Sections[1]->PageNumberFormat = 3;  // lower roman
  doc->Par(4)->Content = Stream("{30:" + H(page) + "}{31:" + H(page) + "}{30:" + H(far) + "}{31:" + H(far) + "}{30:" +
                                H(missing) + "}{31:" + H(missing) + "}{30:" + H(section) + "}{31:" + H(section) +
                                "}{30:" + H(pages) + "}{31:" + H(pages) + "}{P}");
  doc->Par(4)->ContentChanged();
  doc->UpdateSectionRanges();
  // Without pages nothing page-related is known: the results stay.
  EXPECT_EQ(Result(*doc, page), "<kept>");
  auto fake = std::make_unique<TFakePages>();
  fake->FirstPar = {0, 2, 3, 4};
  fake->Section = {0, 0, 1, 1};
  doc->Pages = std::move(fake);
  // Paragraph 4 lies on page index 3, in section 1, whose pages 2 and 3 count from 1. Page 3 is
  // therefore the second, in lower roman "ii".
  EXPECT_EQ(Result(*doc, page), "ii");
  // The explicit page index 1 lies in section 0, which numbers in arabic from the start, giving
  // "2".
  EXPECT_EQ(Result(*doc, page, 1), "2");  // drawn on page 2 (in a header)
  EXPECT_EQ(Result(*doc, pages), "four");
  // A PAGEREF with \p to a bookmark on the same page gives a relative word: "mark" precedes the
  // field in paragraph 2, and "later" follows it.
  EXPECT_EQ(Result(*doc, above), "above");
  EXPECT_EQ(Result(*doc, below), "below");
  // The field is on page index 3 and "mark" on page index 1, so the pages differ. Page 1 in
  // section 0 prints as 2.
  EXPECT_EQ(Result(*doc, far), "on page 2");
  EXPECT_EQ(Result(*doc, missing), "?");
  // The field's section index 1 is shown 1-based, as "2".
  EXPECT_EQ(Result(*doc, section), "2");
  // Continuing numbering counts on across the sections.
  doc->Sections[1]->PageNumberStart = -1;
  // With the restart removed, page index 3 is the fourth page, still shown in roman: "iv".
  EXPECT_EQ(Result(*doc, page), "iv");
  EXPECT_EQ(PageNumberOfPage(*doc, *PaginationOf(*doc), 2), 3);
  // Section 1 spans page indices 2 and 3.
  EXPECT_EQ(SectionPageCount(*PaginationOf(*doc), 3), 2);
}

TEST(FieldResults, DocumentFactsAndFiles) {
  auto doc = Doc({"x{P}"});
  struct {
    const char* code;
    const char* result;
  } cases[] = {
      {"TITLE \\* Upper", "ANNUAL REPORT"},
      {"AUTHOR", "Ann Author"},
      {"LASTSAVEDBY", "Ann Author"},  // no last author: the author
      {"CREATEDATE \\@ \"yyyy-MM-dd\"", "2021-02-03"},
      {"PRINTDATE", "<kept>"},  // never printed
      {"DATE \\@ \"d MMMM yyyy\"", "5 March 2024"},
      {"FILESIZE \\k", "4"},
      {"FILESIZE", "5000"},
      {"FILESIZE \\m", "0"},
      {"FILENAME", "report.rtf"},
      {"SYMBOL 65", "A"},
      {"SYMBOL 0x263A", "\u263A"},
      {"SYMBOL 7", "<kept>"},
      {"NOTEREF nowhere", "Note reference not found!"},
      {"STYLEREF \"No Such Style\"", "No paragraph with style \"No Such Style\" could be found!"},
      // Fields that would read files or run programs keep what they show.
      {"INCLUDETEXT \"/etc/passwd\"", "<kept>"},
      {"INCLUDEPICTURE \"x.png\"", "<kept>"},
      {"DDEAUTO Excel \"Sheet1\" R1C1", "<kept>"},
      {"HYPERLINK \"http://a.b\"", "<kept>"},
  };
  doc->Properties.Title = "Annual report";
  doc->Properties.Author = "Ann Author";
  doc->Properties.Created = {2021, 2, 3, 4, 5, 6};
  // A fixed clock makes DATE deterministic. It is cleared at the end so the shared environment
  // does not keep it.
  FieldEnvironment().Now = [] { return TDocDate{2024, 3, 5, 10, 0, 0}; };
  const std::filesystem::path dir = NewTempPath("fields", "");
  std::filesystem::create_directories(dir);
  doc->FileName = dir / "report.rtf";
  // The temporary stream closes at the end of the statement, so the file holds all 5000 bytes
  // before the fields read it. \k gives 5000/1024 truncated to 4, and \m gives 0.
  std::ofstream(doc->FileName) << std::string(5000, 'x');
  std::string text;
  std::vector<uint32_t> fields;
  for (const auto& c : cases) {
    fields.push_back(AddField(*doc, c.code));
    // Every field sits in paragraph 0 as an empty pair of markers, in the order of cases.
    text += "{30:" + H(fields.back()) + "}{31:" + H(fields.back()) + "}";
  }
  doc->Par(0)->Content = Stream(text + "{P}");
  doc->Par(0)->ContentChanged();
  // fields[i] was made from cases[i], so each result is checked against its own case.
  for (size_t i = 0; i < fields.size(); ++i) EXPECT_EQ(Result(*doc, fields[i]), cases[i].result) << cases[i].code;
  FieldEnvironment().Now = nullptr;
  std::filesystem::remove_all(dir);
}

TEST(FieldResults, StyleReferences) {
  auto doc = Doc({"Intro{P}", "Chapter one{23:9}two{P}", "text{P}", "x{P}"});
  TStyle heading;
  heading.Name = "Chapter";
  const int32_t chapter = doc->StyleList->Add(heading);
  doc->Par(1)->Format.Style = chapter;
  const uint32_t ref = AddField(*doc, "STYLEREF Chapter");
  const uint32_t numbered = AddField(*doc, "STYLEREF Chapter \\n");
  doc->Par(3)->Content = Stream("{30:" + H(ref) + "}{31:" + H(ref) + "}{30:" + H(numbered) + "}{31:" + H(numbered) +
                                "}{P}");
  doc->Par(3)->ContentChanged();
  // STYLEREF returns the text of the nearest paragraph with that style; the inline item between
  // "one" and "two" comes out as a space.
  EXPECT_EQ(Result(*doc, ref), "Chapter one two");
  // \n asks for the paragraph's number, and paragraph 1 has none, so the result is the error text.
  EXPECT_EQ(Result(*doc, numbered), "The closest paragraph with style \"Chapter\" does not include numbering!");
}

TEST(Notes, NumberingRules) {
  // Five automatic footnotes and one with its own mark, on three pages in two sections.
  auto doc = Doc({"a{P}", "b{P}", "c{P}", "d{P}", "e{P}", "f{P}"});
  std::vector<uint32_t> refs;
  for (int i = 0; i < 6; ++i) {
    const uint32_t h = AddField(*doc, "", rkNoteRef);
    // A note with its own mark takes no number: the next automatic note goes on with 3, not 4.
    if (i == 2) FieldOf(h)->CustomMark = "#";
    refs.push_back(h);
    doc->Par(i)->Content = Stream(std::string(1, char('a' + i)) + "{30:" + H(h) + "}{23:17}{31:" + H(h) + "}" +
                                  (i == 2 ? "{25:" + H(doc->Sections[0]->Handle()) + "}" : "{P}"));
    doc->Par(i)->ContentChanged();
  }
  doc->Sections.push_back(std::make_unique<TSection>(doc.get()));
  doc->UpdateSectionRanges();
  auto fake = std::make_unique<TFakePages>();
  // Paragraph 0 is on page 0, paragraphs 1 to 3 on page 1, and 4 and 5 on page 2. Section 0 holds
  // paragraphs 0 to 2. Restarting per page therefore gives 1 | 1, -, 2 | 1, 2.
  fake->FirstPar = {0, 1, 4};
  fake->Section = {0, 0, 1};
  doc->Pages = std::move(fake);
  auto marks = [&] {
    std::string out;
    // Notes that are not automatic print "-", so the custom "#" mark never appears in the
    // expectation.
    for (uint32_t h : refs) out += (FieldOf(h)->AutomaticNote() ? FieldOf(h)->NoteMark : "-") + " ";
    return out;
  };
  struct {
    int32_t restart;
    int32_t format;
    int32_t start;
    bool draft;
    const char* marks;
  } cases[] = {
      {0, nfArabic, 1, false, "1 2 - 3 4 5 "},
      {1, nfArabic, 1, false, "1 2 - 1 2 3 "},   // each section
      {2, nfArabic, 1, false, "1 1 - 2 1 2 "},   // each page
      {2, nfArabic, 1, true, "1 2 - 3 4 5 "},    // draft view never restarts
      {1, nfSymbols, 1, false, "* † - * † ‡ "},
      {0, nfLowerRoman, 4, false, "iv v - vi vii viii "},
  };
  for (const auto& c : cases) {
    // Every section gets the same settings, so a per-section restart comes only from the section
    // boundary after paragraph 2.
    for (auto& s : doc->Sections) s->Footnotes = {1, c.format, c.start, c.restart};
    NumberNotes(*doc, c.draft);
    EXPECT_EQ(marks(), c.marks) << c.restart << " " << c.draft;
  }
}
