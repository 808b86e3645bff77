#pragma once
// The favorites folder: symbolic links to documents, in sub-folders that the
// Favorites menu shows as submenus. Links to folders and links that never
// reach a file (loops) are not favorites; real sub-folders are walked, links
// to folders are not followed. Every name the user gives stays a plain name
// inside the favorites folder.
#include <filesystem>
#include <string>
#include <vector>

#include "commands/Menus.h"

struct TFavoritesScan {
  std::vector<TFavorite> Links;           // sorted by folder, then name
  std::vector<std::string> EmptyFolders;  // relative, "a/b"
};

// The tree under `folder` (missing: empty).
TFavoritesScan ScanFavorites(const std::filesystem::path& folder);

// An entry of the favorites folder, for organizing.
struct TFavoriteEntry {
  std::filesystem::path Path;  // the link or folder itself
  std::string Relative;        // "a/b/name"
  bool Folder = false;
  std::string Target;          // links only
  int Depth = 0;
};
std::vector<TFavoriteEntry> FavoriteEntries(const std::filesystem::path& folder);

// Each throws TError with a message for the user when the name is not a plain
// name, is taken, or the entry is not inside the favorites folder.
std::filesystem::path AddFavorite(const std::filesystem::path& favorites, const std::string& subfolder,
                                  const std::filesystem::path& target);
std::filesystem::path RenameFavorite(const std::filesystem::path& favorites, const std::filesystem::path& entry,
                                     const std::string& newName);
void DeleteFavorite(const std::filesystem::path& favorites, const std::filesystem::path& entry);
std::filesystem::path NewFavoritesFolder(const std::filesystem::path& favorites, const std::string& parent,
                                         const std::string& name);
std::filesystem::path MoveFavorite(const std::filesystem::path& favorites, const std::filesystem::path& entry,
                                   const std::string& folder);
