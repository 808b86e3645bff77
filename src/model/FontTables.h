#pragma once
// Readers of the sfnt tables measuring needs: vertical metrics the Windows
// way (OS/2 win ascent and descent, external leading from hhea) unless the
// font asks for its typographic metrics (OS/2 USE_TYPO_METRICS), the symbol
// flag, and kerning pairs from 'kern' or, without one, from GPOS pair
// adjustments. Tables come from font files, so every read is bounded; a
// malformed table gives fallback metrics or no kerning, never a failure.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/FontPlatform.h"

struct TFontDesignMetrics {
  int UnitsPerEm = 1000;
  int Ascent = 0;            // usWinAscent, or sTypoAscender
  int Descent = 0;           // usWinDescent, or -sTypoDescender
  int ExternalLeading = 0;   // hhea line gap less what the win metrics already cover, or sTypoLineGap
  int AverageWidth = 0;      // xAvgCharWidth
  bool Symbol = false;       // (3,0) cmap or the symbol code page bit
  uint32_t CodePageRange = 0;
};

// Metrics from the OS/2, hhea and cmap tables; `fallback` fills what they lack.
TFontDesignMetrics ReadDesignMetrics(std::string_view os2, std::string_view hhea, std::string_view cmap,
                                     int unitsPerEm, const TFontFallbackMetrics& fallback);

// Horizontal kerning by glyph pair, in design units.
class TKerningTable {
 public:
  // From the 'kern' table when it has horizontal pairs, else from GPOS.
  void Load(std::string_view kern, std::string_view gpos);
  bool Empty() const { return pairs_.empty() && subtables_.empty(); }
  // Adjustment of the advance of `first` when `second` follows it.
  int Amount(uint32_t first, uint32_t second) const;
  // False when no pair starts with `first` (a quick test before Amount).
  bool MayStart(uint32_t first) const { return first < firsts_.size() && firsts_[first]; }

  // A glyph range of a coverage or class table: value = Base + (glyph - First) * Step.
  struct TRange {
    uint16_t First, Last, Base, Step;
  };

 private:
  struct TSubtable {
    int Lookup = 0;
    int Format = 0;
    std::vector<TRange> Coverage;
    // Format 1: per coverage index, (second glyph, value) sorted by glyph.
    std::vector<std::vector<std::pair<uint16_t, int16_t>>> Sets;
    // Format 2: class definitions and a class1 x class2 matrix.
    std::vector<TRange> Class1, Class2;
    uint16_t Class1Count = 0, Class2Count = 0;
    std::vector<int16_t> Values;
  };
  void LoadKern(std::string_view kern);
  void LoadGpos(std::string_view gpos);
  void MarkFirsts();

  std::vector<std::pair<uint32_t, int16_t>> pairs_;  // (first << 16 | second) sorted
  std::vector<TSubtable> subtables_;
  std::vector<bool> firsts_;
};
