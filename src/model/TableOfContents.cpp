/*
 * Converts table-of-contents options to a TOC field instruction and back. Composing always writes
 * \h and \o with the level range, then one page-number switch and an optional title. Parsing
 * starts from the default options and changes only what the switches it recognizes say.
 */
#include "model/TableOfContents.h"

#include <algorithm>

#include "model/FieldCode.h"

std::string ComposeTocInstruction(const TTocOptions& o) {
  const int32_t levels = std::clamp(o.Levels, 1, 9);
  std::string out = "TOC \\h \\o \"1-" + std::to_string(levels) + "\"";
  if (o.PageNumbers && o.RightAlign)
    out += std::string(" \\r") + char('1' + std::clamp(o.Leader, 0, 3));
  else if (o.PageNumbers)
    out += " \\p \" \"";
  else
    out += " \\n";
  if (o.ShowTitle) out += " \\e " + QuoteFieldArgument(o.Title);
  return out;
}

TTocOptions ParseTocInstruction(std::string_view instruction) {
  TTocOptions o;
  std::vector<TFieldToken> t = TokenizeFieldCode(instruction);
  // Starts at 1, skipping the field name token.
  for (size_t i = 1; i < t.size(); ++i) {
    const std::string& s = t[i].Text;
    if (!t[i].Switch) continue;
    if (s == "\\e" || s == "\\E") {
      if (i + 1 < t.size() && !t[i + 1].Switch) {
        o.ShowTitle = true;
        o.Title = t[++i].Text;
      }
    } else if (s == "\\n" || s == "\\N") {
      o.PageNumbers = false;
    } else if (s == "\\o" || s == "\\O") {
      if (i + 1 < t.size() && !t[i + 1].Switch && !t[i + 1].Text.empty() && t[i + 1].Text[0] == '1') {
        // Only the last character of the range counts, so "1-5" gives 5. A range that does not
        // start with '1' is not consumed, and the loop then passes over it as a non-switch.
        const char last = t[++i].Text.back();
        if (last >= '0' && last <= '9') o.Levels = std::clamp(last - '0', 1, 9);
      }
    } else if (s.size() == 3 && (s[1] == 'r' || s[1] == 'R')) {
      o.RightAlign = true;
      o.Leader = std::clamp(s[2] - '1', 0, 3);
    }
  }
  return o;
}
