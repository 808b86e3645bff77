// Field instructions from documents: tokens and their escapes, switches,
// hyperlink and table-of-contents codes, date pictures, typed list numbers,
// and the results of a field holding the instruction.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/Utf8.h"
#include "model/AutoLists.h"
#include "model/DateFormat.h"
#include "model/FieldCode.h"
#include "model/FieldResults.h"
#include "model/FieldTypes.h"
#include "model/Fields.h"
#include "model/TableOfContents.h"
#include "model/Tags.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string code(reinterpret_cast<const char*>(data), size);
  // Every token written back as an argument reads back the same.
  for (const TFieldToken& t : TokenizeFieldCode(code)) {
    const std::vector<TFieldToken> again = TokenizeFieldCode("X " + QuoteFieldArgument(t.Text));
    if (again.size() != 2 || again[1].Text != t.Text) __builtin_trap();
  }
  TFieldCode parsed(code);
  parsed.Args("lotm");
  std::string switched = ApplyGeneralSwitches(parsed, code, 1033);
  (void)switched;
  // Hyperlink and table-of-contents codes survive their own round trip.
  const THyperlinkCode link = ParseHyperlink(code);
  const THyperlinkCode back = ParseHyperlink(ComposeHyperlink(link));
  if (back.Bookmark != link.Bookmark || back.Tip != link.Tip) __builtin_trap();
  const std::string toc = ComposeTocInstruction(ParseTocInstruction(code));
  if (ComposeTocInstruction(ParseTocInstruction(toc)) != toc) __builtin_trap();
  if (FormatDatePicture({2024, 2, 29, 23, 59, 59}, code, 1031).size() > code.size() * 16 + 16) __builtin_trap();
  TDetectedListNumber number;
  DetectListNumber(Utf8ToUtf16(code), number);

  // The instruction as a field of a small document.
  TDoc doc(true);
  auto field = std::make_unique<TField>();
  field->Text = code;
  field->FieldType = uint8_t(std::max(0, FieldTypeOfInstruction(code)));
  const uint32_t h = field->Handle();
  doc.Ranges.push_back(std::move(field));
  TPar& p = *doc.Par(0);
  p.Content.Clear();
  p.AppendText("see ");
  p.AppendRangeTag(tkRangeStart, h);
  p.AppendText("old");
  p.AppendRangeTag(tkRangeEnd, h);
  p.Finish();
  TFieldSpan span;
  if (!FindFieldSpan(doc, h, span)) __builtin_trap();
  TFieldUpdateContext context;
  const TFieldResult r = ComputeFieldResult(doc, *doc.Ranges[0], span, context);
  if (!r.Keep && Utf8ToUtf16(r.Text).size() > kMaxFieldResult) __builtin_trap();
  return 0;
}
