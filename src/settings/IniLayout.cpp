/*
 * Implements the group and value text layout: name folding, value escaping, ordered value lists
 * with a case-insensitive index, and parsing text into groups and writing them back. TIniData owns
 * its groups through unique_ptr and indexes them by folded name, so the pointers Find and Add
 * return stay valid while the data lives. Each group keeps its values in order, with a side map
 * from folded name to position in that list.
 */
#include "settings/IniLayout.h"

// Only ASCII A to Z are lowered; bytes of UTF-8 sequences pass through unchanged.
std::string FoldName(std::string_view name) {
  std::string s(name);
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

namespace {
constexpr std::string_view kEscaped = "~~";
}

std::string EscapeIniValue(std::string_view value) {
  // A value that already starts with "~~" is escaped too, so that it reads back unchanged: "~~x"
  // is written as "~~~~~~x".
  if (value.find_first_of("\r\n") == std::string_view::npos && value.substr(0, 2) != kEscaped)
    return std::string(value);
  std::string out(kEscaped);
  for (char c : value) {
    if (c == '~')
      out += "~~";
    else if (c == '\r')
      out += "~r";
    else if (c == '\n')
      out += "~n";
    else
      out += c;
  }
  return out;
}

std::string UnescapeIniValue(std::string_view text) {
  if (text.substr(0, 2) != kEscaped) return std::string(text);
  std::string out;
  out.reserve(text.size());
  // Unknown pairs such as "~q", and a final lone "~", are kept as they stand.
  for (size_t i = 2; i < text.size(); ++i) {
    char c = text[i];
    if (c == '~' && i + 1 < text.size()) {
      char n = text[i + 1];
      if (n == '~' || n == 'r' || n == 'n') {
        out += n == '~' ? '~' : n == 'r' ? '\r' : '\n';
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

const std::string* TIniGroup::Find(std::string_view name) const {
  auto it = index_.find(FoldName(name));
  return it == index_.end() ? nullptr : &values_[it->second].second;
}

void TIniGroup::Set(std::string_view name, std::string_view value) {
  // The first spelling of a name is kept; a later Set with other casing only replaces the value.
  auto [it, added] = index_.emplace(FoldName(name), values_.size());
  if (added)
    values_.emplace_back(std::string(name), std::string(value));
  else
    values_[it->second].second = value;
}

bool TIniGroup::Remove(std::string_view name) {
  auto it = index_.find(FoldName(name));
  if (it == index_.end()) return false;
  size_t at = it->second;
  values_.erase(values_.begin() + ptrdiff_t(at));
  index_.erase(it);
  // Positions after the removed one move down by one: removing b from [a, b, c] changes c's index
  // from 2 to 1.
  for (auto& [key, i] : index_)
    if (i > at) --i;
  return true;
}

TIniGroup* TIniData::Find(std::string_view group) const {
  auto it = index_.find(FoldName(group));
  return it == index_.end() ? nullptr : it->second;
}

TIniGroup& TIniData::Add(std::string_view group) {
  // The slot is reserved with null first, so a group is created only when its folded name was
  // absent.
  auto [it, added] = index_.emplace(FoldName(group), nullptr);
  if (added) {
    groups_.push_back(std::make_unique<TIniGroup>(std::string(group)));
    it->second = groups_.back().get();
  }
  return *it->second;
}

void TIniData::Parse(std::string_view text, TParse rules) {
  // A UTF-8 byte order mark at the start is skipped.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  TIniGroup* group = nullptr;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // In Ini mode "A=" and other lines of two characters or fewer are dropped.
    if (line.empty() || (rules == TParse::Ini && line.size() <= 2)) continue;
    // The group name is the text between the first and last characters of the line.
    if (line.front() == '[') {
      // Repeated sections merge into the first of their name.
      group = &Add(line.substr(1, line.size() >= 2 ? line.size() - 2 : 0));
      continue;
    }
    size_t eq = line.find('=');
    // Lines before the first group, or without "=", are ignored. The name ends at the first "=",
    // so values may contain "=".
    if (!group || eq == std::string_view::npos) continue;
    // A later line of the same name wins: it was written last.
    group->Set(line.substr(0, eq), UnescapeIniValue(line.substr(eq + 1)));
  }
}

// Produces the shape TIniFile writes: groups in stored order, a blank line between them, values
// escaped.
std::string TIniData::Text() const {
  std::string out;
  for (const auto& g : groups_) {
    if (!out.empty()) out += '\n';
    out += '[';
    out += g->Name();
    out += "]\n";
    for (const auto& [name, value] : g->Values()) {
      out += name;
      out += '=';
      out += EscapeIniValue(value);
      out += '\n';
    }
  }
  return out;
}
