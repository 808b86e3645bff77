/*
 * Tests the document map, which TDocMapList::Rebuild derives from paragraph outline levels, and
 * the heading edits MoveHeadings, ChangeHeadingLevels, HeadingsToBodyText and DeleteHeadings that
 * work through it. Each test starts from the eight-paragraph kOutline document, where level 9
 * marks body text, so the map holds five headings. Visible rows, the current heading, marks,
 * folding and clipboard text are read from the map. Edits are checked against paragraph texts and
 * levels and undone through the document history, and the map is rebuilt after each undo before
 * the next edit.
 */
#include <gtest/gtest.h>

#include "LayoutFixture.h"
#include "editing/History.h"
#include "layout/DocMap.h"
#include "model/Paragraph.h"
#include "testsupport/TestSupport.h"

namespace {
// Headings A (1), A1 (2), A1a (3), A2 (2), B (1) with body text between.
const std::vector<std::pair<int32_t, std::string>> kOutline = {
    {0, "A"}, {9, "a body"}, {1, "A1"}, {2, "A1a"}, {9, "a1a body"}, {1, "A2"}, {0, "B"}, {9, "b body"}};

class DocMapTest : public LayoutTest {
 public:
  // The paragraph the document starts with is removed and the main story count zeroed, so the
  // paragraphs are exactly kOutline's texts and paragraph i can take kOutline[i]'s level.
  std::unique_ptr<TDoc> Outline() {
    std::vector<std::string> texts;
    for (auto& [level, text] : kOutline) texts.push_back(text);
    // Not hidden, so that edits keep their undo steps.
    auto doc = std::make_unique<TDoc>(false);
    doc->RemovePars(0, 1);
    doc->StoryParCount[stMain] = 0;
    AddPars(*doc, stMain, texts);
    doc->UpdateSectionRanges();
    for (int32_t i = 0; i < doc->ParCount(); ++i) doc->Par(i)->Format.OutlineLevel = kOutline[size_t(i)].first;
    return doc;
  }
  // Only units from 0x20 up are kept, so paragraph marks and other control characters drop out,
  // and each UTF-16 unit is narrowed to char for plain ASCII comparisons.
  static std::vector<std::string> ParTexts(TDoc& doc) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < doc.ParCount(); ++i) {
      std::string s;
      for (char16_t c : doc.Par(i)->WideText())
        if (c >= 0x20) s.push_back(char(c));
      out.push_back(s);
    }
    return out;
  }
  static std::vector<std::string> Names(const TDocMapList& map, const std::vector<int32_t>& items) {
    std::vector<std::string> out;
    // Each entry of items indexes map.Items, and its Text is narrowed unit by unit.
    for (int32_t i : items) out.push_back(std::string(map.Items[size_t(i)].Text.begin(), map.Items[size_t(i)].Text.end()));
    return out;
  }
};
}  // namespace

