/*
 * Checks the document model. It covers a new TDoc's shape, paragraph indexes across stories, the
 * flag stack, compound selections and how they move after edits, character and paragraph format
 * records, page block and column normalizing, and the field type table. Paragraphs sit in one
 * indexed array grouped by story, in the order main, footnotes, endnotes, then headers and
 * footers. StoryParCount holds each story's length, and StoryFirst and StoryLast are derived from
 * these counts.
 */
#include <gtest/gtest.h>

#include "base/Errors.h"
#include "model/Document.h"
#include "model/CommonFormat.h"
#include "model/Formats.h"
#include "model/FieldTypes.h"
#include "model/Sections.h"
#include "testsupport/TestSupport.h"

// A new document has one paragraph holding only its paragraph mark, and each new document's
// SerialNumber is one more than the last.
TEST(Document, NewDocumentShape) {
  TDoc doc(true);
  ASSERT_EQ(doc.ParCount(), 1);
  EXPECT_EQ(doc.Par(0)->CharCount(), 1);
  EXPECT_EQ(doc.Par(0)->EndChar(), scParMark);
  EXPECT_EQ(doc.StoryParCount[stMain], 1);
  EXPECT_EQ(doc.Sections.size(), 1u);
  EXPECT_EQ(doc.DefaultTabWidth, 720);
  EXPECT_EQ(doc.Zoom, 100);
  EXPECT_TRUE(doc.Selection.IsCaret());
  EXPECT_EQ(doc.Flag(dfConstructing), 0);
  EXPECT_TRUE(doc.Hidden());
  TDoc next(true);
  EXPECT_EQ(next.SerialNumber, doc.SerialNumber + 1);
}

TEST(Document, StoriesAndIndexes) {
  TDoc doc(true);
  std::vector<std::unique_ptr<TPar>> notes;
  for (int i = 0; i < 2; ++i) notes.push_back(doc.NewPar());
  doc.InsertPars(1, std::move(notes), stFootnotes);
  std::vector<std::unique_ptr<TPar>> hf;
  hf.push_back(doc.NewPar());
  doc.InsertPars(3, std::move(hf), stHeadersFooters);
  std::vector<std::unique_ptr<TPar>> body;
  body.push_back(doc.NewPar());
  // Inserting at 0 shifts the other stories: main is now 0–1, footnotes 2–3, endnotes empty at 4,
  // and headers/footers at 4.
  doc.InsertPars(0, std::move(body), stMain);
  EXPECT_EQ(doc.ParCount(), 5);
  for (int i = 0; i < doc.ParCount(); ++i) EXPECT_EQ(doc.Par(i)->Index, i);
  EXPECT_EQ(doc.Story(1), stMain);
  EXPECT_EQ(doc.Story(2), stFootnotes);
  EXPECT_EQ(doc.Story(4), stHeadersFooters);
  // An index past the end reports the last story.
  EXPECT_EQ(doc.Story(99), stHeadersFooters);
  EXPECT_EQ(doc.StoryFirst(stFootnotes), 2);
  EXPECT_EQ(doc.StoryLast(stFootnotes), 3);
  EXPECT_EQ(doc.StoryFirst(stEndnotes), 4);
  // An empty story's StoryFirst is one past its StoryLast.
  EXPECT_EQ(doc.StoryLast(stEndnotes), 3);  // empty story
  auto removed = doc.RemovePars(2, 2);
  EXPECT_EQ(removed.size(), 2u);
  EXPECT_EQ(doc.StoryParCount[stFootnotes], 0);
  EXPECT_EQ(doc.Par(2)->Index, 2);
  // Only three paragraphs remain, so removing five throws TError.
  EXPECT_THROW(doc.RemovePars(2, 5), TError);
}

TEST(Document, FlagStack) {
  TScriptedPrompter prompts;
  {
    TDoc doc(true);
    doc.SetFlag(11, 1);
    // PushSetFlag saves the current value before setting it, so popping puts back the 1.
    doc.PushSetFlag(11);
    doc.PopFlags(1);
    EXPECT_EQ(doc.Flag(11), 1);
    doc.PushClearFlag(11);
    EXPECT_EQ(doc.Flag(11), 0);
    doc.PushSetFlag(12);
    // Flag 12 is restored to 0 first, then flag 11 goes back to the 1 it held before
    // PushClearFlag.
    doc.PopFlags(2);  // newest first
    EXPECT_EQ(doc.Flag(11), 1);
    EXPECT_EQ(doc.Flag(12), 0);
    try {
      doc.PopFlags(1);
      FAIL();
    } catch (const TError& e) {
      EXPECT_STREQ(e.what(), "Popping flag from empty stack - TDoc.PopFlags");
    }
    EXPECT_TRUE(prompts.Shown.empty());
    doc.FileName = "/tmp/a.rtf";
    doc.PushSetFlag(3);  // left unbalanced
  }
  // Destroying a document with pushed flags left shows one prompt naming its file instead of
  // throwing.
  ASSERT_EQ(prompts.Shown.size(), 1u);
  EXPECT_EQ(prompts.Shown[0], "Flag stack of \"/tmp/a.rtf\" not empty - TDoc.Destroy");
}

