/*
 * Turns the Print dialog's range text into checked 1-based ranges, expands them into a 0-based
 * page list with the odd/even filter and optional reversal, and repeats that list for copies.
 * ParsePageRanges comes first: its ranges feed BuildPageList, whose list feeds CopiesOrder, so bad
 * text stops the chain before any list is built.
 */
#include "printing/PageList.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace {
// Succeeds only when the whole view is one int32. Empty text, trailing characters such as "3x" and
// overflow all fail. A leading minus parses, and the From < 1 check then rejects it.
bool ParseNumber(std::string_view s, int32_t& n) {
  if (s.empty()) return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), n);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
}  // namespace

bool ParsePageRanges(std::string_view text, int32_t pageCount, std::vector<TPageRangeItem>& out) {
  out.clear();
  std::string compact;
  for (char c : text)
    if (c != ' ' && c != '\t') compact += c;
  // The page total may reach 10000, or the page count when that is larger. For example, a
  // 20000-page document allows 20000 pages in all.
  const int64_t cap = std::max<int64_t>(kMaxPageRangeItems, pageCount);
  int64_t total = 0;
  size_t start = 0;
  // The test is <= so that the item after the last separator is parsed too. An empty item, as in
  // "1,,2", a trailing comma or empty text, fails ParseNumber and rejects the whole text.
  while (start <= compact.size()) {
    size_t end = compact.find_first_of(",;", start);
    if (end == std::string::npos) end = compact.size();
    std::string_view item(compact.data() + start, end - start);
    TPageRangeItem r;
    size_t dash = item.find('-');
    // Without a dash the item is one page, and the comma expression copies From into To. "7-14"
    // gives From 7 and To 14. A second dash makes the To part fail.
    bool ok = dash == std::string_view::npos
                  ? ParseNumber(item, r.From) && (r.To = r.From, true)
                  : ParseNumber(item.substr(0, dash), r.From) && ParseNumber(item.substr(dash + 1), r.To);
    if (!ok || r.From < 1 || r.From > r.To || r.To > pageCount) return false;
    total += int64_t(r.To) - r.From + 1;
    if (int64_t(out.size()) >= kMaxPageRangeItems || total > cap) return false;
    out.push_back(r);
    start = end + 1;
  }
  return !out.empty();
}

std::vector<int32_t> BuildPageList(const std::vector<TPageRangeItem>& ranges, TPrintSubset subset, bool reverse) {
  std::vector<int32_t> pages;
  for (const auto& r : ranges)
    for (int32_t n = r.From; n <= r.To; ++n) {
      if ((subset == psOddPages && n % 2 == 0) || (subset == psEvenPages && n % 2 != 0)) continue;
      pages.push_back(n - 1);
    }
  if (reverse) std::reverse(pages.begin(), pages.end());
  return pages;
}

std::vector<int32_t> CopiesOrder(const std::vector<int32_t>& pages, int32_t copies, bool collate) {
  copies = std::max(1, copies);
  std::vector<int32_t> out;
  out.reserve(pages.size() * size_t(copies));
  if (collate || pages.size() == 1) {
    for (int32_t c = 0; c < copies; ++c) out.insert(out.end(), pages.begin(), pages.end());
  } else {
    for (int32_t p : pages) out.insert(out.end(), size_t(copies), p);
  }
  return out;
}