TEST_F(DocMapTest, RowsAndCurrentHeading) {
  auto doc = Outline();
  TDocMapList map;
  ASSERT_TRUE(map.Rebuild(*doc));
  // A second rebuild of an unchanged document reports false.
  EXPECT_FALSE(map.Rebuild(*doc));
  ASSERT_EQ(map.Items.size(), 5u);
  struct TCase {
    const char* Name;
    // Deepest OutlineLevel shown: 0 keeps A and B, 1 adds A1 and A2, 8 shows every heading.
    int32_t Levels;
    int32_t Collapse;  // item folded first, -1 none
    int32_t CaretPar;
    std::vector<std::string> Rows;
    const char* Current;  // "" none
  } cases[] = {
      {"all levels", 8, -1, 4, {"A", "A1", "A1a", "A2", "B"}, "A1a"},
      {"body before any heading", 8, -1, 0, {"A", "A1", "A1a", "A2", "B"}, "A"},
      {"levels 1 and 2 hide level 3", 1, -1, 4, {"A", "A1", "A2", "B"}, "A1"},
      {"level 1 only", 0, -1, 5, {"A", "B"}, "A"},
      {"collapsed branch holding the caret", 8, 0, 4, {"A", "B"}, "A"},
      {"collapsed deeper branch", 8, 1, 3, {"A", "A1", "A2", "B"}, "A1"},
      {"after the branch", 8, 0, 7, {"A", "B"}, "B"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case works on its own copy, so one case's fold never reaches the next.
    TDocMapList m = map;
    if (c.Collapse >= 0) m.ToggleCollapsed(c.Collapse, c.Levels);
    EXPECT_EQ(Names(m, m.VisibleRows(c.Levels)), c.Rows);
    // A hidden or folded heading yields its nearest shown ancestor: caret paragraph 4 sits under
    // A1a, which becomes A1 at Levels 1 and A when A is folded.
    const int32_t cur = m.CurrentFor(c.CaretPar, c.Levels);
    EXPECT_EQ(cur < 0 ? std::string() : Names(m, {cur})[0], std::string(c.Current));
  }
  // A document starting with body text has no current heading there.
  doc->Par(0)->Format.OutlineLevel = 9;
  map.Rebuild(*doc);
  EXPECT_EQ(map.CurrentFor(1, 8), -1);
}

TEST_F(DocMapTest, MarksAndFolding) {
  auto doc = Outline();
  TDocMapList map;
  map.Rebuild(*doc);
  auto marked = [&] {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < int32_t(map.Items.size()); ++i)
      if (map.Items[size_t(i)].Selected) out.push_back(i);
    return out;
  };
  // A plain click marks one item, a true third argument extends the marks from it through item 3,
  // and a true second argument toggles one item, here taking item 2 out; the next plain click
  // replaces every mark.
  map.Click(1, false, false);
  map.Click(3, false, true);
  EXPECT_EQ(marked(), (std::vector<int32_t>{1, 2, 3}));
  map.Click(2, true, false);
  EXPECT_EQ(marked(), (std::vector<int32_t>{1, 3}));
  map.Click(4, false, false);
  EXPECT_EQ(marked(), (std::vector<int32_t>{4}));
  // Folding away the only marked heading clears the marks; folding a leaf does nothing.
  map.Click(2, false, false);
  map.ToggleCollapsed(1, 8);
  EXPECT_TRUE(marked().empty());
  map.ToggleCollapsed(2, 8);
  EXPECT_FALSE(map.Items[2].Collapsed);
  // Folding survives a rebuild while the heading stays where it was.
  map.Rebuild(*doc);
  EXPECT_TRUE(map.Items[1].Collapsed);
  map.SetAllCollapsed(false);
  EXPECT_EQ(map.VisibleRows(8).size(), 5u);
  map.SetAllCollapsed(true);
  EXPECT_EQ(Names(map, map.VisibleRows(8)), (std::vector<std::string>{"A", "B"}));
}

TEST_F(DocMapTest, ClipboardTextAndHeadingTexts) {
  auto doc = Outline();
  TDocMapList map;
  map.Rebuild(*doc);
  // Levels 1 drops A1a, each row gets one tab per outline level, and rows are joined by CRLF with
  // none after the last.
  EXPECT_EQ(map.ClipboardText(1), u"A\r\n\tA1\r\n\tA2\r\nB");
  // Control characters become blanks; long headings are cut.
  auto odd = MakeDoc({"x\ty", std::string(400, 'h')});
  // Both paragraphs become level 0 headings, so the tab and the 400-character text reach the map.
  odd->Par(0)->Format.OutlineLevel = odd->Par(1)->Format.OutlineLevel = 0;
  TDocMapList m2;
  m2.Rebuild(*odd);
  EXPECT_EQ(m2.Items[0].Text, u"x y");
  EXPECT_EQ(m2.Items[1].Text.size(), kDocMapTextLimit);
  TDocMapList none;
  auto plain = MakeDoc({"just text"});
  none.Rebuild(*plain);
  // A document without headings gives the fixed kNoHeadingText.
  EXPECT_EQ(none.ClipboardText(8), kNoHeadingText);
}

