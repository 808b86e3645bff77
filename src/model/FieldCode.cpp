/*
 * Breaks field instructions into tokens, then reads the type word and the general switches (\*
 * format names, \@ date picture, \# numeric picture) into a TFieldCode. The kept token list
 * answers switch and argument queries for each field type. Number and case rendering apply the \*
 * choices to a field result. Hyperlink instructions are parsed into and composed from
 * THyperlinkCode, with quoting that the tokenizer reads back.
 */
#include "model/FieldCode.h"

#include <cctype>

#include "base/Utf8.h"
#include "model/FieldTypes.h"
#include "model/NumberFormat.h"
#include "model/TextCase.h"

namespace {
// Every byte up to and including space counts, control characters too; UTF-8 bytes stay non-blank
// because the test is unsigned.
bool Blank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// Spellings of the "\*" format names (English, French, German, Spanish).
struct TFormatName {
  const char* Name;
  int Number;  // fn*; fnNone for a case or keep-format name
  int Case;    // fc*, or -1
  int Special; // 1 MERGEFORMAT, 2 CHARFORMAT
};
// Compared against the upper-cased name; the first match wins.
const TFormatName kFormatNames[] = {
    {"ALPHABETIC", fnAlphabeticUpper, -1, 0}, {"ALPHABETIQUE", fnAlphabeticUpper, -1, 0},
    {"ALPHABETISCH", fnAlphabeticUpper, -1, 0}, {"ALFABÉTICO", fnAlphabeticUpper, -1, 0},
    {"ARABIC", fnArabic, -1, 0}, {"ARABE", fnArabic, -1, 0}, {"ARABISCH", fnArabic, -1, 0},
    {"ARÁBIGO", fnArabic, -1, 0},
    {"CAPS", fnNone, fcTitle, 0}, {"INITIALESMAJ", fnNone, fcTitle, 0}, {"INITIAL", fnNone, fcTitle, 0},
    {"MAYÚSCULAS", fnNone, fcTitle, 0},
    {"CARDTEXT", fnCardText, -1, 0}, {"TEXTECARD", fnCardText, -1, 0}, {"GRUNDTEXT", fnCardText, -1, 0},
    {"CARDTEXTO", fnCardText, -1, 0},
    {"CHARFORMAT", fnNone, -1, 2}, {"FORMATCAR", fnNone, -1, 2}, {"ZEICHENFORMAT", fnNone, -1, 2},
    {"FORMATOCARÁC", fnNone, -1, 2},
    {"DOLLARTEXT", fnDollarText, -1, 0}, {"TEXTEMONNAIE", fnDollarText, -1, 0},
    {"WÄHRUNGSTEXT", fnDollarText, -1, 0}, {"TEXTOMONEDA", fnDollarText, -1, 0},
    {"FIRSTCAP", fnNone, fcFirstCap, 0}, {"PREMIEREMAJ", fnNone, fcFirstCap, 0},
    {"SATZANFANGGROSS", fnNone, fcFirstCap, 0}, {"PRIMERAMAYÚS", fnNone, fcFirstCap, 0},
    {"HEXLOWER", fnHexLower, -1, 0}, {"HEXMINUSCULE", fnHexLower, -1, 0},
    {"HEXKLEINBUCHSTABEN", fnHexLower, -1, 0}, {"HEXMINÚS", fnHexLower, -1, 0},
    {"MERGEFORMAT", fnNone, -1, 1}, {"FUSIONFORMAT", fnNone, -1, 1}, {"FORMATVERBINDEN", fnNone, -1, 1},
    {"COMFORMATO", fnNone, -1, 1},
    {"ORDINAL", fnOrdinal, -1, 0}, {"ORDNUNGSZAHL", fnOrdinal, -1, 0},
    {"ORDTEXT", fnOrdText, -1, 0}, {"TEXTEORD", fnOrdText, -1, 0}, {"ORDTEXTO", fnOrdText, -1, 0},
    {"ROMANUPPER", fnRomanUpper, -1, 0}, {"ROMAINMAJUSCULE", fnRomanUpper, -1, 0},
    {"RÖMISCHGROSSBUCHSTABEN", fnRomanUpper, -1, 0}, {"ROMANOMAYÚS", fnRomanUpper, -1, 0},
    // The common forms whose spelling chooses the letter case, and the case names.
    {"ROMAN", fnRomanUpper, -1, 0}, {"HEX", fnHexUpper, -1, 0},
    {"UPPER", fnNone, fcUpper, 0}, {"LOWER", fnNone, fcLower, 0},
};

// Upper-cases the ASCII letters and the accented letters of the names above.
std::string UpperName(std::string_view name) { return Utf16ToUtf8(UpperText(Utf8ToUtf16(name))); }

// True only when no ASCII capital occurs and at least one lower-case letter does; accented bytes
// count as neither.
bool AllLower(std::string_view s) {
  bool any = false;
  for (char c : s) {
    if (std::isupper(static_cast<unsigned char>(c))) return false;
    any |= std::islower(static_cast<unsigned char>(c)) != 0;
  }
  return any;
}

// Letters of a switch token: "\p" gives 'p'; "\*" '*'.
char SwitchLetter(const TFieldToken& t) { return t.Switch && t.Text.size() >= 2 ? t.Text[1] : 0; }

bool SameLetter(char a, char b) {
  return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

bool GeneralSwitch(char letter) { return letter == '*' || letter == '@' || letter == '#'; }

// Names not in the table are ignored.
void ApplyFormatName(TFieldCode& code, std::string_view name) {
  const std::string upper = UpperName(name);
  for (const TFormatName& f : kFormatNames) {
    if (upper != f.Name) continue;
    if (f.Special == 1) {
      code.MergeFormat = true;
    } else if (f.Special == 2) {
      code.CharFormat = true;
    } else if (f.Case >= 0) {
      code.Case = f.Case;
    } else {
      code.NumberFormat = f.Number;
      // "alphabetic", "roman" and "hex" written in lower case ask for lower-case letters.
      if (AllLower(name)) {
        if (f.Number == fnAlphabeticUpper) code.NumberFormat = fnAlphabeticLower;
        // "romanupper" also reaches here, but only plain "roman" turns lower, so "romainmajuscule"
        // likewise stays upper.
        if (f.Number == fnRomanUpper && upper == "ROMAN") code.NumberFormat = fnRomanLower;
        if (f.Number == fnHexUpper) code.NumberFormat = fnHexLower;
      }
    }
    return;
  }
}

bool WholeNumber(std::string_view s, int64_t& out) {
  size_t i = 0;
  while (i < s.size() && Blank(s[i])) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  size_t digits = 0;
  int64_t v = 0;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
    // Checked before each digit is added, so the value never overflows.
    if (v > (INT64_C(1) << 50)) return false;  // far beyond anything shown in words or letters
    v = v * 10 + (s[i++] - '0');
    ++digits;
  }
  while (i < s.size() && Blank(s[i])) ++i;
  // Rejects inputs with no digits or with trailing non-blank text: " -42 " reads -42, but "4.5",
  // "+" and "12a" fail.
  if (digits == 0 || i != s.size()) return false;
  out = negative ? -v : v;
  return true;
}
}  // namespace