TEST(Selection, NormalizeAndAdjust) {
  TCompoundFragment sel;
  sel.Set(TRange({5, 0}, {5, 4}));
  sel.Add(TRange({1, 0}, {1, 3}));
  sel.Add(TRange({1, 2}, {2, 0}));
  sel.Add(TRange({3, 1}, {3, 1}));
  // (1,0)-(1,3) overlaps (1,2)-(2,0), so they merge into (1,0)-(2,0).
  sel.Normalize();  // sorted before merging; empty ranges dropped
  ASSERT_EQ(sel.Count(), 2);
  EXPECT_EQ(sel.Range(0), TRange({1, 0}, {2, 0}));
  EXPECT_EQ(sel.Range(1), TRange({5, 0}, {5, 4}));
  EXPECT_TRUE(sel.Contains({1, 7}));
  // A range's end is exclusive: (2,0) ends the first range and is not inside it.
  EXPECT_FALSE(sel.Contains({2, 0}));

  TCompoundFragment caret;
  caret.Set(TRange({0, 3}, {0, 3}));
  // A single empty range is kept by Normalize and counts as a caret.
  caret.Normalize();
  EXPECT_TRUE(caret.IsCaret());

  // Typing two characters at (5,1) moves later positions in that paragraph.
  sel.AdjustInPar(5, 1, 2);
  // The start (5,0) lies before the insertion point and stays put, while the end moves from 4 to
  // 6.
  EXPECT_EQ(sel.Range(1), TRange({5, 0}, {5, 6}));
  // Deleting three characters at (5,0) collapses what lay inside.
  sel.AdjustInPar(5, 0, -3);
  // Removing three characters from (5,0) pulls the end back from 6 to 3.
  EXPECT_EQ(sel.Range(1), TRange({5, 0}, {5, 3}));

  // Replacing (1,2)-(3,4) by content ending at (1,5).
  TCompoundFragment s2;
  s2.Set(TRange({2, 0}, {3, 6}));
  s2.Add(TRange({4, 1}, {4, 2}));
  // (3,6) lies two characters past the replaced end (3,4), so it lands two past the new end, at
  // (1,7). (2,0) lies inside the replaced range and goes to its start (1,2). Paragraph 4 moves up
  // by the two paragraphs that were removed, to paragraph 2.
  s2.AdjustStructural(TRange({1, 2}, {3, 4}), {1, 5});
  EXPECT_EQ(s2.Range(0), TRange({1, 2}, {1, 7}));
  EXPECT_EQ(s2.Range(1), TRange({2, 1}, {2, 2}));
}

TEST(Formats, ConstantsAndChangeRecords) {
  const TCharFormat& d = DefaultCharFormat();
  EXPECT_EQ(d.Size, 24);
  EXPECT_EQ(d.CharStyle, -1);
  EXPECT_EQ(d.Color, kAutoColor);
  EXPECT_EQ(d.Language, 1033);
  EXPECT_EQ(CharBaseFormat().Font, kUndefined);
  EXPECT_EQ(DefaultBoldFormat().Bold, 1);
  EXPECT_EQ(DefaultParFormat().OutlineLevel, 9);
  EXPECT_EQ(ParBaseFormat().WidowControl, 1);
  EXPECT_EQ(ParBaseFormat().LeftIndent, kUndefined);
  EXPECT_EQ(ParBaseFormatNoWidow().WidowControl, 0);

  TCharFormat change = TCharFormat::Undefined();
  change.Bold = 1;
  TCharFormat f = d;
  // Apply copies only the change's defined attributes, so Size keeps its default 24 half points.
  f.Apply(change);
  EXPECT_EQ(f.Bold, 1);
  EXPECT_EQ(f.Size, 24);
  TCharFormat common = f;
  // Intersect keeps the values both formats share and makes the others kUndefined.
  common.Intersect(d);
  EXPECT_EQ(common.Bold, kUndefined);
  EXPECT_EQ(common.Size, 24);
  EXPECT_EQ(std::string(NearestHighlight(0x00FEFF00).Name), "cyan");
  EXPECT_EQ(std::string(NearestHighlight(kAutoColor).Name), "none");
  EXPECT_EQ(std::string(NearestHighlight(0).Name), "black");
}

