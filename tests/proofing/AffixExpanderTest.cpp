#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "proofing/AffixExpander.h"

namespace {
std::string ReadFixture(const char* name) {
  std::ifstream in(std::string(KORVELIN_TEST_DATA) + "/proofing/fixtures/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
}  // namespace

// Aliases, long flags, conditions, strip, cross products, continuation classes
// and the flags that hide a form, on a small affix file.
TEST(AffixExpander, ExpandsTheFixture) {
  TAffixExpander x;
  x.LoadAffixes(ReadFixture("tiny.aff"));
  std::vector<std::string> forms;
  x.Expand(ReadFixture("tiny.dic"), [&](const std::u32string& w) {
    std::string s;
    for (char32_t c : w) s += char(c);
    forms.push_back(s);
  });
  std::sort(forms.begin(), forms.end());
  std::vector<std::string> expected = {"caf\xE9", "do", "dos", "kinds", "play", "plays", "plays'd",
                                       "tries", "try", "undo", "undos"};
  EXPECT_EQ(forms, expected);
}
