#pragma once
// The fonts and colours a document uses, collected before it is written:
// fonts of the style sheet, the text (all stories), list levels and the
// writer's default; colours in order of first use after the automatic one.
#include <cstdint>
#include <unordered_map>
#include <vector>

class TDoc;

class TFontsInUse {
 public:
  explicit TFontsInUse(TDoc& doc);

  // Registry indexes in the order they are numbered in the file (the
  // default font first, then by first use).
  const std::vector<int32_t>& Fonts() const { return fonts_; }
  // The file number of a registry font (0, the default font, for one not collected).
  int32_t FontNumber(int32_t font) const;
  // Colours from index 1 (index 0 is the automatic colour).
  const std::vector<int32_t>& Colors() const { return colors_; }
  // The colour-table index of a colour (0 for the automatic colour).
  int32_t ColorIndex(int32_t color) const;
  // A font with a double-byte character set (128, 134, 136) is used.
  bool DoubleByte() const { return doubleByte_; }

 private:
  void AddFont(int32_t font);
  void AddColor(int32_t color);

  std::vector<int32_t> fonts_;
  std::unordered_map<int32_t, int32_t> fontNumbers_;
  std::vector<int32_t> colors_;
  std::unordered_map<int32_t, int32_t> colorIndex_;
  bool doubleByte_ = false;
};
