// Documents with huge tables, read from memory: an RTF with 70,000 fonts and
// 70,000 colours, 50,000 list overrides or 100,000 bookmarks, and a DOCX with
// 50,000 styles (each based on the one before: one chain 50,000 deep). Each must read in time
// linear in the table.
#include <benchmark/benchmark.h>

#include <map>
#include <stdexcept>
#include <string>

#include "formats/Driver.h"
#include "formats/zip/ZipFile.h"

namespace {
std::string Number(int i) { return std::to_string(i); }

// The tables and body are wrapped in one RTF group that ends with a paragraph mark and the closing
// brace.
TMemory RtfWith(const std::string& tables, const std::string& body) {
  std::string rtf = "{\\rtf1\\ansi" + tables + body + "\\par}";
  TMemory m;
  m.Append(rtf.data(), rtf.size());
  return m;
}

const TMemory& FontsAndColors() {
  // Each document is built once, on the first call. The calls in the BM_ functions below are
  // evaluated as arguments before Read's timing loop starts.
  static TMemory data = [] {
    std::string t = "{\\fonttbl";
    // Fonts are numbered 0 to 69999, so the body's font 69999 is the last entry and its lookup
    // reaches the end of the table.
    for (int i = 0; i < 70000; ++i) t += "{\\f" + Number(i) + "\\fswiss Font " + Number(i) + ";}";
    // The colour table starts with an empty entry, so with the 70,000 defined colours, index 69999
    // exists.
    t += "}{\\colortbl;";
    for (int i = 0; i < 70000; ++i)
      t += "\\red" + Number(i % 256) + "\\green" + Number(i / 256 % 256) + "\\blue" + Number(i % 7) + ";";
    t += "}";
    return RtfWith(t, "\\f69999\\cf69999 text");
  }();
  return data;
}

const TMemory& ListOverrides() {
  static TMemory data = [] {
    std::string t = "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}"
                    "{\\levelnumbers\\'01;}}\\listid1}}{\\*\\listoverridetable";
    // All 50,000 overrides, numbered 1 to 50000, point at the single list with id 1. The body uses
    // override 49999, near the end.
    for (int i = 1; i <= 50000; ++i) t += "{\\listoverride\\listid1\\listoverridecount0\\ls" + Number(i) + "}";
    t += "}";
    return RtfWith(t, "\\pard\\ls49999 item");
  }();
  return data;
}

const TMemory& Bookmarks() {
  static TMemory data = [] {
    std::string body;
    for (int i = 0; i < 100000; ++i)
      body += "{\\*\\bkmkstart b" + Number(i) + "}w{\\*\\bkmkend b" + Number(i) + "} ";
    return RtfWith("", body);
  }();
  return data;
}

const TMemory& DocxStyles() {
  static TMemory data = [] {
    const std::string ns = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";
    std::string styles = "<?xml version=\"1.0\"?><w:styles " + ns + ">";
    // Each style after S0 is based on the one before it, so resolving S49999 walks the whole
    // chain. For i = 1234, the style is based on S1233 with a left indent of 234.
    for (int i = 0; i < 50000; ++i)
      styles += "<w:style w:type=\"paragraph\" w:styleId=\"S" + Number(i) + "\"><w:name w:val=\"Style " + Number(i) +
                "\"/>" + (i ? "<w:basedOn w:val=\"S" + Number(i - 1) + "\"/>" : "") + "<w:pPr><w:ind w:left=\"" +
                Number(i % 1000) + "\"/></w:pPr></w:style>";
    styles += "</w:styles>";
    // The single paragraph uses S49999, the deepest style in the chain.
    const std::string document = "<?xml version=\"1.0\"?><w:document " + ns +
                                 "><w:body><w:p><w:pPr><w:pStyle w:val=\"S49999\"/></w:pPr><w:r><w:t>text</w:t>"
                                 "</w:r></w:p></w:body></w:document>";
    const std::string types =
        "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/><Override PartName=\"/word/document.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
        "<Override PartName=\"/word/styles.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/></Types>";
    // The content types, document and styles parts are packed into an in-memory ZIP. If Close
    // reports failure, the static is never set and the benchmark throws.
    TMemory out;
    TZipFile zip;
    zip.Open(&out);
    zip.AddData("[Content_Types].xml", types);
    zip.AddData("word/document.xml", document);
    zip.AddData("word/styles.xml", styles);
    if (!zip.Close()) throw std::runtime_error("the package was not made");
    return out;
  }();
  return data;
}

void Read(benchmark::State& state, const TMemory& data, int format) {
  for (auto _ : state) {
    // Each iteration opens a fresh document from the shared bytes, with the format given rather
    // than detected.
    TDoc doc(true);
    TDocOpeningOptions o;
    o.SourceKind = 1;
    o.Format = format;
    o.Memory = data.Data();
    o.MemoryLength = data.Size();
    // A document that does not open throws, ending the run, because a failed read would time
    // nothing useful.
    if (!OpenDocument(doc, o)) throw std::runtime_error("the document does not open");
  }
  // The rate counts the whole input in each iteration, so it stays comparable across the four
  // documents.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.Size()));
}

void BM_RtfFontAndColorTables(benchmark::State& state) { Read(state, FontsAndColors(), fcRtf); }
void BM_RtfListOverrides(benchmark::State& state) { Read(state, ListOverrides(), fcRtf); }
void BM_RtfBookmarks(benchmark::State& state) { Read(state, Bookmarks(), fcRtf); }
void BM_DocxStyles(benchmark::State& state) { Read(state, DocxStyles(), fcDocx); }
}  // namespace

BENCHMARK(BM_RtfFontAndColorTables)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RtfListOverrides)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RtfBookmarks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocxStyles)->Unit(benchmark::kMillisecond);
