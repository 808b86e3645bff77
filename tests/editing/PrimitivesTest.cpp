// Editing primitives: insertion, deletion, plain text, formats, smart spaces.
#include <gtest/gtest.h>

#include "EditingFixture.h"
#include "base/Errors.h"
#include "editing/EditOptions.h"
#include "editing/Editor.h"
#include "editing/FieldOps.h"
#include "editing/FormatOps.h"
#include "editing/History.h"
#include "editing/InsDel.h"
#include "editing/ListOps.h"
#include "editing/SectionOps.h"
#include "model/Lists.h"
#include "model/Styles.h"
#include "editing/ParOps.h"
#include "editing/Perform.h"
#include "model/DocHost.h"
#include "model/Fields.h"
#include "model/Fonts.h"
#include "model/Sections.h"
#include "testsupport/TestSupport.h"

namespace {
// Wraps a notation stream in an otherwise default TFragment, for tests that need a fragment with
// no format records.
TFragment Fragment(const std::string& notation) {
  TFragment f;
  f.Stream = Stream(notation);
  return f;
}

// Serializes a paragraph format with AppendFormatRecord into a fresh buffer and returns its bytes,
// so a test can splice the record into a stream after a separator.
std::string Record(const TParFormat& f) {
  TMemory m;
  AppendFormatRecord(m, f);
  return std::string(m.View());
}
}  // namespace

// Inserting at the empty range (0,2) of "abcd{P}" splits the paragraph. "ab" plus the fragment's
// first piece "X{P}" forms paragraph 0, which takes its format from the record. "Y" plus the rest
// "cd{P}" forms paragraph 1, which keeps the old alignment. The caret lands just after the
// inserted "Y".
TEST(Primitives, InsertingASplitFragment) {
  auto doc = MakeDoc({"abcd{P}"});
  doc->Par(0)->Format.Alignment = 2;
  TParFormat first = DefaultParFormat();
  first.LeftIndent = 360;
  TFragment f;
  // The first piece ends in a paragraph mark and is followed by the separator byte; the format
  // record for that piece is appended right after the separator, then the last piece.
  f.Stream = Stream("X{P}\x1d");
  f.Stream.Append(Record(first));
  f.Stream.Append(Stream("Y").View());
  PerformOperation(*doc, acReplaceRange, TActionArgs(TRange({0, 2}, {0, 2}), &f));
  EXPECT_EQ(Texts(*doc), (std::vector<std::string>{"abX{P}", "Ycd{P}"}));
  EXPECT_EQ(doc->Par(0)->Format.LeftIndent, 360);  // from the record after the separator
  EXPECT_EQ(doc->Par(1)->Format.Alignment, 2);     // the rest keeps the paragraph's format
  EXPECT_EQ(doc->Caret, TPosition(1, 1));
}

// Joining two paragraphs keeps the format of whichever paragraph keeps text. Deleting from (0,1)
// leaves "a" of the first, so alignment 1 survives. Deleting from (0,0) empties the first
// paragraph entirely, so the second's alignment 2 survives.
TEST(Primitives, JoiningParagraphsChoosesTheFormat) {
  struct {
    TPosition Start;
    int32_t Alignment;  // of the surviving paragraph
  } cases[] = {{{0, 1}, 1}, {{0, 0}, 2}};
  // A fresh document per case, so one case's deletion cannot leak into the next.
  for (const auto& c : cases) {
    auto doc = MakeDoc({"abc{P}", "def{P}"});
    doc->Par(0)->Format.Alignment = 1;
    doc->Par(1)->Format.Alignment = 2;
    Select(*doc, c.Start, {1, 1});
    PerformOperation(*doc, acDeleteText);
    ASSERT_EQ(doc->ParCount(), 1);
    EXPECT_EQ(doc->Par(0)->Format.Alignment, c.Alignment);
  }
}

// UTF-16 text: tab, no-break space, en dash, em dash, en space and vertical tab each become a tag.
// CR LF and a lone LF each end a paragraph. The control character \x01 is dropped, giving "hi".
TEST(Primitives, PlainTextBecomesTagsAndParagraphs) {
  auto doc = MakeDoc({"{P}"});
  // The literal is split after \x0B because a C++ hex escape is greedy: "\x0Bf" would be read as
  // the single escape \x0Bf.
  const std::u16string text = u"a\tb\u00A0c\u2013d\u2014e\u2002\x0B" u"f\r\ng\nh\x01i";
  PerformOperation(*doc, acInsertText, TActionArgs(std::u16string_view(text)));
  EXPECT_EQ(Texts(*doc), (std::vector<std::string>{"a{23:9}b{23:12}c{23:15}d{23:14}e{23:19}{23:7}f{P}", "g{P}", "hi{P}"}));
  // 8-bit text: the Windows special bytes.
  auto doc8 = MakeDoc({"{P}"});
  // Split literals again keep "b", "d" and "e" out of the preceding hex escapes. The bytes 0x96,
  // 0x97 and 0xA0 produce the same tags as U+2013, U+2014 and U+00A0 in the UTF-16 case above.
  PerformOperation(*doc8, acInsertText, TActionArgs(std::string_view("a\x96" "b\x97" "c\xA0" "d\x1F" "e\x10")));
  EXPECT_EQ(Texts(*doc8)[0], "a{23:15}b{23:14}c{23:12}d{23:16}e{23:13}{P}");
}

