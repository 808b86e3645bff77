/*
 * Counts words, sentences, characters, paragraphs, lines, pages, notes and pictures for a document
 * or a selection, and formats the counts as a message. ComputeStatistics picks the paragraphs and
 * character ranges, laying the document out first unless quick, and calls TCounter::Range once per
 * paragraph. Range counts the paragraph, its touched lines, its characters, pictures and note
 * references, then runs Words and Sentences over the same range. For selections, the counter's
 * Pages set collects page indexes. StatisticsMessage turns a TStatistics and the document
 * properties into "\r"-separated text.
 */
#include "proofing/Statistics.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

#include "base/Format.h"
#include "editing/EditOptions.h"
#include "editing/Words.h"
#include "formats/FormatCodes.h"
#include "layout/DocLayout.h"
#include "layout/LineBuilder.h"
#include "model/Document.h"
#include "model/Fields.h"
#include "model/Position.h"

namespace {

// Unicode characters that form words of their own, one per character.
bool IsIdeograph(char16_t u) {
  return (u >= 0x2E80 && u <= 0x9FFF) || (u >= 0xAC00 && u <= 0xD7AF) || (u >= 0xF900 && u <= 0xFAFF);
}

// Unicode characters that join words, as letters do.
bool IsUnicodeWordChar(char16_t u) {
  // ASCII letters and digits join words, the listed characters and ranges do not, and every other
  // code unit does.
  if (u < 0x80) return (u >= '0' && u <= '9') || ((u | 0x20) >= 'a' && (u | 0x20) <= 'z');
  if (u == 0xA0 || u == 0xAB || u == 0xBB || u == 0xBF || u == 0xA1) return false;
  if (u >= 0x2000 && u <= 0x2BFF) return false;  // punctuation, symbols, arrows, shapes
  if (u >= 0x3000 && u <= 0x303F) return false;  // CJK punctuation
  if (u >= 0xE000 && u <= 0xF8FF) return false;  // private use (symbol fonts)
  if (u >= 0xFE30 && u <= 0xFE4F) return false;
  if (u >= 0xFF00 && u <= 0xFF0F) return false;
  if (u >= 0xD800 && u <= 0xDFFF) return true;   // the halves of a pair
  return true;
}

// Spaces and the tab, which CharsWithoutSpaces leaves out.
bool IsSpaceCode(uint8_t c) {
  return c == ' ' || c == scNbSpace || c == scEnSpace || c == scEmSpace || c == scQuarterSpace || c == scTab;
}

// Characters that are not text: marks, breaks, invisible hyphens, objects.
bool IsCountedChar(uint8_t c) {
  // Codes 2 through 8 and the three listed codes are kept out of both character counts.
  if (c >= 2 && c <= 8) return false;
  return c != scOptHyphen && c != ccPicture && c != ccOleObject;
}

struct TCounter {
  TDoc& Doc;
  TStatistics& S;
  // Indexes of the pages holding lines that the range touches; as a set, each page counts once.
  std::set<int32_t> Pages;

