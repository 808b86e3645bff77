/*
 * Computes the text each field shows and finds where fields stand in the document. FieldSpans and
 * FindFieldSpan locate range objects by scanning each paragraph's range-start and range-end tags.
 * ComputeFieldResult parses the instruction into a TFieldCode and passes it to Evaluate, which
 * switches on the field type and draws on document properties, pagination, bookmarks, styles and
 * the shared FieldEnvironment. It then applies the number and case switches and caps the length.
 * One TFieldUpdateContext is shared across a round of updates: it carries the page being drawn and
 * caches the word and character counts.
 */
#include "model/FieldResults.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <unordered_map>

#include "base/Format.h"
#include "base/Utf8.h"
#include "model/Bookmarks.h"
#include "model/DateFormat.h"
#include "model/FieldCode.h"
#include "model/FieldTypes.h"
#include "model/NumberFormat.h"
#include "model/Pagination.h"
#include "model/Sections.h"
#include "model/Styles.h"
#include "model/Tags.h"

namespace {
// Field-type codes used here by number; each of them is also a case label in IsAutomaticFieldType.
enum : int {
  ftStyleRef = 10, ftTitle = 15, ftSubject = 16, ftAuthor = 17, ftKeywords = 18, ftComments = 19,
  ftLastSavedBy = 20, ftCreateDate = 21, ftSaveDate = 22, ftPrintDate = 23, ftNumWords = 27, ftNumChars = 28,
  ftFileName = 29, ftSection = 65, ftFileSize = 69,
};

// Adds the markers of paragraph `pi` to the spans being collected.
void ScanParagraph(const TDoc& doc, int32_t pi, std::vector<TFieldSpan>& out,
                   std::unordered_map<uint32_t, size_t>& open, std::vector<bool>& closed) {
  // The open map and the closed flags persist across calls, so a span may start in one paragraph
  // and end in a later one. A second start for a handle that is already open is ignored, and so is
  // an end with no open start. Spans are pushed in start order with End equal to Start until their
  // end tag is seen.
  ForEachRangeTag(*doc.Par(pi), [&](uint8_t kind, uint32_t handle, int32_t ch) {
    if (kind == tkRangeStart) {
      if (open.count(handle)) return;
      open[handle] = out.size();
      out.push_back({handle, TPosition(pi, ch), TPosition(pi, ch)});
      closed.push_back(false);
      return;
    }
    auto o = open.find(handle);
    if (o == open.end()) return;
    out[o->second].End = TPosition(pi, ch);
    closed[o->second] = true;
    open.erase(o);
  });
}

// Counts UTF-16 code units, not code points. If the last kept unit is a high surrogate, it is
// dropped so no half pair remains. For example, 300 units whose unit at index 255 is a high
// surrogate keep 255 units.
std::string Cap(std::string text) {
  std::u16string w = Utf8ToUtf16(text);
  if (w.size() <= kMaxFieldResult) return text;
  size_t n = kMaxFieldResult;
  if (w[n - 1] >= 0xD800 && w[n - 1] <= 0xDBFF) --n;
  w.resize(n);
  return Utf16ToUtf8(w);
}

// A paragraph's text as a field shows it: no paragraph end, objects or
// control characters; tabs as blanks.
std::string ParagraphText(TPar& p) {
  // The end character is dropped only when IsEndChar accepts it. A tab is turned into a blank
  // before the control filter runs, since its code 9 would otherwise be discarded.
  const std::u16string& w = p.WideText();
  std::u16string out;
  size_t n = w.size();
  if (n > 0 && IsEndChar(p.EndChar())) --n;
  for (size_t i = 0; i < n; ++i) {
    char16_t c = w[i];
    if (c == u'\t') c = u' ';
    if (c < 32) continue;
    out += c;
  }
  while (!out.empty() && out.back() == u' ') out.pop_back();
  return Utf16ToUtf8(out);
}

// Uses the default language when the paragraph is out of range or the language is zero, negative
// or kUndefined.
int32_t LanguageAt(const TDoc& doc, const TPosition& pos) {
  if (pos.Par < 0 || pos.Par >= doc.ParCount()) return DefaultLanguage();
  const int32_t lang = doc.Par(pos.Par)->FormatAt(pos.Char).Language;
  return lang > 0 && lang != kUndefined ? lang : DefaultLanguage();
}

// The default Keep value of true means the stored result stays, so an Evaluate branch returning {}
// leaves the field untouched. Only Text and Number clear Keep.
struct TValue {
  bool Keep = true;
  std::string Text;
  bool IsNumber = false;
  int64_t Number = 0;
  bool PageUnknown = false;
};

TValue Text(std::string s) {
  TValue v;
  v.Keep = false;
  v.Text = std::move(s);
  return v;
}

// Keeps the numeric value next to its shown text, so a "\*" number format can render the value
// again in ComputeFieldResult.
TValue Number(int64_t n, std::string shown) {
  TValue v = Text(std::move(shown));
  v.IsNumber = true;
  v.Number = n;
  return v;
}

// Keeps the stored result but flags that a page was needed that pagination cannot give yet.
TValue Unknown() {
  TValue v;
  v.PageUnknown = true;
  return v;
}

// The page a field shows its value for: the page being drawn in a header or
// footer, else the page of its position.
int32_t PageOfField(const TDoc& doc, const TPagination& pages, const TFieldSpan& span, const TFieldUpdateContext& c) {
  // A header or footer paragraph has no single page of its own, so without a page in the context
  // the answer is -1.
  if (c.Page >= 0) return c.Page;
  if (doc.Story(span.Start.Par) == stHeadersFooters) return -1;
  return pages.PageOfPosition(span.Start);
}

// A "\@" picture overrides both flags. Otherwise, for creation, save and print dates, the date and
// time default pictures are joined with one blank.
std::string DateText(const TDocDate& date, const TFieldCode& code, int32_t language, bool date_, bool time_) {
  if (code.HasDatePicture) return FormatDatePicture(date, code.DatePicture, language);
  std::string picture;
  if (date_) picture = DefaultDatePicture(language);
  if (date_ && time_) picture += ' ';
  if (time_) picture += DefaultTimePicture(language);
  return FormatDatePicture(date, picture, language);
}

// The main-text paragraph where the search for a style starts and its direction.
TValue StyleRef(TDoc& doc, const TFieldCode& code, const TFieldSpan& span, const TFieldUpdateContext& c) {
  // In the main story, the search runs backward from the field's own paragraph (included) and then
  // forward to the story's last paragraph.
  const std::string name = code.Arg(0);
  const int32_t style = doc.StyleList->Find(name);
  const int32_t mainLast = doc.StoryLast(stMain);
  // The style >= 0 test also keeps an unknown style name from matching anything.
  auto matches = [&](int32_t pi) { return doc.Par(pi)->Format.Style == style && style >= 0; };
  int32_t found = -1;
  if (style >= 0) {
    if (doc.Story(span.Start.Par) == stMain) {
      for (int32_t pi = span.Start.Par; pi >= 0 && found < 0; --pi)
        if (matches(pi)) found = pi;
      for (int32_t pi = span.Start.Par + 1; pi <= mainLast && found < 0; ++pi)
        if (matches(pi)) found = pi;
    } else {
      // A header or footer: the page shown, from its top (or its bottom with "\l").
      const TPagination* pages = PaginationOf(doc);
      if (!pages || c.Page < 0) return Unknown();
      auto pageOf = [&](int32_t pi) { return pages->PageOfPosition(TPosition(pi, 0)); };
      // First paragraph on or after the page (pages grow with the paragraphs).
      int32_t lo = 0, hi = mainLast + 1;
      while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        const int32_t pg = pageOf(mid);
        if (pg >= 0 && pg < c.Page) lo = mid + 1; else hi = mid;
      }
      int32_t end = lo;
      while (end <= mainLast && pageOf(end) == c.Page) ++end;
      // "\l" scans the shown page from its bottom up. After that, the search falls back to pages
      // before it (nearest first) and then to pages after it.
      if (code.Has('l')) {
        for (int32_t pi = end - 1; pi >= lo && found < 0; --pi)
          if (matches(pi)) found = pi;
      } else {
        for (int32_t pi = lo; pi < end && found < 0; ++pi)
          if (matches(pi)) found = pi;
      }
      for (int32_t pi = lo - 1; pi >= 0 && found < 0; --pi)
        if (matches(pi)) found = pi;
      for (int32_t pi = end; pi <= mainLast && found < 0; ++pi)
        if (matches(pi)) found = pi;
    }
  }
  // A failed search yields error text that replaces the stored result.
  if (found < 0) return Text(Format("No paragraph with style \"%s\" could be found!", name));
  TPar& p = *doc.Par(found);
  // "\n", "\r" and "\w" show the text of the paragraph's number paragraph. They need both
  // NumberPar and a nonzero AutoList.
  if (code.Has('n') || code.Has('r') || code.Has('w')) {
    if (!p.NumberPar || p.Format.AutoList == 0)
      return Text(Format("The closest paragraph with style \"%s\" does not include numbering!", name));
    return Text(ParagraphText(*p.NumberPar));
  }
  return Text(ParagraphText(p));
}

