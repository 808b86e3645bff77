#pragma once
// The ruler without the window: ticks for a unit and zoom, snapping, where
// the markers stand and what a point of the ruler hits, and the changes a
// drag makes to a paragraph format or a page block.
#include <cstdint>
#include <string>
#include <vector>

#include "model/Formats.h"
#include "model/Sections.h"

inline constexpr int kRulerTabLimit = 50;
inline constexpr int32_t kMinRulerExtent = 180;  // twips of line and column a drag leaves

struct TRulerTicks {
  int64_t MajorHundredths = 100;  // hundredths of the unit between numbered ticks
  int Subdivisions = 8;
  double MajorPixels = 0;         // on screen
};
// Twips per hundredth of a unit, as a ratio (numerator / 100).
double TwipsPerUnit(int32_t unit);
// `pixelsPerTwip`: screen pixels of one twip at the current zoom.
TRulerTicks RulerTicks(int32_t unit, double pixelsPerTwip);

// Rounds to the nearest half minor tick; `free` (Alt) keeps the value; a
// start value nearer to `value` than the rounded one is kept.
int32_t RulerSnap(int32_t value, int32_t unit, bool free, const int32_t* start = nullptr);

// Operations of a point of the ruler.
enum TRulerHit : int {
  rhNone = 0, rhTabSelector = 1, rhLeftMarginArea = 2, rhLeftMargin = 3, rhBody = 4, rhRightMargin = 5,
  rhRightMarginArea = 6, rhFirstIndent = 7, rhLeftIndent = 8, rhBothIndents = 9, rhRightIndent = 10,
  rhTab = 11, rhTopMarginArea = 13, rhTopMargin = 14, rhBottomMarginArea = 15, rhBottomMargin = 16
};

// What the horizontal ruler shows, in twips from the page's left edge.
struct TRulerState {
  TPageBlock Page;
  bool Vertical = false;
  int32_t FirstIndent = 0, LeftIndent = 0, RightIndent = 0;  // kUndefined when mixed
  std::vector<uint32_t> Tabs;                                // stops of the paragraph's own table
};

struct TRulerHitResult {
  int Hit = rhNone;
  int Index = -1;  // tab index
};
// `x` in twips from the page edge (along the ruler), `y` pixels from the
// ruler's top; `slop` twips of tolerance around edges and markers.
TRulerHitResult RulerHitTest(const TRulerState& s, int32_t x, int y, int height, int32_t slop);

// The hint of an operation (values in the unit of "Measurements").
std::string RulerHint(const TRulerState& s, const TRulerHitResult& hit, int32_t unit, int32_t pointerTwips);

// A drag ends: the new page block (margins kept >= kMinRulerExtent of text).
TPageBlock DraggedMargins(const TPageBlock& page, int hit, int32_t value);
// The indents a drag sets (only the dragged ones defined; line kept >= kMinRulerExtent).
TParFormat DraggedIndents(const TRulerState& s, int hit, int32_t value);
