/*
 * Tests menus stored in a compact byte format. ReadMenu parses it into a TMenu tree and WriteMenu
 * writes it back. BuildMenu expands placeholder items into project, toolbar, recent, window and
 * favorites lists, and these are written back as the placeholder only. The tests also cover
 * refusing malformed bytes, caption escaping and truncation, accelerator repair among siblings,
 * separator cleanup, context menus composed from section bits, and path shortening to a pixel
 * width.
 */
#include <gtest/gtest.h>

#include "commands/CommandTexts.h"
#include "commands/Menus.h"
#include "commands/Resources.h"

namespace {
// Builds a byte string from integers so that menu data can be written by hand.
std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int x : b) s += char(uint8_t(x));
  return s;
}

TEST(Menus, EveryBuiltInMenuReadsAndWritesBack) {
  for (const auto& r : MenuResources()) {
    TMenu menu;
    ASSERT_TRUE(ReadMenu(r.Bytes, menu)) << r.Name;
    ASSERT_FALSE(menu.empty()) << r.Name;
    std::string written = WriteMenu(menu);
    TMenu again;
    ASSERT_TRUE(ReadMenu(written, again));
    // The first write need not equal the resource, so the test compares two writes for a stable
    // round trip.
    EXPECT_EQ(WriteMenu(again), written) << r.Name;
  }
  TMenu main;
  ASSERT_TRUE(ReadMenu(BuiltInMenuBytes("MAIN"), main));
  // The resource leaves the last submenu open; the writer closes it.
  EXPECT_EQ(WriteMenu(main), std::string(BuiltInMenuBytes("MAIN")));
  EXPECT_EQ(main[0].Caption, "&File");
  EXPECT_EQ(main.size(), 8u);
}

TEST(Menus, BuildingExpandsProjectAndToolbars) {
  // Building MAIN expands item 1310 into a "Document Project" submenu with five items, and fills
  // item 6030 with a toolbar list that includes 6220.
  TMenu main = BuildMenu("MAIN");
  TMenuItem* project = FindMenuItem(main, 1310);
  ASSERT_TRUE(project);
  EXPECT_EQ(project->Caption, "Document Project");
  EXPECT_EQ(project->Items.size(), 5u);
  TMenuItem* toolbars = FindMenuItem(main, 6030);
  ASSERT_TRUE(toolbars);
  EXPECT_TRUE(FindMenuItem(toolbars->Items, 6220));
  // Saved back they are single "?" items again.
  TMenu plain;
  ReadMenu(BuiltInMenuBytes("MAIN"), plain);
  EXPECT_EQ(WriteMenu(main), WriteMenu(plain));
  // Every menu id has a text.
  for (const auto& r : MenuResources()) {
    TMenu m = BuildMenu(r.Name);
    std::vector<const TMenu*> stack = {&m};
    // Every built menu is walked with an explicit stack. Id 0, dynamic ids and the empty-submenu
    // marker are skipped, and every other id needs a command text.
    while (!stack.empty()) {
      const TMenu* level = stack.back();
      stack.pop_back();
      for (const auto& item : *level) {
        if (item.Id && !IsDynamicMenuId(item.Id) && item.Id != kEmptySubmenuId)
          EXPECT_TRUE(FindCommandInfo(item.Id)) << r.Name << " " << item.Id;
        if (item.HasSubmenu) stack.push_back(&item.Items);
      }
    }
  }
}

