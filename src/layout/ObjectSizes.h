#pragma once
// The size pictures and embedded objects take in a line.
#include <cstdint>

class TPar;

// Shown size (twips) of the object a picture or OLE-object tag of `par`
// names; false, with 0 x 0, when there is no such object.
bool ObjectSizeTwips(const TPar& par, uint8_t kind, uint32_t handle, int64_t& width, int64_t& height);
