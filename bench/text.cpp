// The plain-text reader and writer on a large real text (the text of the
// pandoc manual eight times, about 1,100 pages): bytes of text per second.
#include <benchmark/benchmark.h>

#include "formats/Driver.h"

namespace {
std::unique_ptr<TDoc> Open(const uint8_t* data, size_t size, TFormatCode format) {
  auto doc = std::make_unique<TDoc>(true);
  TDocOpeningOptions o;
  o.SourceKind = 1;
  o.Format = format;
  o.Memory = data;
  o.MemoryLength = size;
  if (!OpenDocument(*doc, o)) throw std::runtime_error("the text does not open");
  return doc;
}

TMemory Save(TDoc& doc, bool utf16, bool ansi) {
  TMemory out;
  TDocSavingOptions o;
  o.Format = fcTxt;
  o.Memory = &out;
  o.Utf16 = utf16;
  o.Ansi = ansi;
  if (SaveDocument(doc, o) != srSaved) throw std::runtime_error("saving failed");
  return out;
}

TDoc& Manual() {
  static std::unique_ptr<TDoc> doc = [] {
    TMemory rtf;
    rtf.LoadFromFile(KORVELIN_CORPUS_DIR "/big/manual8.rtf");
    return Open(rtf.Data(), rtf.Size(), fcRtf);
  }();
  return *doc;
}

TMemory WithMark(TMemory utf16) {
  // The writer's UTF-16 (for the clipboard) has no byte-order mark; a file needs one.
  utf16.Insert(0, "\xFF\xFE", 2);
  return utf16;
}

// Arg: 0 UTF-8, 1 UTF-16 with a byte-order mark, 2 the 8-bit code page.
const TMemory& ManualText(int form) {
  static TMemory forms[3] = {Save(Manual(), false, false), WithMark(Save(Manual(), true, false)),
                             Save(Manual(), false, true)};
  return forms[form];
}

void BM_ReadText(benchmark::State& state) {
  const TMemory& text = ManualText(int(state.range(0)));
  for (auto _ : state) {
    auto doc = Open(text.Data(), text.Size(), fcTxt);
    state.PauseTiming();
    doc.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.Size()));
}
BENCHMARK(BM_ReadText)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_WriteText(benchmark::State& state) {
  const TMemory& text = ManualText(int(state.range(0)));
  auto doc = Open(text.Data(), text.Size(), fcTxt);
  size_t written = 0;
  for (auto _ : state) written = Save(*doc, state.range(0) == 1, state.range(0) == 2).Size();
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(written));
}
BENCHMARK(BM_WriteText)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
}  // namespace
