// The readers and writers of the format codes.
#include "formats/Driver.h"
#include "formats/doc/DocReader.h"
#include "formats/doc/DocWriter.h"
#include "formats/rtf/RtfReader.h"
#include "formats/rtf/RtfWriter.h"
#include "formats/docx/DocxReader.h"
#include "formats/docx/DocxWriter.h"
#include "formats/encrypt/CodFormat.h"
#include "formats/odt/OdtReader.h"
#include "formats/text/TextReader.h"
#include "formats/text/TextWriter.h"
#include "formats/write/WriteReader.h"

namespace {
// Indexed by format code, so the rows must stay in TFormatCode order from fcRtf to fcTxt. A null
// writer means that format has no writer.
const TFormatHandlers kHandlers[kFormatCount] = {
    /* rtf  */ {ReadRtf, WriteRtf},
    /* doc  */ {ReadDoc, WriteDoc},
    /* docx */ {ReadDocx, WriteDocx},
    /* odt  */ {ReadOdt, nullptr},
    /* cod  */ {ReadCod, WriteCod},
    /* wri  */ {ReadWrite, nullptr},
    /* txt  */ {ReadText, WriteText},
};
const TFormatHandlers kNone{nullptr, nullptr};
}  // namespace

// A code outside 0 to 6, such as fcNone or fcDetect, gets kNone, whose reader and writer are both
// null.
const TFormatHandlers& FormatHandlers(int code) {
  return IsFormatCode(code) ? kHandlers[code] : kNone;
}
