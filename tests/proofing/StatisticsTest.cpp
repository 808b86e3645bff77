/*
 * Tests ComputeStatistics, GroupedNumber, and the texts that StatisticsMessage and StatisticsTitle
 * build from the results. The cases cover counts for an empty document, for single paragraphs, for
 * a document with a footnote and for a selection, plus the message's file format and properties.
 * The Statistics fixture registers a fake platform with Arial and a 96-dpi font manager for each
 * test and clears the font state afterwards. Its Doc helper replaces a new document's paragraph
 * with one main-story paragraph per notation and gives them a single section.
 */
#include <gtest/gtest.h>

#include "layout/DocLayout.h"
#include "model/Document.h"
#include "model/Fields.h"
#include "model/Fonts.h"
#include "model/Kerning.h"
#include "model/Tabs.h"
#include "proofing/Statistics.h"
#include "testsupport/FakeFonts.h"
#include "testsupport/TestSupport.h"

namespace {

class Statistics : public ::testing::Test {
 protected:
  void SetUp() override {
    platform.AddFamily("Arial");
    fonts = std::make_unique<TFontManager>(&platform);
    SetFontManager(fonts.get());
    fonts->SetResolution(96);
    fonts->StartUp();
  }
  void TearDown() override {
    KerningManager().Clear();
    SetFontManager(nullptr);
    // TearDown also resets the default bold font to 0, alongside kerning and the font manager, so
    // no font state carries over to the next test.
    SetDefaultBoldFont(0);
  }
  // A document with one main-text paragraph per notation.
  std::unique_ptr<TDoc> Doc(const std::vector<std::string>& pars) {
    auto doc = std::make_unique<TDoc>(true);
    // The paragraph that a new TDoc starts with is removed first, so the main story holds only the
    // given paragraphs; one section range then spans them from 0 to StoryLast(stMain).
    doc->RemovePars(0, 1);
    std::vector<std::unique_ptr<TPar>> list;
    for (const std::string& n : pars) {
      auto p = doc->NewPar();
      p->Content = Stream(n + "{P}");
      p->ContentChanged();
      list.push_back(std::move(p));
    }
    doc->InsertPars(0, std::move(list), stMain);
    doc->SectionRanges.assign(1, {0, doc->StoryLast(stMain)});
    return doc;
  }
  TFakeFontPlatform platform;
  std::unique_ptr<TFontManager> fonts;
};

}  // namespace

TEST(StatisticsText, GroupedNumbers) {
  struct {
    int64_t n;
    const char* text;
  } cases[] = {{0, "0"}, {999, "999"}, {1000, "1 000"}, {12345, "12 345"}, {1234567, "1 234 567"}, {-4321, "-4 321"}};
  // Digits are grouped in threes from the right with a space, and a minus sign stays in front:
  // -4321 gives "-4 321".
  for (const auto& c : cases) EXPECT_EQ(GroupedNumber(c.n), c.text);
}

TEST_F(Statistics, EmptyDocument) {
  TDoc doc(true);
  // An empty document still reports one page, one paragraph and one line; a FileSize of -1 marks
  // it as unsaved, which the message shows as "(unsaved document)", and every message line ends
  // with "\r".
  TStatistics s = ComputeStatistics(doc);
  EXPECT_EQ(s.Pages, 1);
  EXPECT_EQ(s.Words, 0);
  EXPECT_EQ(s.Sentences, 0);
  EXPECT_EQ(s.CharsWithSpaces, 0);
  EXPECT_EQ(s.Paragraphs, 1);
  EXPECT_EQ(s.Lines, 1);
  EXPECT_EQ(s.FileSize, -1);
  EXPECT_EQ(StatisticsMessage(doc, s, TStatisticsArea::Document, 0, true),
            "Pages: 1\rWords: 0\rSentences: 0\rChar. (without spaces): 0\rChar. (with spaces): 0\rParagraphs: "
            "1\rLines: 1\rFootnotes: 0\rEndnotes: 0\rPictures: 0\r\r           Global Statistics:\r\rFile size: "
            "(unsaved document)\rFormat: Rich Text Format");
}

