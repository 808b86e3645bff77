#pragma once
// Overlong sentences: the next or previous sentence of the main text,
// footnotes and endnotes that holds at least a given number of words.
#include <cstdint>

#include "model/Position.h"

class TDoc;

struct TSentenceFound {
  TRange Range;
  int32_t Words = 0;
};

// Searches from `from` (forward: sentences starting after it; backward:
// sentences ending before it).
bool FindOverlongSentence(TDoc& doc, const TPosition& from, bool backward, int32_t minWords, TSentenceFound& found);
