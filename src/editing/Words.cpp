/*
 * Finds words, addresses, file paths and sentences in a paragraph's single-byte text, using code
 * page 1252 byte classes. TParText gives access to one paragraph's character bytes. It also marks
 * symbol positions, but only when the paragraph has special glyphs or the default font is a symbol
 * font. WordAt and PathWordAt grow a run around a position and then test it. PreviousWordStart and
 * NextWordStart step between words and may jump over a whole address. IsSentenceStart looks back
 * from a position for a sentence end, and SentenceAt grows a range both ways until IsSentenceStart
 * holds at each end.
 */
#include "editing/Words.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "editing/EditOptions.h"
#include "editing/LanguageRules.h"
#include "model/Fields.h"
#include "model/Fonts.h"
#include "model/Tags.h"

namespace {
bool SystemIsSpanish() {
  // Computed once from the low ten bits of the default language and kept in a static.
  static const bool spanish = (DefaultLanguage() & 0x3FF) == 10;
  return spanish;
}

bool InList(uint8_t c, std::initializer_list<uint8_t> list) {
  return std::find(list.begin(), list.end(), c) != list.end();
}

bool IsSpanishOpening(uint8_t c) { return c == 161 || c == 191; }
bool IsSpanish(int32_t language) { return (language & 0x3FF) == 10; }
bool IsEnumerationCloser(uint8_t c) { return c == ')' || c == '.'; }

// Address characters: printable ASCII less space [ ] ^ ` { | }, and the upper half less some quotes.
bool IsAddressChar(uint8_t c) {
  if (c >= 128) return !InList(c, {132, 147, 148, 171, 187});
  return (c >= 33 && c <= 90) || c == 92 || c == 95 || (c >= 97 && c <= 122) || c == 126;
}
// Characters that may occur inside an address but are trimmed from its ends by AddressWordAt.
bool IsAddressEdge(uint8_t c) {
  return InList(c, {33, 34, 37, 38, 40, 41, 43, 44, 45, 46, 58, 59, 60, 62, 63, 64, 130});
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& ch : out) ch = char(std::tolower(uint8_t(ch)));
  return out;
}

// A run qualifies only if some dot is followed by a digit or by two letters. After that, it is an
// address if it has a listed scheme followed by a colon, a "www" start, an "@", or a last dot
// suffix found in AddressEndings. For example, "v1.x" fails the dot test, while "example.com"
// passes it and then needs "com" in AddressEndings.
bool LooksLikeAddress(std::string_view text) {
  bool dotted = false;
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '.') continue;
    uint8_t a = uint8_t(text[i + 1]);
    if (std::isdigit(a) ||
        (i + 2 < text.size() && std::isalpha(a) && std::isalpha(uint8_t(text[i + 2]))))
      dotted = true;
  }
  if (!dotted) return false;
  std::string lower = Lower(text);
  static constexpr std::string_view kSchemes[] = {"ftp", "http", "https", "gopher", "mailto", "news",
                                                  "nntp", "telnet", "wais", "file", "prospero"};
  for (std::string_view scheme : kSchemes)
    if (lower.size() > scheme.size() && lower.compare(0, scheme.size(), scheme) == 0 &&
        lower[scheme.size()] == ':')
      return true;
  if (lower.compare(0, 3, "www") == 0) return true;
  if (lower.find('@') != std::string::npos) return true;
  // The dot test guarantees the text has a dot, so rfind always finds one here.
  size_t dot = lower.rfind('.');
  std::string ending = lower.substr(dot + 1);
  const auto& endings = EditOptions().AddressEndings;
  return std::find(endings.begin(), endings.end(), ending) != endings.end();
}

bool IsRoman(std::string_view s) {
  if (s.empty()) return false;
  bool lower = std::islower(uint8_t(s[0]));
  std::string up;
  for (char c : s) {
    if (bool(std::islower(uint8_t(c))) != lower) return false;
    up += char(std::toupper(uint8_t(c)));
  }
  static constexpr std::string_view kOnes[] = {"", "I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX"};
  static constexpr std::string_view kTens[] = {"", "X", "XX", "XXX", "XL", "L", "LX", "LXX", "LXXX", "XC"};
  static constexpr std::string_view kHundreds[] = {"", "C", "CC", "CCC", "CD", "D", "DC", "DCC", "DCCC", "CM"};
  // Numbers up to 3999 in their standard form.
  std::string_view rest = up;
  size_t m = 0;
  while (m < rest.size() && m < 3 && rest[m] == 'M') ++m;
  rest.remove_prefix(m);
  for (const auto* table : {kHundreds, kTens, kOnes}) {
    size_t best = 0;
    for (int i = 1; i < 10; ++i)
      if (rest.substr(0, table[i].size()) == table[i] && table[i].size() > best) best = table[i].size();
    rest.remove_prefix(best);
  }
  return rest.empty();
}