TEST(Menus, HostileBytes) {
  TMenu m;
  // Truncated caption, truncated id, a submenu without an item.
  EXPECT_FALSE(ReadMenu(Bytes({5, 'a', 'b'}), m));
  EXPECT_FALSE(ReadMenu(Bytes({1, 'a', 1, 0}), m));
  EXPECT_FALSE(ReadMenu(Bytes({0xFE, 1, 'a', 1, 0, 0, 0}), m));
  std::string deep;
  for (int i = 0; i < 20; ++i) deep += Bytes({1, 'a', 0, 0, 0, 0, 0xFE});
  EXPECT_FALSE(ReadMenu(deep, m));
  // An unusable stored menu gives MAIN.
  TMemory stored;
  stored.SetSize(3);
  // Three bytes cannot be read as a menu, so BuildMainMenu falls back to MAIN.
  EXPECT_EQ(BuildMainMenu(stored)[0].Caption, "&File");
  // A usable one replaces it.
  std::string one = Bytes({5, '&', 'M', 'i', 'n', 'e', 0, 0, 0, 0, 0xFE, 4, 'E', 'x', 'i', 't', 0x68, 1, 0, 0});
  stored.SetSize(one.size());
  std::copy(one.begin(), one.end(), stored.Data());
  TMenu mine = BuildMainMenu(stored);
  ASSERT_EQ(mine.size(), 1u);
  // The stored menu fully replaces MAIN, leaving its single top item.
  EXPECT_EQ(mine[0].Items[0].Id, 360);
}

TEST(Menus, CaptionsAreSavedSafely) {
  TMenu menu(3);
  menu[0].Caption = "-";
  menu[0].Id = 100;
  menu[1].Caption = std::string(300, 'x');
  menu[1].Id = 120;
  menu[2].Caption = "\xD0\x9F\xD1\x80\xD0\xB0\xD0\xB2\xD0\xBA\xD0\xB0\tCtrl+E";  // Cyrillic, then a key text
  menu[2].Id = 140;
  TMenu back;
  ASSERT_TRUE(ReadMenu(WriteMenu(menu), back));
  ASSERT_EQ(back.size(), 3u);
  // A caption of "-" with an id is saved as "- " so that it does not read back as a separator.
  EXPECT_EQ(back[0].Caption, "- ");
  EXPECT_FALSE(back[0].IsSeparator());
  EXPECT_EQ(back[1].Caption.size(), 253u);
  // The caption is cut to 253 bytes and the key text after the tab is dropped. The Cyrillic bytes
  // come back whole.
  EXPECT_EQ(back[2].Caption, "\xD0\x9F\xD1\x80\xD0\xB0\xD0\xB2\xD0\xBA\xD0\xB0");
}

TEST(Menus, AcceleratorRepair) {
  struct TCase {
    const char* Caption;
    std::vector<std::string> Siblings;
    const char* Want;
  } cases[] = {
      {"&Save", {"&Open", "&Close"}, "&Save"},
      {"&Save", {"&Open", "&Search"}, "S&ave"},
      {"Save && &Close", {"&Save", "&Close"}, "S&ave && Close"},
      {"ab", {"&A", "&B"}, "ab"},
      {"Tom && Jerry", {}, "&Tom && Jerry"},
  };
  for (const auto& c : cases) EXPECT_EQ(RepairAccelerator(c.Caption, c.Siblings), c.Want) << c.Caption;
  // A single "&" is dropped and "&&" becomes "&".
  EXPECT_EQ(StripAccelerators("Save && &Close"), "Save & Close");
}

TEST(Menus, SeparatorsAndDynamicLists) {
  TMenu open = BuildMenu("OPEN");  // ? 1300; View Backups; Backup Options
  RebuildRecentList(open, {}, {});
  // With empty lists only the three fixed items remain.
  EXPECT_EQ(open.size(), 3u);
  RebuildRecentList(open, {"a.rtf", "b & c.rtf"}, {"/x/a.rtf", "/x/b & c.rtf"});
  // At the top of its menu the list loses its first separator.
  ASSERT_EQ(open.size(), 11u - 1);
  // The "&" in a file name is doubled so that it shows as text and not as an accelerator.
  EXPECT_EQ(open[2].Caption, "b && c.rtf");
  EXPECT_NE(open[1].Id, 1300);
  // Listed entries get ids of their own, neither the placeholder's 1300 nor 0.
  EXPECT_NE(open[1].Id, 0);
  // Saving writes only the placeholder.
  EXPECT_EQ(WriteMenu(open), WriteMenu(BuildMenu("OPEN")));
  RebuildRecentList(open, {}, {});
  EXPECT_EQ(open.size(), 3u);

  TMenu menu(5);
  menu[0].Caption = "-";
  menu[1].Caption = "a";
  menu[1].Id = 100;
  menu[2].Caption = "-";
  menu[3].Caption = "-";
  menu[4].Caption = "-";
  // Leading, trailing and repeated separators are removed, leaving only "a".
  CleanSeparators(menu);
  ASSERT_EQ(menu.size(), 1u);
  EXPECT_EQ(menu[0].Id, 100);
}

