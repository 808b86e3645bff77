/*
 * Connects the List Gallery's codec to the RTF reader and writer. Reading opens the given RTF
 * bytes from memory into a document, strictly and without messages. Writing builds a fresh
 * document holding one "List" paragraph per gallery list and saves it as RTF into memory.
 */
#include "formats/rtf/ListGalleryRtf.h"

#include "formats/DocOptions.h"
#include "formats/Driver.h"
#include "formats/FormatCodes.h"
#include "model/AutoLists.h"
#include "model/ListGallery.h"

namespace {
bool ReadGallery(TDoc& doc, std::string_view rtf) {
  TDocOpeningOptions o;
  o.SourceKind = 1;
  o.Memory = reinterpret_cast<const uint8_t*>(rtf.data());
  o.MemoryLength = rtf.size();
  o.FileName = "ListGallery";
  o.Format = fcRtf;
  o.Strict = true;
  o.Silent = true;
  return OpenDocument(doc, o);
}

// Each list is copied into the new document, keeps its name and is attached to its own paragraph.
// An empty gallery or a failed save gives an empty string.
std::string WriteGallery(TDoc& gallery) {
  TDoc out(true);
  std::vector<std::unique_ptr<TPar>> pars;
  for (const auto& l : gallery.AutoLists) {
    auto copy = std::make_unique<TAutoList>();
    CopyListContents(*copy, *l, &out);
    copy->Name = l->Name;
    auto p = out.NewPar();
    p->AppendText("List");
    p->Finish();
    p->Format.AutoList = int32_t(copy->Handle());
    out.AutoLists.push_back(std::move(copy));
    pars.push_back(std::move(p));
  }
  if (pars.empty()) return {};
  out.RemovePars(0, 1);
  out.InsertPars(0, std::move(pars), stMain);
  out.UpdateSectionRanges();
  TMemory memory;
  TDocSavingOptions o;
  o.Memory = &memory;
  o.Copy = true;
  o.Format = fcRtf;
  if (SaveDocument(out, o) != srSaved) return {};
  return std::string(reinterpret_cast<const char*>(memory.Data()), memory.Size());
}
}  // namespace

void InstallListGalleryCodec() {
  ListGalleryCodec().Read = ReadGallery;
  ListGalleryCodec().Write = WriteGallery;
}