// An explicit range with First >= 0 and Last >= First is kept; any other range is replaced by the
// whole story of par.
TStoryRange ResolveRange(TDoc& doc, int32_t par, TStoryRange range) {
  if (range.First >= 0 && range.Last >= range.First) return range;
  int story = doc.Story(par);
  return {doc.StoryFirst(story), doc.StoryLast(story)};
}

// The word at `c` where `extra` characters also count as word characters.
TWordSpan PlainWordAt(const TParText& t, int32_t c, std::string_view extra) {
  // Extends right over word characters, stopping before the last character (the mark), then
  // extends left, then trims leading high-byte non-letters. When c lies outside [0, n], or
  // trimming moves the start past c, the result is empty at c, clamped to 0.
  const int32_t n = t.Count();
  auto wordChar = [&](int32_t i) {
    if (!t.Symbol(i) && extra.find(char(t.At(i))) != std::string_view::npos) return true;
    return !t.Delim(i);
  };
  TWordSpan w{c, 0};
  if (c < 0 || c > n) return TWordSpan{std::max(c, 0), 0};
  while (c + w.Length < n - 1 && wordChar(c + w.Length)) ++w.Length;
  while (w.Start > 0 && w.Start - 1 < n - 1 && wordChar(w.Start - 1)) {
    --w.Start;
    ++w.Length;
  }
  while (w.Length > 0 && t.At(w.Start) >= 128 && !IsAlphaNumChar(t.At(w.Start))) {
    ++w.Start;
    --w.Length;
  }
  if (w.Start > c) return TWordSpan{c, 0};
  return w;
}

// An enumeration label at [start, end): at the paragraph start or after a
// hard break, followed by its closer.
bool LabelAt(const TParText& t, int32_t start, int32_t end) {
  // Trailing closers inside the run are stripped, and end is moved back to match, so the closer
  // test looks at the first of them. For example, with the run "a." at the paragraph start, the
  // text becomes "a", At(1) is '.', and the run counts as a label.
  if (start != 0 && !IsHardBreak(t.At(start - 1))) return false;
  std::string text = t.Text(start, end);
  while (!text.empty() && IsEnumerationCloser(uint8_t(text.back()))) {
    text.pop_back();
    --end;
  }
  if (end >= t.Count() || !IsEnumerationCloser(t.At(end))) return false;
  return IsEnumerationLabel(text);
}
}  // namespace

bool IsWordDelimiter(uint8_t c) {
  // Byte 191 is a delimiter only when the system language is Spanish; all other bytes depend on
  // the fixed ranges alone.
  if (c < 32) return (c >= 2 && c <= 15) || c == 17 || c == 19 || c == 20 || c == 21;
  if ((c >= 32 && c <= 37) || (c >= 40 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 95) ||
      (c >= 123 && c <= 126))
    return true;
  if (InList(c, {128, 130, 132, 133, 147, 148, 153, 169, 171, 174, 187})) return true;
  return c == 191 && SystemIsSpanish();
}

bool IsDelimiterNoSpace(uint8_t c) { return c != ' ' && IsWordDelimiter(c); }
bool IsHardBreak(uint8_t c) { return c >= 2 && c <= 8; }
bool IsWhiteSpaceChar(uint8_t c) { return (c >= 2 && c <= 9) || c == 12 || c == 19 || c == 20 || c == 21 || c == 32; }
bool IsSentenceEndMark(uint8_t c) { return c == '!' || c == '.' || c == '?'; }
bool IsQuoteChar(uint8_t c) { return InList(c, {34, 39, 96, 132, 145, 146, 147, 148, 171, 187}); }

bool IsAlphaNumChar(uint8_t c) {
  // Bytes below 128 follow std::isalnum in the current C locale.
  if (c < 128) return std::isalnum(c) != 0;
  // Letters of code page 1252's upper half.
  if (InList(c, {131, 138, 140, 142, 154, 156, 158, 159, 170, 181, 186})) return true;
  return c >= 192 && c != 215 && c != 247;
}

