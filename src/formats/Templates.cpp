/*
 * Creates the default template files and opens new documents from templates. EnsureTemplates
 * writes each missing default from its built-in resource, and the third default reuses the NORMAL
 * text. NewFromTemplate opens a folder file as RTF, silently and read-only, then clears the
 * modified flag. For the two standard names only, it falls back to the built-in text in memory.
 */
#include "formats/Templates.h"

#include "base/AtomicFile.h"
#include "base/Format.h"
#include "base/Prompt.h"
#include "formats/Driver.h"

namespace {
struct TDefault {
  const char* File;
  const char* Resource;
};
const TDefault kDefaults[] = {{"Normal.rtf", "NORMAL"}, {"Plain.rtf", "PLAIN"}, {"Clippy Bank.rtf", "NORMAL"}};
}  // namespace

void EnsureTemplates(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  for (const TDefault& d : kDefaults) {
    std::filesystem::path p = folder / d.File;
    // An existing file is never overwritten; if exists fails it returns false, so the write is
    // still tried.
    if (std::filesystem::exists(p, ec)) continue;
    try {
      WriteFileAtomic(p, TemplateResource(d.Resource));
    } catch (const std::exception& e) {
      ShowMessage(e.what(), TPromptIcon::Error);
    }
  }
}

bool NewFromTemplate(TDoc& doc, const std::filesystem::path& folder, const std::string& name) {
  std::filesystem::path p = folder / name;
  std::error_code ec;
  TDocOpeningOptions o;
  o.Format = fcRtf;
  o.Silent = true;
  if (std::filesystem::exists(p, ec)) {
    o.FileName = p;
    o.ReadOnly = true;
    o.FromTemplate = true;
    // A failed open returns false without trying the built-in copy, even for the two standard
    // names.
    if (OpenDocument(doc, o)) {
      doc.SetModified(false);
      return true;
    }
    return false;
  }
  // Only the two built-in names fall back to the program's own copy.
  std::string_view resource = name == "Normal.rtf"  ? TemplateResource("NORMAL")
                              : name == "Plain.rtf" ? TemplateResource("PLAIN")
                                                    : std::string_view();
  if (resource.empty()) {
    ShowMessage(Format("Cannot open file \"%s\".", p.string()), TPromptIcon::Error);
    return false;
  }
  // The resource bytes go in as Memory and MemoryLength, and FileName holds just the bare name
  // rather than a folder path.
  o.SourceKind = 1;
  o.FileName = name;
  o.Memory = reinterpret_cast<const uint8_t*>(resource.data());
  o.MemoryLength = resource.size();
  return OpenDocument(doc, o);
}