// A missing bookmark gives "?". Missing pagination, or a bookmark on a page that pagination has
// not reached, keeps the old result and flags it.
TValue PageRef(TDoc& doc, const TFieldCode& code, const TFieldSpan& span, const TFieldUpdateContext& c) {
  TField* bookmark = FindBookmark(doc, code.Arg(0));
  TFieldSpan where;
  if (!bookmark || !FindFieldSpan(doc, bookmark->Handle(), where)) return Text("?");
  const TPagination* pages = PaginationOf(doc);
  if (!pages) return Unknown();
  const int32_t page = pages->PageOfPosition(where.Start);
  if (page < 0) return Unknown();
  if (code.Has('p')) {
    const int32_t own = PageOfField(doc, *pages, span, c);
    if (own < 0) return Unknown();
    // With "\p", on the same page, the bookmark start is compared with the field start to choose
    // "above" or "below".
    if (own == page) return Text(where.Start < span.Start ? "above" : "below");
    return Text(Format("on page %s", PageNumberTextOfPage(doc, *pages, page)));
  }
  return Number(PageNumberOfPage(doc, *pages, page), PageNumberTextOfPage(doc, *pages, page));
}

TValue NoteRef(TDoc& doc, const TFieldCode& code) {
  TField* bookmark = FindBookmark(doc, code.Arg(0));
  TFieldSpan where;
  if (bookmark && FindFieldSpan(doc, bookmark->Handle(), where)) {
    // Takes the first note-reference range whose start lies between the bookmark's markers, both
    // ends included. A custom mark wins over the note mark, and the note mark wins over the plain
    // decimal number.
    for (const TFieldSpan& s : FieldSpans(doc, where.Start.Par, where.End.Par)) {
      const TField* f = FieldOf(s.Field);
      if (!f || f->Kind != rkNoteRef || s.Start < where.Start || where.End < s.Start) continue;
      if (!f->CustomMark.empty()) return Text(f->CustomMark);
      if (!f->NoteMark.empty()) return Number(f->NoteNumber, f->NoteMark);
      return Number(f->NoteNumber, DecimalText(f->NoteNumber));
    }
  }
  return Text("Note reference not found!");
}

