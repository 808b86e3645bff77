// Clipboard and whole-document editing on a large document: select all and
// copy (the snapshot), pasting it back, upper case of everything and sorting
// 10,000 paragraphs.
#include <benchmark/benchmark.h>

#include <string>

#include "clipboard/ClipboardManager.h"
#include "editing/CaseConversion.h"
#include "editing/EditOptions.h"
#include "editing/History.h"
#include "editing/Perform.h"
#include "formats/Driver.h"
#include "model/Document.h"

namespace {
// A clipboard that keeps what was copied, as another program would see it.
class TMemoryClipboard : public TClipboardPlatform {
 public:
  // Put replaces the whole list and Clear empties it, so the list only ever holds the offers of
  // the latest copy.
  std::vector<TClipOffer> Offers;
  // The MIME name of each offer, in the order Put stored them; duplicate names are kept.
  std::vector<std::string> Formats() override {
    std::vector<std::string> out;
    for (const TClipOffer& o : Offers) out.push_back(o.Mime);
    return out;
  }
  // Returns the rendering of the first offer whose Mime matches exactly, or nullopt when no offer
  // does; Render runs again on every call, so each paste pays for rendering.
  std::optional<std::string> Data(const std::string& mime) override {
    for (const TClipOffer& o : Offers)
      if (o.Mime == mime) return o.Render();
    return std::nullopt;
  }
  void Put(std::vector<TClipOffer> offers) override { Offers = std::move(offers); }
  void Clear() override { Offers.clear(); }
  bool Owns() override { return false; }  // pasting reads it like outside data
};

// The corpus manual is opened silently and read-only; a failed open returns nullptr so each
// benchmark can skip rather than throw.
std::unique_ptr<TDoc> Manual() {
  auto doc = std::make_unique<TDoc>(false);
  TDocOpeningOptions open;
  open.FileName = std::string(KORVELIN_CORPUS_DIR) + "/big/manual8.rtf";
  open.Silent = true;
  open.ReadOnly = true;
  if (!OpenDocument(*doc, open)) return nullptr;
  return doc;
}

void SelectAll(TDoc& doc) {
  const int32_t last = doc.StoryLast(stMain);
  // The range runs from the start of paragraph 0 to offset CharCount() - 1 of the last main-story
  // paragraph, and the caret goes to the end of that range.
  doc.Selection.Set(TRange(TPosition(0, 0), TPosition(last, doc.Par(last)->CharCount() - 1)));
  doc.Caret = doc.Selection.First().End;
}

void BM_SelectAllAndCopy(benchmark::State& state) {
  auto doc = Manual();
  if (!doc) return state.SkipWithError("manual8.rtf cannot be read here");
  TMemoryClipboard clip;
  TClipboardManager m(clip);
  SelectAll(*doc);
  // The selection never changes, so every round copies the whole document again and replaces the
  // clipboard's offers.
  for (auto _ : state) benchmark::DoNotOptimize(m.Copy(*doc));
  state.counters["pars"] = doc->ParCount();
}
BENCHMARK(BM_SelectAllAndCopy)->Unit(benchmark::kMillisecond)->Iterations(3);

// The copy happens once, outside the loop; only Paste is timed, and the untimed undo puts the
// document back to its first size so each round pastes into the same text.
void BM_PasteAll(benchmark::State& state, const char* mime) {
  auto doc = Manual();
  if (!doc) return state.SkipWithError("manual8.rtf cannot be read here");
  TMemoryClipboard clip;
  TClipboardManager m(clip);
  SelectAll(*doc);
  m.Copy(*doc);
  for (auto _ : state) {
    state.PauseTiming();
    // An empty range at the very start, so every paste lands at the same place instead of
    // replacing a selection.
    doc->Selection.Set(TRange(TPosition(0, 0)));
    doc->Caret = TPosition(0, 0);
    state.ResumeTiming();
    m.Paste(*doc, mime);
    state.PauseTiming();
    HistoryOf(*doc).Undo();
    state.ResumeTiming();
  }
}
// The capture name is added to the benchmark's name, and the MIME string picks which offer Data
// renders for the paste.
BENCHMARK_CAPTURE(BM_PasteAll, rtf, "text/rtf")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_PasteAll, text, "text/plain;charset=utf-8")->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_UppercaseAll(benchmark::State& state) {
  auto doc = Manual();
  if (!doc) return state.SkipWithError("manual8.rtf cannot be read here");
  for (auto _ : state) {
    // Selecting again each round means every conversion starts from the whole-document selection,
    // wherever the previous undo left it.
    SelectAll(*doc);
    PerformOperation(*doc, acConvertCase, TActionArgs(int32_t(ckUpper)));
    state.PauseTiming();
    HistoryOf(*doc).Undo();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_UppercaseAll)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SortParagraphs(benchmark::State& state) {
  const int n = int(state.range(0));
  auto doc = std::make_unique<TDoc>(false);
  std::vector<std::unique_ptr<TPar>> pars;
  for (int i = 0; i < n; ++i) {
    auto p = doc->NewPar();
    // 7919 shares no factor with 10,000, so the numbers are a shuffled permutation of 0..n-1: i =
    // 1 gives 7919, i = 2 gives 15838 % 10000 = 5838.
    p->AppendText("line " + std::to_string((i * 7919) % n) + " of the list");
    p->Finish();
    pars.push_back(std::move(p));
  }
  // Paragraph 0 of the new document is removed first, so positions 0..n-1 are exactly the
  // generated lines.
  doc->RemovePars(0, 1);
  doc->InsertPars(0, std::move(pars), stMain);
  doc->UpdateSectionRanges();
  for (auto _ : state) {
    // The range ends at offset 1 of the last generated paragraph, so all n paragraphs are inside
    // it; it is set again because the undo may move it.
    doc->Selection.Set(TRange(TPosition(0, 0), TPosition(n - 1, 1)));
    PerformOperation(*doc, acSortParagraphs);
    state.PauseTiming();
    // The undo, untimed, restores the shuffled order, so each sort does the same work.
    HistoryOf(*doc).Undo();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SortParagraphs)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
}  // namespace
