#include "layout/PageFields.h"

#include <algorithm>

#include "layout/DocLayout.h"
#include "model/Fields.h"
#include "model/Sections.h"

namespace {

// Numbers beyond this are written in decimal by the styles whose text grows
// with the number, so a start number from a file cannot make a huge text.
constexpr int64_t kMaxRepeated = 32767;

std::string Decimal(int64_t n) { return std::to_string(n); }

std::string Letters(int64_t n, bool upper) {
  if (n <= 0 || n > kMaxRepeated) return Decimal(n);
  char c = char((upper ? 'A' : 'a') + (n - 1) % 26);
  return std::string(size_t((n - 1) / 26 + 1), c);
}

std::string Roman(int64_t n, bool upper) {
  if (n <= 0 || n > kMaxRepeated) return Decimal(n);
  static const struct {
    int Value;
    const char* Upper;
    const char* Lower;
  } kDigits[] = {{1000, "M", "m"}, {900, "CM", "cm"}, {500, "D", "d"}, {400, "CD", "cd"}, {100, "C", "c"},
                 {90, "XC", "xc"}, {50, "L", "l"},    {40, "XL", "xl"}, {10, "X", "x"},   {9, "IX", "ix"},
                 {5, "V", "v"},    {4, "IV", "iv"},   {1, "I", "i"}};
  std::string out;
  for (const auto& d : kDigits)
    while (n >= d.Value) {
      out += upper ? d.Upper : d.Lower;
      n -= d.Value;
    }
  return out;
}

std::string Symbols(int64_t n) {
  if (n <= 0 || n > 1024) return Decimal(n);
  static const char* const kMarks[] = {"*", "\xE2\x80\xA0", "\xE2\x80\xA1", "\xC2\xA7"};
  std::string out;
  for (int64_t i = 0; i < (n - 1) / 4 + 1; ++i) out += kMarks[(n - 1) % 4];
  return out;
}

}  // namespace

std::string PageNumberText(int64_t n, int32_t format) {
  switch (format) {
    case 1: return Letters(n, false);
    case 2: return Letters(n, true);
    case 3: return Roman(n, false);
    case 4: return Roman(n, true);
    default: return Decimal(n);
  }
}

std::string NoteNumberText(int64_t n, int32_t format) {
  switch (format) {
    case nfArabic: return Decimal(n);
    case nfUpperRoman: return Roman(n, true);
    case nfLowerRoman: return Roman(n, false);
    case nfUpperLetter: return Letters(n, true);
    case nfLowerLetter: return Letters(n, false);
    default: return Symbols(n);
  }
}

TPageNumber TDocLayout::PageNumberOf(int32_t pageIndex) const {
  if (pageIndex < 0 || pageIndex >= PageCount()) return {pageIndex + 1, 0};
  const TPage& p = *Pages[size_t(pageIndex)];
  return {p.Number, p.NumberFormat};
}

std::string TDocLayout::PageNumberText(int32_t pageIndex) const {
  TPageNumber n = PageNumberOf(pageIndex);
  return ::PageNumberText(n.Number, n.Format);
}

int32_t TDocLayout::PageOfBookmark(const std::string& name) {
  const TField* mark = nullptr;
  for (const auto& f : Doc.Ranges)
    if (f && f->Kind == rkBookmark && f->Text == name) mark = f.get();
  if (!mark) return -1;
  for (int32_t i = 0; i < Doc.ParCount(); ++i) {
    const TPar& p = *Doc.Par(i);
    TStreamScanner s(p.Content);
    TStreamItem it;
    while (s.Next(it)) {
      if (!it.IsTag || it.Kind != tkRangeStart || it.Value != mark->Handle()) continue;
      TLinePlace place = EnsurePosition(TPosition(i, p.OffsetToChar(it.Offset)));
      return place.Page ? place.Page->Index : -1;
    }
  }
  return -1;
}