// Inside the main text, a form feed in inserted text starts a new section. The section before the
// break keeps its page settings, and one undo removes both the paragraph split and the added
// section.
TEST(Primitives, SectionBreaksFromPlainText) {
  TScriptedPrompter prompts;
  auto doc = MakeDoc({"ab{P}"});
  doc->Sections[0]->Page.LeftMargin = 1000;
  // A form feed, a zero and a kind make a section break; an outside kind is
  // limited to the four kinds.
  const std::u16string text(u"x\x0C\0\x07y", 5);
  Select(*doc, {0, 1}, {0, 1});
  PerformOperation(*doc, acInsertText, TActionArgs(std::u16string_view(text)));
  ASSERT_EQ(doc->ParCount(), 2);
  ASSERT_EQ(doc->Sections.size(), 2u);
  EXPECT_EQ(doc->Par(0)->EndChar(), ccSectionBreak);
  // Kind 0x07 lies outside the break kinds; the result shows it clamped to bkOddPage.
  EXPECT_EQ(doc->Sections[0]->Layout.BreakKind, bkOddPage);
  EXPECT_EQ(doc->Sections[0]->Page.LeftMargin, 1000);
  EXPECT_EQ(doc->SectionIndexOf(1), 1);
  // One history step covers the paragraph split and the section insertion together.
  HistoryOf(*doc).Undo();
  EXPECT_EQ(doc->Sections.size(), 1u);
  EXPECT_EQ(Texts(*doc)[0], "ab{P}");
  HistoryOf(*doc).Redo();
  EXPECT_EQ(doc->Sections.size(), 2u);
  // Outside the main text there are no sections: the break ends a paragraph.
  std::vector<std::unique_ptr<TPar>> hf;
  // A single finished paragraph is appended as the headers/footers story after the two main-text
  // paragraphs, so it sits at index 2.
  hf.push_back(doc->NewPar());
  hf.back()->Finish();
  doc->InsertPars(doc->ParCount(), std::move(hf), stHeadersFooters);
  Select(*doc, {2, 0}, {2, 0});
  PerformOperation(*doc, acInsertText, TActionArgs(std::u16string_view(text)));
  EXPECT_EQ(doc->Sections.size(), 2u);
  // In the header story the same text only splits the paragraph: the section count stays at 2 and
  // the story grows to 2 paragraphs.
  EXPECT_EQ(doc->StoryParCount[stHeadersFooters], 2);
}

// Section 0 is built by hand with header slot 77 and ends at the {25:h} tag; section 1 covers
// "b{P}". Deleting across the break merges the sections, and the survivor takes over header 77.
// Undo brings back the same section object (same handle), and section 1 gets its empty header
// again.
TEST(Primitives, DeletingASectionBreakHandsOverHeaders) {
  auto doc = MakeDoc({"a{P}"});
  auto earlier = std::make_unique<TSection>(doc.get());
  earlier->HeaderFooter[hfHeader] = 77;
  uint32_t h = earlier->Handle();
  doc->Sections.insert(doc->Sections.begin(), std::move(earlier));
  // The {25:handle} tag takes the place of the paragraph mark, so this paragraph ends with a break
  // naming the earlier section.
  doc->Par(0)->Content = Stream("a{25:" + std::to_string(h) + "}");
  doc->Par(0)->ContentChanged();
  std::vector<std::unique_ptr<TPar>> more;
  more.push_back(doc->NewPar());
  more.back()->Content = Stream("b{P}");
  more.back()->ContentChanged();
  doc->InsertPars(1, std::move(more), stMain);
  // The content and paragraph edits above bypass the editing layer, so the sections' paragraph
  // ranges are recomputed before the test relies on them.
  doc->UpdateSectionRanges();
  ASSERT_EQ(doc->Sections.size(), 2u);
  Select(*doc, {0, 1}, {1, 0});
  PerformOperation(*doc, acDeleteText);
  ASSERT_EQ(doc->Sections.size(), 1u);
  EXPECT_EQ(doc->Sections[0]->HeaderFooter[hfHeader], 77u);
  EXPECT_EQ(Texts(*doc)[0], "ab{P}");
  HistoryOf(*doc).Undo();
  ASSERT_EQ(doc->Sections.size(), 2u);
  EXPECT_EQ(doc->Sections[0]->Handle(), h);
  EXPECT_EQ(doc->Sections[1]->HeaderFooter[hfHeader], 0u);
}

