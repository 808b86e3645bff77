#include <gtest/gtest.h>

#include "model/Tabs.h"

namespace {

std::vector<int32_t> Positions(const TTabTable& t) {
  std::vector<int32_t> p;
  for (uint32_t s : t.Stops) p.push_back(TabPos(s));
  return p;
}

TEST(Tabs, TableEditing) {
  TTabManager manager;
  SetTabManager(&manager);
  TTabTable t;
  EXPECT_TRUE(t.Add(720, tabRight, leaderDots));
  EXPECT_TRUE(t.Add(5, tabLeft));  // raised to the minimum
  EXPECT_FALSE(t.Add(720, tabCenter));  // a stop is already there
  EXPECT_TRUE(t.Add(360, tabBar));
  EXPECT_EQ(Positions(t), (std::vector<int32_t>{15, 360, 720}));
  EXPECT_EQ(TabKind(t.Stops[2]), tabRight);
  EXPECT_EQ(TabLeader(t.Stops[2]), leaderDots);
  EXPECT_EQ(t.Find(360), 1);
  // The next stop skips bar tabs; after the last one comes the far left stop.
  EXPECT_EQ(TabPos(t.NextStop(15)), 720);
  EXPECT_EQ(t.NextStop(720), MakeTab(kMaxTabPos, tabLeft));
  EXPECT_TRUE(t.Remove(360));
  EXPECT_FALSE(t.Remove(360));
  // The limit is an option.
  manager.SetMaxStops(3);
  EXPECT_TRUE(t.Add(1000, tabLeft));
  EXPECT_FALSE(t.Add(2000, tabLeft));
  EXPECT_EQ(t.Count(), 3);
  SetTabManager(nullptr);
}

TEST(Tabs, InterningSharesEqualTables) {
  TTabManager manager;
  TTabTable a, b, c;
  a.Stops = {MakeTab(720), MakeTab(1440, tabDecimal)};
  b.Stops = a.Stops;
  c.Stops = {MakeTab(720), MakeTab(1440, tabRight)};
  int ia = manager.Intern(a);
  EXPECT_EQ(manager.Intern(b), ia);
  EXPECT_NE(manager.Intern(c), ia);
  EXPECT_EQ(manager.Intern(TTabTable{}), -1);
  EXPECT_EQ(manager.Count(), 2);
  // A table made by hand is stored in shape: from 15, sorted, one stop per place.
  TTabTable raw;
  raw.Stops = {MakeTab(900), 3u, MakeTab(900, tabRight), MakeTab(100)};
  const TTabTable& stored = manager.Table(manager.Intern(raw));
  EXPECT_EQ(Positions(stored), (std::vector<int32_t>{15, 100, 900}));
  EXPECT_TRUE(manager.Table(-1).Empty());
  EXPECT_TRUE(manager.Table(99).Empty());
}

TEST(Tabs, EffectiveStops) {
  TTabManager manager;
  TTabTable t;
  t.Stops = {MakeTab(500, tabBar), MakeTab(1000)};
  int index = manager.Intern(t);
  struct {
    int table;
    int32_t defaultWidth, rightIndent;
    int32_t after, next;
    size_t count;
  } cases[] = {
      {index, 720, 0, 1440, 2160, 43},  // defaults after the last stop, up to 22 inches
      {index, 720, 0, 0, 1000, 43},         // the bar tab is not a stop
      {-1, 720, 0, 0, 720, 43},             // 720 .. 30960
      {-1, 720, 1440, 0, 720, 41},          // the right indent moves the limit
      {-1, 0, 0, 0, 720, 43},               // no default width: 720 (never a loop)
      {-1, -5, 0, 100, 720, 43},
      {-1, 31680, 0, 0, kMaxTabPos, 0},
  };
  for (const auto& c : cases) {
    const TTabTable& eff = manager.Prepare(c.table, c.defaultWidth, c.rightIndent);
    EXPECT_EQ(TabPos(eff.NextStop(c.after)), c.next) << c.defaultWidth << " " << c.after;
    EXPECT_EQ(eff.Stops.size(), c.count) << c.defaultWidth << " " << c.rightIndent;
    for (uint32_t s : eff.Stops) EXPECT_LT(TabPos(s), kTabLimit - c.rightIndent + 1);
  }
}

}  // namespace
