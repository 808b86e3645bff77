#pragma once
// Per-language rules that words, sentences and smart spaces need. Autocorrect
// keeps the real lists per language; until it installs its own, an English
// set of the program's own serves every language.
#include <cstdint>
#include <string_view>

class TLanguageRules {
 public:
  virtual ~TLanguageRules() = default;
  // "CapSentEx": an abbreviation after which the next word does not start a
  // sentence (compared without regard to case, with its final period).
  virtual bool IsCapSentException(int32_t language, std::string_view word) = 0;
  // "SepL" / "SepR": characters (code page 1252 bytes) that want a space
  // before / after them.
  virtual bool WantsSpaceBefore(int32_t language, uint8_t ch) = 0;
  virtual bool WantsSpaceAfter(int32_t language, uint8_t ch) = 0;
  virtual bool TwoSentenceSpaces(int32_t language) = 0;
  virtual int QuoteStyle(int32_t language) = 0;  // 0 to 3
};

TLanguageRules& LanguageRules();
// Installs the rules (null: the built-in ones); returns the previous.
TLanguageRules* SetLanguageRules(TLanguageRules* rules);
