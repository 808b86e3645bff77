#pragma once
// The process's private temporary folder (mode 0700), created on first use
// and removed with its contents when the process exits.
#include <filesystem>
#include <string_view>

const std::filesystem::path& PrivateTempFolder();
// A new, unused path inside the private folder; `stem` and `ext` shape the name.
std::filesystem::path NewTempPath(std::string_view stem, std::string_view ext = "");
// Removes the folder now (also done at exit).
void RemovePrivateTempFolder();
// True for another process's private folder whose process has ended (its
// lock is free); such folders may be removed.
bool TempFolderAbandoned(const std::filesystem::path& folder);
