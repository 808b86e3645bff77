#pragma once
// Lines on the screen: fitting the device-independent positions onto whole
// pixels at a zoom, and finding characters at screen positions. X values are
// in reference pixels at 100 % unless said otherwise.
#include <cstdint>

#include "layout/Line.h"

class TDocLayout;

// The key of the screen widths for a text scale Z2 and a zoom Z.
inline int32_t FitKey(int32_t zoom2, int32_t zoom) { return (zoom2 << 16) | (zoom & 0xFFFF); }

// Fills the line's screen widths for zoom Z and text scale Z2 (when stale).
void FitLine(TLine& line, int32_t zoom, int32_t zoom2, const TDocLayout* layout);
// The x of boundary `i` (0 .. CharCount).
int32_t CharacterX(TLine& line, int32_t i, int32_t zoom, const TDocLayout* layout);
// The boundary nearest to `x`; ties go right; never the boundary after a
// paragraph's last character.
int32_t NearestBoundary(TLine& line, int32_t x, int32_t zoom, const TDocLayout* layout);
// The first and last character a drag from x1 to x2 covers (more than half of
// a character inside); last < first when none.
void SelectionSpan(TLine& line, int32_t x1, int32_t x2, int32_t zoom, const TDocLayout* layout, int32_t& first,
                   int32_t& last);
// The line's height at `zoom` in screen pixels, reaching down to the next line
// of the same kind in its column; at least 1.
int32_t HeightOnScreen(const TLine& line, int32_t zoom);
// True when the line begins with its paragraph's list number.
bool LineStartsWithListNumber(const TLine& line);
