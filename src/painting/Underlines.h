#pragma once
// Underline geometry: where the bars of an underline style lie below the
// baseline, how thick they are and the pattern they repeat, for a stretch
// whose ascent is `a` pixels. Pure arithmetic, shared by screen and paper.
#include <cstdint>
#include <vector>

enum TUnderlinePattern : int32_t { upSolid, upDotted, upDash, upDotDash, upDotDotDash, upLongDash, upWave };

struct TUnderlineGeometry {
  int32_t Bars = 1;           // 1, or 2 for double lines and double waves
  int32_t Offset = 0;         // top of the first bar below the baseline
  int32_t Gap = 0;            // from the first bar's top to the second's
  int32_t Thickness = 1;
  TUnderlinePattern Pattern = upSolid;
  int32_t Dot = 0;            // pattern elements (dotted and dashed styles)
  int32_t Dash = 0;
  int32_t Space = 0;          // gap after a dash
  int32_t Wavelength = 0;     // waves
  int32_t Amplitude = 0;
};

// The geometry of underline style `style` for ascent `a` (bold thickens);
// `effectShift` (shadow, emboss, outline) moves the bars down.
TUnderlineGeometry UnderlineGeometry(int32_t style, int32_t a, bool bold, int32_t effectShift = 0);

// The stretches [start, end) a patterned bar covers from x1 to x2, with the
// pattern anchored at x = `origin` so that adjacent stretches continue it.
void PatternSegments(const TUnderlineGeometry& g, int32_t origin, int32_t x1, int32_t x2,
                     std::vector<std::pair<int32_t, int32_t>>& out);