  void Range(int32_t par, int32_t from, int32_t to, bool whole);
  void Words(int32_t par, int32_t from, int32_t to);
  void Sentences(int32_t par, int32_t from, int32_t to);
};

// Scanning always starts at 0, so a word counts only when its real start is at or after from, and
// a word cut by the range start is not counted. The paragraph's last character position is never
// examined. kind reads Unicode characters from the wide text at the same index, treating a missing
// entry as a space, and counts each ideograph as a word by itself.
void TCounter::Words(int32_t par, int32_t from, int32_t to) {
  TParText t(Doc, par);
  TPar& p = *Doc.Par(par);
  const std::u16string* wide = nullptr;
  const int32_t n = t.Count();
  auto kind = [&](int32_t i) -> int {  // 0 delimiter, 1 word character, 2 a word by itself
    uint8_t c = t.At(i);
    if (c == ccUnicode) {
      if (!wide) wide = &p.WideText();
      char16_t u = size_t(i) < wide->size() ? (*wide)[size_t(i)] : u' ';
      if (IsIdeograph(u)) return 2;
      return IsUnicodeWordChar(u) ? 1 : 0;
    }
    return t.Delim(i) ? 0 : 1;
  };
  const bool addresses = EditOptions().TreatURLsAsWords;
  int32_t i = 0;
  while (i < n - 1 && i < to) {
    int k = kind(i);
    if (k == 0) {
      ++i;
      continue;
    }
    if (k == 2) {
      if (i >= from) ++S.Words;
      ++i;
      continue;
    }
    // With URLs treated as words, an address covering i counts once and the scan jumps past its
    // end; an address starting before from counts only when i equals from.
    if (addresses && t.At(i) != ccUnicode) {
      TWordSpan a = AddressWordAt(t, i);
      if (a.Length > 0 && a.Start <= i && a.End() > i) {
        if (a.Start >= from || (i >= from && a.Start < from && i == from)) ++S.Words;
        i = std::max(a.End(), i + 1);
        continue;
      }
    }
    // A run of word characters; leading marks of the upper half are not part of it.
    int32_t start = i;
    while (i < n - 1 && kind(i) == 1) ++i;
    // Non-alphanumeric upper-half bytes at the run's start are skipped, and the count uses the
    // first real character's position; a run made only of such bytes counts no word.
    int32_t s = start;
    while (s < i && t.At(s) >= 128 && t.At(s) != ccUnicode && !IsAlphaNumChar(t.At(s))) ++s;
    if (s < i && s >= from && s < to) ++S.Words;
  }
}

// Walks the range one sentence at a time; a sentence counts when a non-delimiter or Unicode
// character lies between the later of c and its start and its end. end is forced past c so the
// loop always advances.
void TCounter::Sentences(int32_t par, int32_t from, int32_t to) {
  TPar& p = *Doc.Par(par);
  const int32_t n = p.CharCount();
  int32_t c = from;
  TParText t(Doc, par);
  while (c < to && c < n - 1) {
    TRange r = SentenceAt(Doc, TPosition(par, c));
    int32_t end = r.End.Par == par ? r.End.Char : n;
    if (end <= c) end = c + 1;
    int32_t start = std::max(c, r.Start.Par == par ? r.Start.Char : 0);
    bool words = false;
    for (int32_t i = start; i < end && i < n - 1 && !words; ++i) words = !t.Delim(i) || t.At(i) == ccUnicode;
    if (words) ++S.Sentences;
    c = end;
  }
}

// The paragraph counts even for an empty range. from and to are clamped into the paragraph, and an
// empty range is widened to one character when choosing lines and notes, so the line holding a
// caret counts.
void TCounter::Range(int32_t par, int32_t from, int32_t to, bool whole) {
  TPar& p = *Doc.Par(par);
  const int32_t n = p.CharCount();
  from = std::clamp(from, 0, n);
  to = std::clamp(to, from, n);
  ++S.Paragraphs;
  // Lines and pages.
  if (const TParLayout* pl = ParLayoutOf(p)) {
    for (const auto& l : pl->Lines) {
      bool touched = whole || (l->FirstChar < std::max(to, from + 1) && l->EndChar() > from);
      if (!touched) continue;
      ++S.Lines;
      if (l->Page) Pages.insert(l->Page->Index);
    }
  }
  const std::u16string& wide = p.WideText();
  for (int32_t i = from; i < to; ++i) {
    uint8_t c = p.CharAt(i);
    // Pictures are counted before the filter, which then keeps them out of the character counts.
    if (c == ccPicture) ++S.Pictures;
    if (!IsCountedChar(c)) continue;
    // The second half of a surrogate pair is not a character of its own.
    if (c == ccUnicode && size_t(i) < wide.size() && wide[size_t(i)] >= 0xDC00 && wide[size_t(i)] <= 0xDFFF && i > 0 &&
        p.CharAt(i - 1) == ccUnicode)
      continue;
    ++S.CharsWithSpaces;
    if (!IsSpaceCode(c)) ++S.CharsWithoutSpaces;
  }
  // Note references that start in the range.
  TStreamScanner sc(p.Content);
  TStreamItem it;
  while (sc.Next(it)) {
    if (!it.IsTag || it.Kind != tkRangeStart) continue;
    const TField* f = FieldOf(it.Value);
    if (!f || f->Kind != rkNoteRef) continue;
    int32_t at = p.OffsetToChar(it.Offset);
    if (at < from || at >= std::max(to, from + 1)) continue;
    ++(f->Endnote ? S.Endnotes : S.Footnotes);
  }
  Words(par, from, to);
  Sentences(par, from, to);
}

std::string DateText(const TDocDate& d) {
  // The year is unpadded, the other fields are padded to two digits, and seconds are not shown.
  auto two = [](int32_t v) { return (v < 10 ? "0" : "") + IntToStr(v); };
  return IntToStr(d.Year) + "-" + two(d.Month) + "-" + two(d.Day) + " " + two(d.Hour) + ":" + two(d.Minute);
}

// Compares year through second in order, so a difference in seconds alone makes a date later.
bool After(const TDocDate& a, const TDocDate& b) {
  auto key = [](const TDocDate& d) {
    return std::tuple(d.Year, d.Month, d.Day, d.Hour, d.Minute, d.Second);
  };
  return key(a) > key(b);
}

}  // namespace

// Puts a space before each group of three digits counted from the right, so 1234567 gives "1 234
// 567"; the sign goes in front.
std::string GroupedNumber(int64_t n) {
  bool negative = n < 0;
  std::string digits = IntToStr(negative ? -n : n);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
    out += digits[i];
  }
  return negative ? "-" + out : out;
}

