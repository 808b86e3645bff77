/*
 * Turns numbers into the text of list numbers, page numbers and note marks (digits, Roman
 * numerals, repeated letters, repeated symbols, ordinal suffixes, and cardinal or ordinal words),
 * and parses Roman and hex text back. Word forms are built per language from group helpers: a
 * cardinal builder yields lower-case words, an ordinal pass rewrites the ending, and
 * CapitalizeFirst runs last. Values outside a language's word range, negative values and values
 * above kMaxRepeatedStyleNumber fall back to digits or suffix forms.
 */
#include "model/NumberFormat.h"

#include <algorithm>

#include "model/Formats.h"
#include "model/Paragraph.h"
#include "model/Sections.h"

namespace {

// Primary language codes, compared with PrimaryLanguage's result; any other language takes each
// switch's default, the English rules.
enum : int32_t {
  langCatalan = 3, langCzech = 5, langDanish = 6, langGerman = 7, langEnglish = 9,
  langSpanish = 10, langFinnish = 11, langFrench = 12, langItalian = 16, langDutch = 19,
  langNorwegian = 20, langPortuguese = 22, langSwedish = 29
};

// Highest value each language spells out; above it the words give way to digits.
constexpr int64_t kMaxWordsEnglish = INT32_MAX;
constexpr int64_t kMaxWordsOther = 999999;

const char* const kGermanUnits[20] = {
    "null", "eins", "zwei", "drei", "vier", "fünf", "sechs", "sieben", "acht", "neun",
    "zehn", "elf", "zwölf", "dreizehn", "vierzehn", "fünfzehn", "sechzehn", "siebzehn",
    "achtzehn", "neunzehn"};
const char* const kGermanTens[10] = {"", "", "zwanzig", "dreißig", "vierzig", "fünfzig",
                                     "sechzig", "siebzig", "achtzig", "neunzig"};
const char* const kEnglishUnits[20] = {
    "zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten",
    "eleven", "twelve", "thirteen", "fourteen", "fifteen", "sixteen", "seventeen", "eighteen",
    "nineteen"};
const char* const kEnglishTens[10] = {"", "", "twenty", "thirty", "forty", "fifty",
                                      "sixty", "seventy", "eighty", "ninety"};
const char* const kSpanishUnits[30] = {
    "cero", "uno", "dos", "tres", "cuatro", "cinco", "seis", "siete", "ocho", "nueve",
    "diez", "once", "doce", "trece", "catorce", "quince", "dieciséis", "diecisiete",
    "dieciocho", "diecinueve", "veinte", "veintiuno", "veintidós", "veintitrés",
    "veinticuatro", "veinticinco", "veintiséis", "veintisiete", "veintiocho", "veintinueve"};
const char* const kSpanishTens[10] = {"", "", "", "treinta", "cuarenta", "cincuenta",
                                      "sesenta", "setenta", "ochenta", "noventa"};
const char* const kSpanishHundreds[10] = {"", "ciento", "doscientos", "trescientos",
                                          "cuatrocientos", "quinientos", "seiscientos",
                                          "setecientos", "ochocientos", "novecientos"};
const char* const kFrenchUnits[20] = {
    "zéro", "un", "deux", "trois", "quatre", "cinq", "six", "sept", "huit", "neuf", "dix",
    "onze", "douze", "treize", "quatorze", "quinze", "seize", "dix-sept", "dix-huit", "dix-neuf"};
const char* const kFrenchTens[7] = {"", "", "vingt", "trente", "quarante", "cinquante", "soixante"};

struct TPair {
  const char* From;
  const char* To;
};
// Checked in order and the first matching ending is replaced, so "einundzwanzig" matches "ig" and
// becomes "einundzwanzigste"; a word matching none takes "te", as "vier" gives "vierte".
const TPair kGermanOrdinalEndings[] = {
    {"null", "nullste"}, {"eins", "erste"},       {"drei", "dritte"},       {"acht", "achte"},
    {"ig", "igste"},     {"hundert", "hundertste"}, {"tausend", "tausendste"}};
const TPair kEnglishOrdinals[] = {
    {"one", "first"},       {"two", "second"},      {"three", "third"},      {"five", "fifth"},
    {"eight", "eighth"},    {"nine", "ninth"},      {"twelve", "twelfth"},   {"twenty", "twentieth"},
    {"thirty", "thirtieth"}, {"forty", "fortieth"}, {"fifty", "fiftieth"},   {"sixty", "sixtieth"},
    {"seventy", "seventieth"}, {"eighty", "eightieth"}, {"ninety", "ninetieth"}};

const char* const kNoteSymbols[4] = {"*", "\u2020", "\u2021", "\u00A7"};

bool EndsWith(const std::string& s, std::string_view tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

void AppendWord(std::string& out, std::string_view word) {
  if (!out.empty()) out += ' ';
  out += word;
}

void ToLowerAscii(std::string& s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
}

void CapitalizeFirst(std::string& s) {
  if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = char(s[0] - 'a' + 'A');
}

// --- German: words written together. ---

// 1..99; "ein" stands for "eins" inside a compound ("einundzwanzig").
std::string GermanBelow100(int k) {
  if (k < 20) return kGermanUnits[k];
  if (k % 10 == 0) return kGermanTens[k / 10];
  // 21 gives "ein" + "und" + "zwanzig" = "einundzwanzig"; 1..19 and whole tens are single table
  // words.
  std::string unit = k % 10 == 1 ? "ein" : kGermanUnits[k % 10];
  return unit + "und" + kGermanTens[k / 10];
}

// 1..999. `inCompound`: a lone hundred still gets its "ein" ("tausendeinhundert").
std::string GermanGroup(int k, bool inCompound) {
  std::string text;
  int h = k / 100;
  if (h > 0) {
    if (h > 1) text = kGermanUnits[h];
    else if (inCompound) text = "ein";
    text += "hundert";
  }
  if (k % 100) text += GermanBelow100(k % 100);
  return text;
}

std::string GermanCardinal(int64_t n) {
  if (n == 0) return "null";
  std::string text;
  int thousands = int(n / 1000), rest = int(n % 1000);
  if (thousands == 1) {
    text = "tausend";
  } else if (thousands > 1) {
    text = GermanGroup(thousands, false);
    // A thousands group ending in "eins" loses its s: 101000 gives "hunderteins", then
    // "hundertein" + "tausend". Exactly 1000 is plain "tausend".
    if (EndsWith(text, "eins")) text.pop_back();
    text += "tausend";
  }
  // After a thousands part a lone hundred keeps "ein": 2100 gives "zweitausendeinhundert", while
  // 100 alone is "hundert".
  if (rest) text += GermanGroup(rest, thousands > 0);
  return text;
}

std::string GermanOrdinal(std::string text) {
  for (const TPair& p : kGermanOrdinalEndings) {
    if (EndsWith(text, p.From)) {
      text.resize(text.size() - std::char_traits<char>::length(p.From));
      return text + p.To;
    }
  }
  return text + "te";
}

// --- English: every 32-bit value. ---

std::string EnglishGroup(int k) {
  std::string text;
  // 305 gives "three hundred five", and 42 gives "forty-two"; 0 still yields "zero" because the
  // text is empty then.
  if (k >= 100) text = std::string(kEnglishUnits[k / 100]) + " hundred";
  int r = k % 100;
  if (r > 0 || text.empty()) {
    if (!text.empty()) text += ' ';
    if (r < 20) {
      text += kEnglishUnits[r];
    } else {
      text += kEnglishTens[r / 10];
      if (r % 10) text += std::string("-") + kEnglishUnits[r % 10];
    }
  }
  return text;
}

std::string EnglishCardinal(int64_t n) {
  if (n == 0) return "zero";
  static constexpr struct {
    int64_t Size;
    const char* Name;
  } kScales[] = {{1000000000, " billion"}, {1000000, " million"}, {1000, " thousand"}};
  std::string text;
  for (const auto& s : kScales) {
    int group = int(n / s.Size % 1000);
    // A group of zeros says nothing: 2,000,001 is "two million one".
    if (group > 0) AppendWord(text, EnglishGroup(group) + s.Name);
  }
  if (n % 1000) AppendWord(text, EnglishGroup(int(n % 1000)));
  return text;
}

std::string EnglishOrdinal(std::string text) {
  size_t start = text.size();
  while (start > 0 && uint8_t(text[start - 1]) > 64) --start;
  std::string last = text.substr(start);
  if (!last.empty() && last[0] >= 'A' && last[0] <= 'Z') last[0] = char(last[0] - 'A' + 'a');
  text.resize(start);
  for (const TPair& p : kEnglishOrdinals)
    if (last == p.From) return text + p.To;
  return text + last + "th";
}

// --- Spanish: parts joined with blanks. ---

std::string SpanishBelow100(int k) {
  // 0..29 are single table words; from 30 the tens and units join with " y ": 45 gives "cuarenta y
  // cinco".
  if (k < 30) return kSpanishUnits[k];
  std::string text = kSpanishTens[k / 10];
  if (k % 10) text += std::string(" y ") + kSpanishUnits[k % 10];
  return text;
}

// 1..999.
std::string SpanishGroup(int k) {
  std::string text;
  int h = k / 100, r = k % 100;
  // Exactly 100 is "cien"; 101 uses the hundreds table, "ciento uno".
  if (h == 1 && r == 0) return "cien";
  if (h > 0) text = kSpanishHundreds[h];
  if (r) AppendWord(text, SpanishBelow100(r));
  return text;
}

std::string SpanishCardinal(int64_t n) {
  if (n == 0) return "cero";
  std::string text;
  int thousands = int(n / 1000), rest = int(n % 1000);
  if (thousands == 1) {
    text = "mil";
  } else if (thousands > 1) {
    text = SpanishGroup(thousands);
    // "uno" shortens before a noun: veintiún mil, treinta y un mil.
    if (EndsWith(text, "veintiuno")) text.replace(text.size() - 3, 3, "ún");
    else if (EndsWith(text, "uno")) text.pop_back();
    text += " mil";
  }
  if (rest) AppendWord(text, SpanishGroup(rest));
  return text;
}

// --- French: parts joined with blanks. ---

// 1..99. `plural`: "quatre-vingts" takes its s only at the end of the number.
std::string FrenchBelow100(int r, bool plural) {
  if (r < 20) return kFrenchUnits[r];
  std::string text;
  int u;
  // 20..59 use the tens table; 60..79 build on "soixante" with a unit up to 19 (72 gives
  // "soixante-douze"); 80 stands alone; 81..99 use "quatre-vingt-" and a unit word (91 gives
  // "quatre-vingt-onze").
  if (r < 60) {
    text = kFrenchTens[r / 10];
    u = r % 10;
  } else if (r < 80) {
    text = "soixante";
    u = r - 60;
  } else if (r == 80) {
    return plural ? "quatre-vingts" : "quatre-vingt";
  } else {
    return std::string("quatre-vingt-") + kFrenchUnits[r - 80];
  }
  if (u > 0) {
    // Units 1 and 11 join with " et ": 21 gives "vingt et un", 71 gives "soixante et onze".
    text += u == 1 || u == 11 ? " et " : "-";
    text += kFrenchUnits[u];
  }
  return text;
}

// 1..999; `plural` as above for "cents".
std::string FrenchGroup(int k, bool plural) {
  std::string text;
  int h = k / 100, r = k % 100;
  if (h == 1) {
    text = "cent";
  } else if (h > 1) {
    text = std::string(kFrenchUnits[h]) + " cent";
    // "cents" takes its s only when nothing follows in the group and the group ends the number:
    // 200 gives "deux cents", 200000 gives "deux cent mille".
    if (r == 0 && plural) text += 's';
  }
  if (r) AppendWord(text, FrenchBelow100(r, plural));
  return text;
}

std::string FrenchCardinal(int64_t n) {
  if (n == 0) return "zéro";
  std::string text;
  int thousands = int(n / 1000), rest = int(n % 1000);
  if (thousands == 1) text = "mille";
  else if (thousands > 1) text = FrenchGroup(thousands, false) + " mille";
  if (rest) AppendWord(text, FrenchGroup(rest, true));
  return text;
}

std::string FrenchOrdinal(int64_t n, std::string text) {
  if (n == 0) return text;
  if (n == 1) return "premier";
  // The s of "vingts" or "cents" drops, then the last letter adjusts before "ième": "quatre" gives
  // "quatrième", "neuf" gives "neuvième", "cinq" gives "cinquième".
  if (EndsWith(text, "ts")) text.pop_back();  // vingts, cents
  char last = text.back();
  if (last == 'e') text.pop_back();
  else if (last == 'f') text.back() = 'v';
  else if (last == 'q') text += 'u';
  return text + "ième";
}

// German, Spanish and French spell numbers up to kMaxWordsOther; all other languages, English
// included, up to INT32_MAX.
int64_t WordsLimit(int32_t lang) {
  switch (lang) {
    case langGerman:
    case langSpanish:
    case langFrench:
      return kMaxWordsOther;
    default:
      return kMaxWordsEnglish;
  }
}

// Lower-case cardinal words of n within the language's range.
std::string Cardinal(int64_t n, int32_t lang) {
  switch (lang) {
    case langGerman: return GermanCardinal(n);
    case langSpanish: return SpanishCardinal(n);
    case langFrench: return FrenchCardinal(n);
    default: return EnglishCardinal(n);
  }
}

// INT64_MIN has no positive counterpart, so it maps to INT64_MAX instead of overflowing.
int64_t Abs(int64_t n) { return n >= 0 ? n : n == INT64_MIN ? INT64_MAX : -n; }

std::string Lower(std::string s) {
  ToLowerAscii(s);
  return s;
}

}  // namespace

int32_t ClampStartNumber(int64_t n) {
  return int32_t(std::clamp<int64_t>(n, kMinStartNumber, kMaxStartNumber));
}

std::string DecimalText(int64_t n) { return std::to_string(n); }

std::string LettersText(int64_t n) {
  if (n <= 0) return {};
  if (n > kMaxRepeatedStyleNumber) return DecimalText(n);
  // The letter is (n-1) mod 26 and repeats once per pass through the alphabet: for values within
  // the limit, 1 gives "A", 26 "Z", 27 "AA", 28 "BB".
  return std::string(size_t((n - 1) / 26 + 1), char('A' + (n - 1) % 26));
}

std::string RomanText(int64_t n) {
  if (n <= 0) return {};
  if (n > kMaxRepeatedStyleNumber) return DecimalText(n);
  // One M per thousand, then the hundreds, tens and units digits in turn; these steps turn 1994
  // into "M" + "CM" + "XC" + "IV".
  std::string text(size_t(n / 1000), 'M');
  n %= 1000;
  // One decimal digit with its one, five and ten letters.
  auto digit = [&text](int d, char one, char five, char ten) {
    if (d == 9) {
      text += one;
      text += ten;
    } else if (d >= 5) {
      text += five;
      text.append(size_t(d - 5), one);
    } else if (d == 4) {
      text += one;
      text += five;
    } else {
      text.append(size_t(d), one);
    }
  };
  digit(int(n / 100), 'C', 'D', 'M');
  digit(int(n / 10 % 10), 'X', 'L', 'C');
  digit(int(n % 10), 'I', 'V', 'X');
  return text;
}

std::string OrdinalText(int64_t n, int32_t language) {
  int64_t a = Abs(n);
  // The suffix depends on the absolute value's last digit and last two digits; the English default
  // gives 11..13 "th", 21 "21st", 112 "112th".
  int64_t d = a % 10, h = a % 100;
  const char* suffix;
  switch (PrimaryLanguage(language)) {
    case langCatalan:
      suffix = a == 1 ? "." : a == 2 ? "n" : a == 3 ? "r" : a == 4 ? "t" : "è";
      break;
    case langCzech:
    case langGerman:
    case langFinnish:
    case langNorwegian:
      suffix = ".";
      break;
    case langDanish:
      switch (h) {
        case 0: suffix = "ende"; break;
        case 1: suffix = "ste"; break;
        case 2: suffix = "nden"; break;
        case 3: suffix = "dje"; break;
        case 4: suffix = "rde"; break;
        case 5: case 6: case 11: case 12: case 30: suffix = "te"; break;
        default: suffix = "nde"; break;
      }
      break;
    case langSpanish:
    case langItalian:
    case langPortuguese:
      suffix = "\u00BA";
      break;
    case langFrench:
      suffix = a == 1 ? "er" : "e";
      break;
    case langDutch:
      suffix = "e";
      break;
    case langSwedish:
      suffix = h != 11 && h != 12 && (d == 1 || d == 2) ? ":a" : ":e";
      break;
    default:
      suffix = h >= 11 && h <= 13 ? "th" : d == 1 ? "st" : d == 2 ? "nd" : d == 3 ? "rd" : "th";
      break;
  }
  // The digits keep n's sign; only the choice of suffix uses the absolute value.
  return DecimalText(n) + suffix;
}

std::string CardinalWords(int64_t n, int32_t language) {
  int32_t lang = PrimaryLanguage(language);
  if (n < 0 || n > WordsLimit(lang)) return DecimalText(n);
  std::string text = Cardinal(n, lang);
  CapitalizeFirst(text);
  return text;
}

std::string OrdinalWords(int64_t n, int32_t language) {
  int32_t lang = PrimaryLanguage(language);
  // Out-of-range values fall back to digits with a suffix: 2000000 in German exceeds
  // kMaxWordsOther and becomes "2000000.".
  if (n < 0 || n > WordsLimit(lang)) return OrdinalText(n, language);
  std::string text = Cardinal(n, lang);
  switch (lang) {
    case langGerman: text = GermanOrdinal(std::move(text)); break;
    case langSpanish: break;
    case langFrench: text = FrenchOrdinal(n, std::move(text)); break;
    default: text = EnglishOrdinal(std::move(text)); break;
  }
  CapitalizeFirst(text);
  return text;
}

std::string ListNumberText(int64_t n, int32_t style, int32_t language) {
  int64_t a = Abs(n);
  switch (style) {
    case lnDecimal: return DecimalText(n);
    case lnRoman: return RomanText(n);
    case lnLowerRoman: return Lower(RomanText(n));
    case lnLetters: return LettersText(n);
    case lnLowerLetters: return Lower(LettersText(n));
    // Ordinal and word styles take the absolute value, so -3 in English as lnCardinalText is
    // "Three"; the other styles see n itself.
    case lnOrdinal: return OrdinalText(a, language);
    case lnCardinalText: return CardinalWords(a, language);
    case lnOrdinalText: return OrdinalWords(a, language);
    // 0..9 gain one leading zero (5 gives "05"); negative values and values from 10 up are plain
    // digits.
    case lnDecimalZero: return n >= 0 && n <= 9 ? "0" + DecimalText(n) : DecimalText(n);
    default: return {};
  }
}

std::string ListNumberText(int64_t n, int32_t style, const TPar& par) {
  // The language is taken from the paragraph's last character, or from its start format when it is
  // empty; an undefined language becomes 0.
  int32_t language = par.CharCount() > 0 ? par.FormatAt(par.CharCount() - 1).Language
                                         : par.StartFormat().Language;
  if (language == kUndefined) language = 0;
  return ListNumberText(n, style, language);
}

std::string PageNumberText(int64_t n, int32_t style) {
  switch (style) {
    case pnDecimal: return DecimalText(n);
    case pnLowerLetters: return Lower(LettersText(n));
    case pnLetters: return LettersText(n);
    case pnLowerRoman: return Lower(RomanText(n));
    // Any style other than the four listed gives upper-case Roman.
    default: return RomanText(n);
  }
}

std::string NoteNumberText(int64_t n, int32_t style) {
  switch (style) {
    case nfArabic: return DecimalText(n);
    case nfUpperRoman: return RomanText(n);
    case nfLowerRoman: return Lower(RomanText(n));
    case nfUpperLetter: return LettersText(n);
    case nfLowerLetter: return Lower(LettersText(n));
    default: break;
  }
  // Symbol styles pick symbol (n-1) mod 4 and repeat it once per cycle of four: within the limit,
  // 1 gives "*", 5 gives "**", 6 two of the second symbol.
  if (n <= 0) return {};
  if (n > kMaxRepeatedStyleNumber) return DecimalText(n);
  std::string text;
  const char* symbol = kNoteSymbols[(n - 1) % 4];
  for (int64_t i = (n + 3) / 4; i > 0; --i) text += symbol;
  return text;
}

int64_t ParseRoman(std::string_view text, int64_t fallback) {
  auto value = [](char c) -> int64_t {
    switch (c) {
      case 'C': return 100;
      case 'D': return 500;
      case 'I': return 1;
      case 'L': return 50;
      case 'M': return 1000;
      case 'V': return 5;
      case 'X': return 10;
      default: return 0;
    }
  };
  int64_t sum = 0;
  // A letter followed by a larger one counts as their difference and both are consumed: "MCMXCIV"
  // is 1000 + 900 + 90 + 4 = 1994. Non-canonical forms are accepted, "IIII" gives 4; any other
  // character returns fallback.
  for (size_t i = 0; i < text.size();) {
    int64_t v = value(text[i]);
    if (v == 0) return fallback;
    int64_t next = i + 1 < text.size() ? value(text[i + 1]) : 0;
    if (next > v) {
      sum += next - v;
      i += 2;
    } else {
      sum += v;
      i += 1;
    }
    // A sum past INT32_MAX also returns fallback, which keeps the sum bounded on long input.
    if (sum > INT32_MAX) return fallback;
  }
  return sum;
}

bool IsCanonicalRoman(std::string_view text) {
  if (text.empty() || text.size() > 64) return false;
  // The first character decides lower case, which must then hold throughout; with an upper-case
  // first character the text goes to ParseRoman as it is.
  bool lower = text[0] >= 'a' && text[0] <= 'z';
  std::string upper(text);
  for (char& c : upper) {
    if (lower) {
      if (c < 'a' || c > 'z') return false;
      c = char(c - 'a' + 'A');
    }
  }
  int64_t v = ParseRoman(upper, 0);
  // Canonical means the value renders back to the same letters: "IIII" parses to 4 but renders as
  // "IV", so it is rejected.
  return v > 0 && v <= kMaxRepeatedStyleNumber && RomanText(v) == upper;
}

int32_t ParseHex(std::string_view text) {
  // Empty text, a non-hex character or a value above 0x7FFFFFFF all give INT32_MIN; the check runs
  // after each digit, so long input stops early.
  if (text.empty()) return INT32_MIN;
  uint64_t sum = 0;
  for (char c : text) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else return INT32_MIN;
    sum = sum * 16 + uint64_t(d);
    if (sum > 0x7FFFFFFF) return INT32_MIN;
  }
  return int32_t(sum);
}
