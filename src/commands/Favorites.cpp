/*
 * Keeps the favorites folder on disk through std::filesystem. ScanFavorites and FavoriteEntries
 * walk it for the menu and the organizer, and the add, rename, delete, new-folder and move
 * operations change it. Entries are symbolic links and real folders only, and types are read
 * without following links, so a link to a folder is never walked. Changing operations report
 * failure by throwing TError with a message for the user. During a walk, a listing error ends that
 * folder's listing quietly, and a link whose target cannot be used is skipped.
 */
#include "commands/Favorites.h"

#include <algorithm>
#include <system_error>

#include "base/Errors.h"
#include "base/Format.h"

namespace fs = std::filesystem;

namespace {
// Walking descends only while the depth is below kMaxMenuDepth - 2, and deeper folders are left
// out.
constexpr int kMaxDepth = kMaxMenuDepth - 2;

// Rejects empty names, "." and "..", any slash and any NUL, so a name cannot step out of its
// folder.
bool PlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

// symlink_status describes the link itself, not its target, and errors are reported through the
// type instead of being thrown.
fs::file_type TypeOf(const fs::path& p) {
  std::error_code ec;
  return fs::symlink_status(p, ec).type();
}

// The entries of one folder, sorted by name.
std::vector<fs::directory_entry> Entries(const fs::path& folder) {
  std::vector<fs::directory_entry> out;
  std::error_code ec;
  // A listing error ends the loop, keeping the entries read so far.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) out.push_back(*it);
  // Sorting by full path orders the entries of one folder by name.
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.path() < b.path(); });
  return out;
}

// What a link names: its target made absolute; "" for a loop or a folder.
std::string LinkTarget(const fs::path& link) {
  std::error_code ec;
  fs::path target = fs::read_symlink(link, ec);
  if (ec) return {};
  // A relative target is resolved against the link's own folder, not the current directory.
  if (target.is_relative()) target = link.parent_path() / target;
  auto type = fs::status(link, ec).type();  // follows the chain; a loop fails
  // status follows the whole chain. A missing final target is still accepted, but a loop or any
  // other error drops the link.
  if (ec && ec != std::errc::no_such_file_or_directory) return {};
  if (type == fs::file_type::directory) return {};
  // The result is the first hop read from the link, made absolute and normalised, not the final
  // file of a chain.
  return target.lexically_normal().string();
}

// Each link records the relative folder it sits in. A folder with neither links nor walked
// sub-folders is recorded as empty, except the root, and a walked sub-folder counts even if it is
// empty itself.
void Walk(const fs::path& folder, const std::string& relative, int depth, TFavoritesScan& out) {
  bool any = false;
  for (const auto& e : Entries(folder)) {
    auto type = TypeOf(e.path());
    std::string name = e.path().filename().string();
    if (type == fs::file_type::symlink) {
      std::string target = LinkTarget(e.path());
      if (target.empty()) continue;
      out.Links.push_back({relative, target});
      any = true;
    } else if (type == fs::file_type::directory && depth < kMaxDepth) {
      Walk(e.path(), relative.empty() ? name : relative + "/" + name, depth + 1, out);
      any = true;
    }
  }
  if (!any && !relative.empty()) out.EmptyFolders.push_back(relative);
}

// Lists each folder before its contents, depth-first and in name order, with its depth from 0.
// Unusable links leave no trace, unlike empty folders in Walk.
void ListEntries(const fs::path& folder, const std::string& relative, int depth, std::vector<TFavoriteEntry>& out) {
  for (const auto& e : Entries(folder)) {
    auto type = TypeOf(e.path());
    std::string name = e.path().filename().string();
    std::string rel = relative.empty() ? name : relative + "/" + name;
    if (type == fs::file_type::symlink) {
      std::string target = LinkTarget(e.path());
      if (!target.empty()) out.push_back({e.path(), rel, false, target, depth});
    } else if (type == fs::file_type::directory && depth < kMaxDepth) {
      out.push_back({e.path(), rel, true, {}, depth});
      ListEntries(e.path(), rel, depth + 1, out);
    }
  }
}

// A folder of the favorites given relative ("" the favorites folder itself).
fs::path FolderOf(const fs::path& favorites, const std::string& relative) {
  fs::path p = favorites;
  // Each component must be a plain name, so ".", ".." and a root "/" throw.
  for (const auto& part : fs::path(relative)) {
    std::string s = part.string();
    if (s.empty()) continue;
    if (!PlainName(s)) throw TError(Format("\"%s\" is not a valid folder name.", relative));
    p /= s;
  }
  // The root itself need not exist. Any other folder must be a real directory, not a link to one.
  if (p != favorites && TypeOf(p) != fs::file_type::directory)
    throw TError(Format("Folder \"%s\" does not exist.", relative));
  return p;
}

