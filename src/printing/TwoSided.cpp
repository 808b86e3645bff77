/*
 * Two-sided printing. This covers the three-digit duplex code, stored per printer in a flat list
 * of names and codes, and the duplex mode a sheet is sent with. It also groups pages into sheet
 * sides and sets the order of the two passes of manual duplexing. PlanPrintJob arranges its sides
 * with GroupSides and ManualPassOrder and sets each sheet's mode with DuplexModeFor.
 */
#include "printing/TwoSided.h"

#include <algorithm>

TDuplexCode ParseDuplexCode(const std::string& text) {
  auto digit = [&](size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : 0; };
  // Duplex and Binding are 1 only for the digit 1 and 0 for anything else. Manual keeps the low
  // two bits of its digit, so "017" gives 0, 1, 3.
  return TDuplexCode{digit(0) == 1 ? 1 : 0, digit(1) == 1 ? 1 : 0, digit(2) & 3};
}

std::string DuplexCodeText(const TDuplexCode& code) {
  // Each field must be a single digit. ParseDuplexCode's output keeps them in the range 0 to 3.
  return {char('0' + code.Duplex), char('0' + code.Binding), char('0' + code.Manual)};
}

bool FindDuplexCode(const std::vector<std::string>& list, const std::string& printer, TDuplexCode& code) {
  // Walks the pairs of name and code, and the first match wins. A trailing name without a code is
  // ignored.
  for (size_t i = 0; i + 1 < list.size(); i += 2)
    if (list[i] == printer) {
      code = ParseDuplexCode(list[i + 1]);
      return true;
    }
  return false;
}

void StoreDuplexCode(std::vector<std::string>& list, const std::string& printer, const TDuplexCode& code) {
  // The new entry goes first, and every old pair for this printer is dropped, duplicates included.
  // A trailing unpaired element is lost.
  std::vector<std::string> out{printer, DuplexCodeText(code)};
  for (size_t i = 0; i + 1 < list.size(); i += 2)
    if (list[i] != printer) {
      out.push_back(list[i]);
      out.push_back(list[i + 1]);
    }
  list = std::move(out);
}

TDuplexMode DuplexModeFor(const TDuplexCode& code, bool twoSided, bool landscape) {
  if (!twoSided || code.Duplex != 1) return dmSimplex;
  const bool longEdge = (code.Binding == 0 && !landscape) || (code.Binding == 1 && landscape);
  return longEdge ? dmVertical : dmHorizontal;
}

std::vector<TSheetSide> GroupSides(const std::vector<int32_t>& pages, int32_t perSide) {
  perSide = std::max(1, perSide);
  std::vector<TSheetSide> sides;
  for (size_t i = 0; i < pages.size(); i += size_t(perSide)) {
    // Every side has exactly perSide slots. Pages 10 to 14 at 2 per side give {10,11}, {12,13} and
    // {14,-1}.
    TSheetSide side(size_t(perSide), -1);
    for (size_t k = 0; k < size_t(perSide) && i + k < pages.size(); ++k) side[k] = pages[i + k];
    sides.push_back(std::move(side));
  }
  return sides;
}

TPassOrder ManualPassOrder(const std::vector<TSheetSide>& sides, int32_t manual, int32_t copies, bool collate) {
  struct TRule {
    bool FirstOdd;       // pass 1 prints the odd sides
    bool FirstForward;   // pass 1 runs first to last
  };
  // Pass 2 always runs last to first.
  static constexpr TRule kRules[4] = {{false, false}, {false, true}, {true, true}, {true, false}};
  // The two low bits of manual pick one of the four rules.
  const TRule rule = kRules[manual & 3];
  copies = std::max(1, copies);
  auto pick = [&](bool odd, bool forward) {
    std::vector<TSheetSide> out;
    for (size_t i = odd ? 1 : 0; i < sides.size(); i += 2) out.push_back(sides[i]);
    if (!forward) std::reverse(out.begin(), out.end());
    return out;
  };
  std::vector<TSheetSide> pass1 = pick(rule.FirstOdd, rule.FirstForward);
  // Pass 2 takes the other parity and always runs backwards.
  std::vector<TSheetSide> pass2 = pick(!rule.FirstOdd, false);
  // An odd side count leaves the last sheet without a back. Pass 1 gets an empty side at its end
  // when it runs forwards, or at its start when it runs backwards.
  if (sides.size() % 2 != 0) {
    const TSheetSide empty;
    if (rule.FirstForward) pass1.push_back(empty);
    else pass1.insert(pass1.begin(), empty);
  }
  TPassOrder order;
  // Two sides per sheet, rounded up, times the copies: 5 sides and 2 copies need 6 sheets.
  order.Sheets = int32_t((sides.size() + 1) / 2) * copies;
  auto repeat = [&](const std::vector<TSheetSide>& seq, std::vector<TSheetSide>& out) {
    if (collate) {
      for (int32_t c = 0; c < copies; ++c) out.insert(out.end(), seq.begin(), seq.end());
    } else {
      for (const auto& s : seq) out.insert(out.end(), size_t(copies), s);
    }
  };
  repeat(pass1, order.Pass[0]);
  repeat(pass2, order.Pass[1]);
  return order;
}
