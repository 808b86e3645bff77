/*
 * Finds the object a tag names through the paragraph's document and reports its shown size,
 * raising negative sizes to zero.
 */
#include "layout/ObjectSizes.h"

#include <algorithm>

#include "model/Objects.h"
#include "model/Paragraph.h"

bool ObjectSizeTwips(const TPar& par, uint8_t kind, uint32_t handle, int64_t& width, int64_t& height) {
  width = height = 0;
  const TDocObject* object = par.Doc ? TagObject(*par.Doc, kind, handle) : nullptr;
  if (!object) return false;
  width = std::max<int64_t>(0, object->ShownWidth());
  height = std::max<int64_t>(0, object->ShownHeight());
  return true;
}