// Accepts all digits ("12"), a single letter ("b"), or a Roman number in one case ("iv").
bool IsEnumerationLabel(std::string_view text) {
  if (text.empty()) return false;
  if (std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(uint8_t(c)); })) return true;
  if (text.size() == 1 && std::isalpha(uint8_t(text[0]))) return true;
  return IsRoman(text);
}

// Records the count and the character bytes, then, when symbols are needed, walks the content
// stream. Text items are marked as symbols under a symbol font or inside an open SYMBOL field. A
// character tag counts as one character and is marked when it is a Unicode tag or lies inside a
// SYMBOL field. Font tags switch the font state, and range tags track the open SYMBOL fields by
// handle.
TParText::TParText(TDoc& doc, int32_t par) : doc_(&doc), par_(par) {
  TPar& p = *doc.Par(par);
  count_ = p.CharCount();
  chars_ = p.Chars.Data();
  p.Normalize();
  const TFontManager& fonts = FontManager();
  const bool symbolDefault = fonts.Charset(DefaultCharFormat().Font) == kSymbolCharset;
  // Without special glyphs or a symbol default font, symbols_ stays empty and no scan is made.
  if (!(p.ParFlags & pfSpecialGlyphs) && !symbolDefault) return;
  symbols_.assign(size_t(count_), false);
  bool symbolFont = symbolDefault;
  std::vector<uint32_t> symbolFields;
  int32_t ch = 0;
  TStreamScanner s(p.Content);
  TStreamItem it;
  while (s.Next(it)) {
    if (!it.IsTag) {
      if (symbolFont || !symbolFields.empty())
        for (size_t i = 0; i < it.Length; ++i) symbols_[size_t(ch) + i] = true;
      ch += int32_t(it.Length);
      continue;
    }
    if (it.Kind == caFont) {
      symbolFont = fonts.Charset(int32_t(it.Value)) == kSymbolCharset;
    } else if (it.Kind == tkRangeStart) {
      const TField* f = FieldOf(it.Value);
      if (f && f->Kind == rkField && f->FieldType == ftSymbol) symbolFields.push_back(it.Value);
    } else if (it.Kind == tkRangeEnd) {
      auto found = std::find(symbolFields.begin(), symbolFields.end(), it.Value);
      if (found != symbolFields.end()) symbolFields.erase(found);
    } else if (IsCharTag(it.Kind)) {
      if (it.Kind == tkUnicode || (it.Kind != tkSpecial && !symbolFields.empty()) ||
          (it.Kind == tkSpecial && !symbolFields.empty()))
        symbols_[size_t(ch)] = true;
      ++ch;
    }
  }
}

std::string TParText::Text(int32_t from, int32_t to) const {
  // from is clamped to [0, count] and to is clamped to [from, count], so reversed or out-of-range
  // bounds give a shorter or empty string; Text(5, 2), for example, is empty.
  from = std::clamp(from, 0, count_);
  to = std::clamp(to, from, count_);
  return std::string(reinterpret_cast<const char*>(chars_) + from, size_t(to - from));
}

int32_t TParText::Language(int32_t i) const {
  const TPar& p = *doc_->Par(par_);
  // The index is clamped into the paragraph, so a past-end index reads the last character's
  // format, and an empty paragraph reads index 0.
  return p.FormatAt(std::clamp(i, 0, std::max(0, count_ - 1))).Language;
}

TWordSpan AddressWordAt(const TParText& t, int32_t c) {
  const int32_t n = t.Count();
  if (c < 0 || c > n) return {std::max(c, 0), 0};
  int32_t s = c, e = c;
  while (s > 0 && !t.Symbol(s - 1) && IsAddressChar(t.At(s - 1))) --s;
  while (e < n && !t.Symbol(e) && IsAddressChar(t.At(e))) ++e;
  while (e > s && IsAddressEdge(t.At(e - 1))) --e;
  while (s < e && IsAddressEdge(t.At(s)) && t.At(s) != '+') ++s;
  if (e <= s || c < s || c > e) return {c, 0};
  if (!LooksLikeAddress(t.Text(s, e))) return {c, 0};
  return {s, e - s};
}

// With TreatURLsAsWords on, an address around the position wins; otherwise, or when there is none,
// the plain word is returned with no extra characters.
TWordSpan WordAt(TDoc& doc, const TPosition& at) {
  TParText t(doc, at.Par);
  if (EditOptions().TreatURLsAsWords) {
    TWordSpan a = AddressWordAt(t, at.Char);
    if (a.Length > 0) return a;
  }
  return PlainWordAt(t, at.Char, {});
}

