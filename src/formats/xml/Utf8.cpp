/*
 * Converts between UTF-8 and UTF-16. The UTF-8 side decodes into a buffer sized at one unit per
 * input byte. The UTF-16 side joins surrogate pairs before encoding and turns a lone surrogate
 * into U+FFFD.
 */
#include "formats/xml/Utf8.h"

char16_t* DecodeUtf8To(std::string_view utf8, char16_t* o) {
  auto p = reinterpret_cast<const unsigned char*>(utf8.data());
  auto end = p + utf8.size();
  while (p < end) {
    if (*p < 0x80) {
      *o++ = *p++;
      continue;
    }
    char32_t c = DecodeUtf8(p, end);
    if (c >= 0x10000) {
      c -= 0x10000;
      *o++ = char16_t(0xD800 + (c >> 10));
      *o++ = char16_t(0xDC00 + (c & 0x3FF));
    } else {
      *o++ = char16_t(c);
    }
  }
  return o;
}

void AppendUtf16(std::u16string& out, std::string_view utf8) {
  size_t old = out.size();
  out.resize(old + utf8.size());
  // The first resize allows one unit per input byte, which is enough because a code point of n
  // UTF-8 bytes yields at most n units. The second resize cuts the string back to what was
  // written.
  out.resize(size_t(DecodeUtf8To(utf8, out.data() + old) - out.data()));
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  AppendUtf16(out, utf8);
  return out;
}

void AppendUtf8(std::string& out, std::u16string_view text) {
  out.reserve(out.size() + text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDFFF) {
      if (c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
      } else {
        c = 0xFFFD;
      }
    }
    AppendCodePoint(out, c);
  }
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  AppendUtf8(out, text);
  return out;
}
