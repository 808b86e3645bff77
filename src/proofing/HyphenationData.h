#pragma once
// The hyphenation data file: per language a zlib block holding the pattern
// list, a front-coded word list and one mask per word. Words and patterns
// are bytes of the language's code page.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

constexpr uint32_t kHyphenationMagic = 0x4859504B;  // "KPYH"
constexpr int32_t kMaxHyphWord = 32;                // longer words stay out of the word list

struct THyphBlock {
  std::string Patterns;                                // lines of letters and digits
  std::vector<std::pair<std::string, uint32_t>> Words;  // sorted; bit i: a break after i letters
};

// Bytes of a mask for a word of `letters` letters: 1 to 4.
inline int MaskBytes(size_t letters) { return letters <= 8 ? 1 : letters <= 16 ? 2 : letters <= 24 ? 3 : 4; }

std::string EncodeHyphBlock(const THyphBlock& block);
// Throws TDataError on a damaged block.
THyphBlock DecodeHyphBlock(std::string_view bytes);

// Directory of a data file: language number -> (offset, compressed size).
struct THyphDirEntry {
  uint32_t Offset = 0, Size = 0;
};
std::map<int32_t, THyphDirEntry> ReadHyphDirectory(std::string_view file);
// The block of one language, unpacked (throws TDataError).
THyphBlock ReadHyphLanguage(std::string_view file, const THyphDirEntry& entry);

// A hunspell hyphen pattern file (its first line names the encoding) as our
// pattern lines in the code page of `language`, every level merged.
std::string ConvertHyphenPatterns(std::string_view source, int32_t language);

class THyphenationFileBuilder {
 public:
  // The patterns of a hunspell hyphen file and the words of the language
  // whose runtime hyphenation differs from the patterns' own.
  void AddLanguage(int32_t language, std::string_view patternFile, const std::vector<std::string>& words);
  std::string Build() const;

 private:
  std::map<int32_t, std::string> blocks_;  // packed
};
