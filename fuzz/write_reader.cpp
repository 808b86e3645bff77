// The Write reader on hostile files. The input is the file; its length is
// rounded up to whole pages, so the signature test lets it through.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/Prompt.h"
#include "formats/Driver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TSilentPrompter quiet;
  SetPrompter(&quiet);
  std::string file(reinterpret_cast<const char*>(data), size);
  file.resize((size + 127) / 128 * 128 + 128, '\0');
  file[0] = '\x31', file[1] = '\xBE', file[4] = '\x00', file[5] = '\xAB';
  TDoc doc(true);
  TDocOpeningOptions o;
  o.SourceKind = 1;
  o.Format = fcWri;
  o.Strict = true;
  o.FileName = "fuzz.wri";
  o.Memory = reinterpret_cast<const uint8_t*>(file.data());
  o.MemoryLength = file.size();
  OpenDocument(doc, o);
  return 0;
}
