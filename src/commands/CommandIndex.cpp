/*
 * Builds the HTML index of commands from the main menu. CommandIndexHtml gives each top-level
 * submenu a heading and a table, and Walk descends through it, joining captions into "A > B"
 * paths. Each leaf becomes a row of its path and its hint. Plain strips accelerator marks and hot
 * key text from captions, and Escaped makes every text fit for HTML.
 */
#include "commands/CommandIndex.h"

#include "base/Format.h"

namespace {
std::string Escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      // A carriage return inside a caption or hint becomes a line break in the page.
      case '\r': out += "<br>"; break;
      default: out += c;
    }
  }
  return out;
}

// "&File" gives "File", "A && B" gives "A & B", and "Save\tCtrl+S" gives "Save"; a lone trailing
// "&" is dropped.
std::string Plain(std::string_view caption) {
  std::string out;
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&') {
      if (i + 1 < caption.size() && caption[i + 1] == '&') out += '&', ++i;
      continue;
    }
    if (caption[i] == '\t') break;
    out += caption[i];
  }
  return out;
}

void Walk(const TMenu& menu, const std::string& path, const std::function<std::string(int32_t)>& hint,
          std::string& out, int depth) {
  // Depth stops the recursion at kMaxMenuDepth levels.
  if (depth > kMaxMenuDepth) return;
  for (const TMenuItem& item : menu) {
    // Separators, list items, dynamic entries and list anchors are not commands of the index, so
    // they get no row.
    if (item.IsSeparator() || item.ListItem || IsDynamicMenuId(item.Id) || IsListAnchorId(item.Id)) continue;
    std::string name = Plain(item.Caption);
    if (name.empty()) continue;
    std::string here = path.empty() ? name : path + " > " + name;
    // A submenu head adds its name to the path but gets no row of its own.
    if (item.HasSubmenu) {
      Walk(item.Items, here, hint, out, depth + 1);
      continue;
    }
    // Without a hint function the hint cell stays empty.
    out += "<tr><td>" + Escaped(here) + "</td><td>" + Escaped(hint ? hint(item.Id) : std::string()) +
           "</td></tr>\n";
  }
}
}  // namespace

std::string CommandIndexHtml(const TMenu& mainMenu, const std::function<std::string(int32_t)>& hint) {
  std::string out =
      "<html><head><title>Index of commands</title></head><body>\n<h1>Index of commands</h1>\n"
      "<p>Every command of the menus, where to find it, and what it does.</p>\n";
  for (const TMenuItem& top : mainMenu) {
    // Top-level items without a submenu are left out of the index.
    if (!top.HasSubmenu) continue;
    std::string name = Plain(top.Caption);
    out += "<h2>" + Escaped(name) + "</h2>\n<table>\n";
    Walk(top.Items, name, hint, out, 1);
    out += "</table>\n";
  }
  return out + "</body></html>\n";
}
