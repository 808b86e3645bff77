#include <gtest/gtest.h>

#include "base/Errors.h"
#include "commands/CommandManager.h"
#include "commands/FormatCommands.h"
#include "commands/HotKeyManager.h"
#include "commands/Resources.h"
#include "editing/History.h"
#include "model/Document.h"
#include "testsupport/TestSupport.h"

namespace {
std::unique_ptr<TDoc> MakeDoc(const std::vector<std::string>& pars) {
  auto doc = std::make_unique<TDoc>(false);
  std::vector<std::unique_ptr<TPar>> list;
  for (const std::string& n : pars) {
    auto p = doc->NewPar();
    p->Content = Stream(n);
    p->ContentChanged();
    list.push_back(std::move(p));
  }
  doc->RemovePars(0, 1);
  doc->StoryParCount[stMain] = 0;
  doc->InsertPars(0, std::move(list), stMain);
  doc->UpdateSectionRanges();
  return doc;
}

class THost : public TCommandHost {
 public:
  TDoc* Doc = nullptr;
  int Mode = 0, Executed = 0;
  TDoc* ActiveDocument() override { return Doc; }
  int MouseMode() override { return Mode; }
  void SetMouseMode(int m) override { Mode = m; }
  void CommandExecuted(int32_t) override { ++Executed; }
};

struct CommandsTest : ::testing::Test {
  THost host;
  TCommandManager m;
  std::unique_ptr<TDoc> doc = MakeDoc({"one two{P}", "three{P}"});
  void SetUp() override { m.SetHost(&host); }
  void Select(TPosition a, TPosition b) {
    doc->Selection.Set(TRange(a, b));
    doc->Caret = b;
  }
};

TEST_F(CommandsTest, EnablingWithoutAndWithADocument) {
  struct TCase {
    int32_t Id;
    bool NoDoc, Caret, Selected;
  } cases[] = {
      {100, true, true, true},       {360, true, true, true},       {101220, true, true, true},
      {101210, false, false, false}, {12120, false, true, true},    {3340, false, false, true},
      {3840, false, false, false},   {123456, false, false, false}, {90105, false, true, true},
      {90106, false, false, false},  {3360, false, false, false},   {212100, false, true, true},
      {9040, false, false, false},   {1313, false, false, false},   {6020, false, true, true},
  };
  for (const auto& c : cases) EXPECT_EQ(m.IsEnabled(c.Id), c.NoDoc) << c.Id;
  host.Doc = doc.get();
  for (const auto& c : cases) EXPECT_EQ(m.IsEnabled(c.Id), c.Caret) << c.Id;
  Select({0, 0}, {0, 3});
  for (const auto& c : cases) EXPECT_EQ(m.IsEnabled(c.Id), c.Selected) << c.Id;
  // The format brush switches off what it would change.
  host.Mode = 2;
  EXPECT_FALSE(m.IsEnabled(9100));
  EXPECT_FALSE(m.IsEnabled(12220));
}

TEST_F(CommandsTest, BoldTogglesThroughMixedAndUndoes) {
  host.Doc = doc.get();
  Select({0, 0}, {0, 3});
  EXPECT_EQ(m.State(12120), csUnchecked);
  ASSERT_TRUE(m.Execute(12120));
  EXPECT_EQ(m.State(12120), csChecked);
  Select({0, 0}, {0, 7});
  EXPECT_EQ(m.State(12120), csMixed);
  ASSERT_TRUE(m.Execute(12120));
  EXPECT_EQ(m.State(12120), csChecked);
  ASSERT_TRUE(m.Execute(3840));
  ASSERT_TRUE(m.Execute(3840));
  EXPECT_EQ(m.State(12120), csUnchecked);
  EXPECT_FALSE(m.IsEnabled(3840));
  EXPECT_EQ(host.Executed, 4);
}

TEST_F(CommandsTest, ParagraphCommandsAndCharacters) {
  host.Doc = doc.get();
  Select({0, 0}, {1, 2});
  ASSERT_TRUE(m.Execute(9081));
  EXPECT_EQ(m.State(9081), csChecked);
  EXPECT_EQ(m.State(9080), csUnchecked);
  ASSERT_TRUE(m.Execute(9200));
  EXPECT_EQ(m.State(9200), csChecked);
  Select({0, 3}, {0, 3});
  ASSERT_TRUE(m.Execute(3011));
  EXPECT_EQ(Notation(doc->Par(0)->Content).find("one"), 0u);
  EXPECT_NE(Notation(doc->Par(0)->Content), "one two{P}");
  ASSERT_TRUE(m.Execute(3000));
  EXPECT_EQ(doc->ParCount(), 3);
}

TEST_F(CommandsTest, CommandsWithoutAnExecutorSaySo) {
  host.Doc = doc.get();
  try {
    m.Execute(800);
    FAIL();
  } catch (const TNotAvailable& e) {
    EXPECT_STREQ(e.what(), "The \"Spellcheck...\" command (800) is not available yet.");
  }
  // Unknown and disabled commands do nothing.
  EXPECT_FALSE(m.Execute(123456));
  host.Doc = nullptr;
  EXPECT_FALSE(m.Execute(12120));
}

TEST_F(CommandsTest, EveryCommandRunsOrReports) {
  host.Doc = doc.get();
  for (const auto& info : CommandInfos()) {
    Select({0, 0}, {0, 3});
    try {
      m.Execute(info.Id);
    } catch (const TError&) {
    }
    EXPECT_EQ(m.TargetDocument(), nullptr);
    ASSERT_GE(doc->ParCount(), 1) << info.Id;
  }
}

TEST_F(CommandsTest, TargetDocumentAndNames) {
  auto other = MakeDoc({"x{P}"});
  host.Doc = doc.get();
  m.SetTargetDocument(other.get());
  EXPECT_EQ(m.Document(), other.get());
  m.DocumentClosing(*other);
  EXPECT_EQ(m.Document(), doc.get());

  EXPECT_EQ(m.Name(12120), "Bold");
  EXPECT_EQ(m.Name(12120, true), "&Bold");
  EXPECT_EQ(m.Name(3280), "Delete current line");
  EXPECT_EQ(m.Name(1), "Unknown command");
  EXPECT_EQ(m.Hint(3360, true), "Paste (Ctrl+V)");
  EXPECT_EQ(m.Hint(212100, true), "Font (Ctrl+Shift+F)");
  EXPECT_EQ(m.Hint(12120, false, true), "Bold (Category: Format)");
  HotKeyManager().SetKeys(3360, {});
  EXPECT_EQ(m.Hint(3360, true), "Paste");
  HotKeyManager().RestoreAll();
  TCommandParam p;
  p.What = TCommandParam::pkNumber;
  p.Number = 25;
  EXPECT_EQ(TCommandManager::ParamText(p), "Font size (12.5 pt)");
  p.What = TCommandParam::pkColorOrNone;
  p.Number = int32_t(0xFF000000);
  EXPECT_EQ(TCommandManager::ParamText(p), "Highlight color ((None))");
}

TEST_F(CommandsTest, MenuRefresh) {
  TMenu menu = BuildMenu("MAIN");
  m.RefreshMenu(menu, true);
  EXPECT_EQ(FindMenuItem(menu, 3840)->Caption, "No operation to undo");
  EXPECT_FALSE(FindMenuItem(menu, 3840)->Enabled);
  EXPECT_FALSE(FindMenuItem(menu, 1300)->Visible);
  EXPECT_TRUE(FindMenuItem(menu, 360)->Enabled);
  host.Doc = doc.get();
  doc->ViewMode = 0;
  m.RefreshMenu(menu, true);
  EXPECT_TRUE(FindMenuItem(menu, 8101)->Checked);
  TMenu ruler = BuildMenu("RULER");
  m.RefreshMenu(ruler, false);
  EXPECT_EQ(m.MenuCaption(*FindMenuItem(menu, 12000), true), "&Font...\tCtrl+D");
  EXPECT_EQ(m.MenuCaption(*FindMenuItem(menu, 12000), false), "&Font...");
}

TEST(FormatCommands, CharacterChanges) {
  TCharFormat c = TCharFormat::Undefined();
  c.Bold = 1;
  c.Strike = 0;
  c.Underline = 3;
  c.Size = 24;
  c.VertPos = 1;
  const int32_t sizes[] = {16, 20, 24, 28};
  struct TCase {
    int32_t Id;
    int Attr;
    int32_t Value;
    int Attr2 = -1;
    int32_t Value2 = 0;
  } cases[] = {
      {12120, caBold, 0},       {12140, caItalic, 1},   {12170, caStrike, 1, caDoubleStrike, 0},
      {12162, caUnderline, 0},  {12160, caUnderline, 1}, {12180, caVertPos, 0},
      {12200, caVertPos, 2},    {12220, caSize, 22},     {12280, caSize, 28},
      {12260, caSize, 20},      {12360, caSpacing, 2},   {12400, caPosition, -1},
      {12285, caShadow, 1, caEmboss, 0},
  };
  for (const auto& t : cases) {
    TCharFormat ch;
    ASSERT_TRUE(CharCommandChange(t.Id, c, sizes, 4, ch)) << t.Id;
    EXPECT_EQ(ch[t.Attr], t.Value) << t.Id;
    if (t.Attr2 >= 0) EXPECT_EQ(ch[t.Attr2], t.Value2) << t.Id;
  }
  c.Size = 28;
  TCharFormat ch;
  CharCommandChange(12280, c, sizes, 4, ch);
  EXPECT_EQ(ch.Size, 30);
}

TEST(FormatCommands, ParagraphChanges) {
  TParFormat p = TParFormat::Undefined();
  p.LeftIndent = 360;
  p.FirstIndent = -360;
  p.SpaceBefore = 240;
  p.SpaceAfter = kAutoSpace;
  struct TCase {
    int32_t Id;
    int Attr;
    int32_t Value;
  } cases[] = {
      {9082, paAlignment, 2},  {9120, paLeftIndent, 360}, {9100, paLeftIndent, 720}, {9160, paLeftIndent, 0},
      {9160, paFirstIndent, 0}, {9170, paFirstIndent, 720}, {9240, paSpaceBefore, 0}, {9243, paSpaceAfter, 240},
      {9246, paSpaceBefore, 240}, {9255, paSpaceAfter, 0}, {9256, paSpaceAfter, 340}, {9250, paSpaceBefore, 180},
      {9220, paLineSpacing, 480}, {9270, paKeepWithNext, 1},
  };
  for (const auto& t : cases) {
    TParFormat ch;
    ASSERT_TRUE(ParCommandChange(t.Id, p, 8640, 15840, ch)) << t.Id;
    EXPECT_EQ(ch[t.Attr], t.Value) << t.Id;
  }
  p.SpaceBefore = 6300;
  TParFormat ch;
  ParCommandChange(9251, p, 8640, 15840, ch);
  EXPECT_EQ(ch.SpaceBefore, 6336);
}
}  // namespace
