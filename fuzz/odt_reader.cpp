// The ODT reader on hostile packages. An input that starts like a ZIP archive
// is the package itself. Any other input is the parts of kParts one after
// another, separated by lines of "#####", stored uncompressed so that the
// mutations reach the XML.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/Prompt.h"
#include "formats/Driver.h"
#include "formats/zip/ZipFile.h"

namespace {
constexpr const char* kParts[] = {"content.xml", "styles.xml", "settings.xml", "meta.xml"};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TSilentPrompter quiet;
  SetPrompter(&quiet);
  std::string_view input(reinterpret_cast<const char*>(data), size);
  TMemory package;
  if (input.starts_with("PK")) {
    package.Assign(data, size);
  } else {
    TZipFile zip;
    zip.Open(&package);
    zip.AddData("mimetype", std::string_view("application/vnd.oasis.opendocument.text"), true);
    size_t part = 0;
    while (part < std::size(kParts)) {
      size_t end = input.find("\n#####\n");
      zip.AddData(kParts[part++], input.substr(0, end), true);
      if (end == std::string_view::npos) break;
      input.remove_prefix(end + 7);
    }
    if (!zip.Close()) return 0;
  }
  TDoc doc(true);
  TDocOpeningOptions o;
  o.SourceKind = 1;
  o.Format = fcOdt;
  o.Strict = true;
  o.FileName = "fuzz.odt";
  o.Memory = package.Data();
  o.MemoryLength = package.Size();
  OpenDocument(doc, o);
  return 0;
}
