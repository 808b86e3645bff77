#pragma once
// Letter-case rules of the case conversions: one character out for one in,
// applied to the text of one paragraph's part of a range.
#include <string>
#include <string_view>

enum TCaseKind : int {
  ckLayout = 0, ckUpper = 1, ckLower = 2, ckInvert = 3, ckSentence = 4, ckHeading = 5, ckCharset = 6,
};

// The text converted by case kind 1-5 (other kinds return it unchanged).
// Sentences and words are taken within `text`.
std::u16string ConvertCase(std::u16string_view text, int kind);

// A letter or digit as the case rules see it.
bool IsCaseAlnum(char16_t c);
