// The expression calculator: results, errors and their place, formatting.
#include <gtest/gtest.h>

#include "proofing/Calculator.h"

namespace {
// Returns either the formatted result or "error: " plus the message, so one table covers both
// outcomes.
std::string Calc(std::u16string_view text) {
  TCalculator c;
  long double v = 0;
  if (!c.Evaluate(text, v)) return "error: " + c.Error.Message;
  return c.FormatResult(v);
}
}  // namespace

// Adjacent operands multiply ("3 4" gives 12). A comma is a decimal point, so "1,000.5" is
// refused. After + and - a percent is taken of the left operand, after * it is a plain fraction.
// Currency words and symbols carry into the result in their own style. Whole results up to
// 9999999999 print in full; 1e10 switches to exponent form.
TEST(Calculator, Expressions) {
  struct {
    std::u16string text;
    std::string result;
  } cases[] = {
      {u"2(3+4)", "14"},
      {u"(1+2)(3+4)", "21"},
      {u"3 4", "12"},
      {u"$12.50 + $7.50", "$20.00"},
      {u"12,5 + 1", "13.5"},
      {u"12.5 + 1", "13.5"},
      {u"200 + 10%", "220"},
      {u"100 - 10%", "90"},
      {u"200 * 10%", "20"},
      {u"5 euros * 2", "10 \u20AC"},
      {u"10 usd", "USD10"},
      {u"3 eur", "3 EUR"},
      {u"\u00A34", "\u00A34"},
      {u"7 \u00A5", "7\u00A5"},
      {u"2*-3", "-6"},
      {u"2/(-4)", "-0.5"},
      {u"-(2+3)", "-5"},
      {u"2*-3 + (1+2)(3+4)", "15"},
      {u"1E+5 + 1", "100001"},
      {u"/4", "0.25"},
      {u"6:3\u00B72", "4"},
      {u"1/3", "0.333333"},
      {u"9999999999", "9999999999"},
      {u"10000000000", "1.000000e+10"},
      {u"1,000.5", "error: invalid number \"1,000.5\""},
      {u"(1+2", "error: closing bracket \")\" expected"},
      {u"  ", "error: expression expected"},
      {u"1/0", "error: division by zero"},
      {u"2 abc", "error: invalid number \"abc\""},
  };
  for (const auto& c : cases) EXPECT_EQ(Calc(c.text), c.result) << std::string(c.text.begin(), c.text.end());
}

TEST(Calculator, ErrorsNameTheOffendingText) {
  TCalculator c;
  long double v;
  // Start 6 and Length 1 point at the zero divisor in "8 + 1/0".
  ASSERT_FALSE(c.Evaluate(u"8 + 1/0", v));
  EXPECT_EQ(c.Error.Start, 6);
  EXPECT_EQ(c.Error.Length, 1);
  const std::u16string longText(70, u'x');
  ASSERT_FALSE(c.Evaluate(longText, v));
  // Text quoted in a message is cut to 64 characters and followed by "...".
  EXPECT_EQ(c.Error.Message, "invalid number \"" + std::string(64, 'x') + "...\"");
}

// "two" forces at least two decimals (20 gives "20.00", but 20.125 keeps three); sep replaces the
// decimal point; -0 prints as "0"; 1e12 is written with an exponent.
TEST(Calculator, NumberFormatting) {
  struct {
    long double v;
    bool two;
    char16_t sep;
    std::string text;
  } cases[] = {
      {13.5L, false, u'.', "13.5"}, {13.5L, false, u',', "13,5"}, {20, true, u'.', "20.00"},
      {20.125L, true, u'.', "20.125"}, {-0.0L, false, u'.', "0"}, {1e12L, false, u'.', "1.000000e+12"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatCalcNumber(c.v, c.two, c.sep), c.text) << c.text;
}
