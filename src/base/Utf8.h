#pragma once
// UTF-8 <-> UTF-16 for text outside paragraph streams. Malformed input never
// fails: a bad byte or an unpaired surrogate becomes U+FFFD.
#include <string>
#include <string_view>

std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);
// Length in bytes of the UTF-8 sequence starting at text[i] (1 for a bad byte),
// and the number of UTF-16 units the character takes (1 or 2).
size_t Utf8CharLength(std::string_view text, size_t i, int* units = nullptr);
