/*
 * Works out the ruler apart from any window: tick spacing for a unit and zoom, snapping, what a
 * ruler point hits, its hint, and the page block or paragraph format a finished drag gives.
 * Positions are twips from the page edge, and every unit index is clamped to the five table rows.
 * The hit kinds RulerHitTest returns are the values RulerHint, DraggedMargins and DraggedIndents
 * switch on.
 */
#include "layout/Ruler.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/Format.h"
#include "model/Tabs.h"

namespace {
// Base and Subdivisions are where the tick spacing starts; MinMajor and MinMinor are the fewest
// pixels allowed between major and between minor ticks.
struct TUnitTicks {
  int64_t Base;
  int MinMajor, Subdivisions, MinMinor;
};
// cm, inch, point, pica, mm (the order of "Measurements").
const TUnitTicks kTicks[5] = {{100, 16, 4, 6}, {100, 16, 8, 6}, {3600, 20, 6, 6}, {600, 16, 6, 6}, {2000, 16, 10, 6}};
// Twips per whole unit.
const double kTwips[5] = {1440.0 / 2.54, 1440.0, 20.0, 240.0, 1440.0 / 25.4};

// Text of a twips value in the unit, as the status bar writes distances.
std::string UnitText(int64_t twips, int32_t unit) {
  unit = std::clamp(unit, 0, 4);
  static const char* const kSuffix[] = {" cm", "\"", " pt", " pi", " mm"};
  if (unit == 2 || unit == 4) return IntToStr(std::llround(double(twips) / kTwips[unit])) + kSuffix[unit];
  int64_t hundredths = std::llround(double(twips) * 100 / kTwips[unit]);
  std::string text = (hundredths < 0 ? "-" : "") + IntToStr(std::llabs(hundredths) / 100);
  int64_t frac = std::llabs(hundredths) % 100;
  // Up to two decimals with a trailing zero dropped: 1440 twips are 254 hundredths of a cm, "2.54
  // cm"; 5 hundredths keep their zero, "0.05".
  if (frac) text += "." + (frac % 10 ? (frac < 10 ? "0" : "") + IntToStr(frac) : IntToStr(frac / 10));
  return text + kSuffix[unit];
}

bool Near(int32_t a, int32_t b, int32_t slop) { return std::abs(a - b) <= slop; }
}  // namespace

double TwipsPerUnit(int32_t unit) { return kTwips[std::clamp(unit, 0, 4)]; }

TRulerTicks RulerTicks(int32_t unit, double pixelsPerTwip) {
  const TUnitTicks& t = kTicks[std::clamp(unit, 0, 4)];
  TRulerTicks r;
  r.MajorHundredths = t.Base;
  r.Subdivisions = t.Subdivisions;
  if (!(pixelsPerTwip > 0)) pixelsPerTwip = 1.0 / 15;
  auto pixels = [&](int64_t hundredths) { return double(hundredths) / 100 * kTwips[std::clamp(unit, 0, 4)] * pixelsPerTwip; };
  // Bounded: a zoom far too small for any tick still ends.
  for (int i = 0; i < 40 && pixels(r.MajorHundredths) < t.MinMajor; ++i) r.MajorHundredths *= 2;
  // For inches at 1/150 pixel per twip, 100 hundredths are 9.6 pixels, under 16, so the spacing
  // doubles once to 200 hundredths, 19.2 pixels.
  r.MajorPixels = pixels(r.MajorHundredths);
  // Thinning goes 8 to 4, 4 and 6 to 2, 10 to 5, 5 and 2 to 1: at 19.2 pixels, 8 gives 2.4, 4
  // gives 4.8 and 2 gives 9.6, which passes.
  while (r.Subdivisions >= 2 && r.MajorPixels / r.Subdivisions < t.MinMinor) {
    int n = r.Subdivisions;
    r.Subdivisions = n == 8 ? 4 : (n == 4 || n == 6) ? 2 : n / 2;
  }
  if (r.Subdivisions < 1) r.Subdivisions = 1;
  return r;
}

