#pragma once
// Letter case of UTF-16 text for field results and generated names: Latin,
// Greek and Cyrillic letters; every other character stays as it is.
#include <string>
#include <string_view>

char16_t UpperChar(char16_t c);
char16_t LowerChar(char16_t c);
bool IsLetterChar(char16_t c);
std::u16string UpperText(std::u16string_view text);
std::u16string LowerText(std::u16string_view text);