TEST_F(Statistics, CountsTable) {
  struct {
    const char* text;
    int32_t words, sentences, without, with;
  } cases[] = {
      {"one two three", 3, 1, 11, 13},
      {"Hello world. This is it.", 5, 2, 20, 24},
      {"don't stop", 2, 1, 9, 10},                   // the apostrophe joins
      {"tab{23:9}and{23:12}nbsp", 3, 1, 10, 12},      // tabs and nonbreaking spaces are spaces
      {"see www.example.com now.", 3, 1, 22, 24},     // an address is one word
      {"{24:1055}{24:1088}{24:1080} {24:1084}{24:1080}{24:1088}", 2, 1, 6, 7},  // Cyrillic in Unicode tags
      {"{24:20013}{24:25991}", 2, 1, 2, 2},          // ideographs count one each
      {"  ", 0, 0, 0, 2},
  };
  // One paragraph per case: "one two three" has 13 characters with spaces and 11 without; each
  // Unicode tag counts as one character, so the Cyrillic case gives 6 letters plus one space, and
  // two spaces alone make no word.
  for (const auto& c : cases) {
    auto doc = Doc({c.text});
    TStatistics s = ComputeStatistics(*doc);
    EXPECT_EQ(s.Words, c.words) << c.text;
    EXPECT_EQ(s.Sentences, c.sentences) << c.text;
    EXPECT_EQ(s.CharsWithoutSpaces, c.without) << c.text;
    EXPECT_EQ(s.CharsWithSpaces, c.with) << c.text;
  }
}

TEST_F(Statistics, NotesPicturesAndSelections) {
  auto doc = Doc({"First paragraph here.", "Second one.", "Third."});
  // A footnote after "here.": its text counts with the document.
  auto ref = std::make_unique<TField>();
  auto text = std::make_unique<TField>();
  ref->Kind = rkNoteRef;
  text->Kind = rkNoteText;
  ref->Partner = text->Handle();
  text->Partner = ref->Handle();
  std::string r = std::to_string(ref->Handle()), t = std::to_string(text->Handle());
  // The {30:h} and {31:h} tags enclose the range with handle h: the reference range sits in the
  // main text, and the note-text range sits in the footnote paragraph, each naming the other as
  // its Partner.
  doc->Par(0)->Content = Stream("First paragraph here.{30:" + r + "}{23:17}{31:" + r + "}{P}");
  doc->Par(0)->ContentChanged();
  auto note = doc->NewPar();
  note->Content = Stream("{30:" + t + "}{23:17} Note words.{31:" + t + "}{P}");
  note->ContentChanged();
  std::vector<std::unique_ptr<TPar>> notes;
  notes.push_back(std::move(note));
  doc->InsertPars(doc->StoryFirst(stFootnotes), std::move(notes), stFootnotes);
  doc->Ranges.push_back(std::move(ref));
  doc->Ranges.push_back(std::move(text));
  TStatistics s = ComputeStatistics(*doc);
  EXPECT_EQ(s.Footnotes, 1);
  EXPECT_EQ(s.Paragraphs, 4);
  // The words are 3, 2 and 1 from the main paragraphs plus 2 from "Note words.", and Paragraphs
  // includes the note's paragraph, giving 4.
  EXPECT_EQ(s.Words, 3 + 2 + 1 + 2);
  EXPECT_EQ(s.Lines, 4);
  // A selection from "paragraph" to the end of "Second".
  TCompoundFragment sel;
  // Position 6 of paragraph 0 is the start of "paragraph", and position 6 of paragraph 1 is the
  // end of "Second". The selection therefore holds "paragraph", "here" and "Second" across 2
  // paragraphs, and the footnote counts because its reference lies inside it.
  sel.Set(TRange(TPosition(0, 6), TPosition(1, 6)));
  TStatistics part = ComputeStatistics(*doc, &sel);
  EXPECT_EQ(part.Paragraphs, 2);
  EXPECT_EQ(part.Words, 3);
  EXPECT_EQ(part.Pages, 1);
  EXPECT_EQ(part.Footnotes, 1);
  std::string message = StatisticsMessage(*doc, part, TStatisticsArea::Selection, 1, true);
  // rfind with a start of 0 checks that the message begins with this prefix, which opens with the
  // count of selected fragments.
  EXPECT_EQ(message.rfind("Selected fragments: 1\rPages: 1\rWords: 3\r", 0), 0u) << message;
  EXPECT_EQ(StatisticsTitle(TStatisticsArea::Selection), "Selection Statistics");
}

TEST_F(Statistics, DatesAndAuthorInTheMessage) {
  TDoc doc(true);
  doc.Properties.Created = {2024, 3, 5, 9, 7, 0};
  doc.Properties.Revised = {2024, 3, 6, 10, 0, 0};
  doc.Properties.Author = "Ann";
  doc.FileFormat = 6;
  TStatistics s = ComputeStatistics(doc);
  // FileFormat 6 is expected to be named Plain Text, and both dates are written as year-month-day
  // followed by hours and minutes.
  std::string m = StatisticsMessage(doc, s, TStatisticsArea::Document, 0, false);
  EXPECT_EQ(m.find("Pages:"), std::string::npos);  // the view without pages
  EXPECT_NE(m.find("Format: Plain Text\r\rCreated: 2024-03-05 09:07\rModified: 2024-03-06 10:00\rLast saved by: Ann"),
            std::string::npos)
      << m;
}
