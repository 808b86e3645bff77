/*
 * Evaluates plain arithmetic found in the document, such as "12.50 + 3 * 2" or "200 - 10%", and
 * formats the result. TCalculator descends through Sum, Product, Factor and Number, each working
 * on a trimmed view plus that view's offset into the original text, so a failure can report where
 * it happened. Failures are thrown as TCalcFailure and caught only in Evaluate, which stores them
 * in Error. Number also records the currency words it removes and whether a number had two
 * decimals; FormatResult reads both, so one calculator should serve every part of one total.
 * CalculateSelection sums the selected pieces, and DetectExpression searches around the caret for
 * the longest text that evaluates.
 */
#include "proofing/Calculator.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "base/Format.h"
#include "base/Utf8.h"
#include "model/Document.h"
#include "model/TextCase.h"

namespace {

// Matched in this order, so "dollars" goes before "dollar".
constexpr std::u16string_view kCurrencies[] = {u"dollars", u"dollar", u"euros", u"euro", u"usd",
                                               u"eur",     u"$",      u"\u20AC", u"\u00A3", u"\u00A5"};

// Carries the error out of the recursive descent to the catch in Evaluate.
struct TCalcFailure {
  TCalcError Error;
};

// Control characters and the non-breaking space count as blanks too.
bool IsBlank(char16_t c) { return c == u' ' || c < 32 || c == 0xA0; }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsLetter(char16_t c) { return IsLetterChar(c); }
// The middle dot 0xB7 is treated as multiplication; Product treats ':' like '/'.
bool IsMulOp(char16_t c) { return c == u'*' || c == u'/' || c == u':' || c == 0xB7; }

// Trimmed view and its offset.
std::u16string_view Trim(std::u16string_view s, int32_t& offset) {
  // offset grows by the number of leading blanks, so positions stay relative to the whole text.
  size_t a = 0, b = s.size();
  while (a < b && IsBlank(s[a])) ++a;
  while (b > a && IsBlank(s[b - 1])) --b;
  offset += int32_t(a);
  return s.substr(a, b - a);
}

// The sign at i belongs to a number such as 1E+5.
bool ExponentSign(std::u16string_view s, size_t i) {
  // In "1E+5", the '+' at index 2 has 'E' and a digit before it and a digit after it, so Sum does
  // not split there.
  return i >= 2 && (s[i - 1] == u'E' || s[i - 1] == u'e') && IsDigit(s[i - 2]) && i + 1 < s.size() &&
         IsDigit(s[i + 1]);
}

// The last non-blank character before i, or 0.
char16_t PrevNonBlank(std::u16string_view s, size_t i) {
  while (i > 0) {
    --i;
    if (!IsBlank(s[i])) return s[i];
  }
  return 0;
}

}  // namespace

void TCalculator::Fail(std::string message, int32_t start, int32_t length) {
  throw TCalcFailure{TCalcError{std::move(message), start, length}};
}

// Resets Error and the nesting count but not Currencies or TwoDecimals, which build up across
// calls. A blank expression fails, and a non-finite result fails as overflow over the whole text.
// Any other std::exception becomes an unknown error.
bool TCalculator::Evaluate(std::u16string_view text, long double& value) {
  Error = TCalcError();
  depth_ = 0;
  try {
    int32_t offset = 0;
    std::u16string_view s = Trim(text, offset);
    if (s.empty()) Fail("expression expected", 0, int32_t(text.size()));
    value = 0;
    if (Sum(s, offset, value) == TKind::Empty) value = 0;
    if (!std::isfinite(value)) Fail("overflow", 0, int32_t(text.size()));
    return true;
  } catch (const TCalcFailure& f) {
    Error = f.Error;
  } catch (const std::exception&) {
    Error = TCalcError{"unknown error", 0, int32_t(text.size())};
  }
  return false;
}

