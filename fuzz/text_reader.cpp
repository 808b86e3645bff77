// Plain text as hostile input: any bytes read as text (UTF-8, UTF-16 with a
// byte-order mark or 8-bit), written as UTF-8; from the second round on, what
// was written reads back and writes the same (leading U+FEFF characters are
// left out of the comparison: each round takes one for a byte-order mark).
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/Prompt.h"
#include "formats/Driver.h"

namespace {
bool Read(TDoc& doc, const std::string& data) {
  TDocOpeningOptions o;
  o.SourceKind = 1;
  o.Format = fcTxt;
  o.ForcePlainText = true;
  o.Memory = reinterpret_cast<const uint8_t*>(data.data());
  o.MemoryLength = data.size();
  return OpenDocument(doc, o);
}

std::string Write(TDoc& doc, bool ansi) {
  TMemory out;
  TDocSavingOptions o;
  o.Format = fcTxt;
  o.Memory = &out;
  o.Ansi = ansi;
  if (SaveDocument(doc, o) != srSaved) __builtin_trap();
  return std::string(out.View());
}
std::string_view WithoutMarks(std::string_view s) {
  while (s.substr(0, 3) == "\xEF\xBB\xBF") s.remove_prefix(3);
  return s;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TSilentPrompter prompter;
  SetPrompter(&prompter);
  std::string input(reinterpret_cast<const char*>(data), size);
  TDoc doc(true);
  if (!Read(doc, input)) return 0;
  Write(doc, true);
  std::string first = Write(doc, false);
  TDoc again(true);
  if (!Read(again, first)) __builtin_trap();
  std::string second = Write(again, false);
  TDoc third(true);
  if (!Read(third, second)) __builtin_trap();
  if (WithoutMarks(Write(third, false)) != WithoutMarks(second)) __builtin_trap();
  return 0;
}