// Whole-document counts cover paragraphs 0 through the last endnote paragraph, and Pages comes
// from the layout. For a selection, each range's paragraphs are visited, clipped to the document,
// and a paragraph counts as whole when its range covers all its characters.
TStatistics ComputeStatistics(TDoc& doc, const TCompoundFragment* selection, bool quick) {
  TStatistics s;
  TCounter counter{doc, s, {}};
  TDocLayout& layout = DocLayout(doc);
  bool whole = !selection || selection->IsCaret();
  if (whole) {
    if (!quick) layout.PaginateAll();
    // Notes that no page shows still have lines to count.
    int32_t last = doc.StoryLast(stEndnotes);
    for (int32_t i = 0; i <= last; ++i) {
      TPar& p = *doc.Par(i);
      // Paragraphs still without layout are positioned one at a time so that their lines can be
      // counted.
      if (!quick && !IsLaidOut(p)) layout.EnsurePosition(TPosition(i, 0));
      counter.Range(i, 0, p.CharCount(), true);
    }
    s.Pages = layout.PageCount();
  } else {
    if (!quick) layout.EnsurePosition(selection->Last().End);
    for (int r = 0; r < selection->Count(); ++r) {
      const TRange& range = selection->Range(r);
      for (int32_t i = std::max(0, range.Start.Par); i <= range.End.Par && i < doc.ParCount(); ++i) {
        TPar& p = *doc.Par(i);
        int32_t from = i == range.Start.Par ? range.Start.Char : 0;
        int32_t to = i == range.End.Par ? range.End.Char : p.CharCount();
        counter.Range(i, from, to, from == 0 && to >= p.CharCount());
      }
    }
    // Selection pages span from the lowest to the highest page touched: pages 3 and 7 give 5, and
    // no laid-out lines give 0.
    s.Pages = int32_t(counter.Pages.size());
    if (!counter.Pages.empty()) s.Pages = *counter.Pages.rbegin() - *counter.Pages.begin() + 1;
  }
  std::error_code ec;
  // Stays -1 when there is no file name or the size cannot be read; larger sizes are capped at
  // INT32_MAX.
  s.FileSize = -1;
  if (!doc.FileName.empty()) {
    auto size = std::filesystem::file_size(doc.FileName, ec);
    if (!ec) s.FileSize = int32_t(std::min<uintmax_t>(size, INT32_MAX));
  }
  s.FileFormat = doc.FileFormat;
  return s;
}

std::string StatisticsTitle(TStatisticsArea area) {
  switch (area) {
    case TStatisticsArea::Selection: return "Selection Statistics";
    case TStatisticsArea::HeaderFooter: return "Header/Footer Statistics";
    default: return "Document Statistics";
  }
}

// The fragment line appears only for selections and the page line only with withPages; footnote
// and endnote counts are not grouped. The date lines follow a blank line, and only if at least one
// exists: Modified appears only when no creation date is set or the revision is later, and the
// operator is preferred over the author.
std::string StatisticsMessage(const TDoc& doc, const TStatistics& s, TStatisticsArea area, int32_t fragments,
                              bool withPages) {
  std::string text;
  if (area == TStatisticsArea::Selection) text += Format("Selected fragments: %d\r", fragments);
  if (withPages) text += Format("Pages: %s\r", GroupedNumber(s.Pages));
  std::string size = s.FileSize >= 0 ? Format("%s bytes", GroupedNumber(s.FileSize)) : "(unsaved document)";
  // An unknown format code shows an empty format name.
  const char* format = IsFormatCode(s.FileFormat) ? kFormatInfo[s.FileFormat].DisplayName : "";
  text += Format(
      "Words: %s\rSentences: %s\rChar. (without spaces): %s\rChar. (with spaces): %s\rParagraphs: %s\rLines: "
      "%s\rFootnotes: %d\rEndnotes: %d\rPictures: %s\r\r           Global Statistics:\r\rFile size: %s\rFormat: %s",
      GroupedNumber(s.Words), GroupedNumber(s.Sentences), GroupedNumber(s.CharsWithoutSpaces),
      GroupedNumber(s.CharsWithSpaces), GroupedNumber(s.Paragraphs), GroupedNumber(s.Lines), s.Footnotes,
      s.Endnotes, GroupedNumber(s.Pictures), size, format);
  const TDocProperties& pr = doc.Properties;
  std::string dates;
  auto line = [&](const std::string& l) {
    if (!dates.empty()) dates += "\r";
    dates += l;
  };
  if (pr.Created.Set()) line(Format("Created: %s", DateText(pr.Created)));
  if (pr.Revised.Set() && (!pr.Created.Set() || After(pr.Revised, pr.Created)))
    line(Format("Modified: %s", DateText(pr.Revised)));
  const std::string& savedBy = !pr.Operator.empty() ? pr.Operator : pr.Author;
  if (!savedBy.empty()) line(Format("Last saved by: %s", savedBy));
  if (pr.Printed.Set()) line(Format("Last printed: %s", DateText(pr.Printed)));
  if (!dates.empty()) text += "\r\r" + dates;
  return text;
}