TValue Evaluate(TDoc& doc, const TField& field, const TFieldCode& code, const TFieldSpan& span,
                TFieldUpdateContext& c) {
  const TDocProperties& props = doc.Properties;
  const int32_t language = LanguageAt(doc, span.Start);
  switch (field.FieldType) {
    case ftStyleRef: return StyleRef(doc, code, span, c);
    case ftTitle: return Text(props.Title);
    case ftSubject: return Text(props.Subject);
    case ftKeywords: return Text(props.Keywords);
    case ftComments: return Text(props.Comments);
    case ftAuthor:
      // The user name is used only when the document has neither a file name nor an author.
      return Text(doc.FileName.empty() && props.Author.empty() ? FieldEnvironment().UserName : props.Author);
    case ftLastSavedBy: return Text(props.Operator.empty() ? props.Author : props.Operator);
    case ftCreateDate:
    case ftSaveDate:
    case ftPrintDate: {
      // The save date is the revision date when it is set, else the last-saved date. An unset date
      // keeps the stored result.
      const TDocDate& d = field.FieldType == ftCreateDate ? props.Created
                          : field.FieldType == ftPrintDate ? props.Printed
                          : props.Revised.Set() ? props.Revised : props.LastSaved;
      if (!d.Set()) return {};
      return Text(DateText(d, code, language, true, true));
    }
    case ftDate: return Text(DateText(CurrentDate(), code, language, true, false));
    case ftTime: return Text(DateText(CurrentDate(), code, language, false, true));
    case ftNumPages:
    case ftSectionPages: {
      const TPagination* pages = PaginationOf(doc);
      if (!pages) return Unknown();
      TValue v;
      if (field.FieldType == ftNumPages) {
        v = Number(pages->PageCount(), DecimalText(pages->PageCount()));
      } else {
        const int32_t page = PageOfField(doc, *pages, span, c);
        if (page < 0) return Unknown();
        const int32_t n = SectionPageCount(*pages, page);
        v = Number(n, DecimalText(n));
      }
      // The number is still shown while pagination is incomplete, but it is flagged so it can be
      // computed again later.
      v.PageUnknown = !pages->Complete();
      return v;
    }
    case ftNumWords:
    case ftNumChars: {
      // Counts are asked for once per context. When the callback is missing or fails, CountsTaken
      // stays false, so the next count field asks again.
      if (!c.CountsTaken) {
        const auto& counts = FieldEnvironment().Counts;
        c.CountsTaken = counts && counts(doc, c.Words, c.Chars);
        if (!c.CountsTaken) return {};
      }
      const int64_t n = field.FieldType == ftNumWords ? c.Words : c.Chars;
      return Number(n, DecimalText(n));
    }
    case ftFileName:
      if (doc.FileName.empty()) return {};
      return Text(code.Has('p') ? doc.FileName.string() : doc.FileName.filename().string());
    case ftPage: {
      const TPagination* pages = PaginationOf(doc);
      if (!pages) return Unknown();
      const int32_t page = PageOfField(doc, *pages, span, c);
      if (page < 0) return Unknown();
      return Number(PageNumberOfPage(doc, *pages, page), PageNumberTextOfPage(doc, *pages, page));
    }
    case ftPageRef: return PageRef(doc, code, span, c);
    case ftSection: {
      int32_t section = -1;
      // Inside a header or footer, the section comes from the drawn page; in the main story, from
      // the paragraph. It is shown 1-based.
      if (c.Page >= 0) {
        if (const TPagination* pages = PaginationOf(doc)) section = pages->SectionOfPage(c.Page);
      } else if (doc.Story(span.Start.Par) == stMain) {
        section = doc.SectionIndexOf(span.Start.Par);
      }
      if (section < 0) return Unknown();
      return Number(section + 1, DecimalText(section + 1));
    }
    case ftFileSize: {
      if (doc.FileName.empty()) return {};
      std::error_code ec;
      // The error_code overload reports failure instead of throwing, and any failure keeps the
      // stored result.
      const auto size = std::filesystem::file_size(doc.FileName, ec);
      if (ec) return {};
      int64_t n = int64_t(size);
      // Uses integer division, with "\k" winning over "\m". For example, 1,500,000 bytes with "\k"
      // shows 1464.
      if (code.Has('k')) n /= 1024;
      else if (code.Has('m')) n /= 1048576;
      return Number(n, DecimalText(n));
    }
    case ftNoteRef: return NoteRef(doc, code);
    case ftSymbol: {
      // "SYMBOL 61623 \f "Wingdings"": the character, decimal or 0x hexadecimal.
      const std::string arg = code.Arg(0, "fsu");
      int64_t v = -1;
      if (arg.size() > 2 && arg[0] == '0' && (arg[1] == 'x' || arg[1] == 'X')) {
        const int32_t hex = ParseHex(arg.substr(2));
        if (hex != INT32_MIN) v = hex;
      } else if (!arg.empty() && arg.size() <= 6 && std::all_of(arg.begin(), arg.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) {
        v = std::stoll(arg);
      }
      // Only codes from 32 to 0xFFFF outside the surrogate range give a character; anything else
      // keeps the stored result.
      if (v < 32 || v > 0xFFFF || (v >= 0xD800 && v <= 0xDFFF)) return {};
      std::string s;
      AppendCodePoint(s, char32_t(v));
      return Text(s);
    }
    default:
      // Hyperlinks keep their shown text; types that would read files, ask
      // other programs or run commands keep what the file brought; the others
      // are not evaluated here.
      return {};
  }
}
}  // namespace

