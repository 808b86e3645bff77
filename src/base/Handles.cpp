/*
 * Registers each THandleObject in one table for the whole process when it is constructed, and
 * unregisters it when it is destroyed. FindHandle can therefore turn a number back into a live
 * object, or into null.
 */
#include "base/Handles.h"

#include <unordered_map>

#include "base/Errors.h"

namespace {
struct TTable {
  std::unordered_map<uint32_t, THandleObject*> map;
  uint32_t next = 0;
};
TTable& Table() {
  static TTable t;
  return t;
}
}  // namespace

THandleObject::THandleObject() {
  TTable& t = Table();
  if (t.next >= 0x7FFFFFFFu)  // stays clear of the undefined value 0x80000000
    throw TError("Out of object handles - THandleObject.Create");
  // Pre-increment makes the first handle 1, so 0 is never given out.
  handle_ = ++t.next;
  t.map.emplace(handle_, this);
}

THandleObject::~THandleObject() { Table().map.erase(handle_); }

THandleObject* FindHandle(uint32_t handle) {
  if (handle == 0) return nullptr;
  const TTable& t = Table();
  auto it = t.map.find(handle);
  return it == t.map.end() ? nullptr : it->second;
}

size_t LiveHandleCount() { return Table().map.size(); }
