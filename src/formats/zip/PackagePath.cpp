/*
 * Turns archive member names and relationship targets into canonical package paths. Both go
 * through Join, which splits on "/", drops "." and empty segments and lets ".." remove the
 * previous segment, so no result climbs above the package root. PackageFolder and
 * RelationshipsMember build names from canonical ones by plain slicing.
 */
#include "formats/zip/PackagePath.h"

#include <vector>

namespace {

// Any other character gives -1; OR-ing with 0x20 folds "A" to "F" to lower case, so 'C' becomes
// 'c' and yields 12.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = char(c | 0x20);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Joins `base` (already canonical, may be empty) and the relative `path`,
// resolving "." and ".." segments; nothing when ".." leaves the root.
std::optional<std::string> Join(std::string_view base, std::string_view path) {
  // Base and path share this one stack, so ".." in the path can take back a base segment: "word/"
  // joined with "../media/a.png" gives "media/a.png".
  std::vector<std::string_view> segments;
  auto split = [&](std::string_view s) -> bool {
    size_t start = 0;
    // The "<=" lets a trailing slash produce one last empty segment, which is then dropped like
    // any other empty one.
    while (start <= s.size()) {
      size_t slash = s.find('/', start);
      if (slash == std::string_view::npos) slash = s.size();
      std::string_view seg = s.substr(start, slash - start);
      if (seg == "..") {
        if (segments.empty()) return false;
        segments.pop_back();
      } else if (!seg.empty() && seg != ".") {
        segments.push_back(seg);
      }
      start = slash + 1;
    }
    return true;
  };
  if (!split(base) || !split(path)) return std::nullopt;
  std::string out;
  for (size_t i = 0; i < segments.size(); ++i) {
    if (i) out += '/';
    out += segments[i];
  }
  return out;
}

bool IsAbsolute(std::string_view s) {
  if (!s.empty() && s[0] == '/') return true;
  // A drive letter: "C:" followed by anything.
  return s.size() >= 2 && s[1] == ':' && ((s[0] | 0x20) >= 'a' && (s[0] | 0x20) <= 'z');
}

}  // namespace

std::optional<std::string> NormalizeMemberName(std::string_view name) {
  if (name.empty() || name.find('\0') != std::string_view::npos) return std::nullopt;
  std::string s(name);
  for (char& c : s)
    if (c == '\\') c = '/';
  if (IsAbsolute(s)) return std::nullopt;
  // Join drops the empty last segment, so a folder's trailing slash is remembered here and put
  // back; back() is reached only with a non-empty name.
  bool folder = s.back() == '/';
  auto joined = Join("", s);
  if (!joined || joined->empty()) return std::nullopt;
  if (folder) *joined += '/';
  return joined;
}

std::optional<std::string> ResolvePackageTarget(std::string_view source, std::string_view target) {
  std::string t;
  t.reserve(target.size());
  for (size_t i = 0; i < target.size(); ++i) {
    char c = target[i];
    // Decoding comes before the backslash and NUL handling, so "%5C" becomes "/" and "%00" is
    // refused; "%20" gives 2*16+0, a space.
    if (c == '%' && i + 2 < target.size() && HexValue(target[i + 1]) >= 0 && HexValue(target[i + 2]) >= 0) {
      c = char(HexValue(target[i + 1]) * 16 + HexValue(target[i + 2]));
      i += 2;
    }
    t += c == '\\' ? '/' : c;
  }
  if (t.empty() || t.find('\0') != std::string::npos) return std::nullopt;
  // A scheme ("http:", "file:") names something outside the package.
  size_t colon = t.find(':');
  // With no slash at all, find gives npos, so any target that holds a colon but no slash is
  // refused too.
  if (colon != std::string::npos && t.find('/') > colon) return std::nullopt;
  std::string base;
  if (t[0] != '/') {
    if (auto src = NormalizeMemberName(source)) base = PackageFolder(*src);
  }
  auto joined = Join(base, t);
  if (!joined || joined->empty()) return std::nullopt;
  return joined;
}

std::string_view PackageFolder(std::string_view member) {
  size_t slash = member.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : member.substr(0, slash + 1);
}

std::string RelationshipsMember(std::string_view member) {
  std::string_view folder = PackageFolder(member);
  std::string out(folder);
  out += "_rels/";
  out += member.substr(folder.size());
  out += ".rels";
  return out;
}
