// Package and compound-file probes for detection.
#include "base/Errors.h"
#include "formats/Detect.h"
#include "formats/FormatCodes.h"
#include "formats/doc/CompoundFile.h"
#include "formats/doc/DocFib.h"
#include "formats/zip/UnpackedZip.h"

// Caches the answer in package_, where -2 means not yet probed, -1 means no known package, and
// anything else is the format code. An ODT needs a "mimetype" member equal to the OpenDocument
// text type. Otherwise a "[Content_Types].xml" naming the main document or template part makes it
// DOCX. A TDataError while unpacking leaves -1.
int TFileProbe::PackageFormat() {
  if (package_ != -2) return package_;
  package_ = -1;
  if (!data_ || size_ == 0) return package_;
  try {
    TUnpackedZip zip(TMemory(data_, size_));
    TMemory member;
    if (zip.Read("mimetype", member) && member.View() == "application/vnd.oasis.opendocument.text") {
      package_ = fcOdt;
    } else if (zip.Read("[Content_Types].xml", member)) {
      std::string_view types = member.View();
      if (types.find("application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml") !=
              std::string_view::npos ||
          types.find("application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml") !=
              std::string_view::npos)
        package_ = fcDocx;
    }
  } catch (const TDataError&) {
    // A damaged member: not a package this program reads.
  }
  return package_;
}

// Caches in word_ the same way: -2 means unprobed, 0 means no and 1 means yes. A TDataError from
// parsing the compound file leaves the answer false.
bool TFileProbe::IsWordDocument() {
  if (word_ != -2) return word_ == 1;
  word_ = 0;
  if (!data_ || size_ == 0) return false;
  try {
    // A root "WordDocument" whose FIB has a Word version, whatever its identifier.
    TCompoundFile cf({data_, size_});
    uint32_t n = cf.Find(u"WordDocument");
    if (cf.HoldsData(n)) {
      TMemory stream = cf.Read(n);
      if (IsWordFib(stream.Bytes())) word_ = 1;
    }
  } catch (const TDataError&) {
  }
  return word_ == 1;
}