std::vector<TFieldSpan> FieldSpans(const TDoc& doc, int32_t first, int32_t last) {
  // Any negative or too-large last (the default is -1) means the last paragraph, and a negative
  // first means 0.
  if (last < 0 || last >= doc.ParCount()) last = doc.ParCount() - 1;
  std::vector<TFieldSpan> out;
  std::vector<bool> closed;
  std::unordered_map<uint32_t, size_t> open;
  for (int32_t pi = std::max(first, 0); pi <= last; ++pi) ScanParagraph(doc, pi, out, open, closed);
  std::vector<TFieldSpan> done;
  done.reserve(out.size());
  // Spans whose end lies after `last` are dropped. The survivors keep their start order.
  for (size_t i = 0; i < out.size(); ++i)
    if (closed[i]) done.push_back(out[i]);
  return done;
}

// Takes the first start tag and then the first end tag after it; an end seen before any start is
// ignored. Scanning stops at the paragraph holding the end.
bool FindFieldSpan(const TDoc& doc, uint32_t field, TFieldSpan& out) {
  bool started = false, ended = false;
  for (int32_t pi = 0; pi < doc.ParCount() && !ended; ++pi)
    ForEachRangeTag(*doc.Par(pi), [&](uint8_t kind, uint32_t handle, int32_t ch) {
      if (handle != field || ended) return;
      if (kind == tkRangeStart && !started) {
        out.Field = field;
        out.Start = TPosition(pi, ch);
        started = true;
      } else if (kind == tkRangeEnd && started) {
        out.End = TPosition(pi, ch);
        ended = true;
      }
    });
  return ended;
}

