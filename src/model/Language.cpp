/*
 * Maps locale tags and environment settings to numeric language ids through a fixed table, and
 * maps an id back to its tag. It also chooses an ANSI code page from a language id's bit fields.
 * LanguageFromTag accepts locale names with "_" or "-" separators and encoding suffixes.
 * SystemLanguage checks an override variable first, then the standard locale variables, and falls
 * back to 1033.
 */
#include "model/Language.h"

#include <cctype>
#include <charconv>
#include <cstdlib>

namespace {
struct TLang {
  const char* Tag;
  int32_t Id;
};
// The first row of a language is its default country.
const TLang kLanguages[] = {
    {"en-US", 1033}, {"en-GB", 2057}, {"en-AU", 3081}, {"en-CA", 4105}, {"en-NZ", 5129},
    {"en-IE", 6153}, {"en-ZA", 7177}, {"en-IN", 16393},
    {"de-DE", 1031}, {"de-CH", 2055}, {"de-AT", 3079}, {"de-LU", 4103}, {"de-LI", 5127},
    {"fr-FR", 1036}, {"fr-BE", 2060}, {"fr-CA", 3084}, {"fr-CH", 4108}, {"fr-LU", 5132},
    {"es-ES", 3082}, {"es-MX", 2058}, {"es-AR", 11274}, {"es-CO", 9226}, {"es-CL", 13322},
    {"it-IT", 1040}, {"it-CH", 2064}, {"pt-BR", 1046}, {"pt-PT", 2070},
    {"nl-NL", 1043}, {"nl-BE", 2067}, {"ru-RU", 1049}, {"uk-UA", 1058}, {"be-BY", 1059},
    {"pl-PL", 1045}, {"cs-CZ", 1029}, {"sk-SK", 1051}, {"sl-SI", 1060}, {"hr-HR", 1050},
    {"sr-RS", 9242}, {"bg-BG", 1026}, {"ro-RO", 1048}, {"hu-HU", 1038}, {"el-GR", 1032},
    {"tr-TR", 1055}, {"sv-SE", 1053}, {"sv-FI", 2077}, {"da-DK", 1030}, {"nb-NO", 1044},
    {"nn-NO", 2068}, {"fi-FI", 1035}, {"is-IS", 1039}, {"et-EE", 1061}, {"lv-LV", 1062},
    {"lt-LT", 1063}, {"he-IL", 1037}, {"ar-SA", 1025}, {"fa-IR", 1065}, {"hi-IN", 1081},
    {"th-TH", 1054}, {"vi-VN", 1066}, {"id-ID", 1057}, {"ms-MY", 1086}, {"ja-JP", 1041},
    {"ko-KR", 1042}, {"zh-CN", 2052}, {"zh-TW", 1028}, {"zh-HK", 3076}, {"zh-SG", 4100},
    {"ca-ES", 1027}, {"eu-ES", 1069}, {"gl-ES", 1110}, {"af-ZA", 1078}, {"sq-AL", 1052},
    {"mk-MK", 1071}, {"ka-GE", 1079}, {"hy-AM", 1067}, {"az-AZ", 1068}, {"kk-KZ", 1087},
    {"ga-IE", 2108}, {"cy-GB", 1106}, {"mt-MT", 1082}, {"sw-KE", 1089}, {"la", 1142},
};

// Compares letters case-insensitively and treats "_" as "-", so "en_us" equals "en-US".
bool SameTag(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = char(std::tolower(uint8_t(a[i]))), y = char(std::tolower(uint8_t(b[i])));
    if (x == '_') x = '-';
    if (y == '_') y = '-';
    if (x != y) return false;
  }
  return true;
}
}  // namespace

// Example: "de_AT.UTF-8" becomes "de_AT" and matches its row exactly. "de_XX" has no row, so its
// language part "de" matches the first German row; "C" matches nothing and gives 0.
int32_t LanguageFromTag(std::string_view tag) {
  // Drop ".UTF-8" and "@euro" parts of a locale name.
  size_t cut = tag.find_first_of(".@");
  if (cut != std::string_view::npos) tag = tag.substr(0, cut);
  if (tag.empty()) return 0;
  for (const auto& l : kLanguages)
    if (SameTag(tag, l.Tag)) return l.Id;
  std::string_view lang = tag.substr(0, tag.find_first_of("-_"));
  for (const auto& l : kLanguages) {
    std::string_view t(l.Tag);
    if (SameTag(lang, t.substr(0, t.find('-')))) return l.Id;
  }
  return 0;
}

// Returns an empty string for an id not in the table.
std::string LanguageTag(int32_t language) {
  for (const auto& l : kLanguages)
    if (l.Id == language) return l.Tag;
  return {};
}

// A positive number in the override variable is taken as the id itself; anything else is read as a
// tag. Only the first non-empty locale variable is consulted: if it names no known language, the
// loop stops and 1033 is used.
int32_t SystemLanguage() {
  if (const char* v = std::getenv("KORVELIN_LANGUAGE"); v && *v) {
    int32_t id = 0;
    std::string_view s(v);
    if (std::from_chars(s.data(), s.data() + s.size(), id).ec == std::errc() && id > 0) return id;
    if (int32_t t = LanguageFromTag(s)) return t;
  }
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(name);
    if (!v || !*v) continue;
    if (int32_t id = LanguageFromTag(v)) return id;
    break;  // C or POSIX
  }
  return 1033;
}

int AnsiCodePage(int32_t language) {
  // The low ten bits choose the primary language and the bits above them the sublanguage; any
  // language not listed gets 1252.
  switch (language & 0x3FF) {
    case 0x02: case 0x19: case 0x22: case 0x23: case 0x2F: case 0x3F: case 0x40: case 0x44: case 0x50:
      return 1251;  // Bulgarian, Russian, Ukrainian, Belarusian, Macedonian, Kazakh, Kyrgyz, Tatar, Mongolian
    case 0x1A:  // Serbian in Cyrillic (sublanguage 3), Croatian otherwise
      return (language >> 10) == 3 ? 1251 : 1250;
    case 0x05: case 0x0E: case 0x15: case 0x18: case 0x1B: case 0x1C: case 0x24: return 1250;
    case 0x08: return 1253;
    case 0x1F: case 0x2C: case 0x43: return 1254;
    case 0x0D: return 1255;
    case 0x01: case 0x20: case 0x29: return 1256;
    case 0x25: case 0x26: case 0x27: return 1257;
    case 0x2A: return 1258;
    case 0x1E: return 874;
    default: return 1252;
  }
}
