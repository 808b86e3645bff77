// The calculator and the find-text compiler on arbitrary UTF-16 text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "proofing/Calculator.h"
#include "proofing/SearchPattern.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Byte pairs become little-endian UTF-16 code units, and an odd final byte is dropped. For
  // example, 0x41 0x00 gives u'A'.
  std::u16string text(size / 2, u'\0');
  for (size_t i = 0; i < text.size(); ++i) text[i] = char16_t(data[2 * i] | data[2 * i + 1] << 8);
  TCalculator calc;
  long double v = 0;
  // A successful evaluation must format to at most 200 characters. A failure must report an error
  // span that lies inside the text.
  if (calc.Evaluate(text, v)) {
    if (calc.FormatResult(v).size() > 200) __builtin_trap();
  } else if (calc.Error.Start < 0 || size_t(calc.Error.Start + calc.Error.Length) > text.size()) {
    __builtin_trap();
  }
  TSearchPattern p = CompileSearchText(text);
  // The compiled codes may not outnumber the input units, and every segment must lie within the
  // codes.
  if (p.Codes.size() > text.size()) __builtin_trap();
  for (const TSearchSegment& s : p.Segments)
    if (s.Start < 0 || size_t(s.Start + s.Length) > p.Codes.size()) __builtin_trap();
  // The result is not used; the call runs only so the fuzzer exercises it.
  ReplacementText(text);
  return 0;
}
