/*
 * Decides how following a hyperlink treats its target. An empty target goes to the bookmark if
 * there is one; http, https, ftp and mailto addresses open; file URLs without a host and plain
 * paths become a normalized local path that needs the user's consent; other schemes and targets
 * holding control characters are refused.
 */
#include "commands/LinkTargets.h"

#include <cctype>
#include <filesystem>

#include "model/FieldCode.h"

namespace {
std::string SchemeOf(std::string_view s) {
  const size_t colon = s.find(':');
  if (colon == std::string_view::npos || colon < 2) return {};  // "C:" is a drive, not a scheme
  std::string scheme;
  for (char c : s.substr(0, colon)) {
    if (!std::isalnum(uint8_t(c)) && c != '+' && c != '-' && c != '.') return {};
    scheme += char(std::tolower(uint8_t(c)));
  }
  return scheme;
}
}  // namespace

TLinkTarget ClassifyLinkTarget(std::string_view target, std::string_view bookmark, std::string_view folder) {
  TLinkTarget out;
  if (target.empty()) {
    if (!bookmark.empty()) out.Open = loBookmark;
    return out;
  }
  for (char c : target)
    if (uint8_t(c) < 32) return out;
  const std::string full = HyperlinkTarget(target);
  const std::string scheme = SchemeOf(full);
  if (scheme == "http" || scheme == "https" || scheme == "ftp" || scheme == "mailto") {
    out.Open = loOpen;
    out.Url = full;
    return out;
  }
  std::filesystem::path path;
  if (scheme == "file") {
    std::string_view rest = std::string_view(full).substr(5);
    if (rest.substr(0, 2) == "//") rest.remove_prefix(2);
    if (rest.empty() || rest[0] != '/') return out;  // a file on another host
    path = std::string(rest);
  } else if (!scheme.empty()) {
    return out;
  } else {
    // A relative name is joined to the document's folder: "a/../b.doc" in "/docs" becomes
    // "/docs/b.doc"; without a folder it is refused.
    path = std::string(full);
    if (path.is_relative()) {
      if (folder.empty()) return out;
      path = std::filesystem::path(std::string(folder)) / path;
    }
  }
  out.Open = loAskFirst;
  out.Url = path.lexically_normal().string();
  return out;
}
