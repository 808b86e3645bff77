#pragma once
// Document projects (".kdpr"): one document path per line, a leading "*"
// marking the document to activate, relative paths taken from the project's folder.
#include <filesystem>
#include <string_view>
#include <vector>

struct TProjectList {
  bool Valid = false;  // false: the text holds control characters
  std::vector<std::filesystem::path> Paths;
  int Active = -1;  // index into Paths
};

constexpr size_t kMaxProjectEntries = 100;

TProjectList ParseProject(std::string_view text, const std::filesystem::path& folder);
