#pragma once
// Makes a compound file (version 3, 512-byte sectors) in memory from a set of
// root streams: small streams go to the mini stream, the FAT grows past the
// header's 109 entries through DIFAT sectors, and the root's children form a
// valid red-black tree.
#include <cstdint>
#include <string>
#include <vector>

#include "base/Memory.h"

class TCompoundWriter {
 public:
  // The root's class identifier (16 bytes).
  void SetRootClass(const uint8_t clsid[16]);
  // Adds a stream under the root; names are unique (upper and lower case alike).
  void Add(std::u16string name, TMemory data);
  // The whole file.
  TMemory Build() const;

 private:
  struct TStream {
    std::u16string Name;
    TMemory Data;
  };
  std::vector<TStream> streams_;
  uint8_t clsid_[16] = {};
};
