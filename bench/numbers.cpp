// Number texts as a long list or a long document needs them.
#include <benchmark/benchmark.h>

#include "model/NumberFormat.h"

// The list style comes from the benchmark argument, so each of the four registered styles gets its
// own run. Each iteration formats the numbers 1 to 1000, which is why the item count is iterations
// times 1000.
static void BM_ListNumbers(benchmark::State& state) {
  const int32_t style = int32_t(state.range(0));
  for (auto _ : state)
    for (int n = 1; n <= 1000; ++n) benchmark::DoNotOptimize(ListNumberText(n, style, 1033));
  state.SetItemsProcessed(int64_t(state.iterations()) * 1000);
}
BENCHMARK(BM_ListNumbers)->Arg(lnDecimal)->Arg(lnLowerRoman)->Arg(lnLetters)->Arg(lnOrdinalText);

// Only the lower-roman page style is measured, over the same range of 1 to 1000 as the list
// numbers.
static void BM_PageNumbersRoman(benchmark::State& state) {
  for (auto _ : state)
    for (int n = 1; n <= 1000; ++n) benchmark::DoNotOptimize(PageNumberText(n, pnLowerRoman));
  state.SetItemsProcessed(int64_t(state.iterations()) * 1000);
}
BENCHMARK(BM_PageNumbersRoman);
