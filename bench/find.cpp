// Find and replace on a large real document (the pandoc manual eight times,
// about 1,100 pages): Find Next of an absent word scans everything; Replace
// All of "the" with its undo recording; the word frequency list.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "editing/History.h"
#include "formats/Driver.h"
#include "proofing/FindReplace.h"
#include "proofing/WordFrequencies.h"

namespace {
const char* const kManual = KORVELIN_CORPUS_DIR "/big/manual8.rtf";

// Unlike the other readers, this one doesn't set ReadOnly; a failed open throws.
std::unique_ptr<TDoc> Read() {
  auto doc = std::make_unique<TDoc>(false);
  TDocOpeningOptions o;
  o.FileName = kManual;
  o.Silent = true;
  if (!OpenDocument(*doc, o)) throw std::runtime_error("manual8.rtf does not open");
  return doc;
}

// Resident memory in kB (Linux).
long ResidentKb() {
  // A line like "VmRSS:   12345 kB" gives substr(6) = "   12345 kB", which stol reads as 12345; 0
  // comes back when the line or the file is missing.
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}
}  // namespace

void BM_FindNextAbsentWord(benchmark::State& state) {
  auto doc = Read();
  // The search area is taken once; each round builds a new engine, so its setup is timed along
  // with the scan.
  const TCompoundFragment area = WholeDocumentArea(*doc);
  TSearchOptions o;
  // The argument switches whole-word matching off (0) or on (1).
  o.WholeWords = state.range(0) != 0;
  for (auto _ : state) {
    TSearchEngine engine(*doc, u"zyxwvut", TFindFormat(), o);
    TRange m;
    benchmark::DoNotOptimize(engine.Find(area.First().Start, area, m));
  }
}
BENCHMARK(BM_FindNextAbsentWord)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ReplaceAllThe(benchmark::State& state) {
  int32_t count = 0;
  long growth = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // A fresh document every round, untimed, since the replacement changes the text.
    auto doc = Read();
    doc->Selection.Set(TRange(TPosition(0, 0)));
    // Resident size is sampled before the replacement and again before the document is freed, so
    // the growth includes the undo recording.
    const long before = ResidentKb();
    TFindReplace fr;
    fr.FindText = u"the";
    fr.ReplaceText = u"THE";
    fr.Flags = ffWholeWords;
    fr.Quiet = true;
    state.ResumeTiming();
    // Only ReplaceAll is timed; the count kept is the one from the last round.
    count = fr.ReplaceAll(*doc);
    state.PauseTiming();
    growth = ResidentKb() - before;
    doc.reset();
    state.ResumeTiming();
  }
  state.counters["replaced"] = count;
  state.counters["growth_kB"] = double(growth);
}
BENCHMARK(BM_ReplaceAllThe)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_WordFrequencies(benchmark::State& state) {
  auto doc = Read();
  size_t entries = 0;
  for (auto _ : state) {
    // All words are collected each round, and their count is kept for the counter below.
    auto all = CollectWordFrequencies(*doc, 1033);
    entries = all.size();
    benchmark::DoNotOptimize(FrequencyList(std::move(all), TFrequencyOptions(), {}));
  }
  state.counters["entries"] = double(entries);
}
BENCHMARK(BM_WordFrequencies)->Unit(benchmark::kMillisecond)->Iterations(2);
