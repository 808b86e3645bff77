// RTF as hostile input: the reader on any bytes (given the RTF signature), then
// the writer on what it made, whose output must read back and write the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/Prompt.h"
#include "formats/Driver.h"

namespace {
bool Read(TDoc& doc, const std::string& data) {
  TDocOpeningOptions o;
  o.SourceKind = 1;
  o.Format = fcRtf;
  o.Strict = true;
  o.Memory = reinterpret_cast<const uint8_t*>(data.data());
  o.MemoryLength = data.size();
  return OpenDocument(doc, o);
}

std::string Write(TDoc& doc) {
  TMemory out;
  TDocSavingOptions o;
  o.Format = fcRtf;
  o.Memory = &out;
  if (SaveDocument(doc, o) != srSaved) __builtin_trap();
  return std::string(out.View());
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TSilentPrompter prompter;
  SetPrompter(&prompter);
  std::string input(reinterpret_cast<const char*>(data), size);
  if (input.compare(0, 5, "{\\rtf") != 0) input.insert(0, "{\\rtf1 ");
  TDoc doc(true);
  if (!Read(doc, input)) return 0;
  std::string first = Write(doc);
  TDoc again(true);
  if (!Read(again, first)) __builtin_trap();
  if (again.StoryParCount[stMain] != doc.StoryParCount[stMain]) __builtin_trap();
  TDoc third(true);
  std::string second = Write(again);
  if (!Read(third, second) || Write(third) != second) __builtin_trap();
  return 0;
}
