/*
 * Maps WordprocessingML element and attribute-value names to small enum codes, maps underline and
 * number-format names to integer codes and back, and converts file timestamps to and from local
 * dates. Element names are found through a 512-slot open-addressing hash table built at compile
 * time. Attribute values are found by binary search over a sorted list. The underline and
 * number-format tables are short and searched linearly in both directions. Incoming timestamps are
 * normalised to UTC and then turned into local time, and FileDate does the reverse.
 */
#include "formats/docx/DocxNames.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <ctime>

#include "base/Format.h"

namespace docx {
namespace {
// In the order of TElement, which is the order of the names.
constexpr std::array<std::string_view, kElementCount - 1> kElements = {
    "autoHyphenation", "b", "bookmarkEnd", "bookmarkStart", "br", "caps", "col", "color", "cols", "cr",
    "defaultTabStop", "del", "doNotHyphenateCaps", "docDefaults", "drawing", "dstrike", "emboss", "endnotePr",
    "endnoteRef", "endnoteReference", "evenAndOddHeaders", "fldChar", "fldSimple", "footerReference",
    "footnotePr", "footnoteRef", "footnoteReference", "framePr", "headerReference", "highlight", "hyperlink",
    "hyphenationZone", "i", "imprint", "ind", "ins", "instrText", "isLgl", "jc", "keepLines", "keepNext", "kerning",
    "lang", "lvl", "lvlJc", "lvlPicBulletId", "lvlRestart", "lvlText", "mirrorMargins", "moveFrom", "moveTo", "noBreakHyphen",
    "noEndnote", "noProof", "numFmt", "numPr", "numRestart", "numStart", "numStyleLink", "object", "outline",
    "outlineLvl", "p", "pPr", "pPrChange", "pStyle", "pageBreakBefore", "pgMar", "pgNum", "pgNumType", "pgSz",
    "pict", "pos", "position", "ptab", "r", "rFonts", "rPr", "rPrChange", "rStyle", "sdtEndPr", "sdtPr",
    "sectPr", "sectPrChange", "shadow", "smallCaps", "softHyphen", "spacing", "start", "strike", "style",
    "suff", "suppressAutoHyphens", "sym", "sz", "t", "tab", "tabs", "tblGrid", "tblPr", "tcPr", "titlePg",
    "trPr", "type", "u", "vertAlign", "w", "widowControl", "zoom",
};

// Position plus one is the TValue code, so code 0 stays free for vNone.
constexpr std::array<std::u16string_view, kValueCount - 1> kValues = {
    u"bar", u"begin", u"beneathText", u"bestFit", u"both", u"bullet", u"cardinalText", u"center", u"character",
    u"chicago", u"clear", u"column", u"continuous", u"decimal", u"decimalZero", u"default", u"docEnd", u"dot",
    u"eachPage", u"eachSect", u"end", u"even", u"evenPage", u"first", u"fullPage", u"heavy", u"hyphen", u"left",
    u"lowerLetter", u"lowerRoman", u"middleDot", u"none", u"nothing", u"numbering", u"oddPage", u"ordinal",
    u"ordinalText", u"page", u"pageBottom", u"paragraph", u"right", u"sectEnd", u"separate", u"space", u"start",
    u"subscript", u"superscript", u"textFit", u"textWrapping", u"underscore", u"upperLetter", u"upperRoman",
};

// Compilation fails if either list falls out of order; ValueOf's lower_bound gives wrong answers
// on an unsorted kValues.
static_assert(std::is_sorted(kElements.begin(), kElements.end()));
static_assert(std::is_sorted(kValues.begin(), kValues.end()));

// Compares UTF-16 text with a NUL-terminated ASCII string. It stops at the first mismatch or at
// the end of b, and succeeds only when both strings end together, so "dash" does not match
// "dashLong".
bool SameAscii(std::u16string_view a, const char* b) {
  size_t i = 0;
  for (; i < a.size(); ++i)
    if (b[i] == 0 || a[i] != char16_t(uint8_t(b[i]))) return false;
  return b[i] == 0;
}
}  // namespace

// Searched linearly by UnderlineOf and UnderlineName; a code listed twice would give back its
// first name.
const TUnderlineName kUnderlineNames[18] = {
    {"dash", 7},      {"dashDotDotHeavy", 26}, {"dashDotHeavy", 25}, {"dashedHeavy", 23}, {"dashLong", 39},
    {"dashLongHeavy", 55}, {"dotDash", 9},     {"dotDotDash", 10},   {"dotted", 4},       {"dottedHeavy", 20},
    {"double", 3},    {"none", 0},             {"single", 1},        {"thick", 6},        {"wave", 11},
    {"wavyDouble", 43}, {"wavyHeavy", 27},     {"words", 2},
};

const TNumberFormatName kNumberFormatNames[11] = {
    {"bullet", 23}, {"cardinalText", 6}, {"decimal", 0},     {"decimalZero", 22}, {"lowerLetter", 4},
    {"lowerRoman", 2}, {"none", 255},    {"ordinal", 5},     {"ordinalText", 7},  {"upperLetter", 3},
    {"upperRoman", 1},
};

namespace {
// Names come by the million in a large document: a hash table answers with
// one comparison where a binary search needs seven.
constexpr size_t kSlots = 512;

// Mixes in each byte with an xor, then a multiply, so it can run at compile time for the table and
// at run time for lookups.
constexpr uint32_t NameHash(std::string_view s) {
  uint32_t h = 2166136261u;
  for (char c : s) h = (h ^ uint8_t(c)) * 16777619u;
  return h;
}

// Slot holds each name's index plus one, placed by linear probing from its hash. There are far
// fewer names than the 512 slots, so empty slots remain and every probe chain ends.
struct TElementTable {
  uint8_t Slot[kSlots] = {};  // element, 0 for an empty slot
  constexpr TElementTable() {
    for (size_t i = 0; i < kElements.size(); ++i) {
      size_t at = NameHash(kElements[i]) % kSlots;
      while (Slot[at]) at = (at + 1) % kSlots;
      Slot[at] = uint8_t(i + 1);
    }
  }
};
constexpr TElementTable kElementTable;
}  // namespace

TElement ElementOf(std::string_view local) {
  // Follows the constructor's probe order, so reaching an empty slot proves the name is absent.
  for (size_t at = NameHash(local) % kSlots;; at = (at + 1) % kSlots) {
    uint8_t e = kElementTable.Slot[at];
    if (e == 0) return elNone;
    if (kElements[e - 1] == local) return TElement(e);
  }
}

// A hit at index i returns TValue(i + 1); a miss, or a search past the end, returns vNone.
TValue ValueOf(std::u16string_view value) {
  auto it = std::lower_bound(kValues.begin(), kValues.end(), value);
  if (it == kValues.end() || *it != value) return vNone;
  return TValue(it - kValues.begin() + 1);
}

int32_t UnderlineOf(std::u16string_view name) {
  for (const auto& u : kUnderlineNames)
    if (SameAscii(name, u.Name)) return u.Code;
  return -1;
}

// Codes that are not in the table are written as "single".
const char* UnderlineName(int32_t code) {
  for (const auto& u : kUnderlineNames)
    if (u.Code == code) return u.Name;
  return "single";
}

int32_t NumberFormatOf(std::u16string_view name) {
  for (const auto& n : kNumberFormatNames)
    if (SameAscii(name, n.Name)) return n.Code;
  return -1;
}

// Codes that are not in the table are written as "decimal".
const char* NumberFormatName(int32_t code) {
  for (const auto& n : kNumberFormatNames)
    if (n.Code == code) return n.Name;
  return "decimal";
}

std::optional<TDocDate> ParseFileDate(std::string_view text) {
  // YYYY-MM-DD, then optionally Thh:mm[:ss[.fraction]] and a zone (Z or +hh:mm).
  auto number = [&](size_t at, size_t digits, int& out) {
    // The bounds check comes before from_chars so it never reads past text. The ptr test rejects a
    // field that stops short of its width.
    if (at + digits > text.size()) return false;
    auto r = std::from_chars(text.data() + at, text.data() + at + digits, out);
    return r.ec == std::errc() && r.ptr == text.data() + at + digits;
  };
  std::tm tm{};
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!number(0, 4, year) || text.size() < 10 || text[4] != '-' || !number(5, 2, month) || text[7] != '-' ||
      !number(8, 2, day))
    return std::nullopt;
  // Any text after the date, or after the time when one is given, is ignored.
  size_t at = 10;
  long offset = 0;
  if (at < text.size() && text[at] == 'T') {
    if (!number(at + 1, 2, hour) || at + 3 >= text.size() || text[at + 3] != ':' || !number(at + 4, 2, minute))
      return std::nullopt;
    // Skips "Thh:mm" to the optional seconds or zone.
    at += 6;
    if (at < text.size() && text[at] == ':') {
      if (!number(at + 1, 2, second)) return std::nullopt;
      // After "ss", any fraction digits are skipped and not used.
      at += 3;
      while (at < text.size() && (text[at] == '.' || (text[at] >= '0' && text[at] <= '9'))) ++at;
    }
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
      int oh = 0, om = 0;
      // "+02:30" gives 2*3600 + 30*60 = 9000 seconds, and "-02:30" gives -9000. "Z" leaves the
      // offset at 0.
      if (number(at + 1, 2, oh) && at + 3 < text.size() && text[at + 3] == ':' && number(at + 4, 2, om))
        offset = (text[at] == '+' ? 1 : -1) * (oh * 3600L + om * 60L);
    }
  }
  if (year < 1601 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 ||
      second > 60)
    return std::nullopt;
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  // A leap second of 60 passes the range check and is clamped, because the conversion below works
  // in whole seconds.
  tm.tm_sec = std::min(second, 59);
  // timegm reads the fields as UTC, and subtracting the offset turns zone time into true UTC:
  // 12:00+02:00 becomes 10:00 UTC.
  std::time_t t = timegm(&tm) - offset;
  std::tm local{};
  // The stored date is local wall-clock time.
  if (!localtime_r(&t, &local)) return std::nullopt;
  return TDocDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

std::string FileDate(const TDocDate& d) {
  std::tm tm{};
  tm.tm_year = d.Year - 1900;
  tm.tm_mon = d.Month - 1;
  tm.tm_mday = d.Day;
  tm.tm_hour = d.Hour;
  tm.tm_min = d.Minute;
  tm.tm_sec = d.Second;
  // -1 lets mktime decide for itself whether daylight saving applies at that local time.
  tm.tm_isdst = -1;
  std::time_t t = std::mktime(&tm);
  std::tm utc{};
  gmtime_r(&t, &utc);
  // Pads to two digits, so 7 becomes "07". The year is written unpadded.
  auto two = [](int v) { return std::string(v < 10 ? "0" : "") + IntToStr(v); };
  return Format("%s-%s-%sT%s:%s:%sZ", IntToStr(utc.tm_year + 1900), two(utc.tm_mon + 1), two(utc.tm_mday),
                two(utc.tm_hour), two(utc.tm_min), two(utc.tm_sec));
}

}  // namespace docx