// The deleted span holds the bookmark's start marker. The range leaves doc->Ranges, but the object
// stays reachable by handle because the undo step owns it.
TEST(Primitives, RangeObjectsTravelWithTheirText) {
  auto doc = MakeDoc({"{P}"});
  auto mark = std::make_unique<TField>();
  mark->Kind = rkBookmark;
  uint32_t h = mark->Handle();
  doc->Ranges.push_back(std::move(mark));
  doc->Par(0)->Content = Stream("ab{30:" + std::to_string(h) + "}cd{31:" + std::to_string(h) + "}ef{P}");
  doc->Par(0)->ContentChanged();
  Select(*doc, {0, 1}, {0, 5});
  PerformOperation(*doc, acDeleteText);
  EXPECT_TRUE(doc->Ranges.empty());
  EXPECT_NE(FieldOf(h), nullptr);  // kept by the undo step
  HistoryOf(*doc).Undo();
  ASSERT_EQ(doc->Ranges.size(), 1u);
  EXPECT_EQ(doc->Ranges[0]->Handle(), h);
  HistoryOf(*doc).Redo();
  // Cutting off the redo part frees what the removed text named.
  HistoryOf(*doc).Undo();
  HistoryOf(*doc).Redo();
  Select(*doc, {0, 0}, {0, 0});
  // Clearing the history drops the last step that held the removed bookmark, so its handle no
  // longer resolves.
  HistoryOf(*doc).ClearUndo();
  EXPECT_EQ(FieldOf(h), nullptr);
}

// A note reference in the body and its text in the footnote story name each other through Partner.
// Deleting the reference removes the whole footnote paragraph and both ranges, and one undo
// restores the exact prior state.
TEST(Primitives, DeletingANoteReferenceTakesItsText) {
  auto doc = MakeDoc({"{P}"});
  auto ref = std::make_unique<TField>();
  ref->Kind = rkNoteRef;
  auto text = std::make_unique<TField>();
  text->Kind = rkNoteText;
  ref->Partner = text->Handle();
  text->Partner = ref->Handle();
  const std::string r = std::to_string(ref->Handle()), t = std::to_string(text->Handle());
  doc->Ranges.push_back(std::move(ref));
  doc->Ranges.push_back(std::move(text));
  doc->Par(0)->Content = Stream("a{30:" + r + "}{23:17}{31:" + r + "}b{P}");
  doc->Par(0)->ContentChanged();
  std::vector<std::unique_ptr<TPar>> note;
  note.push_back(doc->NewPar());
  note.back()->Content = Stream("{30:" + t + "}{23:17} note{P}{31:" + t + "}");
  note.back()->ContentChanged();
  doc->InsertPars(1, std::move(note), stFootnotes);
  Select(*doc, {0, 1}, {0, 2});
  const TDocState before = StateOf(*doc);
  PerformOperation(*doc, acDeleteText);
  EXPECT_EQ(doc->StoryParCount[stFootnotes], 0);
  EXPECT_TRUE(doc->Ranges.empty());
  HistoryOf(*doc).Undo();
  EXPECT_TRUE(StateOf(*doc) == before);
  // The note's last mark cannot be deleted or typed over.
  TScriptedPrompter prompts;
  // The refused delete shows one prompt. The typed "x" then shows a second prompt, and the text
  // goes after the selection instead of replacing it.
  Select(*doc, {1, 2}, {1, 7});
  PerformOperation(*doc, acDeleteText);
  ASSERT_EQ(prompts.Shown.size(), 1u);
  EXPECT_EQ(prompts.Shown[0].substr(0, 65), "Sorry, but deleting the last paragraph mark of a footnote/endnote");
  Type(*doc, u"x");
  ASSERT_EQ(prompts.Shown.size(), 2u);
  EXPECT_EQ(prompts.Shown[1], "Sorry but you cannot replace the last paragraph end mark of a footnote/endnote.\rThe new text will be inserted immediately after the current selection.");
  // Outside an operation nothing is kept, and the note text still goes.
  DeleteRange(*doc, {0, 1}, {0, 2}, 0);
  EXPECT_EQ(doc->StoryParCount[stFootnotes], 0);
  EXPECT_TRUE(doc->Ranges.empty());
}

// Given indents use the user's frame, where the left indent is the leftmost of the first line and
// the other lines. Every row fits stored left = given left − min(first, 0). Example: left 1440
// with first −360 gives a stored left of 1800. When left is undefined, the old user left of 720 −
// 360 = 360 is kept, so first −720 gives 1080.
TEST(Primitives, IndentsAsTheUserSeesThem) {
  struct {
    int32_t First, Left;     // given; kUndefined when not
    int32_t WantFirst, WantLeft;
  } cases[] = {
      {kUndefined, 1440, -360, 1800},
      {-720, kUndefined, -720, 1080},
      {360, kUndefined, 360, 360},
      {100, 200, 100, 200},
  };
  for (const auto& c : cases) {
    auto doc = MakeDoc({"a{P}"});
    doc->Par(0)->Format.FirstIndent = -360;
    doc->Par(0)->Format.LeftIndent = 720;
    TParFormat change = TParFormat::Undefined();
    change.FirstIndent = c.First;
    change.LeftIndent = c.Left;
    PerformOperation(*doc, acFormatParagraph, TActionArgs(&change));
    EXPECT_EQ(doc->Par(0)->Format.FirstIndent, c.WantFirst);
    EXPECT_EQ(doc->Par(0)->Format.LeftIndent, c.WantLeft);
  }
}

