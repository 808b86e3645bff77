/*
 * Renders date-time pictures by scanning the picture left to right. Quoted text is copied, am/pm
 * markers are matched first, and every other character is read as a run of equal letters whose
 * length picks the number width or the name form. Names come from one of four built-in tables
 * chosen by the primary part of the language code, which also picks the default pictures.
 */
#include "model/DateFormat.h"

#include <algorithm>

namespace {
struct TDateNames {
  const char* Months[12];
  const char* Days[7];
};

const TDateNames kEnglish = {
    {"January", "February", "March", "April", "May", "June", "July", "August", "September", "October",
     "November", "December"},
    {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"}};
const TDateNames kGerman = {
    {"Januar", "Februar", "März", "April", "Mai", "Juni", "Juli", "August", "September", "Oktober", "November",
     "Dezember"},
    {"Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"}};
const TDateNames kFrench = {
    {"janvier", "février", "mars", "avril", "mai", "juin", "juillet", "août", "septembre", "octobre", "novembre",
     "décembre"},
    {"dimanche", "lundi", "mardi", "mercredi", "jeudi", "vendredi", "samedi"}};
const TDateNames kSpanish = {
    {"enero", "febrero", "marzo", "abril", "mayo", "junio", "julio", "agosto", "septiembre", "octubre", "noviembre",
     "diciembre"},
    {"domingo", "lunes", "martes", "miércoles", "jueves", "viernes", "sábado"}};

// Keeps the low ten bits; 1033 and 4105 both give 9.
int32_t Primary(int32_t language) { return language & 0x3FF; }

const TDateNames& NamesOf(int32_t language) {
  switch (Primary(language)) {
    case 7: return kGerman;
    case 10: return kSpanish;
    case 12: return kFrench;
    default: return kEnglish;
  }
}

// The first `n` characters of a UTF-8 name (for "ddd" and "MMM").
std::string Abbreviated(const char* name, size_t n) {
  std::string out;
  size_t chars = 0;
  for (const char* p = name; *p && chars < n; ++chars) {
    size_t len = 1;
    const unsigned char b = static_cast<unsigned char>(*p);
    // The lead byte gives the sequence length, so a multi-byte letter is copied whole:
    // Abbreviated("März", 3) gives "Mär".
    if (b >= 0xF0) len = 4; else if (b >= 0xE0) len = 3; else if (b >= 0xC0) len = 2;
    for (size_t i = 0; i < len && p[i]; ++i) out += p[i];
    p += len;
  }
  return out;
}

// Zero-pads to `width`, so 7 with width 2 gives "07", while a longer number is never cut.
void Number(std::string& out, int64_t v, int width) {
  if (v < 0) {
    out += '-';
    v = -v;
  }
  std::string digits;
  do {
    digits.insert(digits.begin(), char('0' + v % 10));
    v /= 10;
  } while (v > 0);
  while (int(digits.size()) < width) digits.insert(digits.begin(), '0');
  out += digits;
}

bool StartsWith(std::string_view s, size_t i, std::string_view what) {
  return s.size() - i >= what.size() && s.compare(i, what.size(), what) == 0;
}
}  // namespace

int DayOfWeek(int32_t y, int32_t m, int32_t d) {
  static const int t[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  m = std::clamp(m, 1, 12);
  int64_t yy = y;
  // January and February count as months of the previous year, so a leap day falls at that year's
  // end and the table offsets hold.
  if (m < 3) yy -= 1;
  int64_t r = (yy + yy / 4 - yy / 100 + yy / 400 + t[m - 1] + d) % 7;
  // C++ "%" keeps the sign of a negative sum, so the result is brought back into 0-6.
  return int(r < 0 ? r + 7 : r);
}

std::string FormatDatePicture(const TDocDate& date, std::string_view pic, int32_t language) {
  const TDateNames& names = NamesOf(language);
  const int month = std::clamp(date.Month, 1, 12);
  std::string out;
  size_t i = 0;
  while (i < pic.size()) {
    const char c = pic[i];
    if (c == '\'') {
      size_t end = pic.find('\'', i + 1);
      if (end == std::string_view::npos) end = pic.size();
      out.append(pic.substr(i + 1, end - i - 1));
      i = end + 1;
      continue;
    }
    // These markers are checked before runs are counted, so a lone "a" or "p" falls through to the
    // literal case.
    if (StartsWith(pic, i, "am/pm") || StartsWith(pic, i, "AM/PM")) {
      const bool pm = date.Hour >= 12;
      const bool lower = pic[i] == 'a';
      out += pm ? (lower ? "pm" : "PM") : (lower ? "am" : "AM");
      i += 5;
      continue;
    }
    if (StartsWith(pic, i, "A/P") || StartsWith(pic, i, "a/p")) {
      const bool pm = date.Hour >= 12;
      out += pic[i] == 'a' ? (pm ? "p" : "a") : (pm ? "P" : "A");
      i += 3;
      continue;
    }
    size_t run = 1;
    while (i + run < pic.size() && pic[i + run] == c) ++run;
    switch (c) {
      case 'd':
      case 'D':
        if (run >= 4) out += names.Days[DayOfWeek(date.Year, month, date.Day)];
        else if (run == 3) out += Abbreviated(names.Days[DayOfWeek(date.Year, month, date.Day)], 3);
        else Number(out, date.Day, int(run));
        break;
      case 'M':
        // Names use the clamped month, but the number form prints date.Month as stored.
        if (run >= 4) out += names.Months[month - 1];
        else if (run == 3) out += Abbreviated(names.Months[month - 1], 3);
        else Number(out, date.Month, int(run));
        break;
      case 'y':
      case 'Y':
        // Three or more y's print the full year padded to four digits; fewer print its last two,
        // brought into 0-99 even for a negative year.
        if (run >= 3) Number(out, date.Year, 4);
        else Number(out, ((date.Year % 100) + 100) % 100, 2);
        break;
      case 'h': {
        int h = date.Hour % 12;
        // Runs longer than two still pad to two digits at most; hours 0 and 12 both show as 12.
        Number(out, h == 0 ? 12 : h, std::min<int>(int(run), 2));
        break;
      }
      case 'H': Number(out, date.Hour, std::min<int>(int(run), 2)); break;
      case 'm': Number(out, date.Minute, std::min<int>(int(run), 2)); break;
      case 's':
      case 'S': Number(out, date.Second, std::min<int>(int(run), 2)); break;
      default: out.append(pic.substr(i, run)); break;
    }
    i += run;
  }
  return out;
}

std::string DefaultDatePicture(int32_t language) {
  // These two codes share primary 9 with other codes but get month-first order, so they are tested
  // before the switch.
  if (language == 1033 || language == 4105) return "M/d/yyyy";  // United States, Canada
  switch (Primary(language)) {
    case 9: return "dd/MM/yyyy";
    case 7: case 5: case 11: case 20: return "dd.MM.yyyy";
    case 10: case 12: case 16: case 22: case 3: return "dd/MM/yyyy";
    case 19: return "d-M-yyyy";
    case 6: return "dd-MM-yyyy";
    default: return "yyyy-MM-dd";
  }
}

std::string DefaultTimePicture(int32_t language) {
  // Only these three codes get a 12-hour clock; every other code, even one with the same primary,
  // uses 24 hours.
  if (language == 1033 || language == 4105 || language == 3081) return "h:mm am/pm";
  return "HH:mm";
}
