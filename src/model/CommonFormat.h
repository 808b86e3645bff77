#pragma once
// The common format of a selection (formatting dialogs, toolbars): the first
// character's or paragraph's format with every attribute that differs later
// set to undefined.
#include "model/Formats.h"
#include "model/Position.h"

class TDoc;

TCharFormat CommonCharFormat(TDoc& doc, const TCompoundFragment& selection);
TParFormat CommonParFormat(TDoc& doc, const TCompoundFragment& selection);

// Attributes whose values differ between two formats, in attribute order
// (what a file writer emits when the format changes).
int ChangedAttrs(const TCharFormat& last, const TCharFormat& next, int out[kCharAttrCount]);
int ChangedAttrs(const TParFormat& last, const TParFormat& next, int out[kParAttrCount]);
