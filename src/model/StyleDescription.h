#pragma once
// Formats described in words: the description of a style in the style
// dialogs and the format descriptions of find and replace.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/Formats.h"

class TStyleList;

// The user's measurement unit (an option).
enum TMeasureUnit : int { muCentimeters = 0, muInches = 1, muPoints = 2, muPicas = 3, muMillimeters = 4 };

struct TDescribeOptions {
  int Unit = muInches;
  const char* Separator = "; ";
  // Describe Font and Size even when undefined (a style without a base).
  bool FontAndSize = false;
  // Text of a hot key (empty: none is shown).
  std::function<std::string(int32_t)> HotKeyText;
};

// A length in twips in the unit: centimeters, inches and picas with up to two
// decimals, points and millimeters whole, each followed by its unit.
std::string LengthText(int32_t twips, int unit);
// Twips as points rounded to one decimal (without the unit).
std::string PointsText(int32_t twips);

// The phrases of a character and a paragraph delta, in attribute order.
std::vector<std::string> DescribeFormat(const TCharFormat& chars, const TParFormat& par,
                                        const TDescribeOptions& options);
std::string JoinPhrases(const std::vector<std::string>& phrases, const char* separator);
// "<base> + <phrases>", the hot key on a new line.
std::string DescribeStyle(const TStyleList& list, int32_t index, const TDescribeOptions& options = {});
