/*
 * Tests a style list whose entry 0 is Normal and whose base and next links are indexes into the
 * same list. They cover deletion, link repair, matching built-in names, resolving a base chain
 * into full formats, applying indents, importing styles between lists under scripted prompts, and
 * the built-in style manager. TTestLists supplies list kinds and level indents through
 * SetListInfo, and each test that installs it resets it to null at the end.
 */
#include <gtest/gtest.h>

#include "model/Fonts.h"
#include "model/ListInfo.h"
#include "model/StyleManager.h"
#include "model/StyleNames.h"
#include "model/StyleResolve.h"
#include "model/Styles.h"
#include "testsupport/TestSupport.h"

namespace {

// Both names get the given string; base and next default to -1, which the tests use for no link.
TStyle Style(const char* name, int32_t base = -1, int32_t next = -1) {
  TStyle s;
  s.Name = s.Name2 = name;
  s.BaseStyle = base;
  s.NextStyle = next;
  return s;
}

std::vector<std::string> Names(const TStyleList& l) {
  std::vector<std::string> n;
  for (const auto& s : l.Styles) n.push_back(s->Name);
  return n;
}

// Lists 7 (bulleted) and 8 (multilevel), with level indents.
class TTestLists : public TListInfo {
 public:
  // List 7 is kind 0, list 8 kind 2, and any other list -1, which LevelIndents reports as false.
  int Kind(uint32_t list) const override { return list == 7 ? 0 : list == 8 ? 2 : -1; }
  bool LevelIndents(uint32_t list, int level, int32_t* first, int32_t* left) const override {
    if (Kind(list) < 0) return false;
    *first = -360;
    *left = 720 * (level + 1);
    return true;
  }
  // A copied list gets a number 100 higher, so a copy would show as a changed AutoList.
  uint32_t CopyList(uint32_t list, TDoc*, TDoc*) override { return list + 100; }
};

TEST(Styles, DeleteRebasesAndRenumbers) {
  TStyleList l;
  l.Add(Style("A", 0, 0));  // 1
  l.Add(Style("B", 1, 1));  // 2
  l.Add(Style("C", 2, 2));  // 3: based on B, next B
  l.Add(Style("D", 3, 4));  // 4: based on C, next itself
  EXPECT_FALSE(l.Delete(0));  // "Normal" stays
  // Index 9 is past the last of five styles, so it fails as well.
  EXPECT_FALSE(l.Delete(9));
  ASSERT_TRUE(l.Delete(2));
  EXPECT_EQ(Names(l), (std::vector<std::string>{"Normal", "A", "C", "D"}));
  EXPECT_EQ(l.Style(2)->BaseStyle, 1);  // C takes B's base
  EXPECT_EQ(l.Style(2)->NextStyle, 0);  // a next style that was B becomes Normal
  // D was based on 3 and had next 4; both drop by one, to 2 and 3.
  EXPECT_EQ(l.Style(3)->BaseStyle, 2);  // later indexes move down
  EXPECT_EQ(l.Style(3)->NextStyle, 3);
  // After a delete, each style's Index matches its slot and its Owner points back to the list.
  for (int32_t i = 0; i < l.Count(); ++i) {
    EXPECT_EQ(l.Style(i)->Index, i);
    EXPECT_EQ(l.Style(i)->Owner, &l);
  }
}

TEST(Styles, BrokenLinksAreCut) {
  TStyleList l;
  // A and B are based on each other; the next links 77 and -5 lie outside the list.
  l.Add(Style("A", 2, 77));  // 1: A -> B -> A
  l.Add(Style("B", 1, -5));  // 2
  l.Add(Style("C", 40));     // 3: base out of range
  l.Add(Style("D", 4));      // 4: based on itself
  l.Style(1)->CharDelta.Bold = 1;
  l.Style(2)->CharDelta.Italic = 1;
  // A chain lists the farthest base first and the style itself last. It stops where a link would
  // repeat a style or leave the list, so A gives B, then A.
  EXPECT_EQ(l.BaseChain(1), (std::vector<int32_t>{2, 1}));
  EXPECT_EQ(l.BaseChain(3), (std::vector<int32_t>{3}));
  EXPECT_EQ(l.BaseChain(4), (std::vector<int32_t>{4}));
  // Resolving A applies B's italic and then A's bold.
  TResolvedStyle r = ResolveStyle(l, 1);  // ends
  EXPECT_EQ(r.Char.Bold, 1);
  EXPECT_EQ(r.Char.Italic, 1);
  EXPECT_EQ(l.NextOf(1), -1);
  EXPECT_EQ(l.NextOf(2), -1);
  // RepairLinks stores the cuts: B loses the link back to A, C's out-of-range base and D's
  // self-link become -1, and A's next 77 becomes -1.
  l.RepairLinks();
  EXPECT_EQ(l.Style(1)->BaseStyle, 2);
  EXPECT_EQ(l.Style(2)->BaseStyle, -1);  // the link that closed the cycle
  EXPECT_EQ(l.Style(3)->BaseStyle, -1);
  EXPECT_EQ(l.Style(4)->BaseStyle, -1);
  EXPECT_EQ(l.Style(1)->NextStyle, -1);
}

TEST(Styles, DeepChainsAreCut) {
  // Style i is based on style i - 1: one chain as deep as the list.
  TStyleList l;
  const int32_t n = 3 * kMaxBaseDepth;
  for (int32_t i = 1; i <= n; ++i) l.Add(Style(("S" + std::to_string(i)).c_str(), i - 1));
  l.RepairLinks();
  // Style i has i + 1 entries counting Normal, so every style from index kMaxBaseDepth on must
  // have had a link cut.
  for (int32_t i = 0; i <= n; ++i) ASSERT_LE(l.BaseChain(i).size(), size_t(kMaxBaseDepth)) << i;
  // Shallow styles keep their whole chain.
  EXPECT_EQ(l.BaseChain(kMaxBaseDepth - 1).size(), size_t(kMaxBaseDepth));
  // Index kMaxBaseDepth - 1 has exactly kMaxBaseDepth entries, so its base link is left alone.
  EXPECT_EQ(l.Style(kMaxBaseDepth - 1)->BaseStyle, kMaxBaseDepth - 2);
}

TEST(Styles, IdentifyBuiltInNames) {
  struct {
    const char* name;
    int32_t id;
    const char* first;
    const char* second;
  } cases[] = {
      {"heading 3", 3, "Heading 3", "heading 3"}, {"FollowedHyperlink", siFollowedHyperlink, "Followed Hyperlink", "FollowedHyperlink"},
      {"TOC Heading", siTocTitle, "TOC Title", "TOC Heading"}, {"macro", 45, "Macro Text", "macro"},
      {"List Number 5", 61, "List Number 5", "List Number 5"}, {"My Quote", -1, "My Quote", "My Quote"},
  };
  TStyleList l;
  for (const auto& c : cases) l.Add(Style(c.name));
  l.Style(1)->Name2 = "x";
  // Identify sets StyleId from the name (-1 when no built-in matches). It rewrites Name to the
  // built-in's first form and Name2 to its second, so the stale "x" is replaced. An unmatched
  // style keeps both names.
  l.Identify();
  for (size_t i = 0; i < std::size(cases); ++i) {
    const TStyle& s = *l.Style(int32_t(i + 1));
    EXPECT_EQ(s.StyleId, cases[i].id) << cases[i].name;
    EXPECT_EQ(s.Name, cases[i].first);
    EXPECT_EQ(s.Name2, cases[i].second);
  }
  // Outline levels count from 0, so heading 3 gets 2.
  EXPECT_EQ(l.Style(1)->OutlineLevel, 2);
  EXPECT_EQ(BuiltInStyleName(kBuiltInStyleCount - 1), "TOC Title");
  EXPECT_EQ(FindBuiltInStyle("Default Paragraph Font"), siDefaultParagraphFont);
}

TEST(Styles, ResolveAppliesTheChain) {
  TTestLists lists;
  SetListInfo(&lists);
  TStyleList l;
  TStyle& normal = *l.Style(0);
  normal.CharDelta.Size = 22;
  normal.ParDelta.WidowControl = 1;
  TStyle hanging = Style("Hanging", 0);
  hanging.ParDelta.FirstIndent = -360;
  hanging.ParDelta.LeftIndent = 720;
  hanging.ParDelta.SpaceAfter = 120;
  hanging.CharDelta.Bold = 1;
  l.Add(hanging);  // 1
  TStyle moved = Style("Moved", 1);
  moved.ParDelta.LeftIndent = 1440;
  moved.CharDelta.Bold = 0;
  moved.CharDelta.Language = 1031;
  l.Add(moved);  // 2
  TStyle flat = Style("Flat", 1);
  flat.ParDelta.FirstIndent = 0;
  flat.OutlineLevel = kUndefined;
  l.Add(flat);  // 3
  TStyle listed = Style("Listed", 0);
  listed.AutoList = 8;
  listed.ListLevel = 1;
  listed.OutlineLevel = 1;
  l.Add(listed);  // 4

  // The chain is Normal, Hanging, Moved. Size 22 comes from Normal, and bold is set to 1 by
  // Hanging, then back to 0 by Moved.
  TResolvedStyle r = ResolveStyle(l, 2);
  EXPECT_EQ(r.Char.Size, 22);
  EXPECT_EQ(r.Char.Bold, 0);
  EXPECT_EQ(r.Char.Language, kUndefined);  // the text keeps its language
  EXPECT_EQ(r.Char.Font, DefaultCharFormat().Font);
  EXPECT_EQ(r.Par.WidowControl, 1);
  EXPECT_EQ(r.Par.SpaceAfter, 120);
  // Only a left indent: the hanging indent stays and the first line starts there.
  EXPECT_EQ(r.Par.FirstIndent, -360);
  // Moved puts the left edge at 1440. With Hanging's first indent of -360 kept, the left indent
  // becomes 1440 + 360 = 1800.
  EXPECT_EQ(r.Par.LeftIndent, 1800);
  EXPECT_EQ(r.Par.Style, 2);
  EXPECT_EQ(r.Par.OutlineLevel, 9);
  EXPECT_EQ(r.Par.ListLevel, 0);
  EXPECT_EQ(ResolveStyle(l, 2, roLanguage).Char.Language, 1031);

  // Only a first-line indent: the left edge stays where it was.
  r = ResolveStyle(l, 3);
  EXPECT_EQ(r.Par.FirstIndent, 0);
  // Hanging's edge was min(720, 720 - 360) = 360; with a first indent of 0, the left indent stays
  // at 360.
  EXPECT_EQ(r.Par.LeftIndent, 360);
  EXPECT_EQ(r.Par.OutlineLevel, 9);  // undefined becomes body text

  // A delta holds only what the chain sets.
  r = ResolveStyle(l, 2, roDelta);
  EXPECT_EQ(r.Char.Size, 22);
  EXPECT_EQ(r.Char.Italic, kUndefined);
  EXPECT_EQ(r.Par.LineSpacing, kUndefined);
  EXPECT_EQ(r.Par.LeftIndent, 1800);

  // Listed uses list 8 at level 1, so TTestLists gives -360 and 720 * 2 = 1440. Without
  // roListIndents, the left indent stays 0.
  r = ResolveStyle(l, 4, roListIndents);
  EXPECT_EQ(r.Par.AutoList, 8);
  EXPECT_EQ(r.Par.ListLevel, 1);
  EXPECT_EQ(r.Par.OutlineLevel, 1);
  EXPECT_EQ(r.Par.FirstIndent, -360);
  EXPECT_EQ(r.Par.LeftIndent, 1440);
  EXPECT_EQ(ResolveStyle(l, 4).Par.LeftIndent, 0);
  // An index past the end of the list resolves as Normal.
  EXPECT_EQ(ResolveStyle(l, 99).Par.Style, 0);
  SetListInfo(nullptr);
}

TEST(Styles, IndentsAsTheUserSeesThem) {
  struct {
    int32_t first, left, givenFirst, givenLeft, expectFirst, expectLeft;
  } cases[] = {
      {-360, 720, kUndefined, 1440, -360, 1800},  {-360, 720, -720, kUndefined, -720, 1080},
      {-360, 720, 360, kUndefined, 360, 360},     {0, 720, kUndefined, 1440, 0, 1440},
      {-360, 720, -100, 200, -100, 200},          {kUndefined, kUndefined, -360, kUndefined, -360, kUndefined},
  };
  // The user's left edge is the smaller of the left and first-line positions. A given left moves
  // that edge and keeps the first indent; a given first indent keeps the edge. For example, with
  // -360 and 720 the edge is 360, and a first indent of -720 gives a left indent of 360 + 720 =
  // 1080.
  for (const auto& c : cases) {
    TParFormat p = TParFormat::Undefined();
    p.FirstIndent = c.first;
    p.LeftIndent = c.left;
    ApplyIndents(p, c.givenFirst, c.givenLeft);
    EXPECT_EQ(p.FirstIndent, c.expectFirst) << c.givenFirst << " " << c.givenLeft;
    EXPECT_EQ(p.LeftIndent, c.expectLeft) << c.givenFirst << " " << c.givenLeft;
  }
}

// Quote and Note exist in both lists, Base and Fresh only in src. Src's Normal has size 30, and
// Fresh uses list 5.
class StyleImport : public ::testing::Test {
 protected:
  void SetUp() override {
    dest.Add(Style("Quote", 0, 0));   // 1
    dest.Add(Style("Note", 0, 0));    // 2
    dest.Style(1)->CharDelta.Italic = 1;
    src.Add(Style("Base", 0, 0));     // 1
    src.Add(Style("Quote", 1, 3));    // 2: based on Base, next Note
    src.Add(Style("Note", 1, 3));     // 3
    src.Add(Style("Fresh", 2, 2));    // 4: based on Quote
    src.Style(0)->CharDelta.Size = 30;
    src.Style(2)->CharDelta.Bold = 1;
    src.Style(3)->CharDelta.Underline = 1;
    src.Style(4)->AutoList = 5;
  }
  TStyleList dest, src;
  TScriptedPrompter prompter;
};

TEST_F(StyleImport, AnswersDecideWhatIsReplaced) {
  TTestLists lists;
  SetListInfo(&lists);
  // Asked in order: Normal, Quote, Note.
  prompter.Answers = {TPromptAnswer::No, TPromptAnswer::Yes, TPromptAnswer::No};
  // Only source styles whose names already exist in dest are asked about. Base and Fresh are new
  // and are appended without a question.
  ASSERT_TRUE(ImportStyles(dest, src));
  EXPECT_EQ(prompter.Shown.size(), 3u);
  EXPECT_EQ(prompter.Shown[1],
            "Replace style \"Quote\" in destination style list with corresponding style from source style list?");
  EXPECT_EQ(Names(dest), (std::vector<std::string>{"Normal", "Quote", "Note", "Base", "Fresh"}));
  EXPECT_EQ(dest.Style(0)->CharDelta.Size, kUndefined);  // kept
  const TStyle& quote = *dest.Style(1);
  EXPECT_EQ(quote.CharDelta.Bold, 1);  // replaced
  EXPECT_EQ(quote.CharDelta.Italic, kUndefined);
  // Base is appended at dest index 3 before Quote is copied, so Quote's base becomes 3.
  EXPECT_EQ(quote.BaseStyle, 3);  // the base came first
  EXPECT_EQ(quote.NextStyle, 2);  // the next style by name
  EXPECT_EQ(dest.Style(2)->CharDelta.Underline, kUndefined);  // kept
  // Fresh was based on src Quote (2) with next 2; both links map to dest Quote at 1.
  EXPECT_EQ(dest.Style(4)->BaseStyle, 1);
  EXPECT_EQ(dest.Style(4)->NextStyle, 1);
  EXPECT_EQ(dest.Style(4)->AutoList, 5u);  // same (no) document: the list stays
  SetListInfo(nullptr);
}

TEST_F(StyleImport, AllAnswersAndCancel) {
  prompter.Answers = {TPromptAnswer::YesToAll};
  // Only Quote is requested. Its base Base and Normal come along, but Fresh does not.
  ASSERT_TRUE(ImportStyles(dest, src, {2}));
  EXPECT_EQ(prompter.Shown.size(), 1u);  // Normal (the base of a base) was asked; Quote followed "Yes to all"
  EXPECT_EQ(dest.Style(0)->CharDelta.Size, 30);
  EXPECT_EQ(Names(dest), (std::vector<std::string>{"Normal", "Quote", "Note", "Base"}));

  TStyleList other;
  other.Add(Style("Quote"));
  prompter.Shown.clear();
  // NoToAll at the first question, for Normal, keeps every matching style, so Quote is never asked
  // about.
  prompter.Answers = {TPromptAnswer::NoToAll};
  ASSERT_TRUE(ImportStyles(other, src));
  EXPECT_EQ(prompter.Shown.size(), 1u);
  EXPECT_EQ(other.Style(1)->CharDelta.Bold, kUndefined);

  // Cancel leaves the list exactly as it was.
  TStyleList before;
  before.CopyFrom(dest);
  // Yes replaces Normal, then Cancel at Quote returns false and undoes that replacement as well.
  prompter.Answers = {TPromptAnswer::Yes, TPromptAnswer::Cancel};
  EXPECT_FALSE(ImportStyles(dest, src));
  EXPECT_EQ(Names(dest), Names(before));
  EXPECT_EQ(dest.Style(0)->CharDelta, before.Style(0)->CharDelta);
  EXPECT_EQ(dest.Style(1)->Owner, &dest);
}

TEST(StyleManager, BuiltInListAndStandardStyles) {
  TStyleManager manager;
  const TStyleList& b = manager.BuiltIn();
  // The built-in Normal uses Arial at size 20.
  EXPECT_EQ(b.Style(0)->CharDelta.Font, FontManager().Find("Arial"));
  EXPECT_EQ(b.Style(0)->CharDelta.Size, 20);
  int32_t h3 = b.FindId(siHeading1 + 2);
  ASSERT_GE(h3, 0);
  EXPECT_EQ(b.Style(h3)->BaseStyle, 0);
  EXPECT_EQ(b.Style(h3)->NextStyle, 0);
  EXPECT_EQ(b.Style(h3)->OutlineLevel, 2);
  EXPECT_EQ(b.Style(h3)->ListLevel, 2);
  int32_t footer = b.FindId(siFooter);
  EXPECT_EQ(b.Style(footer)->NextStyle, footer);
  // The ninth TOC style has a left indent of 1920.
  EXPECT_EQ(b.Style(b.FindId(siToc1 + 8))->ParDelta.LeftIndent, 1920);
  TResolvedStyle title = ResolveStyle(b, b.FindId(siTocTitle));
  EXPECT_EQ(title.Char.Size, 24);
  EXPECT_EQ(title.Par.Alignment, 1);
  EXPECT_EQ(title.Par.SpaceBefore, 120);

  // A document lacking a standard style gets it, based on its own Normal, without questions.
  TScriptedPrompter prompter;
  TStyleList doc;
  doc.Style(0)->CharDelta.Size = 26;
  // EnsureStyle appends TOC 3 at index 1, based on the document's own Normal, whose size 26 stays
  // as it was.
  int32_t toc = manager.EnsureStyle(doc, siToc1 + 2);
  ASSERT_EQ(toc, 1);
  EXPECT_TRUE(prompter.Shown.empty());
  EXPECT_EQ(doc.Style(toc)->BaseStyle, 0);
  EXPECT_EQ(doc.Style(0)->CharDelta.Size, 26);
  // A second call finds the existing style and adds nothing.
  EXPECT_EQ(manager.EnsureStyle(doc, siToc1 + 2), 1);
  EXPECT_EQ(manager.EnsureStyle(doc, siPlainText), -1);  // not a built-in list style

  TStyleList read;
  read.Add(Style("heading 1", 5));
  // Register gives "heading 1" its built-in id. Its base 5 lies past the end of the two-style list
  // and comes back as -1.
  manager.Register(read);
  EXPECT_EQ(read.Style(1)->StyleId, siHeading1);
  EXPECT_EQ(read.Style(1)->BaseStyle, -1);
}

}  // namespace
