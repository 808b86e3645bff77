// Document core on a large document: normalization and index <-> offset mapping.
#include <benchmark/benchmark.h>

#include <string>

#include "model/Document.h"

namespace {
// A paragraph of about 400 characters with a few formatted words.
void FillParagraph(TPar& p, int seed) {
  // Sixty words of six characters each ("wordN ") give 360 characters; with seed 0, the words at w
  // = 0, 9, 18, ..., 54 are bold, seven in all.
  for (int w = 0; w < 60; ++w) {
    bool bold = (w + seed) % 9 == 0;
    if (bold) p.AppendFormatTag(caBold, 1);
    p.AppendText("word" + std::to_string(w % 10) + " ");
    if (bold) {
      p.AppendFormatTag(caBold, 1);  // redundant: normalization removes it
      p.AppendFormatTag(caBold, 0);
    }
  }
  p.Finish();
}

// The generated paragraphs go in at index 0, ahead of whatever the new document already holds.
std::unique_ptr<TDoc> MakeDoc(int pars) {
  auto doc = std::make_unique<TDoc>(true);
  std::vector<std::unique_ptr<TPar>> list;
  for (int i = 0; i < pars; ++i) {
    auto p = doc->NewPar();
    FillParagraph(*p, i);
    list.push_back(std::move(p));
  }
  doc->InsertPars(0, std::move(list), stMain);
  return doc;
}

void BM_Normalize(benchmark::State& state) {
  auto doc = MakeDoc(int(state.range(0)));
  for (auto _ : state) {
    for (int i = 0; i < doc->ParCount(); ++i) {
      TPar* p = doc->Par(i);
      // Clearing pfNormalized before each call makes every pass normalize the same paragraphs
      // again, not find them already marked done.
      p->ParFlags &= uint8_t(~pfNormalized);
      p->Normalize();
    }
  }
  // Passing the paragraph count lets the library fit the oN curve across the 1,000 and 10,000
  // runs.
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Normalize)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

void BM_IndexOffsetMapping(benchmark::State& state) {
  auto doc = MakeDoc(int(state.range(0)));
  for (auto _ : state) {
    size_t sum = 0;
    for (int i = 0; i < doc->ParCount(); ++i) {
      TPar* p = doc->Par(i);
      // Integer halving: a paragraph of 361 characters gives 180.
      int32_t mid = p->CharCount() / 2;
      size_t off = p->CharToOffset(mid);
      // A round trip from character to offset and back, summed so the results are used.
      sum += off + size_t(p->OffsetToChar(off));
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_IndexOffsetMapping)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

void BM_WideText(benchmark::State& state) {
  auto doc = MakeDoc(int(state.range(0)));
  for (auto _ : state) {
    for (int i = 0; i < doc->ParCount(); ++i) {
      TPar* p = doc->Par(i);
      // Clearing pfWideValid before each call makes WideText build the UTF-16 text again on every
      // pass.
      p->ParFlags &= uint8_t(~pfWideValid);
      benchmark::DoNotOptimize(p->WideText().size());
    }
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_WideText)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
}  // namespace
