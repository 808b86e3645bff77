/*
 * Keeps the per-user settings tree in memory as INI groups named by key paths. The constructor
 * parses the whole file. OpenKey selects or creates a group and stores it in current_, which every
 * value read and write addresses. A write that changes something sets changed_, and Commit writes
 * the tree back only then. CopyTree duplicates a subtree under a new path.
 */
#include "settings/Registry.h"

#include <system_error>

#include "base/AtomicFile.h"
#include "base/Errors.h"
#include "base/Format.h"
#include "settings/IniFile.h"

TRegistryEx::TRegistryEx(std::filesystem::path fileName) : fileName_(std::move(fileName)) {
  std::string text;
  std::error_code ec;
  // A missing file gives an empty tree that Commit may create. A file that exists but cannot be
  // read sets unreadable_, which blocks Commit.
  if (ReadSettingsFile(fileName_, text))
    data_.Parse(text, TIniData::TParse::Lossless);
  else if (std::filesystem::exists(fileName_, ec))
    unreadable_ = true;
}

namespace {
// "\a\\b\" -> "\a\b": one leading backslash, no empty parts.
std::string Normalize(std::string_view path) {
  std::string out;
  size_t i = 0;
  while (i < path.size()) {
    size_t end = path.find('\\', i);
    if (end == std::string_view::npos) end = path.size();
    if (end > i) {
      out += '\\';
      out += path.substr(i, end - i);
    }
    i = end + 1;
  }
  return out;
}
}  // namespace

std::string TRegistryEx::KeyPath(std::string_view name) const {
  std::string full = RootPath + std::string(name);
  // A path without the leading backslash is relative to the current key.
  if (!full.empty() && full[0] != '\\' && current_) full = current_->Name() + "\\" + full;
  return Normalize(full);
}

bool TRegistryEx::KeyExists(std::string_view name) {
  std::string path = KeyPath(name);
  if (data_.Find(path)) return true;
  // A key also exists through its sub-keys.
  std::string prefix = FoldName(path) + "\\";
  for (const auto& g : data_.Groups())
    if (FoldName(g->Name()).starts_with(prefix)) return true;
  return false;
}

void TRegistryEx::OpenKey(std::string_view name) {
  std::string path = KeyPath(name);
  current_ = data_.Find(path);
  if (!current_) {
    // Opening an absent key creates it and marks the tree changed, so a later Commit writes the
    // empty group.
    current_ = &data_.Add(path);
    changed_ = true;
  }
}

std::string TRegistryEx::ReadString(std::string_view name, std::string_view def) {
  if (current_)
    if (const std::string* v = current_->Find(name)) return *v;
  return std::string(def);
}

bool TRegistryEx::ReadBool(std::string_view name, bool def) {
  const std::string* v = current_ ? current_->Find(name) : nullptr;
  int32_t n;
  if (!v || !ParseInt32(*v, n)) return def;
  return n != 0;
}

int32_t TRegistryEx::ReadInteger(std::string_view name, int32_t min, int32_t max, int32_t def) {
  const std::string* v = current_ ? current_->Find(name) : nullptr;
  if (!v) return def;
  // A present value is clamped even when it is not a number.
  int32_t n = def;
  ParseInt32(*v, n);
  return ClampInt(n, min, max);
}

void TRegistryEx::WriteString(std::string_view name, std::string_view value) {
  if (!current_) return;
  const std::string* old = current_->Find(name);
  // An equal value leaves changed_ untouched, so rewriting unchanged options lets Commit skip the
  // write.
  if (old && *old == value) return;
  current_->Set(name, value);
  changed_ = true;
}

void TRegistryEx::WriteBool(std::string_view name, bool value) { WriteString(name, value ? "1" : "0"); }
void TRegistryEx::WriteInteger(std::string_view name, int32_t value) { WriteString(name, IntToStr(value)); }

void TRegistryEx::DeleteValue(std::string_view name) {
  if (current_ && current_->Remove(name)) changed_ = true;
}

bool TRegistryEx::ValueNames(std::vector<std::string>& names) {
  names.clear();
  if (current_)
    for (const auto& v : current_->Values()) names.push_back(v.first);
  // This store can always list its names, so ReadLongString and WriteLongString take their listing
  // paths here.
  return true;
}

void TRegistryEx::CopyTree(std::string_view from, std::string_view to) {
  std::string src = Normalize(from), dst = Normalize(to);
  std::string folded = FoldName(src);
  // Collect first: adding groups while walking would move the list.
  std::vector<std::pair<std::string, const TIniGroup*>> copies;
  for (const auto& g : data_.Groups()) {
    std::string name = FoldName(g->Name());
    if (name == folded || name.starts_with(folded + "\\"))
      copies.emplace_back(dst + g->Name().substr(src.size()), g.get());
  }
  std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> values;
  // The values are copied out as well, because the group pointers collected above may not survive
  // the Add calls below.
  for (const auto& [path, g] : copies) values.emplace_back(path, g->Values());
  for (const auto& [path, list] : values) {
    TIniGroup& g = data_.Add(path);
    for (const auto& [n, v] : list) g.Set(n, v);
    changed_ = true;
  }
  // current_ is cleared because Add may have invalidated the group it pointed to, so callers must
  // call OpenKey again.
  current_ = nullptr;
}

void TRegistryEx::Commit() {
  if (!changed_) return;
  if (unreadable_) throw TError(Format("Cannot open file \"%s\".", fileName_.string()));
  std::error_code ec;
  std::filesystem::create_directories(fileName_.parent_path(), ec);
  WriteFileAtomic(fileName_, data_.Text());
  // This line is reached only when the write returned, so a write that throws leaves changed_ set
  // for a later attempt.
  changed_ = false;
}
