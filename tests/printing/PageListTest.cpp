/*
 * Tests parsing of page-range text into items and expansion into zero-based page lists. Parsing
 * rejects bad syntax, out-of-range pages and lists past the size limits; building applies the odd,
 * even or all subset and optional reversal. CopiesOrder then repeats the list for copies, either
 * page by page or as whole sets.
 */
#include <gtest/gtest.h>

#include "printing/PageList.h"

namespace {
// A failed parse returns {-99}, a value no real page list can hold.
std::vector<int32_t> Pages(const char* range, int32_t count, TPrintSubset subset = psAllPages, bool reverse = false) {
  std::vector<TPageRangeItem> items;
  if (!ParsePageRanges(range, count, items)) return {-99};
  return BuildPageList(items, subset, reverse);
}
}  // namespace

TEST(PageList, RangesSubsetsAndReverse) {
  struct TCase {
    const char* Range;
    int32_t Count;
    TPrintSubset Subset;
    bool Reverse;
    std::vector<int32_t> Expected;  // 1-based numbers; {-99} = invalid
  } cases[] = {
      {"1,3,7-14", 20, psAllPages, false, {1, 3, 7, 8, 9, 10, 11, 12, 13, 14}},
      {" 2 ; 4 ", 5, psAllPages, false, {2, 4}},
      {"2-6", 10, psOddPages, false, {3, 5}},
      {"2-6", 10, psEvenPages, false, {2, 4, 6}},
      {"1-3", 3, psAllPages, true, {3, 2, 1}},
      {"5-5", 5, psAllPages, false, {5}},
      {"3-1", 5, psAllPages, false, {-99}},
      {"0", 5, psAllPages, false, {-99}},
      {"6", 5, psAllPages, false, {-99}},
      {"", 5, psAllPages, false, {-99}},
      {"1,,2", 5, psAllPages, false, {-99}},
      {"1-", 5, psAllPages, false, {-99}},
      {"-3", 5, psAllPages, false, {-99}},
      {"1-2-3", 5, psAllPages, false, {-99}},
      {"a", 5, psAllPages, false, {-99}},
      {"99999999999", 5, psAllPages, false, {-99}},
  };
  for (const auto& c : cases) {
    std::vector<int32_t> expected = c.Expected;
    // Expected numbers are written one-based and shifted down, but the invalid marker is left
    // alone.
    if (expected != std::vector<int32_t>{-99})
      for (auto& n : expected) --n;
    EXPECT_EQ(Pages(c.Range, c.Count, c.Subset, c.Reverse), expected) << c.Range;
  }
}

TEST(PageList, HugeListsAreInvalid) {
  std::string many;
  // Gives kMaxPageRangeItems + 2 items in all.
  for (int i = 0; i < kMaxPageRangeItems + 1; ++i) many += "1,";
  many += "1";
  std::vector<TPageRangeItem> items;
  EXPECT_FALSE(ParsePageRanges(many, 3, items));
  // Ranges repeated until the list would hold millions of pages.
  std::string repeated;
  // 200 ranges of 5000 pages make a million pages plus one, which is refused, while two such
  // ranges (10000 pages) are accepted.
  for (int i = 0; i < 200; ++i) repeated += "1-5000,";
  repeated += "1";
  EXPECT_FALSE(ParsePageRanges(repeated, 5000, items));
  EXPECT_TRUE(ParsePageRanges("1-5000,1-5000", 5000, items));
}

TEST(PageList, CopiesAndCollation) {
  const std::vector<int32_t> pages{0, 1, 2};
  // Uncollated copies repeat each page; collated copies repeat the whole set, and zero copies
  // leave the list unchanged.
  EXPECT_EQ(CopiesOrder(pages, 2, false), (std::vector<int32_t>{0, 0, 1, 1, 2, 2}));
  EXPECT_EQ(CopiesOrder(pages, 2, true), (std::vector<int32_t>{0, 1, 2, 0, 1, 2}));
  EXPECT_EQ(CopiesOrder(pages, 0, false), pages);
}