std::vector<TFieldToken> TokenizeFieldCode(std::string_view code) {
  std::vector<TFieldToken> out;
  size_t i = 0;
  const size_t n = code.size();
  while (i < n) {
    while (i < n && Blank(code[i])) ++i;
    if (i >= n) break;
    TFieldToken tok;
    bool inQuote = false;
    const size_t first = i;
    // Blanks end a token only outside quotes. Quotes are dropped but mark the token Quoted, so
    // `ab"c d"e` gives the one token "abc de".
    while (i < n && (inQuote || !Blank(code[i]))) {
      const char c = code[i];
      // A backslash escapes only a backslash or a quote, inside quotes or out; the escaped
      // character is kept literally.
      if (c == '\\' && i + 1 < n && (code[i + 1] == '\\' || code[i + 1] == '"')) {
        tok.Text += code[i + 1];
        i += 2;
        continue;
      }
      if (c == '"') {
        inQuote = !inQuote;
        tok.Quoted = true;
        ++i;
        continue;
      }
      // A backslash opening a token makes it a switch and stays in its text, so "\l" has the text
      // "\l". The escape check runs first, so "\\l" is the plain text "\l".
      if (c == '\\' && i == first) tok.Switch = true;
      tok.Text += c;
      ++i;
    }
    out.push_back(std::move(tok));
  }
  return out;
}

