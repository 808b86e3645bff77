#pragma once
// TFileList: a persisted most-recently-used list of files or folders, most
// recent first. Paths compare case-sensitively.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/Encodings.h"

class TSettingsStorage;

class TFileList {
 public:
  enum TKind { Files = 0, Folders = 1 };
  static constexpr int kMaxEntries = 30;

  explicit TFileList(TKind kind = Files) : kind_(kind) {}

  TKind Kind() const { return kind_; }
  const std::vector<std::string>& Names() const { return names_; }
  // Frozen lists (folders only) ignore additions and trimming.
  bool Locked = false;

  // Reads "Count", the entries "A", "B"... and (folders) "Locked" from the current group.
  void Load(TSettingsStorage& storage, const TFileNameCodec& codec);
  // Writes the list to the current group; stale entries of a longer list are removed first.
  void Save(TSettingsStorage& storage, const TFileNameCodec& codec) const;
  // Puts `name` at the top (moving it when present), keeping at most `maximum` entries.
  void Add(std::string_view name, int maximum);
  void Trim(int count);
  // Drops files or folders that are gone; folders on removable media are kept unchecked.
  void DropVanished(const std::function<bool(const std::string&)>& exists,
                    const std::function<bool(const std::string&)>& onRemovable);
  void Assign(std::vector<std::string> names) { names_ = std::move(names); }

 private:
  TKind kind_;
  std::vector<std::string> names_;
};
