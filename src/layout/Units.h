#pragma once
// Conversions between twips, layout units (1/8 pixel) and reference pixels.
// Products are formed in 64 bits; halves round up, negative values too.
#include <cstdint>

#include "model/SharedFont.h"

// floor(a / b) for b > 0.
inline int64_t FloorDiv64(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Twips -> reference pixels: round(t * R / 1440).
inline int32_t TwipsToPixels(int64_t twips, int32_t resolution) {
  return int32_t(FloorDiv64(2 * twips * resolution + 1440, 2880));
}
// Layout units -> reference pixels; a value whose bit 2 is set rounds up.
inline int32_t LayoutToPixels(int64_t units) { return int32_t(FloorDiv64(units + 4, 8)); }
// Layout units -> twips.
inline int32_t LayoutToTwips(int64_t units, int32_t resolution) {
  return int32_t(FloorDiv64(2 * units * 1440 + 8 * resolution, 16 * int64_t(resolution)));
}
// Reference pixels -> twips.
inline int32_t PixelsToTwips(int64_t pixels, int32_t resolution) {
  return int32_t(FloorDiv64(2 * pixels * 1440 + resolution, 2 * int64_t(resolution)));
}