int32_t RulerSnap(int32_t value, int32_t unit, bool free, const int32_t* start) {
  if (free) return value;
  const TUnitTicks& t = kTicks[std::clamp(unit, 0, 4)];
  // Half of a minor tick at the unit's own scale.
  double step = double(t.Base) / 100 * kTwips[std::clamp(unit, 0, 4)] / t.Subdivisions / 2;
  // The step ignores zoom: for inches it is 1440 / 8 / 2 = 90 twips, so 1000 snaps to 990.
  int32_t snapped = int32_t(std::llround(std::round(value / step) * step));
  // Start 1000 and value 1010 give 990, 20 away, while the start is 10 away, so 1000 is returned.
  if (start && std::abs(*start - value) < std::abs(snapped - value)) return *start;
  return snapped;
}

// Vertically only the top and bottom margin edges and the areas beyond them are told apart.
// Horizontally markers come before tabs and tabs before margin edges, so a marker on an edge wins;
// a kUndefined indent is never hit.
TRulerHitResult RulerHitTest(const TRulerState& s, int32_t x, int y, int height, int32_t slop) {
  const TPageBlock& p = s.Page;
  if (s.Vertical) {
    int32_t top = p.TopMargin, bottom = p.PaperHeight - p.BottomMargin;
    if (Near(x, top, slop)) return {rhTopMargin};
    if (Near(x, bottom, slop)) return {rhBottomMargin};
    if (x < top) return {rhTopMarginArea};
    if (x > bottom) return {rhBottomMarginArea};
    return {rhNone};
  }
  const int32_t left = p.LeftMargin, right = p.PaperWidth - p.RightMargin;
  // Markers first: the indents sit on the margins more often than not.
  if (s.LeftIndent != kUndefined) {
    // The first-line marker stands at LeftIndent + FirstIndent and answers in the upper half; the
    // lower half gives the left indent and its bottom quarter both: height 24, y 20 gives
    // rhBothIndents.
    int32_t li = left + s.LeftIndent;
    if (s.FirstIndent != kUndefined && y < height / 2 && Near(x, li + s.FirstIndent, slop)) return {rhFirstIndent};
    if (y >= height / 2 && Near(x, li, slop)) return {y >= height * 3 / 4 ? rhBothIndents : rhLeftIndent};
  }
  if (s.RightIndent != kUndefined && y >= height / 2 && Near(x, right - s.RightIndent, slop)) return {rhRightIndent};
  for (size_t i = 0; i < s.Tabs.size(); ++i)
    if (Near(x, left + TabPos(s.Tabs[i]), slop)) return {rhTab, int(i)};
  if (Near(x, left, slop)) return {rhLeftMargin};
  if (Near(x, right, slop)) return {rhRightMargin};
  if (x < left) return {rhLeftMarginArea};
  if (x > right) return {rhRightMarginArea};
  return {rhBody};
}

std::string RulerHint(const TRulerState& s, const TRulerHitResult& hit, int32_t unit, int32_t pointer) {
  const TPageBlock& p = s.Page;
  switch (hit.Hit) {
    case rhTabSelector: return "Tab selector switch";
    case rhLeftMarginArea: return Format("Page left margin (%s)", UnitText(p.LeftMargin, unit));
    case rhRightMarginArea: return Format("Page right margin (%s)", UnitText(p.RightMargin, unit));
    case rhLeftMargin: return "Change page left margin";
    case rhRightMargin: return "Change page right margin";
    case rhBody: return Format("Add new tab position: %s", UnitText(pointer - p.LeftMargin, unit));
    case rhFirstIndent:
      return s.FirstIndent < 0 ? Format("First line outdent (%s)", UnitText(-int64_t(s.FirstIndent), unit))
                               : Format("First line indent (%s)", UnitText(s.FirstIndent, unit));
    case rhLeftIndent:
    case rhBothIndents: {
      std::string h = Format("Left indent (%s)", UnitText(s.LeftIndent, unit));
      return h;
    }
    case rhRightIndent: return Format("Right indent (%s)", UnitText(s.RightIndent, unit));
    case rhTab:
      return hit.Index >= 0 && hit.Index < int(s.Tabs.size())
                 ? Format("Tab position (%s)", UnitText(TabPos(s.Tabs[size_t(hit.Index)]), unit))
                 : "";
    case rhTopMarginArea: return Format("Top margin (%s)", UnitText(p.TopMargin, unit));
    case rhBottomMarginArea: return Format("Bottom margin (%s)", UnitText(p.BottomMargin, unit));
    case rhTopMargin: return "Change top margin";
    case rhBottomMargin: return "Change bottom margin";
    default: return "";
  }
}

