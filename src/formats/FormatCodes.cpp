/*
 * Holds each format's display name, extension and file-dialog filter, indexed by format code, and
 * maps a file extension back to a format code.
 */
#include "formats/FormatCodes.h"

#include <cctype>
#include <cstring>

const TFormatInfo kFormatInfo[kFormatCount] = {
    {"Rich Text Format", "rtf", "Rich Text Format (*.rtf)|*.rtf"},
    {"MS Word DOC", "doc", "MS Word DOC (*.doc)|*.doc"},
    {"MS Word DOCX", "docx", "MS Word DOCX (*.docx)|*.docx"},
    {"OpenDocument ODF", "odt", "OpenDocument ODF (*.odt)|*.odt"},
    {"Encrypted Document", "cod", "Encrypted Documents (*.cod)|*.cod"},
    {"Windows Write", "wri", "Windows Write (*.wri)|*.wri"},
    {"Plain Text", "txt", "Text Files (*.txt)|*.txt"},
};

int FormatOfExtension(const char* extension) {
  // One leading dot is dropped, and the rest is compared case-insensitively with the stored
  // lowercase extensions, so ".DOCX" matches "docx". No match, including an empty extension, gives
  // -1.
  if (*extension == '.') ++extension;
  for (int i = 0; i < kFormatCount; ++i) {
    const char* e = kFormatInfo[i].Extension;
    size_t n = std::strlen(e);
    if (std::strlen(extension) != n) continue;
    bool same = true;
    for (size_t k = 0; k < n && same; ++k) same = std::tolower(static_cast<unsigned char>(extension[k])) == e[k];
    if (same) return i;
  }
  return -1;
}