// Uses the same growth and trimming as addresses, with path characters, and keeps a leading '~'.
// The run counts only if it starts with a drive, a root, "\\", "~/", "./" or "../", and its last
// dot after the last slash starts an extension found in FileExts, compared in lower case. For
// example, "c:\docs\a.TXT" gives "txt".
TWordSpan PathWordAt(TDoc& doc, const TPosition& at) {
  TParText t(doc, at.Par);
  const int32_t n = t.Count(), c = at.Char;
  // Path characters: word characters plus what paths hold besides letters and digits.
  auto pathChar = [&](int32_t i) {
    // i >= n - 1 excludes the paragraph mark and anything past it.
    if (i >= n - 1 || t.Symbol(i)) return false;
    uint8_t b = t.At(i);
    return !t.Delim(i) || InList(b, {'\\', '/', ':', '.', '-', '_', '~', '$', '%', '#', '+', '='});
  };
  auto edge = [&](uint8_t b) {
    return (b >= 33 && b <= 46) || (b >= 58 && b <= 64) || InList(b, {91, 93, 94, 96, 123, 124, 125, 132, 145, 146, 147, 148, 171, 187});
  };
  if (c < 0 || c > n) return {std::max(c, 0), 0};
  int32_t s = c, e = c;
  while (s > 0 && pathChar(s - 1)) --s;
  while (e < n && pathChar(e)) ++e;
  while (e > s && edge(t.At(e - 1))) --e;
  while (s < e && edge(t.At(s)) && t.At(s) != '~') ++s;
  if (e <= s || c < s || c > e) return {c, 0};
  std::string text = t.Text(s, e);
  // A drive ("c:\"), a root ("/", "\\") or a home folder names the folder.
  bool folder = (text.size() > 2 && std::isalpha(uint8_t(text[0])) && text[1] == ':' &&
                 (text[2] == '\\' || text[2] == '/')) ||
                text[0] == '/' || text.compare(0, 2, "\\\\") == 0 || text.compare(0, 2, "~/") == 0 ||
                text.compare(0, 2, "./") == 0 || text.compare(0, 3, "../") == 0;
  if (!folder) return {c, 0};
  size_t dot = text.rfind('.');
  size_t slash = text.find_last_of("/\\");
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {c, 0};
  std::string ext = Lower(text.substr(dot + 1));
  const auto& exts = EditOptions().FileExts;
  if (std::find(exts.begin(), exts.end(), ext) == exts.end()) return {c, 0};
  return {s, e - s};
}

// At a paragraph start it moves to the previous paragraph's mark if that stays inside the range.
// Otherwise it skips spaces back, then passes either a run of non-space delimiters (stopping once
// it steps off a hard break) or a run of alphanumerics. It steps forward one when it ends on a
// delimiter just before a word, and an address covering the result moves it to the address start.
TPosition PreviousWordStart(TDoc& doc, const TPosition& at, TStoryRange range) {
  range = ResolveRange(doc, at.Par, range);
  if (at.Char <= 0) {
    if (at.Par > range.First) {
      int32_t prev = at.Par - 1;
      return TPosition(prev, std::max(0, doc.Par(prev)->CharCount() - 1));
    }
    return TPosition(at.Par, 0);
  }
  TParText t(doc, at.Par);
  const int32_t c = std::min(at.Char, t.Count());
  int32_t k = c - 1;
  while (k > 0 && t.At(k) == ' ') --k;
  bool passed = false;
  if (t.DelimNoSpace(k)) {
    passed = true;
    while (k > 0 && t.DelimNoSpace(k - 1)) {
      bool hard = IsHardBreak(t.At(k));
      --k;
      if (hard) break;
    }
  }
  if (!passed)
    while (k > 0 && !t.Delim(k) && IsAlphaNumChar(t.At(k - 1)) && !t.Symbol(k - 1)) --k;
  if (c - k > 1 && t.Delim(k) && k + 1 < t.Count() && !t.Delim(k + 1)) ++k;
  if (EditOptions().TreatURLsAsWords) {
    TWordSpan a = AddressWordAt(t, k);
    if (a.Length > 0 && a.Start < k) k = a.Start;
  }
  return TPosition(at.Par, k);
}

