#pragma once
// The effective formats of a style: the defaults (or nothing, for a delta)
// with the deltas of its base chain applied from the root down.
#include <cstdint>

#include "model/Formats.h"

class TStyleList;

enum : unsigned {
  roDelta = 1,        // start from all-undefined: only what the chain sets
  roLanguage = 2,     // keep Language (left undefined otherwise)
  roListIndents = 4,  // first and left indent from the style's list level
};

struct TResolvedStyle {
  TCharFormat Char;
  TParFormat Par;
};

// An index out of range resolves style 0.
TResolvedStyle ResolveStyle(const TStyleList& list, int32_t index, unsigned options = 0);

// Applies a first-line and a left indent (either may be undefined) the way the
// user sees them: the left edge is the leftmost of the first and other lines.
// Only a left indent: a hanging paragraph moves so that its first line starts
// there. Only a first-line indent: the left edge stays where it is.
void ApplyIndents(TParFormat& target, int32_t first, int32_t left);
