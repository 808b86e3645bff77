/*
 * Holds the fixed table of document types the program can claim, and the rules around it.
 * AssociationTypesFor turns an "Associate" switch value into pointers into that table, without
 * duplicates. UserDesktopEntry writes a desktop entry whose MimeType line lists every MIME type of
 * every table entry. Its Exec line quotes the program path through DesktopExecQuote.
 */
#include "shell/Associations.h"

#include <cctype>

#include "base/Errors.h"
#include "base/Format.h"
#include "formats/FormatCodes.h"

const std::vector<TAssociationType>& AssociationTypes() {
  // Plain text stays with the user's text editor unless asked for by name.
  static const std::vector<TAssociationType> types = {
      {kFormatInfo[fcRtf].DisplayName, "rtf", {"application/rtf", "text/rtf"}, true},
      {kFormatInfo[fcDoc].DisplayName, "doc", {"application/msword"}, true},
      {kFormatInfo[fcDocx].DisplayName, "docx",
       {"application/vnd.openxmlformats-officedocument.wordprocessingml.document"}, true},
      {kFormatInfo[fcOdt].DisplayName, "odt", {"application/vnd.oasis.opendocument.text"}, true},
      {kFormatInfo[fcCod].DisplayName, "cod", {"application/x-korvelin-cod"}, true},
      {kFormatInfo[fcWri].DisplayName, "wri", {"application/x-mswrite"}, true},
      {kFormatInfo[fcTxt].DisplayName, "txt", {"text/plain"}, false},
      {"Document Project", "kdpr", {"application/x-korvelin-project"}, true},
  };
  return types;
}

std::vector<const TAssociationType*> AssociationTypesFor(std::string_view value) {
  std::vector<const TAssociationType*> result;
  // Keeps only the first mention, so "rtf_RTF_doc" gives rtf then doc.
  auto add = [&](const TAssociationType* t) {
    for (const TAssociationType* r : result)
      if (r == t) return;
    result.push_back(t);
  };
  bool any = false;
  while (!value.empty()) {
    // For "rtf_docx", part is "rtf" and value becomes "docx"; a last part with no "_" takes the
    // rest of value.
    size_t end = value.find('_');
    std::string_view part = value.substr(0, end);
    value.remove_prefix(end == std::string_view::npos ? value.size() : end + 1);
    while (!part.empty() && part.front() == '.') part.remove_prefix(1);
    // Empty parts, as in "rtf__doc" or "_rtf", are skipped and do not count as naming a type.
    if (part.empty()) continue;
    any = true;
    std::string ext;
    for (char c : part) ext += char(std::tolower(static_cast<unsigned char>(c)));
    const TAssociationType* found = nullptr;
    for (const TAssociationType& t : AssociationTypes())
      if (ext == t.Extension) found = &t;
    if (!found) throw TError(Format("Unknown document type \"%s\".", ext));
    add(found);
  }
  // Only a value that names nothing (empty, underscores, dots) takes the ByDefault set, which
  // leaves out txt.
  if (!any)
    for (const TAssociationType& t : AssociationTypes())
      if (t.ByDefault) add(&t);
  return result;
}

std::string DesktopExecQuote(const std::string& path) {
  // Plain names stay unquoted: xdg-mime looks the program up from the bare word.
  if (path.find_first_of(" \t\"'\\><~|&;$*?#()`=") == std::string::npos) {
    std::string plain;
    for (char c : path) plain += c == '%' ? std::string("%%") : std::string(1, c);
    return plain;
  }
  std::string q = "\"";
  for (char c : path) {
    // Example: `/my dir/a"b` becomes `"/my dir/a\"b"` here, and `"/my dir/a\\"b"` after the
    // doubling below.
    if (c == '"' || c == '`' || c == '$' || c == '\\') q += '\\';
    if (c == '%') q += '%';
    q += c;
  }
  q += '"';
  // The string-value escape applies before the quoting rule: every backslash doubles again.
  std::string value;
  for (char c : q) {
    if (c == '\\') value += '\\';
    value += c;
  }
  return value;
}

std::string UserDesktopEntry(const std::string& program) {
  // A line break would end the Exec value and begin a new key, so such a path is refused.
  if (program.find_first_of("\r\n") != std::string::npos)
    throw TError(Format("Cannot open file \"%s\".", program));
  std::string mimes;
  for (const TAssociationType& t : AssociationTypes())
    for (const char* m : t.MimeTypes) mimes += std::string(m) + ";";
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Korvelin\n"
         "GenericName=Word Processor\n"
         "Exec=" + DesktopExecQuote(program) + " %F\n"
         "Icon=korvelin\n"
         "Terminal=false\n"
         "Categories=Office;WordProcessor;\n"
         "MimeType=" + mimes + "\n";
}
