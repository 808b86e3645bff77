// The XML tree on hostile text, in every parsing mode. Besides not crashing:
// what the writer makes of a parsed tree must parse to the same tree, so
// writing it once more gives the same text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "formats/xml/XmlTree.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const TXMLReadOptions modes[] = {{TXMLSpaces::Docx, false}, {TXMLSpaces::Odt, true}};
  for (const TXMLReadOptions& mode : modes) {
    TXMLDoc doc = TXMLDoc::Parse(TMemory(data, size), mode);
    std::string once = doc.ToString("");
    std::string twice = TXMLDoc::Parse(std::string_view(once), mode).ToString("");
    if (once != twice) __builtin_trap();
    // Lookups and the other writer switches on the parsed tree.
    const TXML& root = doc.Root();
    (void)root.Child("w:body").WChild("p").WAttrInt("val", 0);
    TXMLWriteOptions other;
    other.LineBreaks = other.MarkPreservedSpace = true;
    (void)doc.ToString("", other);
  }
  return 0;
}