// value is the dragged edge's position from the page edge, and a right or bottom margin is the
// paper size minus it; each stays between 0 and what leaves kMinRulerExtent of text: paper 12240,
// right 1800, left dragged to 11000 gives 10260.
TPageBlock DraggedMargins(const TPageBlock& page, int hit, int32_t value) {
  TPageBlock p = page;
  switch (hit) {
    case rhLeftMargin: p.LeftMargin = std::clamp(value, 0, p.PaperWidth - p.RightMargin - kMinRulerExtent); break;
    case rhRightMargin:
      p.RightMargin = std::clamp(p.PaperWidth - value, 0, p.PaperWidth - p.LeftMargin - kMinRulerExtent);
      break;
    case rhTopMargin: p.TopMargin = std::clamp(value, 0, p.PaperHeight - p.BottomMargin - kMinRulerExtent); break;
    case rhBottomMargin:
      p.BottomMargin = std::clamp(p.PaperHeight - value, 0, p.PaperHeight - p.TopMargin - kMinRulerExtent);
      break;
    default: break;
  }
  p.UpdateTextWidth();
  p.Normalize();
  return p;
}

TParFormat DraggedIndents(const TRulerState& s, int hit, int32_t value) {
  // Starting all undefined means only the fields a case sets take effect; mixed indents count as 0
  // here.
  TParFormat f = TParFormat::Undefined();
  const TPageBlock& p = s.Page;
  const int32_t width = p.PaperWidth - p.LeftMargin - p.RightMargin;
  const int32_t right = s.RightIndent == kUndefined ? 0 : s.RightIndent;
  const int32_t left = s.LeftIndent == kUndefined ? 0 : s.LeftIndent;
  const int32_t first = s.FirstIndent == kUndefined ? 0 : s.FirstIndent;
  const int32_t x = value - p.LeftMargin;  // from the text's left edge
  // Every line keeps kMinRulerExtent twips between its indents.
  const int32_t maxStart = width - right - kMinRulerExtent;
  switch (hit) {
    // x becomes the first line's start, kept relative to the left indent: width 9000, right 0,
    // left 1000 and x 9500 give 8820 - 1000 = 7820.
    case rhFirstIndent: f.FirstIndent = std::min(x, maxStart) - left; break;
    case rhLeftIndent: {
      int32_t li = std::min(x, maxStart);
      // The first line stays where it was.
      f.LeftIndent = li;
      // Left 1000 and first 500 put the first line at 1500; moving the left indent to 2000 gives
      // FirstIndent -500.
      f.FirstIndent = std::min(left + first, maxStart) - li;
      break;
    }
    // FirstIndent stays undefined, so the first line moves along, and a positive first indent
    // lowers the limit so that line also stays within maxStart.
    case rhBothIndents: f.LeftIndent = std::min(x, maxStart - std::max(0, first)); break;
    case rhRightIndent: {
      // The line starting further right bounds the indent: width 9000, left 1000, first 500 and x
      // 8000 give min(1000, 7320) = 1000.
      int32_t lineStart = std::max(left, left + first);
      f.RightIndent = std::max(0, std::min(width - x, width - lineStart - kMinRulerExtent));
      break;
    }
    default: break;
  }
  return f;
}
