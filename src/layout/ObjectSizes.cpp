#include "layout/ObjectSizes.h"

bool ObjectSizeTwips(const TPar&, uint8_t, uint32_t, int64_t& width, int64_t& height) {
  // The object store of the model names no sizes yet.
  width = height = 0;
  return false;
}
