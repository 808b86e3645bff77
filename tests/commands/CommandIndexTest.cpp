#include <gtest/gtest.h>

#include "commands/CommandIndex.h"

TEST(CommandIndex, EveryMenuCommandWithPathAndHint) {
  TMenu menu = BuildMenu("MAIN");
  std::string html = CommandIndexHtml(menu, [](int32_t id) { return id == 120 ? "Open <document>" : ""; });
  // Paths through submenus, accelerators dropped, "&&" kept as one escaped "&".
  struct {
    const char* text;
    bool present;
  } cases[] = {
      {"<tr><td>File &gt; Open...</td><td>Open &lt;document&gt;</td></tr>", true},
      {"File &gt; New &gt; Rich Text Format (RTF)", true},
      {"File &gt; New &gt; Formats &amp; Templates...", true},
      {"<h2>Help</h2>", true},
      {"<td>?</td>", false},  // dynamic lists are not commands
      {"&amp;Open", false},
  };
  for (const auto& c : cases) EXPECT_EQ(html.find(c.text) != std::string::npos, c.present) << c.text;
}
