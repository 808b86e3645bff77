#pragma once
// TIniFile: settings in a text file of groups and "name=value" lines.
// Read mode parses the whole file at construction (a missing or unreadable
// file is an empty store). Write mode collects lines and writes the whole file
// atomically on Commit(); nothing reaches the disk without it.
#include <filesystem>

#include "settings/IniLayout.h"
#include "settings/SettingsStorage.h"

class TIniFile : public TSettingsStorage {
 public:
  enum TMode { Read = 0, Write = 1 };
  TIniFile(std::filesystem::path fileName, TMode mode);
  // A read-mode store over text already in memory.
  static std::unique_ptr<TIniFile> FromText(std::string_view text, std::filesystem::path fileName = {});

  const std::filesystem::path& FileName() const { return fileName_; }
  TMode Mode() const { return mode_; }

  bool KeyExists(std::string_view name) override;
  void OpenKey(std::string_view name) override;
  bool ReadBool(std::string_view name, bool def) override;
  int32_t ReadInteger(std::string_view name, int32_t min, int32_t max, int32_t def) override;
  std::string ReadString(std::string_view name, std::string_view def) override;
  void WriteBool(std::string_view name, bool value) override;
  void WriteInteger(std::string_view name, int32_t value) override;
  void WriteString(std::string_view name, std::string_view value) override;
  bool ValueNames(std::vector<std::string>& names) override;
  void Commit() override;
  bool IsIniFile() const override { return true; }

  // The lines written so far (write mode).
  const std::string& Buffer() const { return buffer_; }

 private:
  void AppendLine(std::string_view name, std::string_view value);

  std::filesystem::path fileName_;
  TMode mode_;
  TIniData data_;
  TIniGroup* current_ = nullptr;
  std::string buffer_;
};

// Settings files larger than this are not read.
constexpr size_t kMaxSettingsFileSize = 64u << 20;
// The whole file, or false when it cannot be read.
bool ReadSettingsFile(const std::filesystem::path& path, std::string& text);