// At or past the mark it moves to the next paragraph's start inside the range, else it stays at n.
// Otherwise it passes a word (alphanumerics, ended by one non-alphanumeric word character) or, at
// a delimiter, non-space delimiters, taking a hard break only as the first one. Then it passes the
// spaces after them. An address reaching past the result makes it recurse from the address end.
TPosition NextWordStart(TDoc& doc, const TPosition& at, TStoryRange range) {
  range = ResolveRange(doc, at.Par, range);
  TParText t(doc, at.Par);
  const int32_t n = t.Count();
  if (at.Char >= n - 1) {
    if (at.Par < range.Last) return TPosition(at.Par + 1, 0);
    return TPosition(at.Par, at.Char >= n ? n : n);
  }
  int32_t k = std::max(at.Char, 0);
  bool word = false;
  while (k < n && !t.Delim(k)) {
    bool alnum = IsAlphaNumChar(t.At(k));
    ++k;
    word = true;
    if (!alnum) break;
  }
  if (!word) {
    bool first = true;
    while (k < n && t.DelimNoSpace(k)) {
      bool hard = IsHardBreak(t.At(k));
      if (hard && !first) break;
      ++k;
      first = false;
      if (hard) break;
    }
  }
  while (k < n && t.At(k) == ' ') ++k;
  if (EditOptions().TreatURLsAsWords) {
    TWordSpan a = AddressWordAt(t, at.Char);
    if (a.Length > 0 && a.Start <= at.Char && a.End() > k) return NextWordStart(doc, TPosition(at.Par, a.End()), range);
  }
  return TPosition(at.Par, k);
}

bool IsSentenceStart(TDoc& doc, const TPosition& at) {
  TParText t(doc, at.Par);
  const int32_t n = t.Count();
  int32_t k = std::clamp(at.Char, 0, n);
  const int32_t language = t.Language(k);
  const bool spanish = IsSpanish(language);
  auto quoteLike = [&](uint8_t b) { return IsQuoteChar(b) || (spanish && IsSpanishOpening(b)); };
  while (k > 0 && quoteLike(t.At(k - 1))) --k;
  // Only quotes before the position (and, for Spanish, opening marks) means the sentence starts
  // with the paragraph.
  if (k == 0) return true;
  // No sentence begins with its end mark (the dots of ". . ." included).
  if (at.Char < n && IsSentenceEndMark(t.At(at.Char))) return false;
  // A bullet first character followed by one white-space character makes position 2 a start. A
  // bullet is '*', a symbol character, or a Unicode character in the private-use range.
  if (k == 2 && n > 2) {
    uint8_t first = t.At(0);
    bool bullet = first == '*' || (t.Symbol(0) && first != ccUnicode);
    if (first == ccUnicode) {
      char16_t u = doc.Par(at.Par)->WideText()[0];
      bullet = u >= 0xE000 && u <= 0xF8FF;
    }
    if (bullet && InList(t.At(1), {9, 12, 19, 20, 21, 32})) return true;
  }
  // Otherwise a start needs white space just before it; the word before is then found behind all
  // the white space and quotes.
  if (!IsWhiteSpaceChar(t.At(k - 1))) return false;
  while (k > 0 && (IsWhiteSpaceChar(t.At(k - 1)) || quoteLike(t.At(k - 1)))) --k;
  if (k == 0) return true;
  TPosition w = PreviousWordStart(doc, TPosition(at.Par, k));
  // With no earlier word in this paragraph, nothing can end a sentence before the position.
  if (w.Par != at.Par || w.Char >= k) return true;
  // The previous word counts '-', '.' and CR as word characters, so dotted and hyphenated words
  // stay whole; runEnd then extends over any end marks that follow.
  TWordSpan word = PlainWordAt(t, w.Char, "-.\x0D");
  int32_t runEnd = word.End();
  while (runEnd < n && IsSentenceEndMark(t.At(runEnd))) ++runEnd;
  // A preceding enumeration label such as "3." or "b)" makes a start after it, and so does a note
  // mark opening the paragraph.
  if (word.Length > 0 && LabelAt(t, word.Start, word.End())) return true;
  if (word.Start == 0 && t.At(0) == scNoteMark) return true;
  const uint8_t mark = t.At(k - 1);
  if (!IsSentenceEndMark(mark)) return false;
  // A '?' or '!' followed by a quote does not end the sentence, so in "Why?" he said, "he" is not
  // a start; a period before a quote does end it.
  if (runEnd < n && IsQuoteChar(t.At(runEnd)) && mark != '.') return false;
  if (k >= 3 && t.At(k - 1) == '.' && t.At(k - 2) == '.' && t.At(k - 3) == '.') return false;
  if ((language & 0x3FF) == 9 && k >= 5) {
    auto gap = [&](int32_t i) { uint8_t b = t.At(i); return IsWhiteSpaceChar(b) && b != 9 && !IsHardBreak(b); };
    if (t.At(k - 1) == '.' && gap(k - 2) && t.At(k - 3) == '.' && gap(k - 4) && t.At(k - 5) == '.') return false;
  }
  std::string run = t.Text(word.Start, runEnd);
  // A dotted abbreviation: from the end, a period and one other character in turn.
  {
    int periods = 0;
    bool dotted = !run.empty();
    for (size_t i = run.size(); i-- > 0;) {
      // For example, "e.g." read from the end is '.', 'g', '.', 'e', which gives two periods, so
      // no sentence starts after it. "3.5." fails because a digit sits in a letter place.
      bool periodPlace = (run.size() - 1 - i) % 2 == 0;
      char ch = run[i];
      if (periodPlace ? ch != '.' : (ch == '.' || std::isdigit(uint8_t(ch)))) {
        dotted = false;
        break;
      }
      if (periodPlace) ++periods;
    }
    if (dotted && periods >= 2) return false;
  }
  // Last, a word that the language rules list as a capitalisation exception blocks a start, but
  // only when it stands at the paragraph start or after white space; it is tested with its
  // trailing marks and its own language.
  if ((word.Start == 0 || IsWhiteSpaceChar(t.At(word.Start - 1))) &&
      LanguageRules().IsCapSentException(t.Language(word.Start), run))
    return false;
  return true;
}

