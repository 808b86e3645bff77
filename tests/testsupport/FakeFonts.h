#pragma once
// A font platform with fixed metrics, for tests that measure without the
// system's fonts. Faces answer with real sfnt tables built from the numbers
// below, so the table readers run as they do on real fonts.
#include <deque>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "model/FontPlatform.h"

struct TFakeFace {
  std::string Family;
  bool Bold = false, Italic = false;
  int UnitsPerEm = 1000;
  int WinAscent = 800, WinDescent = 200;
  int HheaAscent = 800, HheaDescent = -200, HheaLineGap = 0;
  bool UseTypoMetrics = false;  // OS/2 fsSelection bit 7, with the typo values below
  int TypoAscent = 0, TypoDescent = 0, TypoLineGap = 0;
  int AverageWidth = 500;
  int DefaultAdvance = 500;
  std::map<char32_t, int> Advances;
  std::vector<std::tuple<char32_t, char32_t, int>> Kerning;
  bool KerningInGpos = false;  // pairs in a GPOS pair-adjustment lookup instead of 'kern'
  bool Symbol = false;         // a (3,0) cmap: glyphs only at U+F000..U+F0FF
};

class TFakeFontPlatform : public TFontPlatform {
 public:
  std::vector<TFontFamilyInfo> FamilyList;
  // Looked up by family, weight and slant (the regular face stands in for a
  // missing style); an unknown family gets the first face, as a system would.
  std::deque<TFakeFace> Faces;
  int Loads = 0;
  int GlyphCalls = 0;

  std::vector<TFontFamilyInfo> Families() override { return FamilyList; }
  std::unique_ptr<TFontDesign> LoadDesign(const std::string& family, bool bold, bool italic) override;

  // Adds a family with one regular face and returns the face for changes.
  TFakeFace& AddFamily(const std::string& name, std::vector<int> charsets = {0}, int pitchAndFamily = 2);
};

// Glyph id the fake faces give a character (0 when the face lacks it).
uint32_t FakeGlyph(const TFakeFace& face, char32_t ch);
// Big-endian sfnt tables for the readers' tests.
std::string FakeOs2Table(const TFakeFace& face);
std::string FakeHheaTable(const TFakeFace& face);
std::string FakeKernTable(const TFakeFace& face);
std::string FakeGposTable(const TFakeFace& face);