TCalculator::TKind TCalculator::Sum(std::u16string_view s0, int32_t offset, long double& v) {
  // Nesting is counted across every Sum call and decremented on every exit, including a throw;
  // going deeper than 256 fails before any further recursion.
  struct TDepth {
    int& d;
    explicit TDepth(int& x) : d(++x) {}
    ~TDepth() { --d; }
  } nesting(depth_);
  if (depth_ > 256) Fail("unknown error", offset, int32_t(s0.size()));
  std::u16string_view s = Trim(s0, offset);
  if (s.empty()) return TKind::Empty;
  // Split points: "+" and "-" at depth 0 after the first character, not a
  // number's exponent sign and not the sign of a factor after an operator.
  std::vector<size_t> cuts;
  int depth = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const char16_t c = s[i];
    if (c == u'(') ++depth;
    else if (c == u')') --depth;
    else if (depth == 0 && i > 0 && (c == u'+' || c == u'-') && !ExponentSign(s, i)) {
      const char16_t prev = PrevNonBlank(s, i);
      // A sign after an operator or an opening bracket belongs to the next factor; in "2*-3" the
      // '-' follows '*', so no cut is made.
      if (prev == 0 || prev == u'(' || prev == u'+' || prev == u'-' || IsMulOp(prev)) continue;
      cuts.push_back(i);
    }
  }
  if (cuts.empty()) return Product(s, offset, v);
  long double total = 0;
  size_t from = 0;
  char16_t op = u'+';
  // Terms are combined left to right. A term ending in '%' after the first is that percentage of
  // the running total, so "200 - 10%" gives 200 - 20 = 180; a first term "50%" is 0.5. An empty
  // term counts as 0.
  for (size_t k = 0; k <= cuts.size(); ++k) {
    const size_t to = k < cuts.size() ? cuts[k] : s.size();
    int32_t termOffset = offset + int32_t(from);
    std::u16string_view term = Trim(s.substr(from, to - from), termOffset);
    long double t = 0;
    bool percent = false;
    if (!term.empty() && term.back() == u'%') {
      percent = true;
      term.remove_suffix(1);
    }
    if (Sum(term, termOffset, t) == TKind::Empty) t = 0;
    if (percent && k > 0) t = total * t / 100;
    else if (percent) t = t / 100;
    if (k == 0) total = t;
    else total = op == u'+' ? total + t : total - t;
    if (k < cuts.size()) {
      op = s[cuts[k]];
      from = cuts[k] + 1;
    }
  }
  v = total;
  return TKind::Value;
}

TCalculator::TKind TCalculator::Product(std::u16string_view s, int32_t offset, long double& v) {
  struct TPiece {
    size_t From, To;
    char16_t Op;  // the operator before it
  };
  std::vector<TPiece> pieces;
  size_t from = 0;
  char16_t op = u'*';
  int depth = 0;
  auto cut = [&](size_t at, size_t next, char16_t nextOp) {
    pieces.push_back({from, at, op});
    from = next;
    op = nextOp;
  };
  // Cuts come at top-level operators and wherever multiplication is implied. That means an opening
  // bracket after a closing bracket or a digit, a letter after a closing bracket, or a digit or
  // letter after a blank that follows a digit or '%'. So "2(3)" is 2*3 and "2 3" is 6.
  for (size_t i = 0; i < s.size(); ++i) {
    const char16_t c = s[i];
    if (depth == 0 && i > from) {
      const char16_t before = s[i - 1];
      const char16_t prev = PrevNonBlank(s, i);
      const bool spaced = IsBlank(before);
      if (c == u'(' && (prev == u')' || (IsDigit(prev) && !spaced) || (IsDigit(prev) && spaced))) {
        cut(i, i, u'*');
      } else if (IsLetter(c) && prev == u')') {
        cut(i, i, u'*');
      } else if (spaced && (IsDigit(c) || IsLetter(c)) && (IsDigit(prev) || prev == u'%')) {
        cut(i, i, u'*');
      }
    }
    if (c == u'(') ++depth;
    else if (c == u')') --depth;
    else if (depth == 0 && IsMulOp(c)) cut(i, i + 1, c == 0xB7 ? u'*' : c);
  }
  if (pieces.empty()) return Factor(s, offset, v);
  pieces.push_back({from, s.size(), op});
  long double total = 1;
  // The first piece's operator is ignored, an empty piece counts as 1, and dividing by a zero
  // piece fails at that piece's position.
  for (size_t k = 0; k < pieces.size(); ++k) {
    const TPiece& p = pieces[k];
    int32_t pieceOffset = offset + int32_t(p.From);
    std::u16string_view text = Trim(s.substr(p.From, p.To - p.From), pieceOffset);
    long double f = 1;
    if (Factor(text, pieceOffset, f) == TKind::Empty) f = 1;
    if (k == 0) {
      total = f;
    } else if (p.Op == u'/' || p.Op == u':') {
      if (f == 0) Fail("division by zero", pieceOffset, int32_t(text.size()));
      total /= f;
    } else {
      total *= f;
    }
  }
  v = total;
  return TKind::Value;
}