TEST_F(DocMapTest, MovingAHeadingTakesItsBodyAndUndoesInOneStep) {
  auto doc = Outline();
  TDocMapList map;
  map.Rebuild(*doc);
  const auto before = ParTexts(*doc);
  // B (with its body) before A1.
  ASSERT_TRUE(MoveHeadings(*doc, map, 4, 1));
  EXPECT_EQ(ParTexts(*doc), (std::vector<std::string>{"A", "a body", "B", "b body", "A1", "A1a", "a1a body", "A2"}));
  // One undo restores the whole move.
  HistoryOf(*doc).Undo(false);
  EXPECT_EQ(ParTexts(*doc), before);
  // A1 with A1a to the end; drops inside the block change nothing.
  map.Rebuild(*doc);
  // Target 2 is A1a, inside A1's own block, and target 3 is A2, which already follows that block,
  // so neither moves anything.
  EXPECT_FALSE(MoveHeadings(*doc, map, 1, 2));
  EXPECT_FALSE(MoveHeadings(*doc, map, 1, 3));
  // Target 5 equals the item count and moves the block to the end of the document.
  ASSERT_TRUE(MoveHeadings(*doc, map, 1, 5));
  EXPECT_EQ(ParTexts(*doc), (std::vector<std::string>{"A", "a body", "A2", "B", "b body", "A1", "A1a", "a1a body"}));
}

TEST_F(DocMapTest, LevelsBodyTextAndDeleting) {
  auto doc = Outline();
  TDocMapList map;
  map.Rebuild(*doc);
  // Items 0 and 2 are A (paragraph 0) and A1a (paragraph 3), each lowered one level.
  ChangeHeadingLevels(*doc, map, {0, 2}, 1);
  EXPECT_EQ(doc->Par(0)->Format.OutlineLevel, 1);
  EXPECT_EQ(doc->Par(3)->Format.OutlineLevel, 3);
  HistoryOf(*doc).Undo(false);
  EXPECT_EQ(doc->Par(0)->Format.OutlineLevel, 0);
  EXPECT_EQ(doc->Par(3)->Format.OutlineLevel, 2);
  // The level stays at 0 instead of going below the top level.
  ChangeHeadingLevels(*doc, map, {0}, -1);  // already at the top
  EXPECT_EQ(doc->Par(0)->Format.OutlineLevel, 0);

  // Item 3 is A2, which becomes body text and leaves four headings.
  HeadingsToBodyText(*doc, map, {3});
  map.Rebuild(*doc);
  EXPECT_EQ(map.Items.size(), 4u);
  HistoryOf(*doc).Undo(false);
  map.Rebuild(*doc);

  DeleteHeadings(*doc, map, {1}, true);  // A1, A1a and its body
  EXPECT_EQ(ParTexts(*doc), (std::vector<std::string>{"A", "a body", "A2", "B", "b body"}));
  HistoryOf(*doc).Undo(false);
  map.Rebuild(*doc);
  // With false only the headings A and B go, and their bodies and subheadings stay.
  DeleteHeadings(*doc, map, {0, 4}, false);
  EXPECT_EQ(ParTexts(*doc), (std::vector<std::string>{"a body", "A1", "A1a", "a1a body", "A2", "b body"}));
  // The last block: the final paragraph stays, as body text.
  HistoryOf(*doc).Undo(false);
  map.Rebuild(*doc);
  DeleteHeadings(*doc, map, {4}, true);
  map.Rebuild(*doc);
  EXPECT_EQ(Names(map, map.VisibleRows(8)), (std::vector<std::string>{"A", "A1", "A1a", "A2"}));
}
