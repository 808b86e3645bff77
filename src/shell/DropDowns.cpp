/*
 * Keeps one drop-down filler per command id in a function-local static map. Setting an id again
 * replaces its filler, and a lookup returns null for an id never set.
 */
#include "shell/DropDowns.h"

#include <map>

namespace {
std::map<int32_t, TDropDownFiller>& Fillers() {
  static std::map<int32_t, TDropDownFiller> fillers;
  return fillers;
}
}  // namespace

void SetDropDownFiller(int32_t id, TDropDownFiller filler) { Fillers()[id] = std::move(filler); }

const TDropDownFiller* DropDownFiller(int32_t id) {
  auto it = Fillers().find(id);
  return it == Fillers().end() ? nullptr : &it->second;
}
