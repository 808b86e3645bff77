#include <gtest/gtest.h>

#include "base/Errors.h"
#include "commands/CommandManager.h"
#include "commands/FormatCommands.h"
#include "commands/HotKeyManager.h"
#include "commands/Resources.h"
#include "editing/History.h"
#include "editing/Perform.h"
#include "model/CommonFormat.h"
#include "model/Document.h"
#include "model/FieldTypes.h"
#include "model/Fields.h"
#include "model/Sections.h"
#include "settings/OptionsHolder.h"
#include <set>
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
  std::set<int> Facts;
  bool Full = false;
  std::vector<TDoc*> Docs;
  bool Fact(THostFact f) override { return Facts.count(f) != 0; }
  bool FullScreen() override { return Full; }
  std::vector<TDoc*> Documents() override { return Docs; }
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

TEST_F(CommandsTest, RulesAskingTheWindowAndFullScreen) {
  host.Doc = doc.get();
  // Each command waits for what the window knows.
  const std::pair<int32_t, THostFact> facts[] = {
      {3460, hfClippyBankNotEmpty}, {3480, hfClippyBankNotEmpty}, {4546, hfNavigateBack},
      {4547, hfNavigateForward},    {5200, hfClipChosen},         {6570, hfMapHeadings},
      {9601, hfStyleHighlighted},   {15662, hfSectionNotFirst},   {15663, hfSectionNotLast},
  };
  for (const auto& [id, fact] : facts) {
    host.Facts.clear();
    EXPECT_FALSE(m.IsEnabled(id)) << id;
    host.Facts.insert(fact);
    EXPECT_TRUE(m.IsEnabled(id)) << id;
  }
  // Promoting on the map needs headings too.
  host.Facts = {hfMapCanPromote};
  EXPECT_FALSE(m.IsEnabled(6582));
  host.Facts = {hfMapCanPromote, hfMapHeadings};
  EXPECT_TRUE(m.IsEnabled(6582));
  EXPECT_FALSE(m.IsEnabled(6583));

  // In full screen rulers, toolbars and the control board follow FS_GUI.
  struct TCase {
    int32_t Id, Bit;
  } bars[] = {{6060, 0x04}, {6065, 0x04}, {6220, 0x02}, {6263, 0x02}, {6500, 0x10}};
  doc->ViewMode = 0;
  int32_t& gui = OptionsHolder().Options.FS_GUI;
  const int32_t saved = gui;
  for (const auto& c : bars) {
    host.Full = false, gui = 0;
    EXPECT_TRUE(m.IsEnabled(c.Id)) << c.Id;
    host.Full = true;
    EXPECT_FALSE(m.IsEnabled(c.Id)) << c.Id;
    gui = c.Bit;
    EXPECT_TRUE(m.IsEnabled(c.Id)) << c.Id;
  }
  gui = saved;

  // The browse buttons are named after the kind they go to.
  int32_t& kind = OptionsHolder().Options.NavObjType;
  const int32_t savedKind = kind;
  kind = 2;
  EXPECT_EQ(m.Hint(4225), "Previous Heading");
  EXPECT_EQ(m.Hint(4226), "Next Heading");
  kind = savedKind;
}

namespace {
std::string RangeObject(TDoc& d, uint8_t kind, uint8_t type, bool endnote = false, std::string text = "") {
  auto f = std::make_unique<TField>();
  f->Kind = kind;
  f->FieldType = type;
  f->Endnote = endnote;
  f->Text = std::move(text);
  const std::string h = std::to_string(f->Handle());
  d.Ranges.push_back(std::move(f));
  return "{30:" + h + "}x{31:" + h + "}";
}
// What refreshing shows of an item: its caption, or "-" when hidden.
std::string Shown(TCommandManager& m, int32_t id) {
  TMenu menu{TMenuItem{"?", id}};
  m.RefreshMenu(menu, false);
  return menu[0].Visible ? menu[0].Caption : "-";
}
}  // namespace

TEST_F(CommandsTest, ContextItemsFollowWhatIsSelected) {
  TDoc& d = *doc;
  host.Doc = doc.get();
  const std::string page = RangeObject(d, rkField, ftPage), link = RangeObject(d, rkField, ftHyperlink);
  const std::string foot = RangeObject(d, rkNoteRef, 0), end = RangeObject(d, rkNoteRef, 0, true);
  const std::string ref = RangeObject(d, rkField, ftPageRef, false, " PAGEREF  Intro \\h");
  d.Par(0)->Content = Stream("ab" + page + link + "{28:0}{P}");
  d.Par(1)->Content = Stream("cd" + foot + ref + "ef" + end + "{28:0}{P}");
  for (int i = 0; i < 2; ++i) d.Par(i)->ContentChanged();

  struct TCase {
    TPosition From, To;
    std::vector<std::pair<int32_t, std::string>> Items;
  } cases[] = {
      // The caret in a page number field.
      {{0, 2}, {0, 2}, {{150220, "Field (PAGE)"}, {4900, "?"}, {5055, "-"}, {5059, "-"}}},
      // The whole first paragraph: one of each.
      {{0, 0}, {0, 6}, {{150200, "Pic&ture"}, {150222, "&Hyperlink"}, {150220, "Field (PAGE)"}}},
      // Everything: two of most, both kinds of notes.
      {{0, 0}, {1, 10},
       {{150200, "Pic&tures (2)"}, {150220, "Fields (PAGE) (2)"}, {150224, "Footnote && Endnote References (2)"},
        {150225, "Footnotes && Endnotes (2)"}, {5057, "-"}, {5058, "-"}, {5059, "?"}, {5055, "-"}}},
      // One footnote reference.
      {{1, 2}, {1, 3},
       {{150224, "Footnote Reference"}, {150225, "Footnote"}, {5055, "?"}, {5056, "-"}, {5057, "-"},
        {5058, "Co&nvert to Endnote"}, {5059, "-"}}},
      // The caret in a page reference names its bookmark; it is computed.
      {{1, 4}, {1, 4}, {{150220, "Field (PAGEREF - \"Intro\")"}, {4930, "?"}}},
  };
  for (const auto& c : cases) {
    Select(c.From, c.To);
    for (const auto& [id, shown] : c.Items)
      EXPECT_EQ(Shown(m, id), shown) << id << " from " << c.From.Par << "," << c.From.Char;
  }
  Select({0, 0}, {0, 6});
  EXPECT_TRUE(m.IsEnabled(3700));
  Select({1, 0}, {1, 2});
  EXPECT_FALSE(m.IsEnabled(3700));
}