TEST(Menus, WindowListShowsNineAndOther) {
  TMenu menu = BuildMenu("MAIN");
  std::vector<TWindowEntry> windows(11);
  for (size_t i = 0; i < windows.size(); ++i) windows[i].Caption = "Doc" + std::to_string(i + 1);
  windows[10].Active = true;
  // Eleven windows: the first nine get numbered items up to 90113 "&9 Doc9". The active eleventh
  // one is reached through item 90100, which is checked for that reason.
  RebuildWindowList(menu, windows);
  TMenuItem* other = FindMenuItem(menu, 90100);
  ASSERT_TRUE(other);
  EXPECT_TRUE(other->Checked);
  EXPECT_EQ(FindMenuItem(menu, 90113)->Caption, "&9 Doc9");
  EXPECT_FALSE(FindMenuItem(menu, 90105)->Checked);
}

TEST(Menus, FavoritesFoldersFirstSortedWithoutCase) {
  TMenu menu = BuildMenu("FAVORITES");
  RebuildFavoritesList(menu, {{"", "/d/zeta.rtf"}, {"", "/d/Alpha.rtf"}, {"work", "/w/b.rtf"}, {"Old", "/o/a.rtf"}},
                       {"empty"});
  std::vector<std::string> captions;
  for (const auto& item : menu)
    if (item.ListItem && !item.IsSeparator() && item.Id != 1251) captions.push_back(item.Caption);
  // Folders come first, then files, each sorted without regard to case. Captions are file names
  // only, and the 1251 item is left out of the comparison.
  EXPECT_EQ(captions, (std::vector<std::string>{"empty", "Old", "work", "Alpha.rtf", "zeta.rtf"}));
  EXPECT_FALSE(FindMenuItem(menu, kEmptySubmenuId)->Enabled);
}

TEST(Menus, ContextMenuComposition) {
  TMenu m = ComposeContextMenu(cmField | cmHyperlink | cmToc);
  int separators = 0;
  for (const auto& item : m) separators += item.IsSeparator();
  // With these three bits the composed menu has no separator at all.
  EXPECT_EQ(separators, 0);
  m = ComposeContextMenu(cmClipboard | cmTextFormat);
  // Clipboard and text format give both menus joined by exactly one separator.
  EXPECT_EQ(m.size(), BuildMenu("CLIPBRD").size() + 1 + BuildMenu("TXTFMT").size());
}

TEST(Menus, PathShortening) {
  // Width is 10 pixels per byte. Without the full path only the file name is kept.
  auto width = [](std::string_view s) { return int(s.size()) * 10; };
  EXPECT_EQ(ShortenPath("/home/u/docs/a.rtf", false, width), "a.rtf");
  EXPECT_EQ(ShortenPath("/home/u/a.rtf", true, width), "/home/u/a.rtf");
  EXPECT_EQ(ShortenPath("/home/user/documents/letters/2024/a.rtf", true, width, 200), "/home/.../2024/a.rtf");
  // "/home/.../2024/a.rtf" is 20 bytes, exactly 200. At 120, "/.../2024/a.rtf" (150) is too wide,
  // so "/.../a.rtf" (100) is used.
  EXPECT_EQ(ShortenPath("/home/user/documents/letters/2024/a.rtf", true, width, 120), "/.../a.rtf");
  EXPECT_EQ(ShortenPath("/h/averyveryverylongfilename.rtf", true, width, 150), "/.../...lename.rtf");
}
}  // namespace
