#pragma once
// TRegistryEx: the per-user settings tree. On Linux it is a file in the INI
// layout (groups are key paths such as "\Software\Korvelin Word Processor\Internal")
// that is read whole, changed in memory and written back atomically by Commit(),
// so values a save pass does not write survive.
#include <filesystem>

#include "settings/IniLayout.h"
#include "settings/SettingsStorage.h"

class TRegistryEx : public TSettingsStorage {
 public:
  explicit TRegistryEx(std::filesystem::path fileName);

  const std::filesystem::path& FileName() const { return fileName_; }

  bool KeyExists(std::string_view name) override;
  void OpenKey(std::string_view name) override;
  bool ReadBool(std::string_view name, bool def) override;
  int32_t ReadInteger(std::string_view name, int32_t min, int32_t max, int32_t def) override;
  std::string ReadString(std::string_view name, std::string_view def) override;
  void WriteBool(std::string_view name, bool value) override;
  void WriteInteger(std::string_view name, int32_t value) override;
  void WriteString(std::string_view name, std::string_view value) override;
  void DeleteValue(std::string_view name) override;
  bool ValueNames(std::vector<std::string>& names) override;
  // Writes the file when something changed. A file that exists but could not be
  // read is never overwritten: its settings would be lost.
  void Commit() override;

  // Copies every key below `from` to the same place below `to` (absolute key
  // paths without the trailing backslash); existing values are replaced.
  void CopyTree(std::string_view from, std::string_view to);
  // The key path `name` addresses: absolute with a leading "\", none trailing.
  std::string KeyPath(std::string_view name) const;

 private:
  std::filesystem::path fileName_;
  TIniData data_;
  TIniGroup* current_ = nullptr;
  bool unreadable_ = false;
  bool changed_ = false;
};
