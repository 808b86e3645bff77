#pragma once
// The records passed to opening and saving.
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "base/Memory.h"
#include "formats/FormatCodes.h"
#include "model/Position.h"

struct TDocOpeningOptions {
  uint8_t SourceKind = 0;  // 0 a file, 1 a block of memory
  int Format = fcDetect;   // requested code in, code used out (-1 on failure)
  std::filesystem::path FileName;  // the path, or a display name for memory
  const uint8_t* Memory = nullptr;
  size_t MemoryLength = 0;
  int32_t ParCount = 0;     // out: paragraphs read
  bool Strict = false;      // fail when the requested format's signature does not match
  bool Silent = false;      // no questions about locked files
  bool ForcePlainText = false;
  bool ReadOnly = false;
  bool FromTemplate = false;  // the document becomes untitled and modified
};

struct TDocSavingOptions {
  TMemory* Memory = nullptr;  // write into this block instead of a file
  bool Copy = false;          // write a copy; the document keeps its name and format
  bool RangeOnly = false;
  TRange Range;
  int Format = fcRtf;
  bool WebPage = false;
  bool Utf16 = false;    // plain text as UTF-16
  bool Flat = false;     // plain text on one line
  bool Ansi = false;     // plain text in the stored 8-bit form instead of UTF-8
  bool SafeCopy = false;
  bool Supercompact = false;  // RTF without line breaks (the option, or forced by the document)
  bool StoreCaret = false;      // RTF keeps the caret position (the option; not for copies)
  std::filesystem::path FileName;  // target (empty: the document's own file)
};

// Results of saving.
enum TSaveResult : int { srSaved = 0, srFailed = 1, srCheckFailed = 2 };