TCalculator::TKind TCalculator::Factor(std::u16string_view s0, int32_t offset, long double& v) {
  std::u16string_view s = Trim(s0, offset);
  if (s.empty()) return TKind::Empty;
  // A trailing '%' divides the rest by 100. A sign followed by a bracket or another sign negates
  // the Sum of the rest, while a sign before a plain number falls through to Number, which parses
  // it. A bracketed factor must end in ')', and any bracket left after that means the brackets did
  // not pair.
  if (s.back() == u'%') {
    if (Factor(s.substr(0, s.size() - 1), offset, v) == TKind::Empty) return TKind::Empty;
    v /= 100;
    return TKind::Value;
  }
  if (s.front() == u'-' || s.front() == u'+') {
    // The sign of what follows: "-(2+3)", "2*-3".
    const bool minus = s.front() == u'-';
    long double f = 0;
    std::u16string_view rest = s.substr(1);
    int32_t restOffset = offset + 1;
    rest = Trim(rest, restOffset);
    if (!rest.empty() && (rest.front() == u'(' || rest.front() == u'-' || rest.front() == u'+')) {
      if (Sum(rest, restOffset, f) == TKind::Empty) return TKind::Empty;
      v = minus ? -f : f;
      return TKind::Value;
    }
  }
  if (s.front() == u'(') {
    if (s.back() != u')') Fail("closing bracket \")\" expected", offset, int32_t(s.size()));
    if (Sum(s.substr(1, s.size() - 2), offset + 1, v) == TKind::Empty)
      Fail("expression expected", offset, int32_t(s.size()));
    return TKind::Value;
  }
  // Bracketed parts and operators left here mean an unbalanced expression.
  for (char16_t c : s)
    if (c == u'(' || c == u')') Fail("closing bracket \")\" expected", offset, int32_t(s.size()));
  return Number(s, offset, v);
}

TCalculator::TKind TCalculator::Number(std::u16string_view s, int32_t offset, long double& v) {
  std::u16string t = LowerText(s);
  // Every occurrence of each currency word or sign is removed, in table order, and its index is
  // recorded once in Currencies.
  for (size_t k = 0; k < std::size(kCurrencies); ++k) {
    for (size_t at; (at = t.find(kCurrencies[k])) != std::u16string::npos;) {
      t.erase(at, kCurrencies[k].size());
      bool seen = false;
      for (int c : Currencies) seen = seen || c == int(k);
      if (!seen) Currencies.push_back(int(k));
    }
  }
  std::string n;
  // Blanks are dropped, ',' and '.' both become the decimal point, and non-ASCII characters become
  // a byte that fails parsing, so "1,5" reads as 1.5 and "1,000.5" fails.
  for (char16_t c : t) {
    if (IsBlank(c)) continue;
    if (c == u',' || c == u'.') n += '.';
    else if (c < 128) n += char(c);
    else n += '\x01';  // never a number
  }
  if (n.empty()) return TKind::Empty;
  long double value = 0;
  const char* first = n.data();
  const char* last = n.data() + n.size();
  // from_chars does not accept a leading '+', so it is skipped unless it is the only character.
  if (*first == '+' && last - first > 1) ++first;
  auto [end, ec] = std::from_chars(first, last, value, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) Fail("overflow", offset, int32_t(s.size()));
  // No number, or anything left after it, fails, and the message shows at most 64 characters of
  // the text.
  if (ec != std::errc() || end != last) {
    std::string shown = Utf16ToUtf8(s.substr(0, std::min<size_t>(s.size(), 64)));
    if (s.size() > 64) shown += "...";
    Fail(Format("invalid number \"%s\"", shown), offset, int32_t(s.size()));
  }
  // The point third from the end, as in "12.50", marks two-decimal input, which makes FormatResult
  // keep two decimals.
  if (n.size() > 3 && n[n.size() - 3] == '.') TwoDecimals = true;
  v = value;
  return TKind::Value;
}

// Below 1e10 in magnitude, six fixed decimals are printed and trailing zeros are dropped, at most
// six of them, or four with twoDecimals. So 2.5 gives "2.5", or "2.50" with twoDecimals. A bare
// trailing point and "-0" are tidied. Larger values use scientific notation with six decimals. The
// first '.' is then replaced by the separator's UTF-8 form.
std::string FormatCalcNumber(long double value, bool twoDecimals, char16_t decimalSeparator) {
  char buf[128];
  std::string text;
  if (std::fabs(value) < 1e10L) {
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 6);
    text.assign(buf, r.ptr);
    int strip = twoDecimals ? 4 : 6;
    while (strip > 0 && !text.empty() && text.back() == '0') {
      text.pop_back();
      --strip;
    }
    if (!text.empty() && text.back() == '.') text.pop_back();
    if (text == "-0") text = "0";
  } else {
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 6);
    text.assign(buf, r.ptr);
  }
  if (decimalSeparator != u'.') {
    const std::string sep = Utf16ToUtf8(std::u16string(1, decimalSeparator));
    if (size_t dot = text.find('.'); dot != std::string::npos) text.replace(dot, 1, sep);
  }
  return text;
}

