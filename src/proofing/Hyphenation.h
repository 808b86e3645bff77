#pragma once
// Hyphenation points of words: the user's own hyphenations, the language's
// word list, else a syllable rule checked against Liang's patterns.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "layout/LineBuilder.h"
#include "proofing/HyphenationData.h"

// A language's patterns, ready for matching.
class THyphPatterns {
 public:
  void Load(std::string_view text);
  bool Empty() const { return table_.empty(); }
  // Liang values of a word (lower case, code page bytes): values[i] for the
  // place after i letters, i = 0..n.
  void Values(std::string_view word, std::vector<uint8_t>& values) const;

 private:
  std::unordered_map<std::string, std::string> table_;  // letters -> digits (one per gap, '0'..'9')
  size_t maxLength_ = 0;
};

// Points that the patterns alone give (odd values), kept 2 letters from the
// start and 3 from the end.
std::vector<int32_t> LiangPoints(const THyphPatterns& patterns, std::string_view word);
// Steps a-e: prefixes (English), the syllable rule, checked against the values.
std::vector<int32_t> ComputedPoints(int32_t language, const THyphPatterns& patterns, std::string_view word);

class TLangHyphData {
 public:
  int32_t Language = 0;  // primary language number
  bool HasData = false;
  THyphPatterns Patterns;
  std::vector<std::pair<std::string, uint32_t>> Words;
  std::map<std::string, std::string> Custom;  // lower-case word -> word with hyphens
  bool CustomChanged = false;

  std::vector<int32_t> Points(std::string_view word) const;  // word in code page bytes
  // "com-bi-na-tion": adds (or, without hyphens, removes) a custom hyphenation.
  void SetCustom(std::string_view hyphenated);
};

class THyphManager {
 public:
  // Reads the data file (missing or damaged: hyphenation of custom words only).
  void Open(const std::filesystem::path& file);
  void OpenBytes(std::string data);
  // Problem found while opening, for the user ("" when none).
  const std::string& OpenError() const { return error_; }
  bool Installed() const { return !data_.empty(); }

  // The data of a primary language (loaded on first use).
  TLangHyphData& Language(int32_t language);
  std::vector<int32_t> Points(int32_t language, std::string_view word);
  std::vector<int32_t> Points(int32_t language, const std::u16string& word);
  // Languages asked for without data, each told once.
  bool TakeUnsupportedNotice(int32_t language);

 private:
  std::mutex lock_;
  std::string data_;
  std::string error_;
  std::map<int32_t, THyphDirEntry> directory_;
  std::map<int32_t, std::unique_ptr<TLangHyphData>> languages_;
  std::set<int32_t> told_;
};

THyphManager& HyphManager();
void SetHyphManager(THyphManager* manager);  // null: the built-in one

// The hyphenator layout asks, backed by the manager.
class TManagerHyphenator : public THyphenator {
 public:
  void Points(const std::u16string& word, int32_t language, std::vector<int32_t>& points) override;
};
// Opens "Hyphenation.dat" in `folder` and installs the hyphenator into layout.
void InstallHyphenation(const std::filesystem::path& folder);
