#pragma once
// The expression calculator: arithmetic written in the document (numbers
// with currency words and symbols, percentages, brackets, implicit
// multiplication) evaluated in extended precision, and its result text.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TDoc;
class TCompoundFragment;
struct TPosition;

struct TCalcError {
  std::string Message;      // "division by zero", "invalid number \"x\""...
  int32_t Start = 0, Length = 0;  // the offending text in the evaluated string
};

class TCalculator {
 public:
  // Evaluates one piece; false with Error set when it fails.
  bool Evaluate(std::u16string_view text, long double& value);
  // The sum of the pieces evaluated so far, as the result text.
  std::string FormatResult(long double value, char16_t decimalSeparator = u'.') const;

  TCalcError Error;
  std::vector<int> Currencies;  // indexes of the currency table met
  bool TwoDecimals = false;

 private:
  enum class TKind { Value, Empty };
  TKind Sum(std::u16string_view s, int32_t offset, long double& v);
  TKind Product(std::u16string_view s, int32_t offset, long double& v);
  TKind Factor(std::u16string_view s, int32_t offset, long double& v);
  TKind Number(std::u16string_view s, int32_t offset, long double& v);
  int depth_ = 0;  // nesting of the recursion (bounded)
  [[noreturn]] void Fail(std::string message, int32_t start, int32_t length);
};

// Formats a number as the result does (exposed for the tests).
std::string FormatCalcNumber(long double value, bool twoDecimals, char16_t decimalSeparator);

// The result text of the selection: every range cut into paragraph pieces,
// each evaluated, the results added. On an error, false with `error` set and
// `errorStart`/`errorEnd` the offending text in the document.
bool CalculateSelection(TDoc& doc, const TCompoundFragment& selection, std::string& result, std::string& error,
                        TPosition& errorStart, TPosition& errorEnd);
// The longest calculable expression around the caret, as [start, end) in
// its paragraph; false when there is none.
bool DetectExpression(TDoc& doc, const TPosition& caret, int32_t& start, int32_t& end);
