#pragma once
// The font-substitution table: for a font that is not installed, the names of
// fonts that stand in for it, best first. Built-in rows map the common Windows
// and Office fonts to their metric-compatible twins on Linux, so pages break
// where they broke for the document's author.
#include <string>
#include <string_view>
#include <vector>

#include "base/TextCompare.h"

class TFontSubstitutes {
 public:
  // Loads rows "Name,Alternative,Alternative..." (the built-in ones when empty).
  explicit TFontSubstitutes(const std::vector<std::string>& rows = {});

  size_t Count() const { return names_.size(); }
  // The alternatives of `name` (case-insensitive), or null.
  const std::vector<std::string>* Alternatives(std::string_view name) const;
  // The first installed font reached from `name` by following rows (an
  // alternative that is not installed is followed through its own row);
  // empty when none is.
  template <class Installed>
  std::string Resolve(std::string_view name, Installed installed) const;

 private:
  std::vector<std::string> names_;  // sorted case-insensitively
  std::vector<std::vector<std::string>> alternatives_;
};

// The built-in rows.
const std::vector<std::string>& BuiltInFontSubstitutes();


template <class Installed>
std::string TFontSubstitutes::Resolve(std::string_view name, Installed installed) const {
  // Breadth first, each name once: rows may point at each other.
  std::vector<std::string> queue{std::string(name)};
  for (size_t i = 0; i < queue.size() && queue.size() < 256; ++i) {
    const auto* alts = Alternatives(queue[i]);
    if (!alts) continue;
    for (const std::string& alt : *alts)
      if (installed(alt)) return alt;
    for (const std::string& alt : *alts) {
      bool seen = false;
      for (const std::string& q : queue)
        if (CompareText(q, alt) == 0) seen = true;
      if (!seen) queue.push_back(alt);
    }
  }
  return {};
}