TEST(Primitives, FontChangeKeepsEachRunsScript) {
  // Find returns a negative index when Arial with charset 161 is not registered yet, so the test
  // adds it.
  int greek = FontManager().Find("Arial", 161);
  if (greek < 0) greek = FontManager().Add("Arial", 161);
  auto doc = MakeDoc({"ab{0:" + std::to_string(greek) + "}cd{0:0}ef{P}"});
  TCharFormat change = TCharFormat::Undefined();
  change.Font = FontManager().Find("Times New Roman");
  Select(*doc, {0, 1}, {0, 5});
  PerformOperation(*doc, acFontFormat, TActionArgs(&change));
  // The {0:...} tags take no character index here: "c" and "d" are characters 2 and 3 and keep
  // charset 161, while b and e get charset 0.
  for (int c = 1; c < 5; ++c) {
    const TCharFormat f = doc->Par(0)->FormatAt(c);
    EXPECT_EQ(FontManager().Name(f.Font), "Times New Roman");
    EXPECT_EQ(FontManager().Charset(f.Font), c >= 2 && c < 4 ? 161 : 0);
  }
  // Character 5 lies outside the selection and keeps font 0.
  EXPECT_EQ(doc->Par(0)->FormatAt(5).Font, 0);
}

// Smart deletion removes the space left doubled or trailing where a word was cut at word edges.
// Example: removing "two" from "one two three" leaves "one  three", which is tidied to one space.
// Removing "two" at the end of "one two" also drops the space before it.
TEST(Primitives, SmartSpaces) {
  struct {
    const char* Text;
    TPosition Start, End;
    const char* After;
  } cases[] = {
      {"one two three{P}", {0, 4}, {0, 7}, "one three{P}"},
      {"one two three{P}", {0, 3}, {0, 7}, "one three{P}"},
      {"one two, three{P}", {0, 4}, {0, 7}, "one, three{P}"},
      {"(two) three{P}", {0, 1}, {0, 4}, "() three{P}"},
      {"one two{P}", {0, 4}, {0, 7}, "one{P}"},
      {"onetwo three{P}", {0, 3}, {0, 6}, "one three{P}"},  // not at word edges: no tidying
  };
  for (const auto& c : cases) {
    auto doc = MakeDoc({c.Text});
    Select(*doc, c.Start, c.End);
    // The range is passed explicitly along with the smart-delete flags computed for the document.
    PerformOperation(*doc, acDeleteText, TActionArgs(TRange(c.Start, c.End), int32_t(DeleteCommandOptions(*doc))));
    EXPECT_EQ(Texts(*doc)[0], c.After) << c.Text;
  }
  // A smart insertion gets spaces where words would touch.
  auto doc = MakeDoc({"onethree{P}"});
  TFragment f = Fragment("two");
  // Smart insertion at (0,3), between "one" and "three", adds a space on each side of "two".
  InsertFragment(*doc, std::move(f), {0, 3}, eoSmartInsert);
  EXPECT_EQ(Texts(*doc)[0], "one two three{P}");
}

// Enter in an empty item of list 5 ends the list. The empty item and the new paragraph both get
// AutoList 0, while the item above keeps 5. Undo returns the two paragraphs with the list intact.
TEST(Primitives, EnterEndsAnEmptyListItem) {
  auto doc = MakeDoc({"item{P}", "{P}"});
  doc->Par(0)->Format.AutoList = 5;
  doc->Par(1)->Format.AutoList = 5;
  Select(*doc, {1, 0}, {1, 0});
  Type(*doc, u"\r");
  ASSERT_EQ(doc->ParCount(), 3);
  EXPECT_EQ(doc->Par(0)->Format.AutoList, 5u);
  EXPECT_EQ(doc->Par(1)->Format.AutoList, 0u);
  EXPECT_EQ(doc->Par(2)->Format.AutoList, 0u);
  HistoryOf(*doc).Undo();
  EXPECT_EQ(doc->ParCount(), 2);
  EXPECT_EQ(doc->Par(1)->Format.AutoList, 5u);
}

