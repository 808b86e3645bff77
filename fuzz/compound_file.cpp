// The compound-file reader on hostile files: the directory, lookups and every
// stream must end cleanly (a TDataError at most), never crash or hang.
#include <cstddef>
#include <cstdint>

#include "base/Errors.h"
#include "formats/doc/CompoundFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    TCompoundFile cf({data, size});
    for (uint32_t child : cf.Children(0)) {
      if (cf.Find(cf.Entries()[child].Name) == TCompoundFile::kNoStream) __builtin_trap();
      try {
        TMemory out = cf.Read(child);
        if (out.Size() != cf.Entries()[child].Size) __builtin_trap();
      } catch (const TDataError&) {
      }
    }
  } catch (const TDataError&) {
  }
  return 0;
}
