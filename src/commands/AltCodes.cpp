/*
 * Turns the digits typed with Alt into one UTF-16 unit plus two flags; the table is chosen by the
 * X prefix and the count of leading zeros. The OEM picture table handles plain codes 1 to 31, and
 * the ANSI and OEM pages are decoded through the code page helpers.
 */
#include "commands/AltCodes.h"

#include "base/CodePages.h"

namespace {
// OEM picture characters of codes 1 to 31.
const char16_t kOemPictures[31] = {
    0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642,
    0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC,
    0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
constexpr int kMaxDigits = 8;  // more can name no character; the value cannot overflow
}  // namespace

TAltCode AltCodeCharacter(std::string_view digits, int ansiPage) {
  TAltCode out;
  // One more than kMaxDigits leaves room for the X before eight hexadecimal digits.
  if (digits.empty() || digits.size() > kMaxDigits + 1) return out;
  int64_t code = 0;
  int leadingZeros = 0;
  bool hex = digits[0] == 'X' || digits[0] == 'x';
  if (hex) {
    if (digits.size() == 1) return out;
    for (char c : digits.substr(1)) {
      int v = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
      if (v < 0) return out;
      code = code * 16 + v;
    }
  } else {
    for (char c : digits) {
      if (c < '0' || c > '9') return out;
      // Zeros count only before the first nonzero digit: "0065" gives one, "00065" two, while "0"
      // and "00" keep code 0 and end at the range check.
      if (code == 0 && c == '0') ++leadingZeros;
      code = code * 10 + (c - '0');
    }
  }
  if (code <= 0 || code > 65533) return out;
  // Surrogate halves are no characters on their own.
  if (code >= 0xD800 && code <= 0xDFFF) return out;
  if (hex || code >= 256 || leadingZeros >= 2) {
    // Zero-led codes below 32 such as "001" give nothing, while the hex form "X1" still yields 1.
    if (code < 32 && !hex && leadingZeros) return out;
    out.Char = int32_t(code);
  } else if (leadingZeros == 1) {
    if (code < 32) return out;
    out.Char = codepage::Decode(ansiPage, uint8_t(code));
    out.InCurrentFont = true;
  } else if (code < 32) {
    out.Char = kOemPictures[code - 1];
  } else {
    out.Char = codepage::Decode(437, uint8_t(code));
  }
  // The optional hyphen and the nonbreaking space also take the current font, whatever table
  // produced them.
  if (out.Char == 0xAD) out.OptionalHyphen = true;
  if (out.Char == 0xA0 || out.OptionalHyphen) out.InCurrentFont = true;
  return out;
}
