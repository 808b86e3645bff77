/*
 * Implements a settings store over one text file. In read mode the constructor parses the whole
 * file into a TIniData, and OpenKey picks the group that later reads come from. In write mode
 * OpenKey and the Write methods append headers and lines to buffer_, which Commit writes out
 * whole. Reads in write mode return their defaults, because current_ is never set there.
 */
#include "settings/IniFile.h"

#include "base/AtomicFile.h"
#include "base/Errors.h"
#include "base/Format.h"
#include "base/Memory.h"

// The text is assigned only after the load succeeds, so on any TError the caller's string is left
// as it was.
bool ReadSettingsFile(const std::filesystem::path& path, std::string& text) {
  try {
    TMemory m;
    m.LoadFromFile(path, kMaxSettingsFileSize);
    text.assign(m.View());
    return true;
  } catch (const TError&) {
    return false;
  }
}

// A file that cannot be read leaves data_ empty, so every read falls back to its default.
TIniFile::TIniFile(std::filesystem::path fileName, TMode mode) : fileName_(std::move(fileName)), mode_(mode) {
  if (mode_ == Read) {
    std::string text;
    if (ReadSettingsFile(fileName_, text)) data_.Parse(text, TIniData::TParse::Ini);
  }
}

std::unique_ptr<TIniFile> TIniFile::FromText(std::string_view text, std::filesystem::path fileName) {
  // The name is set only after construction, so the constructor's own file read uses an empty path
  // rather than fileName; the data comes from text.
  auto ini = std::make_unique<TIniFile>(std::filesystem::path(), Read);
  ini->fileName_ = std::move(fileName);
  ini->data_.Parse(text, TIniData::TParse::Ini);
  return ini;
}

bool TIniFile::KeyExists(std::string_view name) {
  return mode_ == Read && data_.Find(RootPath + std::string(name)) != nullptr;
}

void TIniFile::OpenKey(std::string_view name) {
  if (mode_ == Read) {
    // A missing group sets current_ to null, which makes the reads that follow return their
    // defaults.
    current_ = data_.Find(RootPath + std::string(name));
    return;
  }
  // Groups after the first get a blank line before their header, the same layout TIniData::Text
  // produces.
  if (!buffer_.empty()) buffer_ += '\n';
  buffer_ += '[';
  buffer_ += RootPath;
  buffer_ += name;
  buffer_ += "]\n";
}

std::string TIniFile::ReadString(std::string_view name, std::string_view def) {
  if (current_)
    if (const std::string* v = current_->Find(name)) return *v;
  return std::string(def);
}

// Only the exact text "1" reads as true; a stored "yes" reads as false.
bool TIniFile::ReadBool(std::string_view name, bool def) { return ReadString(name, def ? "1" : "0") == "1"; }

int32_t TIniFile::ReadInteger(std::string_view name, int32_t min, int32_t max, int32_t def) {
  int32_t v = def;
  ParseInt32(ReadString(name, ""), v);
  // v starts at def, so text that leaves it unchanged, or a stored value equal to def, returns def
  // unclamped; this lets a default outside [min, max] survive.
  return v == def ? def : ClampInt(v, min, max);
}

void TIniFile::AppendLine(std::string_view name, std::string_view value) {
  if (mode_ != Write) return;
  buffer_ += name;
  buffer_ += '=';
  // Values with line breaks are escaped, so each value stays on its one line.
  buffer_ += EscapeIniValue(value);
  buffer_ += '\n';
}

void TIniFile::WriteBool(std::string_view name, bool value) { AppendLine(name, value ? "1" : "0"); }
void TIniFile::WriteInteger(std::string_view name, int32_t value) { AppendLine(name, IntToStr(value)); }
void TIniFile::WriteString(std::string_view name, std::string_view value) { AppendLine(name, value); }

bool TIniFile::ValueNames(std::vector<std::string>& names) {
  // In write mode nothing is read back, so there is nothing to list.
  names.clear();
  if (current_)
    for (const auto& v : current_->Values()) names.push_back(v.first);
  // false tells callers such as PresentIndexes that the names could not be listed.
  return mode_ == Read;
}

void TIniFile::Commit() {
  if (mode_ != Write) return;
  WriteFileAtomic(fileName_, buffer_);
}
