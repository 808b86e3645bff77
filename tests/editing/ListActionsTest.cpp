// List actions and joining lists that came with inserted content.
#include <gtest/gtest.h>

#include "EditingFixture.h"
#include "base/Utf8.h"
#include "editing/History.h"
#include "editing/ListActions.h"
#include "editing/Perform.h"
#include "model/AutoLists.h"
#include "model/Styles.h"
#include "testsupport/TestSupport.h"

namespace {
// Builds a list with all kListLevels levels of one number type. Bullet types get the text "o";
// other types get a level text holding the level index followed by a dot. Indents grow per level:
// level k has left indent 720*(k+1) and first indent -360, so level 0 is 720 and level 2 is 2160.
// The document's AutoLists owns the list, and the returned reference stays valid while that entry
// is kept.
TAutoList& NewList(TDoc& doc, bool simple, int32_t type = lnDecimal) {
  auto l = std::make_unique<TAutoList>();
  l->Simple = simple ? 1 : 0;
  for (int k = 0; k < kListLevels; ++k) {
    TListLevel& lv = l->Levels[size_t(k)];
    lv.NumberType = type;
    lv.LevelText = IsBulletType(type) ? std::u16string(u"o") : std::u16string(1, char16_t(k)) + u".";
    lv.ParDelta.FirstIndent = -360;
    lv.ParDelta.LeftIndent = 720 * (k + 1);
  }
  doc.AutoLists.push_back(std::move(l));
  return *doc.AutoLists.back();
}

// Writes the list handle and level straight into paragraphs first to last, inclusive, without
// going through the history.
void Put(TDoc& doc, int32_t first, int32_t last, const TAutoList& list, int32_t level = 0) {
  for (int32_t i = first; i <= last; ++i) {
    doc.Par(i)->Format.AutoList = int32_t(list.Handle());
    doc.Par(i)->Format.ListLevel = level;
  }
}

// Renumbers first so NumberPar is current. It then lists each paragraph's number without its
// trailing tab, or "- " where a paragraph has no number.
std::string Numbers(TDoc& doc) {
  RenumberDocument(doc);
  std::string out;
  for (int32_t i = 0; i < doc.ParCount(); ++i) {
    TPar& p = *doc.Par(i);
    if (!p.NumberPar) {
      out += "- ";
      continue;
    }
    std::u16string w = p.NumberPar->WideText();
    if (!w.empty() && w.back() == u'\t') w.pop_back();
    out += Utf16ToUtf8(w) + " ";
  }
  return out;
}

// Makes n paragraphs with the same text, for tests that care only about formats.
std::vector<std::string> Plain(size_t n) { return std::vector<std::string>(n, "text{P}"); }
}  // namespace

TEST(ListActions, ApplyingAList) {
  auto doc = MakeDoc({"1. first{P}", "* bullet{P}", "iv) fourth{P}", "(b)no blank{P}", "{P}", "- x{P}"});
  // Three indentations: three levels of a multilevel list.
  const int32_t edges[] = {0, 720, 1440, 720, 0, 0};
  for (int32_t i = 0; i < 6; ++i) doc->Par(i)->Format.LeftIndent = edges[i];
  TAutoList& list = NewList(*doc, false);
  Select(*doc, {0, 0}, {5, 1});
  PerformOperation(*doc, acLists, TActionArgs(int32_t(list.Handle())));
  EXPECT_EQ(Texts(*doc), (std::vector<std::string>{"first{P}", "bullet{P}", "fourth{P}", "(b)no blank{P}", "{P}", "x{P}"}));
  std::vector<int32_t> levels, lefts;
  for (int32_t i = 0; i < 6; ++i) {
    levels.push_back(doc->Par(i)->Format.ListLevel);
    lefts.push_back(doc->Par(i)->Format.LeftIndent);
  }
  EXPECT_EQ(levels, (std::vector<int32_t>{0, 1, 2, 1, 0, 0}));
  EXPECT_EQ(lefts, (std::vector<int32_t>{720, 1440, 2160, 1440, 0, 720}));
  EXPECT_EQ(doc->Par(4)->Format.AutoList, 0);  // a paragraph holding only its mark stays out
  // Each level counts on its own. Paragraph 3 is the second level-1 item and shows 2, and
  // paragraph 5 continues level 0 at 2 past the empty paragraph 4.
  EXPECT_EQ(Numbers(*doc), "1. 1. 1. 2. - 2. ");
  // Removing the list: the indents of a paragraph of the same style outside lists.
  auto plain = MakeDoc(Plain(4));
  plain->Par(0)->Format.LeftIndent = 300;
  TAutoList& simple = NewList(*plain, true);
  Put(*plain, 1, 3, simple);
  for (int32_t i = 1; i < 4; ++i) plain->Par(i)->Format.LeftIndent = 720;
  // The selection covers paragraphs 2 and 3 only, so paragraph 1 stays in the list. Paragraph 2
  // takes its left indent of 300 from paragraph 0.
  Select(*plain, {2, 0}, {3, 1});
  PerformOperation(*plain, acRemoveLists);
  EXPECT_EQ(plain->Par(1)->Format.AutoList, int32_t(simple.Handle()));
  EXPECT_EQ(plain->Par(2)->Format.AutoList, 0);
  EXPECT_EQ(plain->Par(2)->Format.LeftIndent, 300);
}

