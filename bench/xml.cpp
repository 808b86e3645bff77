// The XML tree on the largest document part we meet: word/document.xml of a
// DOCX of about 1,100 pages, taken out of its package by the ZIP reader.
#include <benchmark/benchmark.h>

#include "formats/xml/XmlTree.h"
#include "formats/zip/UnpackedZip.h"

namespace {
const TMemory& DocumentXml() {
  static const TMemory xml = [] {
    TUnpackedZip zip = TUnpackedZip::FromFile(KORVELIN_CORPUS_DIR "/big/manual8.docx");
    TMemory m;
    if (!zip.Read("word/document.xml", m)) throw std::runtime_error("no word/document.xml");
    return m;
  }();
  return xml;
}

void BM_ParseDocumentXml(benchmark::State& state) {
  const TMemory& xml = DocumentXml();
  for (auto _ : state) {
    // The member comes from the ZIP reader as a block the parser takes over.
    state.PauseTiming();
    TMemory data(xml);
    state.ResumeTiming();
    TXMLDoc doc = TXMLDoc::Parse(std::move(data));
    benchmark::DoNotOptimize(doc.Root().FirstChild());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(xml.Size()));
}
BENCHMARK(BM_ParseDocumentXml)->Unit(benchmark::kMillisecond);

void BM_WriteDocumentXml(benchmark::State& state) {
  TXMLDoc doc = TXMLDoc::Parse(TMemory(DocumentXml()));
  TXMLWriteOptions options;
  options.MarkPreservedSpace = true;
  size_t size = 0;
  for (auto _ : state) {
    std::string out;
    doc.WriteTo(out, "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r", options);
    size = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}
BENCHMARK(BM_WriteDocumentXml)->Unit(benchmark::kMillisecond);

void BM_UnpackDocumentXml(benchmark::State& state) {
  TUnpackedZip zip = TUnpackedZip::FromFile(KORVELIN_CORPUS_DIR "/big/manual8.docx");
  const TZipMember* m = zip.Find("word/document.xml");
  for (auto _ : state) {
    TMemory out = zip.Read(*m);
    benchmark::DoNotOptimize(out.Data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(m->Size));
}
BENCHMARK(BM_UnpackDocumentXml)->Unit(benchmark::kMillisecond);
}  // namespace
