// The DOCX reader and writer on a document of about 1,100 pages.
#include <benchmark/benchmark.h>

#include <stdexcept>

#include "formats/Driver.h"

namespace {
const TMemory& Manual() {
  // The file is read on the first call and kept for the whole run, so reading and writing share
  // one copy.
  static const TMemory data = [] {
    TMemory m;
    m.LoadFromFile(KORVELIN_CORPUS_DIR "/big/manual8.docx");
    return m;
  }();
  return data;
}

void Open(TDoc& doc, const TMemory& data) {
  TDocOpeningOptions o;
  o.SourceKind = 1;
  o.Format = fcDocx;
  o.FileName = "manual8.docx";
  o.Memory = data.Data();
  o.MemoryLength = data.Size();
  // A failed open throws, which ends the run rather than skipping the benchmark.
  if (!OpenDocument(doc, o)) throw std::runtime_error("manual8.docx does not open");
}

void BM_ReadDocx(benchmark::State& state) {
  const TMemory& data = Manual();
  for (auto _ : state) {
    TDoc doc(true);
    Open(doc, data);
    benchmark::DoNotOptimize(doc.ParCount());
  }
  // Iterations times the file size gives read throughput in bytes per second.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.Size()));
}
BENCHMARK(BM_ReadDocx)->Unit(benchmark::kMillisecond);

void BM_WriteDocx(benchmark::State& state) {
  TDoc doc(true);
  // Parsed once, outside the loop; each round writes the same document.
  Open(doc, Manual());
  for (auto _ : state) {
    TMemory out;
    TDocSavingOptions o;
    o.Format = fcDocx;
    o.Memory = &out;
    // Any result other than srSaved marks the benchmark as skipped with this message.
    if (SaveDocument(doc, o) != srSaved) state.SkipWithError("save failed");
    benchmark::DoNotOptimize(out.Data());
  }
}
BENCHMARK(BM_WriteDocx)->Unit(benchmark::kMillisecond);
}  // namespace
