// Toolbar lists, their stored text, row building and the double-Ctrl switch.
#include <gtest/gtest.h>

#include <algorithm>

#include "commands/Toolbars.h"
#include "settings/Options.h"

namespace {
constexpr int32_t S = kToolbarSeparator;
}

TEST(Toolbars, DefaultListsSurviveTheirStoredForm) {
  EXPECT_EQ(EncodeCommandList({100, 120, 180, S}).substr(0, 24), "0000006400000078000000B4");
  EXPECT_EQ(EncodeCommandList({S}), "7FFFFFFF");
  for (int i = 0; i < kToolbarCount; ++i)
    for (bool alt : {false, true}) {
      auto list = DefaultToolbarCommands(i, alt);
      EXPECT_LE(list.size(), 37u) << i;
      // Every default command is known, so nothing is lost on the way back.
      EXPECT_EQ(DecodeCommandList(EncodeCommandList(list), KnownToolbarCommand), list) << i << alt;
    }
}

TEST(Toolbars, HostileStoredListsAreCleaned) {
  struct Case {
    const char* text;
    std::vector<int32_t> ids;
  } cases[] = {
      {"0000006400000078", {100, 120}},
      {"00000064000000", {100}},             // incomplete tail
      {"00000064zz00007800000078", {100, 120}},  // non-hex group skipped
      {"0000006400000078", {100, 120}},
      {"00000064ffffffff", {100}},           // lower case is not the stored form
      {"000000640ABCDEF1", {100}},           // unknown command
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeCommandList(c.text, KnownToolbarCommand), c.ids) << c.text;
  std::string many;
  for (int i = 0; i < 400; ++i) many += "00000064";
  EXPECT_EQ(DecodeCommandList(many, KnownToolbarCommand).size(), kMaxStoredCommands);
}

TEST(Toolbars, RowsEndInMoreButtonsAndTheSwitch) {
  auto w = [](int32_t id) { return id == 212100 ? 140 : HasDropDownMenu(id) ? 35 : 23; };
  TRowMetrics m;
  struct Case {
    std::vector<int32_t> ids;
    int width;
    std::vector<int32_t> placed, leftOut;
    bool more, rightSwitch;
  } cases[] = {
      // Everything fits: no extra buttons.
      {{1, 2, S, 3}, 200, {1, 2, S, 3}, {}, false, false},
      // 4 does not fit: 3 goes to make room for "More buttons" (12).
      {{1, 2, 3, 4}, 80, {1, 2}, {3, 4}, true, false},
      // Exactly room for the more button after 1, 2, 3 (69 + 12 = 81).
      {{1, 2, 3, 4}, 81, {1, 2, 3}, {4}, true, false},
      // A gap left at the end of the row is dropped; separators are not offered.
      {{1, 2, S, 3, 4}, 70, {1, 2}, {3, 4}, true, false},
      // The switch left out: 35 more pixels, the switch is right-aligned, not offered.
      {{1, 2, 3, 4, 6263}, 100, {1, 2}, {3, 4}, true, true},
      // Combo boxes take their own width.
      {{212100, 1, 2}, 160, {212100}, {1, 2}, true, false},
  };
  for (const Case& c : cases) {
    TToolbarRow row = LayoutToolbarRow(c.ids, c.width, m, w);
    EXPECT_EQ(row.Placed, c.placed) << c.width;
    EXPECT_EQ(row.LeftOut, c.leftOut) << c.width;
    EXPECT_EQ(row.More, c.more) << c.width;
    EXPECT_EQ(row.RightSwitch, c.rightSwitch) << c.width;
  }
  // The default standard toolbar in an 806-pixel window, small buttons (it
  // fits) and large ones (it does not): the row and what is offered together
  // are the list without separators.
  auto list = DefaultToolbarCommands(0, false);
  int commands = int(std::count_if(list.begin(), list.end(), [](int32_t id) { return id != S; }));
  for (bool large : {false, true}) {
    TRowMetrics lm = TRowMetrics::For(large);
    auto width = [&](int32_t id) {
      return id == S ? lm.Separator : id == 206100 ? 60 : HasDropDownMenu(id) ? lm.Button * 3 / 2 : lm.Button;
    };
    TToolbarRow row = LayoutToolbarRow(list, 806, lm, width);
    int x = 0, n = 0;
    for (int32_t id : row.Placed) {
      x += width(id);
      n += id != S;
    }
    EXPECT_LE(x + (row.More ? lm.More : 0) + (row.RightSwitch ? lm.SwitchRoom : 0), 806);
    EXPECT_EQ(row.More, large);
    EXPECT_EQ(row.RightSwitch, large);
    EXPECT_EQ(n + int(row.LeftOut.size()) + (row.RightSwitch ? 1 : 0), commands);
  }
  // Large buttons double the fixed widths.
  EXPECT_EQ(TRowMetrics::For(true).More, 24);
  EXPECT_EQ(TRowMetrics::For(true).SwitchRoom, 70);
}

TEST(Toolbars, DoubleCtrlOnAFakeClock) {
  struct Step {
    bool down, alone;
    int64_t at;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    bool switches;
  } cases[] = {
      {"twice quickly", {{true, true, 0}, {false, true, 50}, {true, true, 200}, {false, true, 300}}, true},
      {"auto-repeat while held", {{true, true, 0}, {true, true, 30}, {false, true, 50}, {true, true, 100},
                                  {true, true, 120}, {false, true, 200}}, true},
      {"too slow", {{true, true, 0}, {false, true, 50}, {true, true, 600}, {false, true, 700}}, false},
      {"Ctrl+C between", {{true, true, 0}, {false, true, 50}, {true, false, 100}, {false, true, 200}}, false},
      {"slow then quick", {{true, true, 0}, {false, true, 50}, {true, true, 900}, {false, true, 1000},
                           {true, true, 1100}, {false, true, 1200}}, true},
  };
  for (const Case& c : cases) {
    TDoubleCtrl d;
    bool fired = false;
    for (const Step& s : c.steps) fired = d.Key(s.down, s.alone, s.at, 400);
    EXPECT_EQ(fired, c.switches) << c.what;
  }
}

TEST(Toolbars, SettingsRoundTripThroughTheOptions) {
  TOptions o;
  o.Tb_DropDownMenus = o.Tb_DblCtrl = o.Tb_ShowHotKeys = o.Tb_ComboBoxHints = true;
  o.Tb_Visible0 = o.Tb_Visible1 = true;
  // Nothing stored yet: the defaults, and storing marks the lists available.
  TToolbarSettings s;
  s.Load(o);
  EXPECT_EQ(s.Main[0], DefaultToolbarCommands(0, false));
  s.Store(o);
  EXPECT_TRUE(o.Tb_Available);
  EXPECT_EQ(o.Tb_Commands0.substr(0, 24), "0000006400000078000000B4");
  // A hostile stored value comes back clean.
  o.Tb_Commands1 = "0000006Q000000B4zz";
  s.Load(o);
  EXPECT_EQ(s.Main[1], std::vector<int32_t>{180});
  EXPECT_FALSE(s.Visible[2]);
  s.Store(o);
  EXPECT_EQ(o.Tb_Commands1, "000000B4");
}
