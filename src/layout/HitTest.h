#pragma once
// Finding the text position under a point of a page.
#include <cstdint>

#include "model/Document.h"

class TPage;

// The caret position nearest to a point of `page` (reference pixels at 100 %
// from the page's top left corner): the line whose height holds `y` (the
// nearest one when none does; among columns the one nearest in x), then the
// boundary nearest to `x`. False when the page shows no line.
bool PositionAtPagePoint(TDoc& doc, TPage& page, int32_t x, int32_t y, int32_t zoom, TPosition& out);
