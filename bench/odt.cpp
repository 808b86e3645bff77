// The ODT reader on a document of about 1,100 pages.
#include <benchmark/benchmark.h>

#include <stdexcept>

#include "formats/Driver.h"

namespace {
// The file is read into a function-local static on the first call. Later calls and later runs
// reuse the same bytes, so reading the file never enters the timing.
const TMemory& Manual() {
  static const TMemory data = [] {
    TMemory m;
    m.LoadFromFile(KORVELIN_CORPUS_DIR "/big/manual8.odt");
    return m;
  }();
  return data;
}

void BM_ReadOdt(benchmark::State& state) {
  const TMemory& data = Manual();
  // An empty buffer, from a missing or unreadable file, skips the benchmark rather than timing a
  // failed open.
  if (data.Empty()) {
    state.SkipWithError("no corpus");
    return;
  }
  for (auto _ : state) {
    TDoc doc(true);
    TDocOpeningOptions o;
    o.SourceKind = 1;
    o.Format = fcOdt;
    o.FileName = "manual8.odt";
    o.Memory = data.Data();
    o.MemoryLength = data.Size();
    // A failed open throws and ends the run, so an empty document is never timed as a good read.
    if (!OpenDocument(doc, o)) throw std::runtime_error("manual8.odt does not open");
    // Reading the paragraph count keeps the opened document in use, so the open cannot be
    // optimized away.
    benchmark::DoNotOptimize(doc.ParCount());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.Size()));
}
BENCHMARK(BM_ReadOdt)->Unit(benchmark::kMillisecond);
}  // namespace
