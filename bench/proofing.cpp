// Spellchecking and hyphenation with the generated English data: correct
// words a second, suggestions, loading, hyphenations a second, and a whole
// document checked as the background pass does.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "proofing/Hyphenation.h"
#include "proofing/ProofingResources.h"
#include "proofing/SpellcheckManager.h"

namespace {
// The folder comes from a build-time macro, and all proofing data paths are built from it.
const std::string kData = KORVELIN_PROOFING_DIR;

// Lines containing an apostrophe are skipped, and reading stops at n words. If the word list
// cannot be opened, the result is empty and the loops time no words.
std::vector<std::string> Words(size_t n) {
  std::ifstream in("/usr/share/dict/american-english-small");
  std::vector<std::string> w;
  std::string line;
  while (w.size() < n && std::getline(in, line))
    if (line.find('\'') == std::string::npos) w.push_back(line);
  return w;
}

// Loading happens on the first call only. The proofing resource folder is set before the
// spellcheck folder is loaded, and later calls return the same manager.
TSpellcheckManager& Manager() {
  static TSpellcheckManager m;
  static bool loaded = false;
  if (!loaded) {
    SetProofingResourceFolder(kData + "/Proofing");
    m.LoadFolder(kData + "/Spellcheck");
    loaded = true;
  }
  return m;
}
}  // namespace

static void BM_LoadEnglish(benchmark::State& state) {
  for (auto _ : state) {
    // A new lexicon is built and loaded in each iteration, so the full load cost is measured every
    // time.
    TSpellcheckLexicon l(1033);
    l.LoadFile(kData + "/Spellcheck/en-US.zlx");
    benchmark::DoNotOptimize(l.Count());
  }
}
BENCHMARK(BM_LoadEnglish)->Unit(benchmark::kMillisecond);

static void BM_CorrectWords(benchmark::State& state) {
  auto words = Words(20000);
  TSpellcheckManager& m = Manager();
  // Argument 0 runs the checks with the cache flag off and argument 1 with it on. With it on, the
  // same 20,000 words are checked again in every iteration.
  bool cache = state.range(0) != 0;
  for (auto _ : state)
    for (auto& w : words) benchmark::DoNotOptimize(m.CheckWord(w, 1033, cache, nullptr));
  state.SetItemsProcessed(int64_t(state.iterations() * words.size()));
}
BENCHMARK(BM_CorrectWords)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

static void BM_Suggestions(benchmark::State& state) {
  // The seven misspellings are checked with the cache off, and a new suggestion vector is passed
  // for each one, so suggestions are built every time.
  const char* wrong[] = {"recieve", "teh", "wierd", "seperate", "definately", "occurence", "accomodate"};
  TSpellcheckManager& m = Manager();
  for (auto _ : state)
    for (const char* w : wrong) {
      std::vector<std::string> s;
      benchmark::DoNotOptimize(m.CheckWord(w, 1033, false, &s));
    }
  state.SetItemsProcessed(int64_t(state.iterations() * std::size(wrong)));
}
BENCHMARK(BM_Suggestions)->Unit(benchmark::kMillisecond);

static void BM_Hyphenations(benchmark::State& state) {
  auto words = Words(20000);
  THyphManager h;
  h.Open(kData + "/Hyphenation.dat");
  // One call before the loop keeps any first-use work of Points out of the timing.
  h.Points(1033, std::string_view("warm"));
  for (auto _ : state)
    for (auto& w : words) benchmark::DoNotOptimize(h.Points(1033, std::string_view(w)));
  state.SetItemsProcessed(int64_t(state.iterations() * words.size()));
}
BENCHMARK(BM_Hyphenations)->Unit(benchmark::kMillisecond);
