/*
 * Reads and writes whole files in binary mode, so line endings and bytes stay exactly as stored.
 */
#pragma once
// Whole-file helpers for the settings tests.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

inline std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteAll(const std::filesystem::path& p, std::string_view text) {
  // Missing parent folders are created first.
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}
