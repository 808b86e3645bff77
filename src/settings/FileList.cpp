/*
 * Keeps a most-recently-used list of names in memory and stores it in a settings group as "Count"
 * plus one value per entry, passing each name through TFileNameCodec.
 */
#include "settings/FileList.h"

#include <algorithm>

#include "settings/SettingsStorage.h"

namespace {
// 0 gives "A"; entries past the 26th use the ASCII characters that follow "Z".
std::string EntryName(int n) { return std::string(1, char('A' + n)); }
}  // namespace

void TFileList::Load(TSettingsStorage& storage, const TFileNameCodec& codec) {
  names_.clear();
  int count = storage.ReadInteger("Count", 0, kMaxEntries, 0);
  // Reading backwards and inserting at the front keeps the stored order; names that decode to
  // empty are skipped.
  for (int n = count - 1; n >= 0; --n) {
    std::string name = codec.Decode(storage.ReadString(EntryName(n), ""));
    if (!name.empty()) names_.insert(names_.begin(), std::move(name));
  }
  if (kind_ == Folders) Locked = storage.ReadBool("Locked", false);
}

void TFileList::Save(TSettingsStorage& storage, const TFileNameCodec& codec) const {
  // All kMaxEntries names are deleted first, so no entry of an earlier, longer list survives.
  for (int n = 0; n < kMaxEntries; ++n) storage.DeleteValue(EntryName(n));
  int count = std::min<int>(int(names_.size()), kMaxEntries);
  storage.WriteInteger("Count", count);
  for (int n = 0; n < count; ++n) storage.WriteString(EntryName(n), codec.Encode(names_[size_t(n)]));
  if (kind_ == Folders) storage.WriteBool("Locked", Locked);
}

void TFileList::Add(std::string_view name, int maximum) {
  if (Locked) return;
  auto it = std::find(names_.begin(), names_.end(), name);
  // A present name moves to the top without trimming; a new one first trims the list to `maximum -
  // 1`. With `maximum` 0 or less, nothing is inserted.
  if (it != names_.end())
    names_.erase(it);
  else
    Trim(maximum - 1);
  if (maximum > 0) names_.insert(names_.begin(), std::string(name));
}

void TFileList::Trim(int count) {
  if (Locked) return;
  if (count < 0) count = 0;
  if (names_.size() > size_t(count)) names_.resize(size_t(count));
}

void TFileList::DropVanished(const std::function<bool(const std::string&)>& exists,
                             const std::function<bool(const std::string&)>& onRemovable) {
  std::erase_if(names_, [&](const std::string& n) {
    // Folder names on removable media are kept without calling `exists`.
    if (kind_ == Folders && onRemovable(n)) return false;
    return !exists(n);
  });
}