TEST(Primitives, OverwriteMode) {
  auto doc = MakeDoc({"abc{P}"});
  // EditOptions is shared global state, so overwrite is switched off right after typing, before
  // any check can fail, and later tests start in insert mode.
  EditOptions().Overwrite = true;
  Select(*doc, {0, 1}, {0, 1});
  // "X" and "Y" replace "b" and "c". "Z" is inserted before the paragraph mark, which overwrite
  // does not consume. One undo restores "abc".
  Type(*doc, u"XYZ");
  EditOptions().Overwrite = false;
  EXPECT_EQ(Texts(*doc)[0], "aXYZ{P}");
  HistoryOf(*doc).Undo();
  EXPECT_EQ(Texts(*doc)[0], "abc{P}");
}

// The hyperlink's shown text equals its target, so edits to the shown text are copied into the
// field code. The caret at 14 falls between "r" and "g", giving "a.orxg". Undo restores the code
// too.
TEST(Primitives, SelfNamedHyperlinksFollowTheirText) {
  auto doc = MakeDoc({"{P}"});
  auto link = std::make_unique<TField>();
  link->FieldType = ftHyperlink;
  link->Text = "HYPERLINK \"http://a.org\"";
  uint32_t h = link->Handle();
  doc->Ranges.push_back(std::move(link));
  doc->Par(0)->Content = Stream("go {30:" + std::to_string(h) + "}http://a.org{31:" + std::to_string(h) + "} now{P}");
  doc->Par(0)->ContentChanged();
  Select(*doc, {0, 14}, {0, 14});
  Type(*doc, u"x");
  EXPECT_EQ(FieldOf(h)->Text, "HYPERLINK \"http://a.orxg\"");
  HistoryOf(*doc).Undo();
  EXPECT_EQ(FieldOf(h)->Text, "HYPERLINK \"http://a.org\"");
}

TEST(Primitives, InsertingSymbols) {
  auto doc = MakeDoc({"ab{P}"});
  Select(*doc, {0, 1}, {0, 1});
  const int32_t times = FontManager().Find("Times New Roman"), symbol = FontManager().Find("Symbol");
  PerformOperation(*doc, acInsertSymbol, TActionArgs(int32_t(0x3B1), times));
  // Greek alpha: a byte of code page 1253 in Times New Roman's Greek set.
  const TCharFormat f = doc->Par(0)->FormatAt(1);
  EXPECT_EQ(FontManager().Name(f.Font), "Times New Roman");
  EXPECT_EQ(FontManager().Charset(f.Font), 161);
  EXPECT_EQ(doc->Par(0)->CharAt(1), 0xE1);
  // Typing goes on in the format of before.
  Type(*doc, u"c");
  EXPECT_EQ(doc->Par(0)->FormatAt(2).Font, 0);
  // A private-use character is a Unicode tag inside a SYMBOL field.
  PerformOperation(*doc, acInsertSymbol, TActionArgs(int32_t(0xF0B7), symbol));
  ASSERT_EQ(doc->Ranges.size(), 1u);
  EXPECT_EQ(doc->Ranges[0]->FieldType, ftSymbol);
  EXPECT_EQ(doc->Ranges[0]->Text, "SYMBOL 61623 \\f \"Symbol\"");
  EXPECT_EQ(doc->Par(0)->CharAt(3), ccUnicode);
  // With several ranges, every range is replaced.
  auto many = MakeDoc({"a1b2c{P}"});
  // A selection of two disjoint ranges: each of "1" and "2" becomes "*", with font 0.
  many->Selection.Set(TRange({0, 1}, {0, 2}));
  many->Selection.Add(TRange({0, 3}, {0, 4}));
  PerformOperation(*many, acInsertSymbol, TActionArgs(int32_t('*'), int32_t(0)));
  EXPECT_EQ(Texts(*many)[0], "a*b*c{P}");
}

namespace {
// Counts the critical actions a document is inside.
class TCountingHost : public TDocHost {
 public:
  // Registers itself as the global document host on construction and unregisters on destruction.
  // Declared before the document in the test, so it outlives it.
  TCountingHost() { SetDocHost(this); }
  ~TCountingHost() override { SetDocHost(nullptr); }
  TDocWindow* CreateWindow(TDoc&) override { return nullptr; }
  void StartCriticalAction(TDoc&) override { ++Depth; }
  void FinishCriticalAction() override { --Depth; }
  void ModifiedChanged(TDoc&) override {}
  void DocumentDestroyed(TDoc&) override {}
  bool InFatalRecovery() const override { return false; }
  bool Terminating() const override { return false; }
  // Raised by StartCriticalAction and lowered by FinishCriticalAction; 0 means every started
  // critical action was finished.
  int Depth = 0;
};
}  // namespace