TEST(ListActions, StyleControlledListsRefuseDirectFormatting) {
  TScriptedPrompter prompts;
  auto doc = StyledDoc(Plain(2));
  TAutoList& list = NewList(*doc, true);
  TAutoList& other = NewList(*doc, true, lnBullet);
  // Style 2 carries the list, and paragraph 0 uses that style. One prompt is shown, and the whole
  // action is refused: paragraph 1 gets no list either, and no undo entry is made.
  doc->StyleList->Style(2)->AutoList = list.Handle();
  doc->Par(0)->Format.Style = 2;
  Put(*doc, 0, 0, list);
  Select(*doc, {0, 0}, {1, 1});
  PerformOperation(*doc, acLists, TActionArgs(int32_t(other.Handle())));
  EXPECT_EQ(doc->Par(1)->Format.AutoList, 0);
  ASSERT_EQ(prompts.Shown.size(), 1u);
  EXPECT_NE(prompts.Shown[0].find("select the associated \"Quote\" style"), std::string::npos);
  EXPECT_FALSE(HistoryOf(*doc).CanUndo());
}

TEST(ListActions, LevelsAndNumberSize) {
  auto doc = MakeDoc(Plain(4));
  TAutoList& list = NewList(*doc, false);
  Put(*doc, 0, 3, list);
  doc->Par(0)->Format.ListLevel = 1;
  doc->Par(0)->Format.LeftIndent = 999;  // the one paragraph at level 1 sets its indents
  doc->Par(0)->Format.FirstIndent = -99;
  Select(*doc, {2, 0}, {3, 1});
  // In these checks, argument 7 moves one level deeper and argument 6 one level back. Paragraphs 2
  // and 3 go to level 1 and copy both indents from paragraph 0, the only other paragraph at that
  // level.
  PerformOperation(*doc, acStepIndent, TActionArgs(int32_t(7)));
  EXPECT_EQ(doc->Par(2)->Format.ListLevel, 1);
  EXPECT_EQ(doc->Par(2)->Format.LeftIndent, 999);
  EXPECT_EQ(doc->Par(3)->Format.FirstIndent, -99);
  // No other paragraph is at level 2, so the list's own level indent of 720*3 = 2160 is used.
  PerformOperation(*doc, acStepIndent, TActionArgs(int32_t(7)));
  EXPECT_EQ(doc->Par(2)->Format.ListLevel, 2);
  EXPECT_EQ(doc->Par(2)->Format.LeftIndent, 2160);  // the level's own indents
  Select(*doc, {1, 0}, {1, 0});
  PerformOperation(*doc, acStepIndent, TActionArgs(int32_t(6)));  // level 0 goes no higher
  EXPECT_EQ(doc->Par(1)->Format.ListLevel, 0);
  // The number size follows the marks when the level sets none.
  doc->Par(1)->Content = Stream("{1:30}text{P}");
  doc->Par(1)->ContentChanged();
  PerformOperation(*doc, acGrowListNumbers, TActionArgs(int32_t(1)));
  EXPECT_EQ(list.Levels[0].CharDelta.Size, 34);  // 30 and the larger of 4 and 15%
  // Two shrinking steps bring the level's number size down from 34 to 25.
  PerformOperation(*doc, acGrowListNumbers, TActionArgs(int32_t(0)));
  PerformOperation(*doc, acGrowListNumbers, TActionArgs(int32_t(0)));
  EXPECT_EQ(list.Levels[0].CharDelta.Size, 25);
}

