#pragma once
// Letter case and the case-insensitive order of words, per ANSI code page of
// a language. The generator and the spellchecker share it, so a compiled
// lexicon sorts the way it is searched.
#include <cstdint>
#include <string>
#include <string_view>

// The ANSI code page of a language (LANGID).
int LanguageCodePage(int32_t language);

class TCollation {
 public:
  explicit TCollation(int codePage);
  int CodePage() const { return codePage_; }
  uint8_t Lower(uint8_t c) const { return lower_[c]; }
  uint8_t Upper(uint8_t c) const { return upper_[c]; }
  bool IsUpper(uint8_t c) const { return lower_[c] != c; }
  bool IsLower(uint8_t c) const { return upper_[c] != c; }
  bool IsLetter(uint8_t c) const { return IsUpper(c) || IsLower(c) || letter_[c]; }
  // The sort weight of a byte, case folded.
  uint8_t Key(uint8_t c) const { return key_[c]; }
  int Compare(std::string_view a, std::string_view b) const;
  bool Less(std::string_view a, std::string_view b) const { return Compare(a, b) < 0; }
  std::string ToLower(std::string_view s) const;
  std::string ToUpper(std::string_view s) const;

 private:
  int codePage_;
  uint8_t lower_[256], upper_[256], key_[256];
  bool letter_[256];
};

// The shared collation of a code page.
const TCollation& CollationFor(int codePage);
inline const TCollation& LanguageCollation(int32_t language) { return CollationFor(LanguageCodePage(language)); }

// Case shape of a word: all lower, capitalized, all caps, or mixed.
enum class TCaseShape { Lower, Capitalized, AllCaps, Mixed, NoLetters };
TCaseShape CaseShape(const TCollation& c, std::string_view word);
