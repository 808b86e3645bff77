// The encrypted document reader on hostile files, with a key fixed once so
// that the body's chunks are reached without a key derivation per input.
// A decrypted body goes on to the RTF reader as the program would.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/Prompt.h"
#include "formats/Driver.h"
#include "formats/encrypt/CodFile.h"

namespace {
struct TFixed {
  TMemory Sample;
  TCodKey Key;
  TFixed() {
    Sample = EncryptCod(reinterpret_cast<const uint8_t*>("{\\rtf1 x}"), 9, TSecret("fuzz"), MinimalCodLimits());
    Key.Derive(TSecret("fuzz"), Sample.Data());
  }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TSilentPrompter quiet;
  SetPrompter(&quiet);
  static TFixed fixed;
  // The fixed header before the input, so mutations reach the chunks.
  TMemory file(fixed.Sample.Data(), kCodHeaderSize);
  file.Append(data, size);
  TSecret plain;
  if (DecryptCodBody(file.Data(), file.Size(), fixed.Key, plain) != TCodResult::Ok) return 0;
  TDoc doc(true);
  TDocOpeningOptions o;
  o.SourceKind = 1;
  o.Format = fcRtf;
  o.Strict = true;
  o.FileName = "fuzz.rtf";
  o.Memory = plain.Data();
  o.MemoryLength = plain.Size();
  OpenDocument(doc, o);
  return 0;
}
