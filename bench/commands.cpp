// The command manager: refreshing the main menu over a large document, keys
// to commands with many overrides, and building every menu.
#include <benchmark/benchmark.h>

#include "commands/CommandManager.h"
#include "commands/HotKeyManager.h"
#include "commands/KeyCodes.h"
#include "commands/Resources.h"
#include "formats/Driver.h"
#include "model/Document.h"

namespace {
// Hands the command manager the document whose state the menu refresh inspects; Doc must point at
// it before RefreshMenu runs.
class THost : public TCommandHost {
 public:
  TDoc* Doc = nullptr;
  TDoc* ActiveDocument() override { return Doc; }
};

void RefreshMainMenu(benchmark::State& state, bool all) {
  TDoc doc(true);
  TDocOpeningOptions open;
  open.FileName = KORVELIN_CORPUS_DIR "/big/manual8.rtf";
  open.Silent = true;
  open.ReadOnly = true;
  if (!OpenDocument(doc, open)) {
    state.SkipWithError("manual8.rtf cannot be read here");
    return;
  }
  int32_t last = doc.StoryLast(stMain);
  // With all set, the whole main story is selected; otherwise only paragraph 10, which requires at
  // least 11 paragraphs.
  if (all)
    doc.Selection.Set(TRange(TPosition(0, 0), TPosition(last, doc.Par(last)->CharCount() - 1)));
  else
    doc.Selection.Set(TRange(TPosition(10, 0), TPosition(10, doc.Par(10)->CharCount() - 1)));
  THost host;
  host.Doc = &doc;
  TCommandManager m;
  m.SetHost(&host);
  TMenu menu = BuildMenu("MAIN");
  // The menu is built once, outside the loop, so only the refresh is timed.
  for (auto _ : state) m.RefreshMenu(menu, true);
}
BENCHMARK_CAPTURE(RefreshMainMenu, paragraph, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RefreshMainMenu, all, true)->Unit(benchmark::kMillisecond);

void BM_KeyToCommand(benchmark::State& state) {
  THotKeyManager keys;
  // 1000 bindings for commands 20000..20999, each Ctrl+Alt with letter 'A' + i % 26 and digit '0'
  // + i % 10; for example, i = 27 gives 'B' and '7'.
  for (int i = 0; i < 1000; ++i)
    keys.SetKeys(20000 + i, {MakeKey(kmCtrl | kmAlt, uint8_t('A' + i % 26), uint8_t('0' + i % 10))});
  uint8_t vk = 'A';
  for (auto _ : state) {
    // The lookup uses Ctrl alone with a letter cycling A..Z, not the Ctrl+Alt modifiers the
    // bindings were made with.
    benchmark::DoNotOptimize(keys.HandleKey(kmCtrl, vk));
    vk = vk == 'Z' ? 'A' : vk + 1;
  }
}
BENCHMARK(BM_KeyToCommand);

void BM_BuildAllMenus(benchmark::State& state) {
  // Every resource named by MenuResources is built from scratch each round.
  for (auto _ : state)
    for (const auto& r : MenuResources()) benchmark::DoNotOptimize(BuildMenu(r.Name));
}
BENCHMARK(BM_BuildAllMenus)->Unit(benchmark::kMicrosecond);
}  // namespace
