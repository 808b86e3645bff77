// The DOCX reader on hostile packages, and the writer on whatever it read.
// An input that starts like a ZIP archive is the package itself. Any other
// input is a package's parts one after another, separated by lines of
// "#####", in the order of kParts; they are stored uncompressed, so the
// mutations reach the XML instead of breaking the compression.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/Prompt.h"
#include "formats/Driver.h"
#include "formats/zip/ZipFile.h"

namespace {
constexpr const char* kParts[] = {"word/document.xml",  "word/styles.xml",   "word/numbering.xml",
                                  "word/footnotes.xml", "word/settings.xml", "word/_rels/document.xml.rels",
                                  "word/header1.xml",   "docProps/core.xml"};
constexpr const char* kTypes =
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Override PartName=\"/word/document.xml\" ContentType=\"application/vnd.openxmlformats-officedocument."
    "wordprocessingml.document.main+xml\"/><Override PartName=\"/word/styles.xml\" ContentType=\"application/"
    "vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/><Override PartName=\"/word/numbering.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml\"/><Override "
    "PartName=\"/word/footnotes.xml\" ContentType=\"application/vnd.openxmlformats-officedocument."
    "wordprocessingml.footnotes+xml\"/><Override PartName=\"/word/settings.xml\" ContentType=\"application/"
    "vnd.openxmlformats-officedocument.wordprocessingml.settings+xml\"/><Override PartName=\"/docProps/core.xml\" "
    "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/></Types>";

bool Open(TDoc& doc, const TMemory& package) {
  TDocOpeningOptions o;
  o.SourceKind = 1;
  o.Format = fcDocx;
  o.Strict = true;
  o.FileName = "fuzz.docx";
  o.Memory = package.Data();
  o.MemoryLength = package.Size();
  return OpenDocument(doc, o);
}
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
    zip.AddData("[Content_Types].xml", kTypes, true);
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
  if (!Open(doc, package)) return 0;
  // What was read is written, and what was written reads again.
  TMemory written;
  TDocSavingOptions save;
  save.Format = fcDocx;
  save.Memory = &written;
  if (SaveDocument(doc, save) != srSaved) __builtin_trap();
  TDoc again(true);
  if (!Open(again, written)) __builtin_trap();
  return 0;
}