TEST(Primitives, ActionsAndArguments) {
  TCountingHost host;
  auto doc = MakeDoc({"a{P}"});
  try {
    PerformOperation(*doc, acClickAndType);
    FAIL();
  } catch (const TNotAvailable& e) {
    // The message carries the action's display name, its numeric code and the throwing method.
    EXPECT_STREQ(e.what(), "The \"Click & Type formatting\" action (26) is not available yet - TDoc.PerformOperation");
  }
  EXPECT_THROW(PerformOperation(*doc, acPasteClip), TNotAvailable);
  EXPECT_THROW(PerformOperation(*doc, acApplyStyle, TActionArgs(int32_t(9))), TError);
  // acFontFormat is called without the format argument it requires.
  EXPECT_THROW(PerformOperation(*doc, acFontFormat), TError);
  // 60 is passed as a raw action code.
  EXPECT_THROW(PerformOperation(*doc, 60), TError);
  // A failed action leaves no operation behind and nothing in the history;
  // having changed nothing, it leaves no critical action open either.
  EXPECT_EQ(HistoryOf(*doc).StackDepth(), 0u);
  EXPECT_FALSE(HistoryOf(*doc).CanUndo());
  EXPECT_EQ(host.Depth, 0);
  // A successful action leaves an undo step, and Depth is back to 0, so starts and finishes were
  // balanced.
  PerformOperation(*doc, acInsertText, TActionArgs(std::string_view("b")));
  EXPECT_TRUE(HistoryOf(*doc).CanUndo());
  EXPECT_EQ(host.Depth, 0);
}

TEST(Fragments, MalformedStreamsAreRefused) {
  // "\x1e" "abc" is split so "a", a hex digit, is not read into the escape.
  const char* bad[] = {"ab\x01", "\x1e" "abc", "{23:2}"};
  for (const char* n : bad) {
    TMemory m = Stream(n);
    // Only the "{23:2}" entry is truncated, losing its last byte.
    if (std::string_view(n) == "{23:2}") m.SetSize(m.Size() - 1);
    EXPECT_THROW(SplitFragment(m), TDataError) << n;
  }
  TMemory tagEnd = Stream("{2:1}");
  // Zeroing byte 7 of the encoded "{2:1}" stream must make SplitFragment throw.
  tagEnd[7] = 0;
  EXPECT_THROW(SplitFragment(tagEnd), TDataError);
  // A separator inside a tag value is no separator.
  TMemory inTag = Stream("{2:29}a\x1d" "b");
  EXPECT_EQ(CountSeparators(inTag), 1);
  // Nor inside a format record.
  TParFormat odd = DefaultParFormat();
  // 29 and 30 equal the separator byte 0x1d and the 0x1e byte refused above; inside a format
  // record neither may be taken as structure.
  odd.LeftIndent = 29;
  odd.RightIndent = 30;
  TMemory inRecord = Stream("a{P}\x1d");
  AppendFormatRecord(inRecord, odd);
  inRecord.Append(std::string_view("b"));
  // The first piece, "a{P}", carries the record parsed back equal to odd; the second is the single
  // character "b".
  auto pieces = SplitFragment(inRecord);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_TRUE(pieces[0].HasFormat);
  EXPECT_EQ(pieces[0].Format, odd);
  EXPECT_EQ(pieces[1].Length, 1u);
}

TEST(Fragments, OddStreamsAreMadeSafeToInsert) {
  auto doc = MakeDoc({"abc{P}"});
  // A paragraph without its mark before a separator, a mark inside the last
  // piece, a section break naming no section.
  for (const char* n : {"X\x1dY", "X{P}Y", "X{25:99999}\x1dY"}) {
    auto d = MakeDoc({"abc{P}"});
    TFragment f = Fragment(n);
    Select(*d, {0, 1}, {0, 1});
    PerformOperation(*d, acInsertFragment, TActionArgs(&f));
    for (int i = 0; i < d->ParCount(); ++i) {
      const TPar& p = *d->Par(i);
      EXPECT_EQ(p.EndChar(), scParMark) << n;
      for (int c = 0; c + 1 < p.CharCount(); ++c) EXPECT_NE(p.CharAt(c), scParMark) << n;
    }
    HistoryOf(*d).Undo();
    EXPECT_EQ(Texts(*d)[0], "abc{P}");
  }
}

TEST(SubOperations, MovingParagraphsChecksItsIndexes) {
  auto doc = MakeDoc({"a{P}", "b{P}", "c{P}"});
  // With these arguments, paragraph 0 ends up after the other two; Undo puts it back.
  TMoveParsOperation move(*doc, 0, 1, 3, stMain, stMain);
  move.Redo();
  EXPECT_EQ(Texts(*doc), (std::vector<std::string>{"b{P}", "c{P}", "a{P}"}));
  move.Undo();
  EXPECT_EQ(Texts(*doc), (std::vector<std::string>{"a{P}", "b{P}", "c{P}"}));
  // Undo checks its indexes even without a prior Redo: target 12 exceeds the 3 paragraphs and
  // throws, and the message reports both numbers.
  TMoveParsOperation bad(*doc, 1, 1, 12, stMain, stMain);
  try {
    bad.Undo();
    FAIL();
  } catch (const TError& e) {
    EXPECT_STREQ(e.what(), "\"MoveTo\" index is out of bounds (\"MoveTo\" index: 12, \"MoveTo\" count: 3) - TMoveParsOperation.Undo");
  }
  TMoveParsOperation tail(*doc, 2, 2, 0, stMain, stMain);
  EXPECT_THROW(tail.Undo(), TError);
}