TEST_F(CommandsTest, ListLevelsSectionBreaksAndSideBySide) {
  host.Doc = doc.get();
  doc->Par(0)->Format.AutoList = 5, doc->Par(0)->Format.ListLevel = 0;
  doc->Par(1)->Format.AutoList = 5, doc->Par(1)->Format.ListLevel = 8;
  Select({0, 1}, {0, 1});
  EXPECT_FALSE(m.IsEnabled(9340));
  EXPECT_TRUE(m.IsEnabled(9341));
  EXPECT_EQ(Shown(m, 9361), "Select List Le&vel 1");
  Select({1, 1}, {1, 1});
  EXPECT_TRUE(m.IsEnabled(9340));
  EXPECT_FALSE(m.IsEnabled(9341));
  EXPECT_EQ(Shown(m, 9361), "Select List Le&vel 9");
  // Mixed levels: no level to select.
  Select({0, 0}, {1, 1});
  EXPECT_EQ(Shown(m, 9361), "-");
  doc->Par(1)->Format.AutoList = 0;
  Select({1, 1}, {1, 1});
  EXPECT_FALSE(m.IsEnabled(9340));
  EXPECT_EQ(Shown(m, 9361), "-");

  doc->Sections[0]->Layout.BreakKind = bkEvenPage;
  for (int32_t id = 15650; id <= 15653; ++id) {
    TMenu menu{TMenuItem{"x", id}};
    m.RefreshMenu(menu, false);
    EXPECT_EQ(menu[0].Checked, id == 15652) << id;
  }

  auto other = MakeDoc({"x{P}"});
  other->FileName = "/tmp/other.rtf";
  host.Docs = {doc.get()};
  EXPECT_EQ(Shown(m, 90400), "View Side by Side With ...");
  host.Docs = {doc.get(), other.get()};
  EXPECT_EQ(Shown(m, 90400), "View Side by Side With \"other.rtf\"");
  host.Facts = {hfSideBySide};
  EXPECT_EQ(Shown(m, 90400), "Close Side by Side");
}

TEST_F(CommandsTest, SizeStepsMoveEachRunAndColoursToggle) {
  host.Doc = doc.get();
  auto setSize = [&](TPosition a, TPosition b, int32_t size) {
    Select(a, b);
    TCharFormat c = TCharFormat::Undefined();
    c.Size = size;
    PerformOperation(*doc, acFontFormat, TActionArgs(static_cast<const TCharFormat*>(&c)));
  };
  auto formatOf = [&](TPosition a, TPosition b) {
    Select(a, b);
    return CommonCharFormat(*doc, doc->Selection);
  };
  setSize({0, 0}, {0, 3}, 20);
  setSize({0, 3}, {0, 7}, 30);
  Select({0, 0}, {0, 7});
  ASSERT_TRUE(m.Execute(12240));
  EXPECT_EQ(formatOf({0, 0}, {0, 3}).Size, 22);
  EXPECT_EQ(formatOf({0, 3}, {0, 7}).Size, 32);
  Select({0, 0}, {0, 7});
  ASSERT_TRUE(m.Execute(12220));
  ASSERT_TRUE(m.Execute(12220));
  EXPECT_EQ(formatOf({0, 0}, {0, 3}).Size, 18);
  EXPECT_EQ(formatOf({0, 3}, {0, 7}).Size, 28);

  // The current colours; applied again they go back to none and automatic.
  TOptions& o = OptionsHolder().Options;
  const int32_t hilite = o.HiliteCol, font = o.FontCol;
  o.HiliteCol = 0x00FFFF, o.FontCol = 0x0000FF;
  for (int32_t id : {12500, 12520}) {
    auto value = [&] {
      TCharFormat f = formatOf({0, 0}, {0, 3});
      return id == 12500 ? f.Highlight : f.Color;
    };
    Select({0, 0}, {0, 3});
    ASSERT_TRUE(m.Execute(id));
    EXPECT_EQ(value(), id == 12500 ? 0x00FFFF : 0x0000FF) << id;
    ASSERT_TRUE(m.Execute(id));
    EXPECT_EQ(value(), kAutoColor) << id;
  }
  // Parameter colours: -1 changes nothing.
  Select({0, 0}, {0, 3});
  TCommandParam red{TCommandParam::pkColor, "", 0x0000FF};
  ASSERT_TRUE(m.Execute(212300, red));
  EXPECT_EQ(formatOf({0, 0}, {0, 3}).Color, 0x0000FF);
  Select({0, 0}, {0, 3});
  ASSERT_TRUE(m.Execute(212300, TCommandParam{TCommandParam::pkColor, "", -1}));
  EXPECT_EQ(formatOf({0, 0}, {0, 3}).Color, 0x0000FF);
  o.HiliteCol = hilite, o.FontCol = font;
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
