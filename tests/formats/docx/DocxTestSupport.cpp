/*
 * Builds small DOCX zip packages in memory from the strings in a TTestPackage, runs them through
 * the driver's open and save, and turns paragraph text into plain strings that tests can compare.
 * MakePackage wraps each given part in its root element with the shared namespace declarations and
 * adds a content-type override for it. It then zips those parts together with the Extra members.
 * ReadPackage and WritePackage pass those bytes to OpenDocument and SaveDocument, and Member pulls
 * one entry back out by name. ParText and MainText map the model's special characters to printable
 * ones so expected strings stay readable.
 */
#include "formats/docx/DocxTestSupport.h"

#include <gtest/gtest.h>

#include "base/Utf8.h"
#include "formats/Driver.h"
#include "formats/zip/UnpackedZip.h"
#include "formats/zip/ZipFile.h"
#include "model/Tags.h"

namespace {
// Declared on every wrapped root so test bodies can use the w, r, wp, a, pic, v, o and mc prefixes
// without declaring them.
constexpr const char* kNs =
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
    "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
    "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\" "
    "xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
    "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\"";
// MakePackage appends a part-specific suffix, e.g. "styles+xml" gives
// "application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml".
constexpr const char* kType = "application/vnd.openxmlformats-officedocument.wordprocessingml.";

// For example, Wrap("styles", "<w:style/>") gives the XML declaration followed by "<w:styles " +
// kNs + "><w:style/></w:styles>".
std::string Wrap(const std::string& root, const std::string& children) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:" + root + " " + kNs + ">" + children + "</w:" + root + ">";
}
}  // namespace

// Extra is copied first, so a generated part overwrites an Extra member of the same name.
// "[Content_Types].xml" is the exception: it is generated only when Extra lacks it.
TMemory MakePackage(const TTestPackage& p) {
  std::map<std::string, std::string> members = p.Extra;
  std::string types = "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                      "content-types\"><Default Extension=\"rels\" ContentType=\"application/"
                      "vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\"xml\" "
                      "ContentType=\"application/xml\"/>";
  // An empty part is skipped, except the document, which is written with an empty body. Text that
  // already starts with "<?xml" is stored unchanged. Document children also go inside w:body.
  auto part = [&](const std::string& member, const std::string& type, const std::string& root,
                  const std::string& children) {
    if (children.empty() && root != "document") return;
    members[member] = children.rfind("<?xml", 0) == 0 ? children
                      : root == "document"            ? Wrap(root, "<w:body>" + children + "</w:body>")
                                                      : Wrap(root, children);
    // The override is added even when the text was stored unwrapped.
    types += "<Override PartName=\"/" + member + "\" ContentType=\"" + kType + type + "\"/>";
  };
  part("word/document.xml", "document.main+xml", "document", p.Body);
  part("word/styles.xml", "styles+xml", "styles", p.Styles);
  part("word/numbering.xml", "numbering+xml", "numbering", p.Numbering);
  part("word/footnotes.xml", "footnotes+xml", "footnotes", p.Footnotes);
  part("word/settings.xml", "settings+xml", "settings", p.Settings);
  types += "</Types>";
  // When the caller supplies its own content types, the overrides collected above are dropped.
  if (!members.count("[Content_Types].xml")) members["[Content_Types].xml"] = types;
  // The relationships part exists only when Rels is non-empty, so every r:id used in the body must
  // have an entry here.
  if (!p.Rels.empty())
    members["word/_rels/document.xml.rels"] =
        "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
        "relationships\">" +
        p.Rels + "</Relationships>";
  TMemory out;
  TZipFile zip;
  zip.Open(&out);
  // std::map iterates in name order, so members are zipped sorted by name.
  for (const auto& [name, data] : members) zip.AddData(name, data);
  // A failed Close is recorded as a test failure, but the bytes written so far are still returned.
  EXPECT_TRUE(zip.Close()) << zip.Error();
  return out;
}

std::unique_ptr<TDoc> ReadPackage(const TMemory& package) {
  auto doc = std::make_unique<TDoc>(true);
  TDocOpeningOptions o;
  o.SourceKind = 1;
  o.Format = fcDocx;
  o.Strict = true;
  o.FileName = "test.docx";
  o.Memory = package.Data();
  o.MemoryLength = package.Size();
  // Callers ASSERT on the result, so a package that fails to open stops the test rather than
  // crashing it.
  if (!OpenDocument(*doc, o)) return nullptr;
  return doc;
}

std::unique_ptr<TDoc> ReadPackage(const TTestPackage& p) { return ReadPackage(MakePackage(p)); }

TMemory WritePackage(TDoc& doc) {
  TMemory m;
  TDocSavingOptions o;
  o.Format = fcDocx;
  o.Memory = &m;
  // EXPECT_EQ lets the test continue after a failed save, with whatever bytes ended up in m.
  EXPECT_EQ(SaveDocument(doc, o), srSaved);
  return m;
}

std::string Member(const TMemory& package, std::string_view name) {
  // Unpacks a copy of the bytes. An absent member and an empty member both come back as "".
  TUnpackedZip zip{TMemory(package)};
  TMemory m;
  if (!zip.Read(name, m)) return {};
  return std::string(m.View());
}

std::string ParText(TDoc& doc, int32_t par) {
  // Paragraph marks and section breaks are dropped, and other control characters below 32 become
  // '?'. For example, "a", tab, "b" followed by the paragraph mark gives "a\tb".
  std::u16string wide = doc.Par(par)->WideText();
  std::u16string out;
  for (char16_t c : wide) {
    switch (c) {
      case scParMark:
      case ccSectionBreak: break;
      case scTab: out += u'\t'; break;
      case scLineBreak: out += u'\n'; break;
      case scNoteMark: out += u'*'; break;
      case scNbSpace: out += u'~'; break;
      case scEnDash: out += u'\u2013'; break;
      case scEmDash: out += u'\u2014'; break;
      case ccPicture: out += u'#'; break;
      default: out += c < 32 ? u'?' : c;
    }
  }
  return Utf16ToUtf8(out);
}

// Reads paragraphs 0 up to the main story's paragraph count. For example, paragraphs "ab" and "cd"
// give "ab|cd".
std::string MainText(TDoc& doc) {
  std::string out;
  for (int32_t i = 0; i < doc.StoryParCount[stMain]; ++i) {
    if (i) out += '|';
    out += ParText(doc, i);
  }
  return out;
}