bool FieldAt(const TDoc& doc, const TPosition& pos, std::initializer_list<int> types, TFieldSpan& out) {
  if (pos.Par < 0 || pos.Par >= doc.ParCount() || doc.Ranges.empty()) return false;
  // Fields may span paragraphs: look from the start of the story.
  const int story = doc.Story(pos.Par);
  bool found = false;
  // Scanning from the story's first paragraph catches fields that start in earlier paragraphs.
  for (const TFieldSpan& s : FieldSpans(doc, doc.StoryFirst(story), pos.Par)) {
    if (pos < s.Start || s.End < pos) continue;
    const TField* f = FieldOf(s.Field);
    if (!f || f->Kind != rkField) continue;
    if (types.size() && std::find(types.begin(), types.end(), int(f->FieldType)) == types.end()) continue;
    // Spans arrive in start order, so the last matching one is the innermost.
    out = s;  // later starts are inner ranges
    found = true;
  }
  return found;
}

std::u16string SpanText(TDoc& doc, const TFieldSpan& span) {
  std::u16string out;
  for (int32_t pi = span.Start.Par; pi <= span.End.Par && pi < doc.ParCount(); ++pi) {
    const std::u16string& w = doc.Par(pi)->WideText();
    // Character offsets below zero are clamped to 0, and each paragraph's slice stops before the
    // End character.
    const size_t from = pi == span.Start.Par ? size_t(std::max(span.Start.Char, 0)) : 0;
    const size_t to = pi == span.End.Par ? size_t(std::max(span.End.Char, 0)) : w.size();
    if (from < to && from < w.size()) out.append(w, from, std::min(to, w.size()) - from);
    // When the text gathered so far ends in a unit of value 2 or 3 before the next paragraph, that
    // unit becomes "\r".
    if (pi < span.End.Par && !out.empty() && (out.back() == 2 || out.back() == 3)) out.back() = u'\r';
  }
  return out;
}

