// The DOC reader on hostile documents. An input that starts like a compound
// file is the document itself; any other input is the streams "WordDocument",
// "1Table" and "Data" one after another, separated by lines of "#####", put
// into a sound compound file so the mutations reach the Word structures.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/Prompt.h"
#include "formats/Driver.h"
#include "formats/FormatCodes.h"
#include "formats/doc/CompoundFile.h"
#include "formats/doc/CompoundWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TSilentPrompter quiet;
  SetPrompter(&quiet);
  TMemory file;
  if (HasCompoundSignature(data, size)) {
    file.Assign(data, size);
  } else {
    static const char16_t* kStreams[] = {u"WordDocument", u"1Table", u"Data"};
    std::string_view input(reinterpret_cast<const char*>(data), size);
    TCompoundWriter w;
    for (const char16_t* name : kStreams) {
      size_t end = input.find("\n#####\n");
      std::string_view part = input.substr(0, end);
      w.Add(name, TMemory(part.data(), part.size()));
      if (end == std::string_view::npos) break;
      input.remove_prefix(end + 7);
    }
    file = w.Build();
  }
  TDoc doc(true);
  TDocOpeningOptions o;
  o.SourceKind = 1;
  o.Format = fcDoc;
  o.Strict = true;
  o.FileName = "fuzz.doc";
  o.Memory = file.Data();
  o.MemoryLength = file.Size();
  OpenDocument(doc, o);
  return 0;
}
