#include "formats/html/HtmlText.h"

#include <cctype>

std::string HtmlEscape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string CssFontName(std::string_view name) {
  std::string out;
  for (char c : name)
    if (c != '"' && c != '\'' && c != ';' && c != '{' && c != '}' && c != '<' && c != '>' && c != '\\' &&
        uint8_t(c) >= 32)
      out += c;
  return out;
}

std::optional<std::string> LinkHref(std::string_view target, std::string_view bookmark) {
  auto lower = [](std::string_view s) {
    std::string l(s);
    for (char& c : l) c = char(std::tolower(uint8_t(c)));
    return l;
  };
  // Leading control bytes and blanks are dropped so " mailto:x" still matches. Trailing ones are
  // kept.
  std::string t(target);
  while (!t.empty() && uint8_t(t.front()) <= ' ') t.erase(0, 1);
  std::string anchor = bookmark.empty() ? "" : "#" + std::string(bookmark);
  if (t.empty()) {
    if (anchor.empty()) return std::nullopt;
    return anchor;
  }
  std::string l = lower(t);
  if (l.starts_with("www.")) return "http://" + t + anchor;
  for (const char* scheme : {"http://", "https://", "mailto:", "ftp://"})
    if (l.starts_with(scheme)) return t + anchor;
  return std::nullopt;
}

std::string PercentEncodePath(std::string_view path) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  for (char ch : path) {
    uint8_t c = uint8_t(ch == '\\' ? '/' : ch);
    if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_' || c == '~') {
      out += char(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}
