#pragma once
// Character rules of the search: which pattern code matches which document
// character, and which characters separate whole words.
#include <cstdint>

struct TCharTestOptions {
  bool CaseSensitive = false;
  bool FrenchFold = false;  // accented capitals compare as their bare letters
};

// Pattern code `p` against document character `d` (the note-mark codes are
// decided by the caller, who knows the note's kind).
bool SearchCharMatches(char16_t p, char16_t d, const TCharTestOptions& options);
// The character as compared without case sensitivity.
char16_t SearchFold(char16_t c, bool frenchFold);
bool IsSearchSeparator(char16_t c, bool spanish);
// The user's locale asks for the Spanish separators / French capitals.
bool SpanishLocale(int32_t language);
bool FrenchLocale(int32_t language);