TEST(ListActions, JoiningInsertedLists) {
  struct {
    const char* name;
    int32_t type;
    bool simple;
    int gap;        // paragraphs between the two lists
    bool joins;
  } cases[] = {
      {"numbered, five paragraphs below", lnDecimal, true, 5, true},
      {"numbered, twenty paragraphs below", lnDecimal, true, 20, false},
      {"bulleted, anywhere in the story", lnBullet, true, 40, true},
      {"multilevel, touching", lnDecimal, false, 0, true},
  };
  for (const auto& c : cases) {
    auto doc = MakeDoc(Plain(size_t(4 + c.gap + 2)));
    TAutoList& old = NewList(*doc, c.simple, c.type);
    TAutoList& pasted = NewList(*doc, c.simple, c.type);
    Put(*doc, 1, 3, old);
    // The first list is on paragraphs 1 to 3, and the pasted one starts after gap plain paragraphs
    // at index 4+gap. In the cases, numbered simple lists join at a gap of five but not twenty,
    // bullets join even forty paragraphs away, and touching multilevel lists join.
    const int32_t at = 4 + c.gap;
    Put(*doc, at, at + 1, pasted);
    doc->InsertedLists.push_back(pasted.Handle());
    // JoinInsertedLists runs while a paste operation is pushed on the history, and that operation
    // is popped afterwards.
    HistoryOf(*doc).Push(std::make_unique<TOperation>(*doc, okPaste));
    JoinInsertedLists(*doc);
    HistoryOf(*doc).Pop();
    // InsertedLists is emptied whether or not the join happens.
    EXPECT_TRUE(doc->InsertedLists.empty());
    EXPECT_EQ(doc->Par(at)->Format.AutoList == int32_t(old.Handle()), c.joins) << c.name;
    if (c.joins && c.type == lnDecimal) {
      EXPECT_EQ(Numbers(*doc).substr(0, 8), "- 1. 2. ") << c.name;
      RenumberDocument(*doc);
      std::u16string w = doc->Par(at)->NumberPar->WideText();
      // When joined, the pasted paragraphs continue the numbering of the three earlier items, so
      // the first pasted item shows "4.".
      EXPECT_EQ(Utf16ToUtf8(w.substr(0, 2)), "4.") << c.name;
    }
  }
  // A different start number is another list.
  auto doc = MakeDoc(Plain(6));
  TAutoList& a = NewList(*doc, true);
  TAutoList& b = NewList(*doc, true);
  // Only the start number differs, and a single plain paragraph separates the two lists. The
  // inserted list still keeps its own handle.
  b.Levels[0].StartAt = 3;
  Put(*doc, 0, 1, a);
  Put(*doc, 3, 4, b);
  doc->InsertedLists.push_back(b.Handle());
  JoinInsertedLists(*doc);
  EXPECT_EQ(doc->Par(3)->Format.AutoList, int32_t(b.Handle()));
}

TEST(ListActions, NewAndChangedDefinitions) {
  auto doc = MakeDoc({"a{P}", "b{P}"});
  TAutoList definition;
  definition.Simple = 1;
  // The explicit length 2 keeps the embedded zero unit, which the rest of the string would
  // otherwise lose.
  definition.Levels[0].LevelText = std::u16string(u"\0)", 2);
  definition.Levels[0].ParDelta.LeftIndent = 500;
  Select(*doc, {0, 0}, {1, 1});
  PerformOperation(*doc, acNewList, TActionArgs(static_cast<const TAutoList*>(&definition)));
  ASSERT_EQ(doc->AutoLists.size(), 1u);
  EXPECT_EQ(Numbers(*doc), "1) 2) ");
  EXPECT_EQ(doc->Par(1)->Format.LeftIndent, 500);
  definition.Levels[0].NumberType = lnUpperRoman;
  definition.Levels[0].ParDelta.LeftIndent = 800;
  PerformOperation(*doc, acChangeList, TActionArgs(int32_t(doc->AutoLists[0]->Handle()),
                                                   static_cast<const TAutoList*>(&definition)));
  EXPECT_EQ(Numbers(*doc), "I) II) ");
  EXPECT_EQ(doc->Par(0)->Format.LeftIndent, 800);
  // The first Undo reverts the change of definition, and the second removes the list created by
  // acNewList along with its use on both paragraphs.
  HistoryOf(*doc).Undo();
  EXPECT_EQ(Numbers(*doc), "1) 2) ");
  HistoryOf(*doc).Undo();
  EXPECT_TRUE(doc->AutoLists.empty());
  EXPECT_EQ(Numbers(*doc), "- - ");
}

TEST(ListActions, NumbersFollowEditing) {
  auto doc = MakeDoc({"one{P}", "two{P}"});
  TAutoList& list = NewList(*doc, true);
  Put(*doc, 0, 1, list);
  RenumberDocument(*doc);
  auto shown = [&] {
    std::string out;
    for (int32_t i = 0; i < doc->ParCount(); ++i) {
      TPar& p = *doc->Par(i);
      out += p.NumberPar ? Utf16ToUtf8(p.NumberPar->WideText().substr(0, 2)) + " " : std::string("- ");
    }
    return out;
  };
  // Enter at the end of the first item: an empty item without a number.
  Select(*doc, {0, 3}, {0, 3});
  // Enter at the end of the first item adds an empty paragraph that has no number until something
  // is typed into it.
  Type(*doc, u"\r");
  EXPECT_EQ(shown(), "1. - 2. ");
  Type(*doc, u"x");
  EXPECT_EQ(shown(), "1. 2. 3. ");
  // Undoing the typing (Enter and the letter go together) takes the item away.
  HistoryOf(*doc).Undo();
  EXPECT_EQ(shown(), "1. 2. ");
}
