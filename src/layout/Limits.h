#pragma once
// Whatever a file, a fragment or a paste gives layout is clamped where it
// enters, so that positions, spacing and heights summed over a page stay far
// inside 32 bits at any resolution.
#include <algorithm>
#include <cstdint>

#include "model/Formats.h"
#include "model/Sections.h"

// No indent, spacing or line height goes beyond the largest page side (twips).
constexpr int32_t kMaxLayoutTwips = 31680;

inline int32_t LayoutTwips(int64_t twips) {
  return int32_t(std::clamp<int64_t>(twips, -kMaxLayoutTwips, kMaxLayoutTwips));
}

// A paragraph format as layout reads it: indents and line spacing in range.
inline TParFormat LayoutParFormat(const TParFormat& f) {
  TParFormat c = f;
  c.FirstIndent = LayoutTwips(f.FirstIndent);
  c.LeftIndent = LayoutTwips(f.LeftIndent);
  c.RightIndent = LayoutTwips(f.RightIndent);
  c.LineSpacing = LayoutTwips(f.LineSpacing);
  c.SpaceBefore = LayoutTwips(f.SpaceBefore);
  c.SpaceAfter = LayoutTwips(f.SpaceAfter);
  return c;
}

// The page as layout reads it: sizes, margins and distances in their valid ranges.
inline TPageBlock LayoutPageBlock(const TPageBlock& page) {
  TPageBlock c = page;
  c.Normalize();
  return c;
}
