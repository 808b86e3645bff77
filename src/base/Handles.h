#pragma once
// 32-bit handles for objects that tags and formatting records reference
// (sections, pictures, OLE objects, range objects, lists, picture bullets).
// An id is never reused while the process runs; 0 names nothing.
#include <cstddef>
#include <cstdint>

class THandleObject {
 public:
  THandleObject();
  THandleObject(const THandleObject&) = delete;
  THandleObject& operator=(const THandleObject&) = delete;
  virtual ~THandleObject();
  uint32_t Handle() const { return handle_; }

 private:
  uint32_t handle_;
};

// The object registered under `handle`, or null.
THandleObject* FindHandle(uint32_t handle);

// The object under `handle` when it is a T, else null.
template <class T>
T* HandleAs(uint32_t handle) {
  return dynamic_cast<T*>(FindHandle(handle));
}

// Number of live handle objects (for leak checks in tests).
size_t LiveHandleCount();
