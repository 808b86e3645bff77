// Writing a TXML tree as UTF-8 text. Whatever the tree holds, the output is
// well-formed: characters XML 1.0 forbids are dropped, lone surrogates become
// U+FFFD, and comment values can never close their comment early.
#include <filesystem>

#include "base/AtomicFile.h"
#include "formats/xml/Utf8.h"
#include "formats/xml/XmlTree.h"

namespace {

enum class TEscape { Text, Attribute, Comment };

void Escape(std::string& out, std::u16string_view s, TEscape mode) {
  const size_t n = s.size();
  for (size_t i = 0; i < n; ++i) {
    char32_t c = s[i];
    if (c >= 0x80) {
      if (c >= 0xD800 && c <= 0xDFFF) {
        if (c <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF)
          c = 0x10000 + ((c - 0xD800) << 10) + (s[++i] - 0xDC00);
        else
          c = 0xFFFD;
      } else if (c >= 0xFFFE) {
        continue;
      }
      AppendCodePoint(out, c);
      continue;
    }
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += mode == TEscape::Comment ? "<" : "&lt;"; break;
      case '>': out += mode == TEscape::Comment ? ">" : "&gt;"; break;
      case '"': out += mode == TEscape::Attribute ? "&quot;" : "\""; break;
      case '\'': out += mode == TEscape::Attribute ? "&apos;" : "'"; break;
      // A dash after a dash would form "--", which a comment cannot hold.
      case '-': out += mode == TEscape::Comment && i > 0 && s[i - 1] == '-' ? "&#45;" : "-"; break;
      // Raw, these would read back as blanks (or lose the CR).
      case '\t': out += mode == TEscape::Text ? "\t" : "&#9;"; break;
      case '\n': out += mode == TEscape::Text ? "\n" : "&#10;"; break;
      case '\r': out += "&#13;"; break;
      default:
        if (c >= 0x20) out += char(c);
        break;
    }
  }
}

bool HasOuterBlank(std::u16string_view t) {
  auto blank = [](char16_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  return !t.empty() && (blank(t.front()) || blank(t.back()));
}

}  // namespace

void WriteXML(const TXML& node, std::string& out, const TXMLWriteOptions& options) {
  if (!node.Exists()) return;
  if (node.IsContent()) {
    Escape(out, node.Text(), TEscape::Text);
    return;
  }
  if (options.LineBreaks) out += "\r\n";
  if (node.IsComment()) {
    out += "<!-- ";
    out += node.Name();
    out += '=';
    Escape(out, node.Text(), TEscape::Comment);
    out += " -->";
    return;
  }
  out += '<';
  out += node.Name();
  for (const TXMLAttribute& a : node.Attributes()) {
    out += ' ';
    out += a.Name;
    out += "=\"";
    Escape(out, a.Value, TEscape::Attribute);
    out += '"';
  }
  std::u16string_view text = node.Text();
  if (options.MarkPreservedSpace && HasOuterBlank(text) && !node.HasAttr("xml:space"))
    out += " xml:space=\"preserve\"";
  if (text.empty() && !node.FirstChild()) {
    out += "/>";
    return;
  }
  out += '>';
  Escape(out, text, TEscape::Text);
  bool elements = false;
  for (const TXML& c : node.Children()) {
    WriteXML(c, out, options);
    elements |= !c.IsContent();
  }
  // The break before the end tag would become part of the text otherwise.
  if (options.LineBreaks && elements && text.empty()) out += "\r\n";
  out += "</";
  out += node.Name();
  out += '>';
}

void TXMLDoc::WriteFile(std::string_view header, const TXMLWriteOptions& options) const {
  std::string out;
  WriteTo(out, header, options);
  std::filesystem::path dir = FileName.parent_path();
  // A folder that cannot be made shows as the file's own creation error.
  std::error_code ec;
  if (!dir.empty()) std::filesystem::create_directories(dir, ec);
  WriteFileAtomic(FileName, out);
}