TEST(Formats, CommonFormatOfSelection) {
  TDoc doc(true);
  TPar& p = *doc.Par(0);
  p.Content = Stream("ab{2:1}cd{3:1}e{P}");
  p.RebuildChars();
  std::vector<std::unique_ptr<TPar>> more;
  more.push_back(doc.NewPar());
  more.back()->Format.Alignment = 1;
  more.back()->Finish();
  doc.InsertPars(1, std::move(more), stMain);

  TCompoundFragment sel;
  sel.Set(TRange({0, 2}, {0, 4}));  // "cd": bold, not italic
  TCharFormat f = CommonCharFormat(doc, sel);
  EXPECT_EQ(f.Bold, 1);
  EXPECT_EQ(f.Italic, 0);
  sel.Set(TRange({0, 1}, {0, 5}));  // "bcde"
  f = CommonCharFormat(doc, sel);
  EXPECT_EQ(f.Bold, kUndefined);
  EXPECT_EQ(f.Italic, kUndefined);
  EXPECT_EQ(f.Size, 24);
  sel.Set(TRange({0, 3}, {0, 3}));  // a caret takes the typing format
  EXPECT_EQ(CommonCharFormat(doc, sel).Bold, 1);

  // A range ending at (1,0) does not include paragraph 1's format, while one ending at (1,1) does.
  // Both paragraphs share a LineSpacing of 240.
  sel.Set(TRange({0, 0}, {1, 0}));
  EXPECT_EQ(CommonParFormat(doc, sel).Alignment, 0);
  sel.Set(TRange({0, 0}, {1, 1}));
  EXPECT_EQ(CommonParFormat(doc, sel).Alignment, kUndefined);
  EXPECT_EQ(CommonParFormat(doc, sel).LineSpacing, 240);

  int changed[kCharAttrCount];
  TCharFormat a = DefaultCharFormat(), b = a;
  b.Color = 255;
  b.Bold = 1;
  // ChangedAttrs fills the array in attribute order and returns how many entries it wrote, at most
  // kCharAttrCount.
  ASSERT_EQ(ChangedAttrs(a, b, changed), 2);
  EXPECT_EQ(changed[0], caBold);
  EXPECT_EQ(changed[1], caColor);
}

TEST(Sections, PageBlockAndColumns) {
  TDoc doc(true);
  const TSection& s = *doc.Sections[0];
  EXPECT_EQ(s.Page.PaperWidth, 12240);
  EXPECT_EQ(s.Page.LeftMargin, 1800);
  EXPECT_EQ(s.Page.TopMargin, 1440);
  EXPECT_EQ(s.Page.TextWidth, 8640);
  EXPECT_EQ(doc.SectionOf(0), &s);

  struct {
    int32_t paperWidth, left, right, header;
    int32_t wantWidth, wantLeft, wantRight, wantHeader;
  } cases[] = {
      {1000, 100, 100, 720, 1440, 100, 100, 720},
      {12240, 20000, 1800, 720, 12240, 12060, 0, 720},
      {12240, -5, 1800, 90000, 12240, 0, 1800, 6336},
  };
  for (const auto& c : cases) {
    TPageBlock p;
    p.PaperWidth = c.paperWidth;
    p.LeftMargin = c.left;
    p.RightMargin = c.right;
    p.HeaderDistance = c.header;
    // Paper narrower than 1440 is raised to 1440. A left margin of 20000 is cut to 12060 and the
    // right margin to 0. A negative left margin becomes 0, and a header distance of 90000 is cut
    // to 6336. Each time TextWidth is worked out again.
    p.Normalize();
    EXPECT_EQ(p.PaperWidth, c.wantWidth);
    EXPECT_EQ(p.LeftMargin, c.wantLeft);
    EXPECT_EQ(p.RightMargin, c.wantRight);
    EXPECT_EQ(p.HeaderDistance, c.wantHeader);
    EXPECT_EQ(p.TextWidth, p.PaperWidth - p.LeftMargin - p.RightMargin);
  }

  TSection cols;
  cols.Layout.ColumnCount = 3;
  cols.Layout.EqualColumns = 0;
  for (int i = 0; i < 3; ++i) cols.Layout.Columns[size_t(i)] = {2000, 360};
  // The widths are scaled to fill the 8640 twip text width: 3 × 2640 + 2 × 360 gaps = 8640.
  cols.FitUnequalColumns();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(cols.Layout.Columns[size_t(i)].Width, 2640);
  // Degenerate input never divides by zero or goes negative.
  TSection zero;
  zero.Layout.ColumnCount = 500;
  zero.Layout.EqualColumns = 0;
  zero.FitUnequalColumns();
  // A column count of 500 is capped at 64, and each column still gets a positive width.
  EXPECT_EQ(zero.Layout.ColumnCount, 64);
  for (int i = 0; i < 64; ++i) EXPECT_GT(zero.Layout.Columns[size_t(i)].Width, 0);
}

TEST(Fields, TypeTable) {
  struct {
    const char* instruction;
    int code;
  } cases[] = {{" PAGE \\* MERGEFORMAT", 33}, {"hyperlink \"http://x\"", 88}, {"=2+3", 34},
               {"TOC \\o \"1-3\"", 13},      {"", -1},                      {"NOSUCH", -1},
               {"PAGEX", -1},                {"SYMBOL 183 \\f \"Symbol\"", 57}};
  // Leading spaces, letter case and switches are ignored, but the whole first word must match, so
  // "PAGEX" gives -1. Empty text also gives -1.
  for (const auto& c : cases) EXPECT_EQ(FieldTypeOfInstruction(c.instruction), c.code) << c.instruction;
  EXPECT_STREQ(FieldTypeName(88), "HYPERLINK");
  EXPECT_STREQ(FieldTypeName(36), "?");
  // A type with no name is shown as "?", and "?" does not map back to any type.
  EXPECT_EQ(FieldTypeOf("?"), -1);
}
