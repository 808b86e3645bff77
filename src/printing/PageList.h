#pragma once
// The pages a job prints: the range text of the Print dialog, the subset
// filter and reverse order. Page numbers are 1-based as the user types them;
// the page list holds 0-based page indexes.
#include <cstdint>
#include <string_view>
#include <vector>

enum TPrintSubset : int32_t { psAllPages = 0, psOddPages = 1, psEvenPages = 2 };

struct TPageRangeItem {
  int32_t From = 1, To = 1;  // 1 <= From <= To <= page count
};

// More items than this, or a list that would grow past this many pages (or
// the page count, when larger), is an invalid range.
constexpr int32_t kMaxPageRangeItems = 10000;

// Parses "1,3,7-14" (spaces ignored, items separated by "," or ";"). False
// for anything else, a page outside 1 .. pageCount or a range running
// backwards: the caller shows "Page range is invalid.".
bool ParsePageRanges(std::string_view text, int32_t pageCount, std::vector<TPageRangeItem>& out);

// The page indexes of `ranges` that pass `subset`, reversed on request.
std::vector<int32_t> BuildPageList(const std::vector<TPageRangeItem>& ranges, TPrintSubset subset, bool reverse);

// The order pages come out with copies: collated, the whole list per copy;
// otherwise each page `copies` times before the next. Copies below 1 count as 1.
std::vector<int32_t> CopiesOrder(const std::vector<int32_t>& pages, int32_t copies, bool collate);
