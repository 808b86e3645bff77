// The edge cases of fonts, tabs and styles that users run into, one row each.
#include <gtest/gtest.h>

#include <functional>

#include "model/Fonts.h"
#include "model/Kerning.h"
#include "model/Styles.h"
#include "model/Tabs.h"
#include "testsupport/FakeFonts.h"

namespace {

// Each row pairs a label for the failure trace with a check; the lambdas capture the managers
// below by reference, so they only work while this test body is still running.
struct TEdge {
  const char* name;
  std::function<void()> check;
};

TEST(TextEngineEdges, Table) {
  TFakeFontPlatform platform;
  // The fake platform is given one family in the two charsets, 0 and 161, that the rows below look
  // up.
  platform.AddFamily("Arial", {0, 161});
  TFontManager fonts(&platform);
  // The managers are installed globally before StartUp, and the end of the test removes them again
  // so later tests start without them.
  SetFontManager(&fonts);
  fonts.StartUp();
  TTabManager tabs;
  SetTabManager(&tabs);

  const TEdge edges[] = {
      {"Arial Bold registers as the installed Arial family",
       [&] {
         int i = fonts.Register("Arial Bold", 0, true);
         EXPECT_EQ(fonts.Name(i), "Arial");
         EXPECT_TRUE(fonts.Font(i).Installed);
       }},
      {"a Greek run changed to a family keeps the Greek set",
       [&] {
         // SameFamily takes the font id found for plain "Arial" and asks for charset 161, so the
         // new index must share the name and carry the new charset.
         int greek = fonts.SameFamily(fonts.Font(fonts.Find("Arial")).FontId, 161);
         EXPECT_EQ(fonts.Name(greek), "Arial");
         EXPECT_EQ(fonts.Charset(greek), 161);
         EXPECT_EQ(fonts.Find("Arial", 161), greek);
       }},
      {"a stop at 5 is stored at 15",
       [&] {
         TTabTable t;
         t.Add(5, tabLeft);
         t.Add(720, tabLeft);
         // Index 0 is the first stop, the one added at 5, so this checks how that stop was stored
         // rather than the one at 720.
         EXPECT_EQ(TabPos(tabs.Table(tabs.Intern(t)).Stops[0]), 15);
       }},
      {"equal tables share one index",
       [&] {
         TTabTable a, b;
         a.Add(1080, tabRight);
         b.Add(1080, tabRight);
         EXPECT_EQ(tabs.Intern(a), tabs.Intern(b));
       }},
      {"with default width 720 and a stop at 1000 the next stop is 1440",
       [&] {
         TTabTable t;
         t.Add(1000, tabLeft);
         // 1000 is the last explicit stop, so the stop after it comes from the default width of
         // 720, which gives 1440 here.
         EXPECT_EQ(TabPos(tabs.Prepare(tabs.Intern(t), 720).NextStop(1000)), 1440);
       }},
      {"deleting a base style re-bases its children on its base",
       [&] {
         TStyleList l;
         TStyle s;
         s.Name = "Parent";
         s.BaseStyle = 0;
         l.Add(s);
         s.Name = "Child";
         s.BaseStyle = 1;
         l.Add(s);
         // Index 1 holds "Parent"; after it goes, "Child" moves into index 1 and its base changes
         // from 1 to Parent's base, 0.
         l.Delete(1);
         EXPECT_EQ(l.Style(1)->Name, "Child");
         EXPECT_EQ(l.Style(1)->BaseStyle, 0);
       }},
  };
  for (const TEdge& e : edges) {
    // Any expectation that fails inside the check is reported with the row's name.
    SCOPED_TRACE(e.name);
    e.check();
  }
  // The global managers, the kerning data and the bold font are reset so this test leaves no
  // shared state behind.
  SetTabManager(nullptr);
  KerningManager().Clear();
  SetFontManager(nullptr);
  SetDefaultBoldFont(0);
}

}  // namespace
