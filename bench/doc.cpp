// The DOC writer and reader on a document of about 1,100 pages, a Word 95
// file of 517,000 characters, and stream extraction from a compound file.
#include <benchmark/benchmark.h>

#include <stdexcept>

#include "formats/Driver.h"
#include "formats/doc/CompoundFile.h"
#include "formats/doc/CompoundWriter.h"

namespace {
TMemory Load(const char* path) {
  TMemory m;
  m.LoadFromFile(path);
  return m;
}

// The reader takes its bytes from Memory and MemoryLength; the name is only for the error. A
// failed open throws, which ends the run instead of skipping the benchmark.
void Open(TDoc& doc, const TMemory& data, int format, const char* name) {
  TDocOpeningOptions o;
  o.SourceKind = 1;
  o.Format = format;
  o.FileName = name;
  o.Memory = data.Data();
  o.MemoryLength = data.Size();
  if (!OpenDocument(doc, o)) throw std::runtime_error(std::string(name) + " does not open");
}

// The writer fills the TMemory through the Memory pointer; any result other than srSaved throws.
TMemory SaveDoc(TDoc& doc) {
  TMemory out;
  TDocSavingOptions o;
  o.Format = fcDoc;
  o.Memory = &out;
  if (SaveDocument(doc, o) != srSaved) throw std::runtime_error("save failed");
  return out;
}

// manual8.rtf written as DOC once.
const TMemory& ManualDoc() {
  // The function-local static is built on the first call only, so the RTF-to-DOC conversion runs
  // once and stays out of every timed loop.
  static const TMemory data = [] {
    TDoc doc(true);
    Open(doc, Load(KORVELIN_CORPUS_DIR "/big/manual8.rtf"), fcRtf, "manual8.rtf");
    return SaveDoc(doc);
  }();
  return data;
}

void BM_WriteDoc(benchmark::State& state) {
  TDoc doc(true);
  // The RTF is parsed once, outside the loop; each round saves the same document again.
  Open(doc, Load(KORVELIN_CORPUS_DIR "/big/manual8.rtf"), fcRtf, "manual8.rtf");
  for (auto _ : state) {
    TMemory out = SaveDoc(doc);
    benchmark::DoNotOptimize(out.Data());
  }
}
BENCHMARK(BM_WriteDoc)->Unit(benchmark::kMillisecond);

void BM_ReadDoc(benchmark::State& state) {
  const TMemory& data = ManualDoc();
  for (auto _ : state) {
    TDoc doc(true);
    Open(doc, data, fcDoc, "manual8.doc");
    benchmark::DoNotOptimize(doc.ParCount());
  }
  // Iterations times the DOC size lets the library report read throughput in bytes per second.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.Size()));
}
BENCHMARK(BM_ReadDoc)->Unit(benchmark::kMillisecond);

void BM_ReadWord95(benchmark::State& state) {
  const TMemory data = Load(KORVELIN_CORPUS_DIR "/docs/doc/poi__document__Bug50955.doc");
  for (auto _ : state) {
    TDoc doc(true);
    Open(doc, data, fcDoc, "Bug50955.doc");
    benchmark::DoNotOptimize(doc.ParCount());
  }
}
BENCHMARK(BM_ReadWord95)->Unit(benchmark::kMillisecond);

void BM_ExtractStreams(benchmark::State& state) {
  TCompoundWriter w;
  TMemory big;
  // 64 << 20 is 67,108,864 bytes, a single 64 MiB stream.
  big.SetSize(64 << 20);
  w.Add(u"Big", std::move(big));
  const TMemory file = w.Build();
  for (auto _ : state) {
    // The compound file is parsed anew from the built bytes every round, then the one stream is
    // read out.
    TCompoundFile cf(file.Bytes());
    TMemory out;
    cf.Read(u"Big", out);
    benchmark::DoNotOptimize(out.Data());
  }
  // The same 64 MiB per iteration, matching the stream size set above.
  state.SetBytesProcessed(int64_t(state.iterations()) * (64 << 20));
}
BENCHMARK(BM_ExtractStreams)->Unit(benchmark::kMillisecond);
}  // namespace