TFieldEnvironment& FieldEnvironment() {
  // A function-local static, so there is one environment for the whole program, built on first
  // use.
  static TFieldEnvironment env;
  return env;
}

TDocDate CurrentDate() {
  // A Now hook replaces the system clock. Otherwise, local time is read and converted from the
  // std::tm offsets (years since 1900, months from 0).
  if (FieldEnvironment().Now) return FieldEnvironment().Now();
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

bool IsAutomaticFieldType(int type) {
  switch (type) {
    case 10: case 15: case 16: case 17: case 18: case 19: case 20: case 21: case 22: case 23:
    case 26: case 27: case 28: case 29: case 31: case 32: case 33: case 37: case 65: case 66:
    case 69: case 72:
      return true;
    default: return false;
  }
}

bool IsPageFieldType(int type) {
  return type == ftPage || type == ftNumPages || type == ftSectionPages || type == ftSection;
}

bool IsOutsideFieldType(int type) {
  return type == ftIncludeText || type == ftIncludePicture || type == ftLink || type == ftDde ||
         type == ftDdeAuto || type == ftDatabase;
}

bool HasAutomaticFields(const TDoc& doc, bool exceptPageAndSection) {
  for (const auto& f : doc.Ranges) {
    // Null entries in doc.Ranges are skipped, and the first automatic field found ends the search.
    if (!f || f->Kind != rkField || !IsAutomaticFieldType(f->FieldType)) continue;
    if (exceptPageAndSection && (f->FieldType == ftPage || f->FieldType == ftSection)) continue;
    return true;
  }
  return false;
}

void MarkAutomaticFields(TDoc& doc) {
  if (HasAutomaticFields(doc, false)) doc.FieldsStale = true;
}

TFieldResult ComputeFieldResult(TDoc& doc, const TField& field, const TFieldSpan& span, TFieldUpdateContext& c) {
  TFieldResult r;
  // Non-field ranges, and types whose results come from outside, keep their stored result without
  // any evaluation.
  if (field.Kind != rkField || IsOutsideFieldType(field.FieldType)) return r;
  const TFieldCode code(field.Text);
  TValue v = Evaluate(doc, field, code, span, c);
  r.PageUnknown = v.PageUnknown;
  if (v.Keep) return r;
  const int32_t language = LanguageAt(doc, span.Start);
  std::string text = std::move(v.Text);
  // For numeric values, the "\*" format renders the number itself, and only the case switch is
  // applied afterwards. An empty rendering replaces the text only when the number is zero or
  // below; otherwise the shown text stays.
  if (code.NumberFormat != fnNone && v.IsNumber) {
    std::string shown = FieldNumberText(v.Number, code.NumberFormat, language);
    if (!shown.empty() || v.Number <= 0) text = std::move(shown);
    text = FieldCaseText(text, code.Case);
  } else {
    text = ApplyGeneralSwitches(code, std::move(text), language);
  }
  r.Keep = false;
  // The final text is capped to kMaxFieldResult UTF-16 units.
  r.Text = Cap(std::move(text));
  return r;
}