// Starts from the word at the position, moving past an enumeration label and its spaces so the
// label's sentence is found; with no word there, it takes one character at the next word start. It
// walks start back word by word until IsSentenceStart holds, takes in a label just before and any
// opening quotes, then walks end forward the same way. It drops trailing white space, and the
// range never includes the paragraph mark.
TRange SentenceAt(TDoc& doc, const TPosition& at) {
  TParText t(doc, at.Par);
  const int32_t n = t.Count();
  int32_t c = std::clamp(at.Char, 0, std::max(0, n - 1));
  TWordSpan word = PlainWordAt(t, c, {});
  if (word.Length > 0 && LabelAt(t, word.Start, word.End())) {
    // The + 1 skips the closer: in "1. Go", starting at "1", c becomes 2 and then moves past the
    // space to 3.
    c = word.End() + 1;
    while (c < n - 1 && t.At(c) == ' ') ++c;
    c = std::min(c, std::max(0, n - 1));
    word = PlainWordAt(t, c, {});
  }
  int32_t start, end;
  if (word.Length == 0) {
    start = c >= n - 1 ? std::max(0, n - 1) : std::min(NextWordStart(doc, TPosition(at.Par, c)).Char, n - 1);
    end = start + 1;
  } else {
    start = word.Start;
    end = word.End() + 1;
  }
  const int32_t language = t.Language(start);
  const bool spanish = IsSpanish(language);
  auto quoteLike = [&](uint8_t b) { return IsQuoteChar(b) || (spanish && IsSpanishOpening(b)); };
  while (start > 0 && !IsSentenceStart(doc, TPosition(at.Par, start))) {
    int32_t prev = PreviousWordStart(doc, TPosition(at.Par, start)).Char;
    if (prev >= start) break;
    start = prev;
  }
  if (start > 0) {
    TPosition w = PreviousWordStart(doc, TPosition(at.Par, start));
    TWordSpan label = PlainWordAt(t, w.Char, {});
    if (w.Par == at.Par && label.Length > 0 && LabelAt(t, label.Start, label.End())) start = label.Start;
  }
  while (start > 0 && quoteLike(t.At(start - 1))) --start;
  end = std::min(end, std::max(0, n - 1));
  while (end < n - 1 && quoteLike(t.At(end))) ++end;
  while (end < n - 1 && !IsSentenceStart(doc, TPosition(at.Par, end))) {
    int32_t next = NextWordStart(doc, TPosition(at.Par, end)).Char;
    // A step that fails to advance or goes past the mark ends the sentence at the mark.
    if (next <= end || next > n - 1) {
      end = n - 1;
      break;
    }
    end = next;
  }
  while (end > start && IsWhiteSpaceChar(t.At(end - 1))) --end;
  return TRange(TPosition(at.Par, start), TPosition(at.Par, end));
}
