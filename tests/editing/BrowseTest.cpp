// Browsing by kind of object: the nearest one before or after the caret.
#include <gtest/gtest.h>

#include "EditingFixture.h"
#include "testsupport/TestSupport.h"
#include "editing/Browse.h"
#include "model/FieldTypes.h"
#include "model/Fields.h"
#include "model/Styles.h"

namespace {
// Adds a range object of the given kind and field type to the document's range list. It returns
// the object's start and end marks in stream notation, keyed by its handle, around one character
// "x", ready to splice into a paragraph's content.
std::string Range(TDoc& d, uint8_t kind, uint8_t type, bool endnote = false) {
  auto f = std::make_unique<TField>();
  f->Kind = kind;
  f->FieldType = type;
  f->Endnote = endnote;
  const std::string h = std::to_string(f->Handle());
  d.Ranges.push_back(std::move(f));
  return "{30:" + h + "}x{31:" + h + "}";
}
}  // namespace

TEST(Browse, NearestObjectOfAKind) {
  auto doc = MakeDoc({"a{P}", "b{P}", "c{P}", "d{P}"});
  TDoc& d = *doc;
  const std::string bookmark1 = Range(d, rkBookmark, 0), bookmark2 = Range(d, rkBookmark, 0);
  const std::string link = Range(d, rkField, ftHyperlink), page = Range(d, rkField, 0);
  const std::string foot = Range(d, rkNoteRef, 0), end = Range(d, rkNoteRef, 0, true);
  // Objects on both sides of the caret at (1, 2), which stands on a footnote reference.
  d.Par(0)->Content = Stream("ab" + bookmark1 + link + "{28:0}{P}");
  d.Par(1)->Content = Stream("cd" + foot + page + "ef{P}");
  d.Par(2)->Content = Stream(bookmark2 + end + "{28:0}{P}");
  // Each paragraph whose Content was replaced is told so before browsing reads it.
  for (int i = 0; i < 3; ++i) d.Par(i)->ContentChanged();

  struct Case {
    int32_t Kind;
    bool Next;
    bool Found;
    TPosition To;
  } cases[] = {
      {bkBookmark, true, true, {2, 0}},   {bkBookmark, false, true, {0, 2}},
      {bkHyperlink, true, false, {}},     {bkHyperlink, false, true, {0, 3}},
      {bkField, false, true, {0, 3}},     {bkField, true, true, {1, 3}},  // any field, links too
      {bkGraphic, true, true, {2, 2}},    {bkGraphic, false, true, {0, 4}},
      {bkFootnote, false, false, {}},     {bkFootnote, true, false, {}},  // the one at the caret is no move
      {bkEndnote, true, true, {2, 1}},    {bkEndnote, false, false, {}},
      {bkPage, true, false, {}},          // the window's
  };
  // The caret sits on the footnote reference, so neither direction finds a footnote, while the
  // endnote reference at (2, 1) is found going forward.
  const TPosition from(1, 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.Kind << (c.Next ? " next" : " previous"));
    TPosition to;
    EXPECT_EQ(BrowseTarget(d, from, c.Kind, c.Next, to), c.Found);
    // The target position is only checked when the call reports success.
    if (c.Found) EXPECT_EQ(to, c.To);
  }
  // Note references are split by the Endnote flag alone: the footnote and endnote ranges differ in
  // nothing else.
  EXPECT_EQ(NoteReferences(d, false), std::vector<TPosition>{TPosition(1, 2)});
  EXPECT_EQ(NoteReferences(d, true), std::vector<TPosition>{TPosition(2, 1)});
}

TEST(Browse, HeadingsAndSections) {
  auto doc = MakeDoc({"a{P}", "b{P}", "c{P}", "d{P}"});
  TDoc& d = *doc;
  TStyle heading;
  heading.Name = "heading 2";
  heading.StyleId = 2;
  // Add returns the new style's index, which both heading paragraphs then use.
  const int32_t h = d.StyleList->Add(heading);
  d.Par(0)->Format.Style = h;
  d.Par(3)->Format.Style = h;
  TPosition to;
  ASSERT_TRUE(BrowseTarget(d, {1, 1}, bkHeading, true, to));
  EXPECT_EQ(to, TPosition(3, 0));
  ASSERT_TRUE(BrowseTarget(d, {1, 1}, bkHeading, false, to));
  EXPECT_EQ(to, TPosition(0, 0));
  // From (3, 0) the caret already stands at the last heading's start, so there is nothing further
  // to go to.
  EXPECT_FALSE(BrowseTarget(d, {3, 0}, bkHeading, true, to));
  // One section: next stays, previous goes to its start.
  EXPECT_FALSE(BrowseTarget(d, {2, 1}, bkSection, true, to));
  ASSERT_TRUE(BrowseTarget(d, {2, 1}, bkSection, false, to));
  EXPECT_EQ(to, TPosition(0, 0));
}