void CheckInside(const fs::path& favorites, const fs::path& entry) {
  // Normalised absolute paths are compared lexically, without resolving links, so the root itself
  // (".") or anything outside it ("..") is refused.
  fs::path rel = fs::absolute(entry).lexically_normal().lexically_relative(fs::absolute(favorites).lexically_normal());
  if (rel.empty() || rel == "." || *rel.begin() == "..")
    throw TError(Format("\"%s\" is not in the favorites folder.", entry.string()));
  auto type = TypeOf(entry);
  // Only links and real folders can be renamed, deleted or moved.
  if (type != fs::file_type::symlink && type != fs::file_type::directory)
    throw TError(Format("\"%s\" is not in the favorites folder.", entry.string()));
}

fs::path FreeName(const fs::path& folder, const std::string& name) {
  // Tries the name, then "stem (2).ext", "stem (3).ext" and so on until a path is free: "a.txt"
  // becomes "a (2).txt".
  for (int n = 1;; ++n) {
    fs::path p = folder / (n == 1 ? name : fs::path(name).stem().string() + " (" + IntToStr(n) + ")" +
                                               fs::path(name).extension().string());
    if (TypeOf(p) == fs::file_type::not_found) return p;
  }
}

void CheckNewName(const fs::path& p, const std::string& name) {
  if (!PlainName(name)) throw TError(Format("\"%s\" is not a valid name.", name));
  // Any existing entry, even a dangling link, counts as taken.
  if (TypeOf(p) != fs::file_type::not_found) throw TError(Format("\"%s\" already exists.", name));
}
}  // namespace

TFavoritesScan ScanFavorites(const fs::path& folder) {
  TFavoritesScan out;
  if (TypeOf(folder) == fs::file_type::directory) Walk(folder, "", 0, out);
  // A stable sort by folder keeps the name order of each folder's links from the walk.
  std::stable_sort(out.Links.begin(), out.Links.end(),
                   [](const TFavorite& a, const TFavorite& b) { return a.Folder < b.Folder; });
  return out;
}

std::vector<TFavoriteEntry> FavoriteEntries(const fs::path& folder) {
  std::vector<TFavoriteEntry> out;
  if (TypeOf(folder) == fs::file_type::directory) ListEntries(folder, "", 0, out);
  return out;
}

fs::path AddFavorite(const fs::path& favorites, const std::string& subfolder, const fs::path& target) {
  std::error_code ec;
  // An error here is ignored and surfaces later, through FolderOf or the link creation.
  fs::create_directories(favorites, ec);
  fs::path folder = FolderOf(favorites, subfolder);
  std::string name = target.filename().string();
  if (!PlainName(name)) throw TError(Format("\"%s\" is not a valid name.", name));
  fs::path link = FreeName(folder, name);
  // The link stores an absolute, normalised target, so it still resolves after the link is moved
  // or renamed.
  fs::create_symlink(fs::absolute(target).lexically_normal(), link, ec);
  if (ec) throw TError(Format("Cannot create file \"%s\".", link.string()));
  return link;
}

fs::path RenameFavorite(const fs::path& favorites, const fs::path& entry, const std::string& newName) {
  CheckInside(favorites, entry);
  // newName is checked as a plain name before the rename, so the entry cannot leave its folder.
  fs::path to = entry.parent_path() / newName;
  CheckNewName(to, newName);
  std::error_code ec;
  fs::rename(entry, to, ec);
  if (ec) throw TError(Format("Cannot rename \"%s\".", entry.filename().string()));
  return to;
}

void DeleteFavorite(const fs::path& favorites, const fs::path& entry) {
  CheckInside(favorites, entry);
  std::error_code ec;
  // remove_all deletes links, never what they point to.
  fs::remove_all(entry, ec);
  if (ec) throw TError(Format("Cannot delete \"%s\".", entry.filename().string()));
}

fs::path NewFavoritesFolder(const fs::path& favorites, const std::string& parent, const std::string& name) {
  std::error_code ec;
  fs::create_directories(favorites, ec);
  fs::path p = FolderOf(favorites, parent) / name;
  CheckNewName(p, name);
  fs::create_directory(p, ec);
  if (ec) throw TError(Format("Cannot create folder \"%s\".", p.string()));
  return p;
}

fs::path MoveFavorite(const fs::path& favorites, const fs::path& entry, const std::string& folder) {
  CheckInside(favorites, entry);
  fs::path dest = FolderOf(favorites, folder);
  fs::path from = fs::absolute(entry).lexically_normal();
  // The destination relative to the moved entry: any result not starting with ".." means the
  // destination is the entry itself or lies under it.
  fs::path rel = fs::absolute(dest).lexically_normal().lexically_relative(from);
  // A folder never goes into itself.
  if (!rel.empty() && *rel.begin() != "..") throw TError("A folder cannot be moved into itself.");
  fs::path to = dest / entry.filename();
  // Moving an entry into its own folder finds its own name taken and throws.
  CheckNewName(to, entry.filename().string());
  std::error_code ec;
  fs::rename(entry, to, ec);
  if (ec) throw TError(Format("Cannot move \"%s\".", entry.filename().string()));
  return to;
}
