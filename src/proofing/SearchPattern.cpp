/*
 * Turns the find box text into a string of codes, and the replace box text into characters to
 * insert. CompileSearchText walks the text once: a caret and a letter from kCaretCodes become that
 * code, literal tabs, dashes and special spaces become the document's codes, and the rest stays as
 * typed. A second pass cuts the codes into segments after each paragraph mark or section break.
 * ReplacementText reuses that compilation and maps the codes back to control characters, dropping
 * those that cannot be inserted.
 */
#include "proofing/SearchPattern.h"

#include <iterator>

#include "model/Tags.h"

namespace {

struct TCaretCode {
  char16_t Letter;  // lower case
  char16_t Code;
};

constexpr TCaretCode kCaretCodes[] = {
    {u'p', scParMark},    {u'l', scLineBreak},  {u'n', scColumnBreak}, {u'm', scPageBreak},
    {u'b', ccSectionBreak}, {u't', scTab},      {u'g', ccPicture},     {u'o', ccOleObject},
    {u'f', pcFootnoteMark}, {u'e', pcEndnoteMark}, {u's', scNbSpace},  {u'~', scNbHyphen},
    {u'-', scOptHyphen},  {u'+', scEmDash},     {u'=', scEnDash},      {u'^', u'^'},
    {u'?', pcAnyChar},    {u'#', pcAnyDigit},   {u'$', pcAnyLetter},
};

constexpr TSpecialSymbol kSymbols[] = {
    {u'p', "&Paragraph End Mark", true}, {u'l', "&Line Break", true},     {u'n', "Col&umn Break", true},
    {u'm', "P&age Break", true},         {u'b', "Section &Break", false}, {u't', "&Tab", true},
    {u'g', "Pi&cture", false},           {u'o', "&Object", false},        {u'f', "&Footnote Mark", false},
    {u'e', "Endnote Mar&k", false},      {u's', "Nonbreaking &Space", true}, {u'~', "Nonbreaking &Hyphen", true},
    {u'-', "Optio&nal Hyphen", true},    {u'+', "Long &Dash", true},      {u'=', "Sho&rt Dash", true},
    {u'^', "L&id Symbol", true},         {u'?', "An&y Character", false}, {u'#', "Any Di&git", false},
    {u'$', "Any L&etter", false},
};

// Literal characters of the find text that stand for special characters.
char16_t LiteralCode(char16_t c) {
  switch (c) {
    case u'\t': return scTab;
    case 0x2013: case 0x96: return scEnDash;
    case 0x2014: case 0x97: return scEmDash;
    case 0xA0: return scNbSpace;
    case 0x2002: return scEnSpace;
    case 0x2003: return scEmSpace;
    case 0x2005: return scQuarterSpace;
    default: return c;
  }
}

int CaretCode(char16_t letter) {
  // Only ASCII capitals are lowered, so "^P" and "^p" give the same code, while other characters
  // must match the table exactly.
  const char16_t lower = letter >= u'A' && letter <= u'Z' ? char16_t(letter + 32) : letter;
  for (const TCaretCode& c : kCaretCodes)
    if (c.Letter == lower) return c.Code;
  return -1;
}

bool AsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

}  // namespace

TSearchPattern CompileSearchText(std::u16string_view text) {
  TSearchPattern p;
  p.Codes.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    // A caret at the very end has nothing to pair with and is kept as a literal caret.
    if (c != u'^' || i + 1 == text.size()) {
      p.Codes += LiteralCode(c);
      continue;
    }
    const int code = CaretCode(text[i + 1]);
    if (code >= 0) {
      p.Codes += char16_t(code);
      ++i;
    } else if (AsciiLetter(text[i + 1])) {
      ++i;  // an unknown letter code goes with its caret
    } else {
      p.Codes += c;
    }
  }
  int32_t start = 0;
  for (int32_t i = 0; i < int32_t(p.Codes.size()); ++i)
    if (p.Codes[size_t(i)] == scParMark || p.Codes[size_t(i)] == ccSectionBreak) {
      p.Segments.push_back({start, i + 1 - start});
      start = i + 1;
    }
  // The rest after the last mark becomes a final segment only if a mark exists: "ab^pcd" gives
  // codes a, b, mark, c, d and segments {0,3} and {3,2}, while "abcd" gives no segments.
  if (!p.Segments.empty() && start < int32_t(p.Codes.size()))
    p.Segments.push_back({start, int32_t(p.Codes.size()) - start});
  return p;
}

std::u16string ReplacementText(std::u16string_view text) {
  // Compiling first lets the replace box take the same caret codes and literal specials as the
  // find box; a paragraph mark then becomes CR LF.
  const std::u16string codes = CompileSearchText(text).Codes;
  std::u16string out;
  out.reserve(codes.size());
  for (char16_t c : codes) {
    switch (c) {
      case scParMark: out += u"\r\n"; break;
      case scColumnBreak: out += u'\x0F'; break;
      case scLineBreak: out += u'\x0B'; break;
      case scPageBreak: out += u'\x0C'; break;
      case scTab: out += u'\t'; break;
      case scNbSpace: out += u'\xA0'; break;
      case scNbHyphen: out += u'\x10'; break;
      case scEmDash: out += u'\x2014'; break;
      case scEnDash: out += u'\x2013'; break;
      case scOptHyphen: out += u'\x1F'; break;
      case scEnSpace: out += u'\x2002'; break;
      case scEmSpace: out += u'\x2003'; break;
      case scQuarterSpace: out += u'\x2005'; break;
      case ccSectionBreak: case ccPicture: case ccOleObject: case scNoteMark:
      case pcAnyChar: case pcAnyDigit: case pcAnyLetter: break;
      // Note-mark codes have no replacement either.
      case pcFootnoteMark: case pcEndnoteMark: break;
      default: out += c;
    }
  }
  return out;
}

std::span<const TSpecialSymbol> SpecialSymbols() { return kSymbols; }

// Pairs with the tab rule of LiteralCode: "^t" compiles back to the tab code, so the shown form
// searches the same.
std::u16string ShowTabsAsCodes(std::u16string_view text) {
  std::u16string out;
  for (char16_t c : text) {
    if (c == u'\t') out += u"^t";
    else out += c;
  }
  return out;
}
