#pragma once
// UTF-8 <-> UTF-16 for text outside paragraph streams. Malformed input never
// fails: invalid UTF-8 bytes and lone surrogates become U+FFFD.
#include <cstddef>
#include <string>
#include <string_view>

// Appends the UTF-16 form of `utf8`; four-byte sequences become surrogate pairs.
void AppendUtf16(std::u16string& out, std::string_view utf8);
std::u16string Utf8ToUtf16(std::string_view utf8);

// Appends the UTF-8 form of `text`; a surrogate pair becomes one four-byte sequence.
void AppendUtf8(std::string& out, std::u16string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

// True when every byte sequence of `text` is well-formed UTF-8.
bool IsValidUtf8(std::string_view text);

// Length in bytes of the UTF-8 sequence starting at text[i] (1 for a bad byte),
// and the number of UTF-16 units the character takes (1 or 2).
size_t Utf8CharLength(std::string_view text, size_t i, int* units = nullptr);

// Appends one code point (below 0x110000, not a surrogate) as UTF-8.
inline void AppendCodePoint(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

// Decodes one UTF-8 sequence at `p` (p < end, *p >= 0x80). Returns the code
// point and advances `p`; a malformed sequence gives U+FFFD and skips one byte.
// Overlong forms, surrogates and values above 0x10FFFF are malformed.
inline char32_t DecodeUtf8(const unsigned char*& p, const unsigned char* end) {
  unsigned char b = *p;
  size_t left = size_t(end - p);
  if (b >= 0xC2 && b <= 0xDF) {
    if (left >= 2 && (p[1] & 0xC0) == 0x80) {
      char32_t c = char32_t(b & 0x1F) << 6 | (p[1] & 0x3F);
      p += 2;
      return c;
    }
  } else if (b >= 0xE0 && b <= 0xEF) {
    if (left >= 3 && (p[1] & 0xC0) == 0x80 && (p[2] & 0xC0) == 0x80) {
      char32_t c = char32_t(b & 0x0F) << 12 | char32_t(p[1] & 0x3F) << 6 | (p[2] & 0x3F);
      if (c >= 0x800 && (c < 0xD800 || c > 0xDFFF)) {
        p += 3;
        return c;
      }
    }
  } else if (b >= 0xF0 && b <= 0xF4) {
    if (left >= 4 && (p[1] & 0xC0) == 0x80 && (p[2] & 0xC0) == 0x80 && (p[3] & 0xC0) == 0x80) {
      char32_t c = char32_t(b & 0x07) << 18 | char32_t(p[1] & 0x3F) << 12 | char32_t(p[2] & 0x3F) << 6 |
                   (p[3] & 0x3F);
      if (c >= 0x10000 && c <= 0x10FFFF) {
        p += 4;
        return c;
      }
    }
  }
  ++p;
  return 0xFFFD;
}