TEST(SubOperations, SortingAndMovingText) {
  auto doc = MakeDoc({"pear{P}", "apple{P}", "fig{P}", "apple{P}"});
  // The ascending sort over paragraphs 0 to 3 groups the two "apple" paragraphs first; Undo
  // restores the original order. With the descending flag over 0 to 2, "pear" comes first.
  TSortParsOperation sort(*doc, 0, 3, false);
  sort.Redo();
  EXPECT_EQ(Texts(*doc), (std::vector<std::string>{"apple{P}", "apple{P}", "fig{P}", "pear{P}"}));
  sort.Undo();
  EXPECT_EQ(Texts(*doc), (std::vector<std::string>{"pear{P}", "apple{P}", "fig{P}", "apple{P}"}));
  TSortParsOperation down(*doc, 0, 2, true);
  down.Redo();
  EXPECT_EQ(Texts(*doc)[0], "pear{P}");

  auto text = MakeDoc({"one two three{P}"});
  // The target position is given in the text before removal. Moving "one " to 8, before "three",
  // yields "two one three"; moving "three" from 8 to 0 yields "threeone two ".
  TMoveTextOperation move(*text, TRange({0, 0}, {0, 4}), {0, 8});
  move.Redo();
  EXPECT_EQ(Texts(*text)[0], "two one three{P}");
  move.Undo();
  EXPECT_EQ(Texts(*text)[0], "one two three{P}");
  TMoveTextOperation back(*text, TRange({0, 8}, {0, 13}), {0, 0});
  back.Redo();
  EXPECT_EQ(Texts(*text)[0], "threeone two {P}");
  back.Undo();
  EXPECT_EQ(Texts(*text)[0], "one two three{P}");
}

TEST(SubOperations, ConvertingNotesMovesTheirTexts) {
  auto doc = MakeDoc({"{P}"});
  std::vector<uint32_t> refs;
  std::string body;
  std::vector<std::string> texts;
  for (int i = 0; i < 3; ++i) {
    auto ref = std::make_unique<TField>();
    ref->Kind = rkNoteRef;
    auto text = std::make_unique<TField>();
    text->Kind = rkNoteText;
    text->Endnote = i == 1;
    ref->Endnote = i == 1;
    ref->Partner = text->Handle();
    text->Partner = ref->Handle();
    const std::string r = std::to_string(ref->Handle()), t = std::to_string(text->Handle());
    body += "w{30:" + r + "}{23:17}{31:" + r + "}";
    texts.push_back("{30:" + t + "}{23:17}n" + std::to_string(i) + "{P}{31:" + t + "}");
    refs.push_back(ref->Handle());
    doc->Ranges.push_back(std::move(ref));
    doc->Ranges.push_back(std::move(text));
  }
  doc->Par(0)->Content = Stream(body + "{P}");
  doc->Par(0)->ContentChanged();
  // Texts are appended in order 0, 2, 1: footnote texts n0 and n2 go to the footnote story, and n1
  // goes to the endnotes.
  for (int i : {0, 2, 1}) {
    std::vector<std::unique_ptr<TPar>> one;
    one.push_back(doc->NewPar());
    one.back()->Content = Stream(texts[size_t(i)]);
    one.back()->ContentChanged();
    doc->InsertPars(doc->ParCount(), std::move(one), i == 1 ? stEndnotes : stFootnotes);
  }
  // Footnotes n0 n2, endnote n1: the middle footnote goes between.
  TConvertNotesOperation convert(*doc, {refs[0], refs[2]});
  // After converting references 0 and 2, the endnote story holds n0, n1 and n2 in reference order
  // at paragraphs 1 to 3. Undo puts two footnotes back, with n2 at paragraph 2.
  convert.Redo();
  EXPECT_EQ(doc->StoryParCount[stFootnotes], 0);
  ASSERT_EQ(doc->StoryParCount[stEndnotes], 3);
  for (int i = 0; i < 3; ++i) EXPECT_NE(Texts(*doc)[size_t(1 + i)].find("n" + std::to_string(i)), std::string::npos);
  EXPECT_TRUE(FieldOf(refs[0])->Endnote);
  convert.Undo();
  EXPECT_EQ(doc->StoryParCount[stFootnotes], 2);
  EXPECT_NE(Texts(*doc)[2].find("n2"), std::string::npos);
  EXPECT_FALSE(FieldOf(refs[2])->Endnote);
}

