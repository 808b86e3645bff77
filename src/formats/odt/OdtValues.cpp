/*
 * Converts OpenDocument attribute strings into numbers: lengths become twips or percentages, and
 * "#rrggbb" colours become a byte-swapped integer. LengthOr and IntOr wrap ParseLength and return
 * a fallback when the text is absent or cannot be parsed. None of the functions keeps any state.
 */
#include "formats/odt/OdtValues.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace odt {

// Spaces are trimmed, then up to 40 leading number characters are parsed and whatever follows is
// the unit. For example, "12pt" gives 240, "2.54cm" gives 1440, "50%" gives 50 with Percent set,
// and an unknown unit leaves the number unscaled.
std::optional<TOdtLength> ParseLength(std::u16string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  std::string ascii;
  size_t i = 0;
  for (; i < text.size() && i < 40; ++i) {
    char16_t c = text[i];
    if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.')) break;
    ascii += char(c);
  }
  if (ascii.empty()) return std::nullopt;
  double n = 0;
  const char* first = ascii.data() + (ascii[0] == '+' ? 1 : 0);
  auto r = std::from_chars(first, ascii.data() + ascii.size(), n);
  if (r.ec != std::errc() || !std::isfinite(n)) return std::nullopt;
  std::u16string_view unit = text.substr(i);
  TOdtLength out;
  double factor = 1;
  if (unit == u"pt") factor = 20;
  else if (unit == u"in") factor = 1440;
  else if (unit == u"cm") factor = 1440 / 2.54;
  else if (unit == u"mm") factor = 1440 / 25.4;
  else if (unit == u"pc") factor = 240;
  else if (unit == u"px") factor = 15;
  else if (unit == u"%") out.Percent = true;
  // Clamping to plus or minus 1e8 keeps the rounded result inside int32_t.
  double v = std::clamp(n * factor, -1e8, 1e8);
  out.Value = int32_t(std::lround(v));
  return out;
}

int32_t LengthOr(std::optional<std::u16string_view> text, int32_t fallback) {
  if (!text) return fallback;
  auto l = ParseLength(*text);
  return l && !l->Percent ? l->Value : fallback;
}

std::optional<int32_t> ParseColor(std::u16string_view text) {
  if (text.size() != 7 || text[0] != '#') return std::nullopt;
  uint32_t rgb = 0;
  for (char16_t c : text.substr(1)) {
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (d < 0) return std::nullopt;
    rgb = rgb << 4 | uint32_t(d);
  }
  // Example: "#102030" reads as 0x102030 and returns 0x302010.
  return int32_t((rgb >> 16) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
}

int32_t IntOr(std::optional<std::u16string_view> text, int32_t fallback) {
  if (!text) return fallback;
  auto l = ParseLength(*text);
  return l ? l->Value : fallback;
}

}  // namespace odt