// Any currency seen in any number decides the result's sign, checked in a fixed order, so the
// dollar spellings win over euro when both appear.
std::string TCalculator::FormatResult(long double value, char16_t decimalSeparator) const {
  const std::string n = FormatCalcNumber(value, TwoDecimals, decimalSeparator);
  auto met = [&](std::initializer_list<int> any) {
    for (int c : Currencies)
      for (int a : any)
        if (c == a) return true;
    return false;
  };
  if (met({0, 1, 6})) return "$" + n;
  if (met({4})) return "USD" + n;
  if (met({5})) return n + " EUR";
  if (met({2, 3, 7})) return n + " \u20AC";
  if (met({8})) return "\u00A3" + n;
  if (met({9})) return n + "\u00A5";
  return n;
}

// One calculator serves the whole selection, so a currency or two-decimal number in any piece
// affects the final format. Each paragraph's share of each range is clamped to its text, evaluated
// on its own and added to the total. The first failing piece stops everything and reports its
// error range in document positions; an infinite total fails without setting those positions.
bool CalculateSelection(TDoc& doc, const TCompoundFragment& selection, std::string& result, std::string& error,
                        TPosition& errorStart, TPosition& errorEnd) {
  TCalculator calc;
  long double total = 0;
  for (int i = 0; i < selection.Count(); ++i) {
    const TRange& r = selection.Range(i);
    for (int32_t p = r.Start.Par; p <= r.End.Par && p < doc.ParCount(); ++p) {
      const std::u16string& w = doc.Par(p)->WideText();
      int32_t text = int32_t(w.size());
      if (text > 0 && (w.back() == 2 || w.back() == 3)) --text;  // without the mark
      const int32_t a = p == r.Start.Par ? std::clamp(r.Start.Char, 0, text) : 0;
      const int32_t b = p == r.End.Par ? std::clamp(r.End.Char, a, text) : text;
      if (b <= a) continue;
      long double v = 0;
      if (!calc.Evaluate(std::u16string_view(w).substr(size_t(a), size_t(b - a)), v)) {
        error = calc.Error.Message;
        errorStart = TPosition(p, a + calc.Error.Start);
        errorEnd = TPosition(p, a + calc.Error.Start + calc.Error.Length);
        return false;
      }
      total += v;
    }
  }
  if (!std::isfinite(total)) {
    error = "overflow";
    return false;
  }
  result = calc.FormatResult(total);
  return true;
}

bool DetectExpression(TDoc& doc, const TPosition& caret, int32_t& start, int32_t& end) {
  if (caret.Par < 0 || caret.Par >= doc.ParCount()) return false;
  const std::u16string& w = doc.Par(caret.Par)->WideText();
  int32_t n = int32_t(w.size());
  if (n > 0 && (w.back() == 2 || w.back() == 3)) --n;
  const int32_t c = std::clamp(caret.Char, 0, n);
  // Normally 32 characters on each side of the caret are used, and a short side gives its share to
  // the other. With 10 characters before the caret and 100 after, the window is 10 before and 54
  // after.
  int32_t before = std::min(c, 32), after = std::min(n - c, 32);
  // A short side leaves its share to the other.
  if (before < 32) after = std::min(n - c, 64 - before);
  if (after < 32) before = std::min(c, 64 - after);
  int32_t bestLen = 0;
  // Every window that starts at or before the caret and ends at or after it is evaluated. After
  // trimming leading blanks, '/' and ':' and trailing blanks, the longest window that evaluates
  // wins, and the first one found wins at equal length. start and end are left untouched when
  // nothing evaluates.
  for (int32_t a = c - before; a <= c; ++a) {
    for (int32_t b = c + after; b >= c && b > a; --b) {
      TCalculator calc;
      long double v;
      std::u16string_view s = std::u16string_view(w).substr(size_t(a), size_t(b - a));
      if (!calc.Evaluate(s, v)) continue;
      int32_t x = a, y = b;
      while (x < y && (w[size_t(x)] == u' ' || w[size_t(x)] == u'/' || w[size_t(x)] == u':')) ++x;
      while (y > x && w[size_t(y - 1)] == u' ') --y;
      if (y - x > bestLen) {
        bestLen = y - x;
        start = x;
        end = y;
      }
    }
  }
  return bestLen > 0;
}