std::string QuoteFieldArgument(std::string_view argument) {
  std::string out;
  out.reserve(argument.size() + 2);
  out += '"';
  for (char c : argument) {
    // Escapes exactly what the tokenizer unescapes, so the argument reads back as one token
    // unchanged.
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
  return out;
}

TFieldCode::TFieldCode(std::string_view instruction) {
  std::vector<TFieldToken> all = TokenizeFieldCode(instruction);
  if (all.empty()) return;
  TypeWord = all[0].Text;
  size_t from = 1;
  // "=" may stand glued to its expression.
  if (!all[0].Quoted && TypeWord.size() > 1 && TypeWord[0] == '=') {
    // "=2+3" becomes the type word "=" and a token "2+3", placed where the arguments begin.
    TFieldToken rest;
    rest.Text = TypeWord.substr(1);
    TypeWord = "=";
    all.insert(all.begin() + 1, rest);
  }
  // A quoted first token is never a field type.
  Type = all[0].Quoted ? -1 : FieldTypeOf(TypeWord);
  Tokens.assign(all.begin() + long(from), all.end());
  for (size_t i = 0; i < Tokens.size(); ++i) {
    const char letter = SwitchLetter(Tokens[i]);
    if (!GeneralSwitch(letter)) continue;
    // The argument is glued to the switch or is the next token.
    std::string arg;
    bool have = false;
    // "\*roman" carries its argument glued on; "\* roman" takes the next token, which also stays
    // in Tokens.
    if (Tokens[i].Text.size() > 2) {
      arg = Tokens[i].Text.substr(2);
      have = true;
    } else if (i + 1 < Tokens.size() && !Tokens[i + 1].Switch) {
      arg = Tokens[i + 1].Text;
      have = true;
    }
    if (!have) continue;
    if (letter == '@') {
      HasDatePicture = true;
      DatePicture = arg;
    } else if (letter == '#') {
      HasNumericPicture = true;
      NumericPicture = arg;
    } else {
      // Several \* switches apply in order, so a later number format replaces an earlier one.
      ApplyFormatName(*this, arg);
    }
  }
}

// Only bare two-character switches count, and the letter is compared without case.
bool TFieldCode::Has(char letter) const {
  for (const TFieldToken& t : Tokens)
    if (t.Switch && t.Text.size() == 2 && SameLetter(t.Text[1], letter)) return true;
  return false;
}

// The first bare switch of that letter followed by a non-switch token gives that token; otherwise
// the result is empty, just as for an empty argument.
std::string TFieldCode::SwitchArg(char letter) const {
  for (size_t i = 0; i + 1 < Tokens.size(); ++i)
    if (Tokens[i].Switch && Tokens[i].Text.size() == 2 && SameLetter(Tokens[i].Text[1], letter) &&
        !Tokens[i + 1].Switch)
      return Tokens[i + 1].Text;
  return {};
}

std::vector<std::string> TFieldCode::Args(std::string_view withArgs) const {
  std::vector<std::string> out;
  for (size_t i = 0; i < Tokens.size(); ++i) {
    const TFieldToken& t = Tokens[i];
    if (!t.Switch) {
      out.push_back(t.Text);
      continue;
    }
    const char letter = SwitchLetter(t);
    // Letters in `withArgs` are matched lower-cased, so they should be given in lower case; glued
    // switches never take the next token.
    bool takesArg = t.Text.size() == 2 && (GeneralSwitch(letter) || (letter && withArgs.find(char(std::tolower(
                                                                           static_cast<unsigned char>(letter)))) !=
                                                                           std::string_view::npos));
    // With "l", the tokens \l "bm" "addr" give just "addr".
    if (takesArg && i + 1 < Tokens.size() && !Tokens[i + 1].Switch) ++i;
  }
  return out;
}

std::string TFieldCode::Arg(size_t i, std::string_view withArgs) const {
  std::vector<std::string> args = Args(withArgs);
  return i < args.size() ? args[i] : std::string();
}

std::string FieldNumberText(int64_t n, int format, int32_t language) {
  // Negative input gives empty text for the word, dollar and hex forms; the other forms are left
  // to their helpers.
  switch (format) {
    case fnArabic: return DecimalText(n);
    case fnAlphabeticUpper: return LettersText(n);
    case fnAlphabeticLower: return Utf16ToUtf8(LowerText(Utf8ToUtf16(LettersText(n))));
    case fnRomanUpper: return RomanText(n);
    case fnRomanLower: return Utf16ToUtf8(LowerText(Utf8ToUtf16(RomanText(n))));
    case fnOrdinal: return OrdinalText(n, language);
    case fnCardText: return n < 0 ? std::string() : Utf16ToUtf8(LowerText(Utf8ToUtf16(CardinalWords(n, language))));
    case fnOrdText: return n < 0 ? std::string() : Utf16ToUtf8(LowerText(Utf8ToUtf16(OrdinalWords(n, language))));
    case fnDollarText:
      return n < 0 ? std::string() : Utf16ToUtf8(LowerText(Utf8ToUtf16(CardinalWords(n, language)))) + " and 00/100";
    case fnHexUpper:
    case fnHexLower: {
      if (n < 0) return {};
      static const char kDigits[] = "0123456789ABCDEF";
      std::string out;
      // The do/while loop makes 0 still yield "0"; 255 gives "FF", or "ff" for the lower form.
      do {
        out.insert(out.begin(), kDigits[n % 16]);
        n /= 16;
      } while (n > 0);
      return format == fnHexLower ? Utf16ToUtf8(LowerText(Utf8ToUtf16(out))) : out;
    }
    default: return DecimalText(n);
  }
}

std::string FieldCaseText(std::string_view text, int caseFormat) {
  if (caseFormat == fcOriginal) return std::string(text);
  std::u16string w = Utf8ToUtf16(text);
  switch (caseFormat) {
    case fcUpper: w = UpperText(w); break;
    case fcLower: w = LowerText(w); break;
    case fcFirstCap:
      // Only the first letter is raised; the rest keeps its case.
      for (char16_t& c : w)
        if (IsLetterChar(c)) {
          c = UpperChar(c);
          break;
        }
      break;
    case fcTitle: {
      bool start = true;
      for (char16_t& c : w) {
        // Letters and digits continue a word, and only space, tab and hyphen start a new one, so
        // "o'neil-smith" becomes "O'neil-Smith".
        if (IsLetterChar(c) || (c >= u'0' && c <= u'9')) {
          if (start) c = UpperChar(c);
          start = false;
        } else {
          start = c == u' ' || c == u'\t' || c == u'-';
        }
      }
      break;
    }
    default: break;
  }
  return Utf16ToUtf8(w);
}

std::string ApplyGeneralSwitches(const TFieldCode& code, std::string result, int32_t language) {
  int64_t n;
  if (code.NumberFormat != fnNone && WholeNumber(result, n)) {
    std::string text = FieldNumberText(n, code.NumberFormat, language);
    // Empty text is kept only for n <= 0, so "-3" under CARDTEXT becomes "", while a positive
    // number that yields nothing keeps its digits.
    if (!text.empty() || n <= 0) result = std::move(text);
  }
  // Case is applied whether or not the result was a number.
  return FieldCaseText(result, code.Case);
}

THyperlinkCode ParseHyperlink(std::string_view instruction) {
  TFieldCode code(instruction);
  THyperlinkCode out;
  // The target is the first argument left after the \l, \o, \t and \m arguments are skipped.
  out.Bookmark = code.SwitchArg('l');
  out.Tip = code.SwitchArg('o');
  // "\t" names a target frame and "\m" carries map coordinates: both take an argument.
  out.Target = code.Arg(0, "lotm");
  return out;
}

std::string HyperlinkTarget(std::string_view address) {
  // The address counts as a mail address when it has "@" and no "//". A "mailto:" anywhere in it,
  // in any case, leaves it as given.
  const bool mail = address.find('@') != std::string_view::npos && address.find("//") == std::string_view::npos;
  if (!mail) return std::string(address);
  std::string lower(address);
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (lower.find("mailto:") != std::string::npos) return std::string(address);
  return "mailto:" + std::string(address);
}

std::string ComposeHyperlink(const THyperlinkCode& code) {
  std::string out = "HYPERLINK";
  // Empty parts are left out; each written part is quoted so that TFieldCode reads it back as one
  // token.
  if (!code.Target.empty()) out += " " + QuoteFieldArgument(HyperlinkTarget(code.Target));
  if (!code.Bookmark.empty()) out += " \\l " + QuoteFieldArgument(code.Bookmark);
  if (!code.Tip.empty()) out += " \\o " + QuoteFieldArgument(code.Tip);
  return out;
}
