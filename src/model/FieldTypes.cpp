/*
 * Translates between field-type codes and names through one table indexed by code, in which empty
 * entries mark unnamed codes. FieldTypeOfInstruction cuts the first word out of a field
 * instruction and passes it to FieldTypeOf, which scans the table in code order.
 */
#include "model/FieldTypes.h"

#include <cctype>

namespace {
// Indexed by field-type code; "" marks a code no name matches.
const char* const kFieldTypes[kFieldTypeCount] = {
    "", "", "BOOKMARK", "REF", "XE", "FTNREF",
    "SET", "IF", "INDEX", "TC", "STYLEREF", "RD",
    "SEQ", "TOC", "INFO", "TITLE", "SUBJECT", "AUTHOR",
    "KEYWORDS", "COMMENTS", "LASTSAVEDBY", "CREATEDATE", "SAVEDATE", "PRINTDATE",
    "REVNUM", "EDITTIME", "NUMPAGES", "NUMWORDS", "NUMCHARS", "FILENAME",
    "TEMPLATE", "DATE", "TIME", "PAGE", "=", "QUOTE",
    "", "PAGEREF", "ASK", "FILLIN", "", "NEXT",
    "NEXTIF", "SKIPIF", "MERGEREC", "DDE", "DDEAUTO", "",
    "PRINT", "EQ", "", "MACROBUTTON", "AUTONUMOUT", "AUTONUMLGL",
    "AUTONUM", "", "LINK", "SYMBOL", "EMBED", "MERGEFIELD",
    "USERNAME", "USERINITIALS", "USERADDRESS", "BARCODE", "DOCVARIABLE", "SECTION",
    "SECTIONPAGES", "INCLUDEPICTURE", "INCLUDETEXT", "FILESIZE", "FORMTEXT", "FORMCHECKBOX",
    "NOTEREF", "TOA", "TA", "MERGESEQ", "", "PRIVATE",
    "DATABASE", "AUTOTEXT", "COMPARE", "ADDIN", "", "FORMDROPDOWN",
    "ADVANCE", "DOCPROPERTY", "", "", "HYPERLINK", "AUTOTEXTLIST",
    "LISTNUM", "",
};
}  // namespace

const char* FieldTypeName(int code) {
  // Out-of-range codes and empty entries both give "?", so the result is always a printable name.
  if (code < 0 || code >= kFieldTypeCount || !*kFieldTypes[code]) return "?";
  return kFieldTypes[code];
}

int FieldTypeOf(std::string_view word) {
  if (word.empty()) return -1;
  for (int i = 0; i < kFieldTypeCount; ++i) {
    const char* name = kFieldTypes[i];
    size_t n = 0;
    while (name[n] && n < word.size() && name[n] == std::toupper(static_cast<unsigned char>(word[n]))) ++n;
    // The word is upper-cased as it is compared, so "page" matches "PAGE"; n > 0 keeps the empty
    // entries from matching anything.
    if (name[n] == 0 && n == word.size() && n > 0) return i;
  }
  return -1;
}

int FieldTypeOfInstruction(std::string_view instruction) {
  size_t b = 0;
  while (b < instruction.size() && static_cast<unsigned char>(instruction[b]) <= ' ') ++b;
  size_t e = b;
  // "=" stands alone; other types end at a blank or a switch.
  if (e < instruction.size() && instruction[e] == '=') return FieldTypeOf("=");
  while (e < instruction.size() && static_cast<unsigned char>(instruction[e]) > ' ' && instruction[e] != '\\') ++e;
  // For example, " PAGE \* MERGEFORMAT" gives the word "PAGE" and code 33, "=2+3" gives the "="
  // code, and a blank instruction gives an empty word and so -1.
  return FieldTypeOf(instruction.substr(b, e - b));
}
