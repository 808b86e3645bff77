/*
 * UnderlineGeometry fills offsets, gaps and thickness from the style in its first switch, then the
 * pattern and element lengths in the second. Every length is a per-mille of the ascent with a
 * minimum, taken through Part. PatternSegments turns a geometry into the lit stretches along one
 * bar.
 */
#include "painting/Underlines.h"

#include <algorithm>

#include "model/Formats.h"

namespace {
// p per mille of a, rounded down, at least `min`.
int32_t Part(int32_t a, int32_t perMille, int32_t min) {
  // A negative ascent counts as 0 and yields the minimum; a = 20 at 120 per mille gives 2400 /
  // 1000 = 2.
  return std::max<int32_t>(min, int32_t(int64_t(std::max(a, 0)) * perMille / 1000));
}
}  // namespace

TUnderlineGeometry UnderlineGeometry(int32_t style, int32_t a, bool bold, int32_t effectShift) {
  TUnderlineGeometry g;
  // With a = 20 in plain dotted style, Dot is 20 * 40 / 1000 = 0, raised to 2; Dash is 12; Space
  // is 3, raised to 2 only if lower.
  auto dashes = [&](bool dotDash) {
    g.Dot = Part(a, dotDash ? 120 : 40, 2);
    g.Dash = Part(a, 600, 7);
    g.Space = Part(a, 150, 2);
  };
  switch (style) {
    case ulDouble:
      g.Bars = 2;
      g.Offset = Part(a, 68, 1);
      g.Gap = Part(a, bold ? 163 : 155, 2);
      g.Thickness = Part(a, bold ? 53 : 33, 1);
      break;
    case ulThick:
      g.Offset = Part(a, 70, 1);
      g.Thickness = Part(a, 120, 2);
      break;
    case ulDotted: case ulDash: case ulDotDash: case ulDotDotDash: case ulLongDash:
      g.Offset = Part(a, 120, 1);
      g.Thickness = Part(a, bold ? 90 : 70, 1);
      break;
    case ulDottedHeavy: case ulDashedHeavy: case ulDotDashHeavy: case ulDotDotDashHeavy: case ulLongDashHeavy:
      g.Offset = Part(a, 80, 1);
      g.Thickness = Part(a, bold ? 130 : 110, 2);
      break;
    case ulWave:
      g.Offset = Part(a, 120, 0);
      g.Thickness = Part(a, bold ? 40 : 30, 1);
      break;
    case ulWavyHeavy:
      g.Offset = Part(a, 120, 0);
      g.Thickness = Part(a, bold ? 60 : 50, 2);
      break;
    case ulWavyDouble:
      g.Bars = 2;
      g.Offset = Part(a, 100, 0);
      g.Gap = Part(a, 100, 2);
      g.Thickness = Part(a, bold ? 40 : 30, 1);
      break;
    default:  // single, words only and unknown styles
      g.Offset = Part(a, 120, 1);
      g.Thickness = Part(a, bold ? 110 : 70, 1);
      break;
  }
  switch (style) {
    case ulDotted: case ulDottedHeavy: g.Pattern = upDotted; dashes(false); break;
    case ulDash: case ulDashedHeavy: g.Pattern = upDash; dashes(false); break;
    case ulDotDash: case ulDotDashHeavy: g.Pattern = upDotDash; dashes(true); break;
    case ulDotDotDash: case ulDotDotDashHeavy: g.Pattern = upDotDotDash; dashes(true); break;
    case ulLongDash: case ulLongDashHeavy:
      g.Pattern = upLongDash;
      g.Dash = Part(a, 1300, 18);
      g.Space = Part(a, 350, 5);
      break;
    case ulWave: case ulWavyHeavy:
      g.Pattern = upWave;
      g.Wavelength = Part(a, 180, 4);
      g.Amplitude = Part(a, 60, 1);
      break;
    case ulWavyDouble:
      g.Pattern = upWave;
      g.Wavelength = Part(a, 200, 4);
      g.Amplitude = Part(a, 40, 1);
      break;
    default: break;
  }
  // The wavelength is rounded up to an even value; a = 30 gives 5400 / 1000 = 5, which becomes 6.
  if (g.Wavelength & 1) ++g.Wavelength;
  // A negative effect shift is ignored.
  g.Offset += std::max(0, effectShift);
  return g;
}

void PatternSegments(const TUnderlineGeometry& g, int32_t origin, int32_t x1, int32_t x2,
                     std::vector<std::pair<int32_t, int32_t>>& out) {
  out.clear();
  if (x2 <= x1) return;
  // The pattern as (on, off) lengths.
  int32_t parts[6];
  int n = 0;
  switch (g.Pattern) {
    case upDotted: parts[0] = g.Dot; parts[1] = g.Dot; n = 2; break;
    case upDash: case upLongDash: parts[0] = g.Dash; parts[1] = g.Space; n = 2; break;
    case upDotDash: parts[0] = g.Dash; parts[1] = g.Dot; parts[2] = g.Dot; parts[3] = g.Dot; n = 4; break;
    case upDotDotDash:
      parts[0] = g.Dash; parts[1] = g.Dot; parts[2] = g.Dot; parts[3] = g.Dot; parts[4] = g.Dot; parts[5] = g.Dot;
      n = 6;
      break;
    // Solid and wave patterns come back as one stretch covering x1 to x2.
    default: out.emplace_back(x1, x2); return;
  }
  int64_t period = 0;
  // Each element counts as at least 1 pixel, so the period is positive and the loop below always
  // advances.
  for (int i = 0; i < n; ++i) period += std::max(1, parts[i]);
  // The start of the period that holds x1.
  int64_t rel = int64_t(x1) - origin;
  // Floor division holds for x1 left of the origin too; with origin 10, x1 3 and period 5, rel is
  // -7, k is -(7 + 4) / 5 = -2, and x starts at 0.
  int64_t k = rel >= 0 ? rel / period : -((-rel + period - 1) / period);
  int64_t x = origin + k * period;
  // Even indices are lit parts clipped to [x1, x2), odd ones are gaps; dotted with Dot 2, origin 0
  // and x1..x2 of 3..9 gives [4, 6) and [8, 9).
  for (int i = 0; x < x2; i = (i + 1) % n) {
    int64_t len = std::max(1, parts[i]);
    if (i % 2 == 0) {
      int64_t a = std::max<int64_t>(x, x1), b = std::min<int64_t>(x + len, x2);
      if (a < b) out.emplace_back(int32_t(a), int32_t(b));
    }
    x += len;
  }
}
