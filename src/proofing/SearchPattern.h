#pragma once
// The find text compiled into pattern codes: caret codes and literal special
// characters become the document's special-character codes, and patterns
// holding paragraph marks or section breaks are cut into segments.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Pattern codes beyond the document's own special characters.
enum TPatternCode : char16_t {
  pcAnyChar = 22,
  pcAnyDigit = 23,
  pcAnyLetter = 24,
  pcFootnoteMark = 25,
  pcEndnoteMark = 26,
};

struct TSearchSegment {
  int32_t Start = 0, Length = 0;
};

struct TSearchPattern {
  std::u16string Codes;
  // Each segment ends just after a paragraph mark or section break; empty
  // when the pattern has neither (searched inside single paragraphs).
  std::vector<TSearchSegment> Segments;
};

TSearchPattern CompileSearchText(std::u16string_view text);
// The replace box as plain text for insertion (CR LF for paragraph marks,
// the control codes of the other special characters).
std::u16string ReplacementText(std::u16string_view text);

// One entry of the "Add special symbol" menus.
struct TSpecialSymbol {
  char16_t Letter;      // after the caret
  const char* Caption;  // menu caption
  bool ForReplace;      // offered in the replace box's menu
};
std::span<const TSpecialSymbol> SpecialSymbols();

// The caret form of a TAB typed or pasted into the boxes.
std::u16string ShowTabsAsCodes(std::u16string_view text);
