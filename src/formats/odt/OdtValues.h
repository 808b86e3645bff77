#pragma once
// Values of OpenDocument attributes: lengths, percentages, colours. Pure
// functions, read locale-free.
#include <cstdint>
#include <optional>
#include <string_view>

namespace odt {

struct TOdtLength {
  int32_t Value = 0;     // twips, or a percentage when Percent
  bool Percent = false;
};

// A number followed by a unit: "pt", "in", "cm", "mm", "pc", "px" (96 per
// inch) give twips, "%" a percentage, a bare number is taken as it stands.
// Nothing when no number leads.
std::optional<TOdtLength> ParseLength(std::u16string_view text);
// Twips of a length, `fallback` when it is missing, no length or a percentage.
int32_t LengthOr(std::optional<std::u16string_view> text, int32_t fallback);
// "#rrggbb" as 0x00BBGGRR; nothing for anything else ("transparent").
std::optional<int32_t> ParseColor(std::u16string_view text);
// A whole number, `fallback` when there is none.
int32_t IntOr(std::optional<std::u16string_view> text, int32_t fallback);

}  // namespace odt