TEST(SubOperations, SwapsGiveBackWhatTheyChanged) {
  auto doc = MakeDoc({"abc{P}"});
  auto list = std::make_unique<TAutoList>();
  const uint32_t listHandle = list->Handle();
  list->Name = "before";
  doc->AutoLists.push_back(std::move(list));
  auto field = std::make_unique<TField>();
  field->FieldType = ftHyperlink;
  field->Text = "HYPERLINK \"a\" \\l \"b\"";
  const uint32_t fieldHandle = field->Handle();
  doc->Ranges.push_back(std::move(field));
  TSection& section = *doc->Sections[0];
  const uint32_t sectionHandle = section.Handle();

  TPageBlock page;
  page.LeftMargin = 100;
  auto newList = std::make_unique<TAutoList>();
  newList->Name = "after";
  TCharFormat numberFormat = TCharFormat::Undefined();
  numberFormat.Bold = 1;
  // Value-initialized, so every slot but the footer starts at 0.
  std::array<uint32_t, kHeaderFooterSlots> slots{};
  slots[hfFooter] = 9;
  std::vector<std::unique_ptr<TSubOperation>> ops;
  ops.push_back(std::make_unique<TChangePageParamsOperation>(*doc, std::vector<uint32_t>{sectionHandle},
                                                              std::vector<TPageBlock>{page}));
  ops.push_back(std::make_unique<TChangeSectHeadersOperation>(*doc, sectionHandle, slots));
  ops.push_back(std::make_unique<TFormatPageNumberOperation>(*doc, std::vector<uint32_t>{sectionHandle}, 3, 7));
  ops.push_back(std::make_unique<TFormatNotesOperation>(
      *doc, std::vector<uint32_t>{sectionHandle},
      std::vector<std::pair<TNoteSettings, TNoteSettings>>{{{2, nfSymbols, 5, 1}, {0, nfArabic, 2, 1}}}));
  ops.push_back(std::make_unique<TFormatListLevelOperation>(*doc, listHandle, 2, numberFormat));
  ops.push_back(std::make_unique<TFormatAutoListOperation>(*doc, listHandle, std::move(newList)));
  ops.push_back(std::make_unique<TChangeFieldPropsOperation>(*doc, fieldHandle, 'A', "c"));
  ops.push_back(std::make_unique<TEditFieldOperation>(*doc, fieldHandle, "HYPERLINK \"z\""));
  ops.push_back(std::make_unique<TFastReplaceTextOperation>(*doc, 0, 1, "XY"));
  ops.push_back(std::make_unique<TInsDelFieldOperation>(*doc, fieldHandle, TInsDelFieldOperation::mkBoth));
  auto sheet = doc->StyleList->Clone(doc.get());
  sheet->Styles[0]->Name = "Changed";
  ops.push_back(std::make_unique<TFormatStyleListOperation>(*doc, std::move(sheet), TFormatStyleListInfo{}, nullptr));

  // The hyperlink's markers go in first so that taking them out can be undone.
  doc->Par(0)->Content = Stream("a{30:" + std::to_string(fieldHandle) + "}bc{31:" + std::to_string(fieldHandle) + "}{P}");
  doc->Par(0)->ContentChanged();
  const TDocState before = StateOf(*doc);
  for (auto& op : ops) op->Redo();
  EXPECT_EQ(section.Page.LeftMargin, 100);
  EXPECT_EQ(section.HeaderFooter[hfFooter], 9u);
  EXPECT_EQ(section.PageNumberStart, 7);
  EXPECT_EQ(section.Footnotes.NumberFormat, nfSymbols);
  EXPECT_EQ(ListOf(listHandle)->Name, "after");
  EXPECT_EQ(FieldOf(fieldHandle)->Text, "HYPERLINK \"z\"");
  EXPECT_EQ(Texts(*doc)[0], "aXY{P}");
  EXPECT_TRUE(doc->Ranges.empty());
  EXPECT_EQ(doc->StyleList->Style(0)->Name, "Changed");
  // Undoing in reverse order lets each operation restore its saved state on top of the state it
  // saw when it ran. The `i-- > 0` loop counts a size_t down without wrapping past zero.
  for (size_t i = ops.size(); i-- > 0;) ops[i]->Undo();
  EXPECT_TRUE(StateOf(*doc) == before) << Describe(StateOf(*doc));
  // The restored values are the new section's defaults: left margin 1800 and page-number start −1.
  EXPECT_EQ(section.Page.LeftMargin, 1800);
  EXPECT_EQ(section.HeaderFooter[hfFooter], 0u);
  EXPECT_EQ(section.PageNumberStart, -1);
  EXPECT_EQ(section.Footnotes.NumberFormat, nfArabic);
  EXPECT_EQ(ListOf(listHandle)->Name, "before");
  EXPECT_EQ(ListOf(listHandle)->Levels[2].CharDelta, TCharFormat::Undefined());
  EXPECT_EQ(FieldOf(fieldHandle)->Text, "HYPERLINK \"a\" \\l \"b\"");
  EXPECT_EQ(doc->StyleList->Style(0)->Name, "Normal");
}
