/*
 * Tests the two-sided helpers. Duplex codes are parsed from and written back to three-character
 * text and stored in a list of name and code entries. DuplexModeFor turns a code plus page
 * orientation into a duplex mode. GroupSides packs pages onto sheet sides, and ManualPassOrder
 * splits those sides into the two passes of manual duplex printing, with copies and collation.
 */
#include <gtest/gtest.h>

#include "printing/TwoSided.h"

namespace {
// Pages of single-page sides as 1-based numbers, 0 for the empty page.
std::vector<int32_t> Numbers(const std::vector<TSheetSide>& sides) {
  std::vector<int32_t> out;
  // An empty side becomes 0, otherwise the side's first page index plus one, so pass orders
  // compare as plain lists.
  for (const auto& s : sides) out.push_back(s.empty() ? 0 : s[0] + 1);
  return out;
}
}  // namespace

TEST(TwoSided, DuplexCodes) {
  // Empty or non-digit text parses to all zeros, and short text is padded with zeros: "1" reads
  // back as "100".
  EXPECT_EQ(DuplexCodeText(ParseDuplexCode("")), "000");
  EXPECT_EQ(DuplexCodeText(ParseDuplexCode("1")), "100");
  EXPECT_EQ(DuplexCodeText(ParseDuplexCode("013")), "013");
  EXPECT_EQ(DuplexCodeText(ParseDuplexCode("x7z")), "000");
  // The list alternates names and codes; a lookup finds the code that follows a name, and the code
  // "110" stored for "B" gives Duplex 1.
  std::vector<std::string> list{"A", "003", "B", "110"};
  TDuplexCode code;
  EXPECT_FALSE(FindDuplexCode(list, "C", code));
  ASSERT_TRUE(FindDuplexCode(list, "B", code));
  EXPECT_EQ(code.Duplex, 1);
  // Storing under an existing name moves that pair to the front with the new code; a new name is
  // inserted at the front, which grows the list from 4 to 6 entries.
  StoreDuplexCode(list, "B", ParseDuplexCode("002"));
  EXPECT_EQ(list, (std::vector<std::string>{"B", "002", "A", "003"}));
  StoreDuplexCode(list, "C", ParseDuplexCode("101"));
  EXPECT_EQ(list.front(), "C");
  EXPECT_EQ(list.size(), 6u);
}

// "100" maps to vertical for upright pages and flips to horizontal for landscape; "110" is the
// reverse; one-sided printing or "003" gives simplex.
TEST(TwoSided, DuplexModes) {
  struct {
    const char* Code;
    bool TwoSided, Landscape;
    TDuplexMode Mode;
  } cases[] = {
      {"100", true, false, dmVertical},   {"100", true, true, dmHorizontal},
      {"110", true, false, dmHorizontal}, {"110", true, true, dmVertical},
      {"100", false, false, dmSimplex},   {"003", true, false, dmSimplex},
  };
  for (const auto& c : cases) EXPECT_EQ(DuplexModeFor(ParseDuplexCode(c.Code), c.TwoSided, c.Landscape), c.Mode) << c.Code;
}

// With five pages and Manual 1, pass one holds the odd pages ascending plus one empty side, and
// pass two the even pages descending. Two collated copies repeat the whole sequence, while
// uncollated copies double each side in place.
TEST(TwoSided, PassOrders) {
  const std::vector<int32_t> five{0, 1, 2, 3, 4}, four{0, 1, 2, 3};
  struct TCase {
    const std::vector<int32_t>* Pages;
    int32_t Manual, Copies;
    bool Collate;
    std::vector<int32_t> Pass1, Pass2;
  } cases[] = {
      {&five, 1, 1, true, {1, 3, 5, 0}, {4, 2}},
      {&five, 0, 1, true, {0, 5, 3, 1}, {4, 2}},
      {&five, 2, 1, true, {2, 4, 0}, {5, 3, 1}},
      {&five, 3, 1, true, {0, 4, 2}, {5, 3, 1}},
      {&four, 0, 1, true, {3, 1}, {4, 2}},
      {&four, 1, 2, true, {1, 3, 1, 3}, {4, 2, 4, 2}},
      {&five, 1, 2, false, {1, 1, 3, 3, 5, 5, 0, 0}, {4, 4, 2, 2}},
  };
  for (const auto& c : cases) {
    TPassOrder order = ManualPassOrder(GroupSides(*c.Pages, 1), c.Manual, c.Copies, c.Collate);
    EXPECT_EQ(Numbers(order.Pass[0]), c.Pass1) << c.Manual << " " << c.Copies;
    EXPECT_EQ(Numbers(order.Pass[1]), c.Pass2) << c.Manual << " " << c.Copies;
  }
  // Five pages make three sheets per copy, so two copies need 6 sheets.
  EXPECT_EQ(ManualPassOrder(GroupSides(five, 1), 0, 2, true).Sheets, 6);
}

TEST(TwoSided, SidesOfSeveralPages) {
  // Five pages two per side: three sides, the last half empty.
  auto sides = GroupSides({0, 1, 2, 3, 4}, 2);
  ASSERT_EQ(sides.size(), 3u);
  EXPECT_EQ(sides[2], (TSheetSide{4, -1}));
  TPassOrder order = ManualPassOrder(sides, 1, 1, true);
  ASSERT_EQ(order.Pass[0].size(), 3u);
  EXPECT_TRUE(order.Pass[0].back().empty());
  EXPECT_EQ(order.Pass[1].front(), (TSheetSide{2, 3}));
}
