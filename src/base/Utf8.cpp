/*
 * Converts between UTF-8 and UTF-16 with DecodeUtf8 and AppendCodePoint. ASCII takes a direct
 * path, each other sequence decodes to one code point, and malformed bytes become U+FFFD one byte
 * at a time.
 */
#include "base/Utf8.h"

void AppendUtf16(std::u16string& out, std::string_view utf8) {
  auto p = reinterpret_cast<const unsigned char*>(utf8.data());
  auto end = p + utf8.size();
  while (p < end) {
    if (*p < 0x80) {
      out += char16_t(*p++);
      continue;
    }
    char32_t c = DecodeUtf8(p, end);
    // Example: U+1F600 leaves 0xF600, giving the high unit 0xD800 + 0x3D = 0xD83D and the low unit
    // 0xDC00 + 0x200 = 0xDE00.
    if (c >= 0x10000) {
      c -= 0x10000;
      out += char16_t(0xD800 + (c >> 10));
      out += char16_t(0xDC00 + (c & 0x3FF));
    } else {
      out += char16_t(c);
    }
  }
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  // At most one UTF-16 unit is produced per byte, so this reservation is enough.
  out.reserve(utf8.size());
  AppendUtf16(out, utf8);
  return out;
}

void AppendUtf8(std::string& out, std::u16string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    // Only a high surrogate followed by a low one is joined; a lone or reversed surrogate becomes
    // U+FFFD.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    AppendCodePoint(out, c);
  }
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendUtf8(out, text);
  return out;
}

bool IsValidUtf8(std::string_view text) {
  auto p = reinterpret_cast<const unsigned char*>(text.data());
  auto end = p + text.size();
  while (p < end) {
    if (*p < 0x80) {
      ++p;
      continue;
    }
    const unsigned char* at = p;
    char32_t c = DecodeUtf8(p, end);
    // U+FFFD itself is three bytes; a malformed sequence advances by one.
    if (c == 0xFFFD && p - at == 1) return false;
  }
  return true;
}

size_t Utf8CharLength(std::string_view text, size_t i, int* units) {
  auto p = reinterpret_cast<const unsigned char*>(text.data()) + i;
  auto end = reinterpret_cast<const unsigned char*>(text.data()) + text.size();
  if (units) *units = 1;
  // An index at or past the end gives length 0.
  if (p >= end) return 0;
  if (*p < 0x80) return 1;
  const unsigned char* at = p;
  char32_t c = DecodeUtf8(p, end);
  // A malformed byte reports length 1 and 1 unit; only code points from 0x10000 up take 2 units.
  if (units && c >= 0x10000) *units = 2;
  return size_t(p - at);
}
