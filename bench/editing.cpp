// Typing through perform-operation into a large document, then undoing it all.
#include <benchmark/benchmark.h>

#include <string>

#include "editing/History.h"
#include "editing/Perform.h"
#include "model/Document.h"

namespace {
// Twelve words a paragraph, with the sixth (w = 5) between bold on and off tags; in paragraph 3
// that word is "word8".
std::unique_ptr<TDoc> MakeDoc(int pars) {
  auto doc = std::make_unique<TDoc>(false);
  std::vector<std::unique_ptr<TPar>> list;
  for (int i = 0; i < pars; ++i) {
    auto p = doc->NewPar();
    for (int w = 0; w < 12; ++w) {
      if (w == 5) p->AppendFormatTag(caBold, 1);
      p->AppendText("word" + std::to_string((w + i) % 10) + " ");
      if (w == 5) p->AppendFormatTag(caBold, 0);
    }
    p->Finish();
    list.push_back(std::move(p));
  }
  // Paragraph 0 of the new document is removed, then the section ranges are brought up to date for
  // the new paragraph list.
  doc->RemovePars(0, 1);
  doc->InsertPars(0, std::move(list), stMain);
  doc->UpdateSectionRanges();
  return doc;
}

// Sentences of words typed one key at a time, a new paragraph every 400 keys.
constexpr std::u16string_view kText = u"The quick brown fox jumps over the lazy dog. ";

void TypeAndUndo(benchmark::State& state, int keys) {
  const int pars = int(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto doc = MakeDoc(pars);
    // The caret starts at character 10 of the middle paragraph, for example paragraph 500 of
    // 1,000.
    doc->Selection.Set(TRange(TPosition(pars / 2, 10)));
    doc->Caret = TPosition(pars / 2, 10);
    state.ResumeTiming();
    for (int k = 0; k < keys; ++k) {
      // Keys 399, 799, ... are returns, so 100,000 keys make 250 new paragraphs; every other key
      // takes the next character of kText in turn.
      char16_t ch = (k % 400 == 399) ? u'\r' : kText[size_t(k) % kText.size()];
      TypeCharacter(*doc, ch);
    }
    // Undoing everything is inside the timed part, so the figure covers typing and its full undo.
    HistoryOf(*doc).UndoAll();
    state.PauseTiming();
    // Freeing the document is paused, so only editing is measured.
    doc.reset();
    state.ResumeTiming();
  }
  // One item per key, so the rate is keys per second.
  state.SetItemsProcessed(int64_t(state.iterations()) * keys);
}

void BM_Type100kThenUndoAll(benchmark::State& state) { TypeAndUndo(state, 100000); }
BENCHMARK(BM_Type100kThenUndoAll)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

// One keystroke in the middle of a large document.
void BM_Keystroke(benchmark::State& state) {
  const int pars = int(state.range(0));
  auto doc = MakeDoc(pars);
  doc->Selection.Set(TRange(TPosition(pars / 2, 10)));
  doc->Caret = TPosition(pars / 2, 10);
  int k = 0;
  for (auto _ : state) {
    TypeCharacter(*doc, kText[size_t(k++) % kText.size()]);
    // Every 300 keys, an untimed UndoAll returns the document to its first state, so the middle
    // paragraph doesn't keep growing.
    if (k % 300 == 0) {
      state.PauseTiming();
      HistoryOf(*doc).UndoAll();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_Keystroke)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
}  // namespace
