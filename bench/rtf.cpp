// The RTF reader and writer on a large real document (the pandoc manual
// eight times, about 1,100 pages): bytes of RTF per second.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "formats/Driver.h"

namespace {
const char* const kManual = KORVELIN_CORPUS_DIR "/big/manual8.rtf";

const TMemory& Manual() {
  static TMemory data = [] {
    TMemory m;
    m.LoadFromFile(kManual);
    return m;
  }();
  return data;
}

std::unique_ptr<TDoc> Read(const TMemory& data) {
  auto doc = std::make_unique<TDoc>(true);
  TDocOpeningOptions o;
  o.SourceKind = 1;
  o.Format = fcRtf;
  o.Memory = data.Data();
  o.MemoryLength = data.Size();
  if (!OpenDocument(*doc, o)) throw std::runtime_error("manual8.rtf does not open");
  return doc;
}

// From memory: the reader alone (freeing the document is not counted).
void BM_ReadRtf(benchmark::State& state) {
  const TMemory& data = Manual();
  for (auto _ : state) {
    auto doc = Read(data);
    state.PauseTiming();
    doc.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.Size()));
}
BENCHMARK(BM_ReadRtf)->Unit(benchmark::kMillisecond);

// From the file, through the shared read buffer.
void BM_OpenRtfFile(benchmark::State& state) {
  uint64_t size = std::filesystem::file_size(kManual);
  for (auto _ : state) {
    auto doc = std::make_unique<TDoc>(true);
    TDocOpeningOptions o;
    o.FileName = kManual;
    o.ReadOnly = true;
    o.Silent = true;
    if (!OpenDocument(*doc, o)) state.SkipWithError("manual8.rtf does not open");
    state.PauseTiming();
    doc.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}
BENCHMARK(BM_OpenRtfFile)->Unit(benchmark::kMillisecond);

// Writing into memory; the rate counts the RTF written.
void BM_WriteRtf(benchmark::State& state) {
  auto doc = Read(Manual());
  size_t written = 0;
  for (auto _ : state) {
    TMemory out;
    out.Reserve(4 << 20);
    TDocSavingOptions o;
    o.Format = fcRtf;
    o.Memory = &out;
    if (SaveDocument(*doc, o) != srSaved) state.SkipWithError("saving failed");
    written = out.Size();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(written));
  state.counters["rtf_bytes"] = double(written);
}
BENCHMARK(BM_WriteRtf)->Unit(benchmark::kMillisecond);
}  // namespace
