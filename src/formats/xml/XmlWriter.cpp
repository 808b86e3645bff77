// Writing a TXML tree as UTF-8 text. Whatever the tree holds, the output is
// well-formed: characters XML 1.0 forbids are dropped, lone surrogates become
// U+FFFD, and comment values can never close their comment early.
#include <filesystem>

#include "base/AtomicFile.h"
#include "base/Utf8.h"
#include "formats/xml/XmlTree.h"

namespace {

enum class TEscape { Text, Attribute, Comment };

// Characters below 0x80 that a mode writes as they are.
struct TPlainTable {
  bool Plain[3][128];
  constexpr TPlainTable() : Plain() {
    for (int m = 0; m < 3; ++m)
      for (int c = 0x20; c < 0x80; ++c) Plain[m][c] = c != '&' && c != '<' && c != '>';
    Plain[int(TEscape::Attribute)][int('"')] = Plain[int(TEscape::Attribute)][int('\'')] = false;
    Plain[int(TEscape::Comment)][int('<')] = Plain[int(TEscape::Comment)][int('>')] = true;
    Plain[int(TEscape::Comment)][int('-')] = Plain[int(TEscape::Comment)][int(' ')] = false;
  }
};
constexpr TPlainTable kPlain;

void Escape(std::string& out, std::u16string_view s, TEscape mode) {
  const size_t n = s.size();
  const bool* plain = kPlain.Plain[int(mode)];
  for (size_t i = 0; i < n; ++i) {
    // Runs of plain ASCII are copied at once.
    size_t j = i;
    while (j < n && s[j] < 0x80 && plain[s[j]]) ++j;
    if (j > i) {
      size_t old = out.size();
      out.resize(old + (j - i));
      char* d = out.data() + old;
      for (size_t k = i; k < j; ++k) *d++ = char(s[k]);
      i = j;
      if (i == n) break;
    }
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
      // Raw, these would read back as blanks.
      case '\t': out += "&#9;"; break;
      case '\n': out += "&#10;"; break;
      case '\r': out += "&#13;"; break;
      // The blanks around a comment's text are not part of its value.
      case ' ': out += mode == TEscape::Comment && (i == 0 || i + 1 == n) ? "&#32;" : " "; break;
      default:
        if (c >= 0x20) out += char(c);
        break;
    }
  }
}

// About what a subtree writes (plain text assumed), so the output grows once.
size_t Estimate(const TXML& node) {
  size_t n = 2 * node.Name().size() + 8 + node.Text().size();
  for (const TXMLAttribute& a : node.Attributes()) n += a.Name.size() + a.Value.size() + 4;
  for (const TXML& c : node.Children()) n += Estimate(c);
  return n;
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

void TXMLDoc::WriteTo(std::string& out, std::string_view header, const TXMLWriteOptions& options) const {
  const TXML& root = Root();
  out.reserve(out.size() + header.size() + Estimate(root) + Estimate(root) / 8);
  out += header;
  WriteXML(root, out, options);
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
