// The ZIP reader on hostile archives: listing, lookups and unpacking of
// every member must end cleanly (a TDataError at most), never crash or hang.
#include <cstddef>
#include <cstdint>

#include "base/Errors.h"
#include "formats/zip/UnpackedZip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TUnpackedZip zip{TMemory(data, size)};
  zip.SetSizeLimit(16 << 20);
  for (const TZipMember& m : zip.Members()) {
    if (zip.Find(m.Name) == nullptr) __builtin_trap();  // every listed name must be found again
    try {
      TMemory out = zip.Read(m);
      if (out.Size() != m.Size) __builtin_trap();
    } catch (const TDataError&) {
    }
  }
  return 0;
}
