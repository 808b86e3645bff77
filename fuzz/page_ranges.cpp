// The page range text of the Print dialog: parsing, the page list it gives,
// and the sheets, booklets and passes of a job built from it.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <string_view>

#include "printing/PrintJob.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // Byte 0 gives 1 page and byte 255 gives 1 + 255 × 40 = 10,201 pages.
  const int32_t count = 1 + data[0] * 40;  // up to 10,201 pages
  const uint8_t flags = data[1];
  std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
  std::vector<TPageRangeItem> items;
  if (!ParsePageRanges(text, count, items)) return 0;
  // The subset is flags % 3, and bit 2 is the third argument.
  std::vector<int32_t> pages = BuildPageList(items, TPrintSubset(flags % 3), flags & 4);
  // The list may not grow past the larger of kMaxPageRangeItems and the page count, and each entry
  // must index a real page.
  if (pages.size() > size_t(std::max<int64_t>(kMaxPageRangeItems, count))) __builtin_trap();
  for (int32_t p : pages)
    if (p < 0 || p >= count) __builtin_trap();
  // Every page has the same size and content box, so only the page list and the options vary.
  std::vector<TPrintPage> document(static_cast<size_t>(count));
  for (auto& p : document) {
    p.Width = 12240;
    p.Height = 15840;
    p.Content = TBox{1440, 1440, 10800, 14400};
  }
  TPrintOptions options;
  constexpr int32_t kZoom[] = {1, 2, 4, 6, 8, 16, 3, 0};
  // Bits 3–5 index kZoom, bit 6 is booklets and bit 7 two-sided. Example: flags 0x38 gives
  // PagesPerSheet kZoom[7] = 0 and BookletSize 0x30 × 2 = 96.
  options.PagesPerSheet = kZoom[(flags >> 3) & 7];
  options.Booklets = flags & 0x40;
  options.TwoSided = flags & 0x80;
  options.BookletSize = (flags & 0x30) * 2;
  options.Copies = 1 + (flags & 3);
  TPrintPlan plan;
  // Only an accepted plan is checked: each placed page must be in range and have a positive scale.
  if (PlanPrintJob(pages, document, options, 1, plan) != prOk) return 0;
  for (const auto& pass : plan.Passes)
    for (const auto& sheet : pass)
      for (const auto& placed : sheet.Pages)
        if (placed.Page < 0 || placed.Page >= count || placed.Scale <= 0) __builtin_trap();
  return 0;
}
