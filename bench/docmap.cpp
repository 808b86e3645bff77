// The document map: reading the headings of a book of 1,000 pages (and of
// the corpus manual) from scratch, reading them again when nothing changed
// (the idle refresh), and the rows and current heading after a caret move.
// bench-links: k_platform
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <memory>
#include <string>

#include "formats/Driver.h"
#include "layout/DocMap.h"
#include "model/Document.h"
#include "model/Fonts.h"
#include "model/Kerning.h"
#include "model/Paragraph.h"
#include "model/Tabs.h"
#include "platform/QtFonts.h"

namespace {

struct TEngine {
  TQtFontPlatform platform;
  TFontManager fonts{&platform};
  TKerningManager kerning;
  TTabManager tabs;
  TEngine() {
    fonts.SetResolution(96);
    SetFontManager(&fonts);
    SetKerningManager(&kerning);
    SetTabManager(&tabs);
    fonts.StartUp();
  }
  ~TEngine() {
    SetTabManager(nullptr);
    SetKerningManager(nullptr);
    SetFontManager(nullptr);
  }
};

// About 40 lines a page: a heading (levels 1-3 in turn) before every eleven
// paragraphs of three to eight lines.
std::unique_ptr<TDoc> Book(int pages) {
  auto doc = std::make_unique<TDoc>(true);
  doc->RemovePars(0, 1);
  std::vector<std::unique_ptr<TPar>> pars;
  int lines = 0;
  for (int i = 0; lines < pages * 40; ++i) {
    auto p = doc->NewPar();
    if (i % 12 == 0) {
      p->Content.Append(std::string_view("A heading for part " + std::to_string(i / 12)));
      p->Format.OutlineLevel = (i / 12) % 3;
      lines += 1;
    } else {
      const int n = 3 + i % 6;
      p->Content.Append(std::string_view(std::string(size_t(n) * 80, 'x')));
      lines += n;
    }
    AppendTag(p->Content, tkSpecial, scParMark);
    p->ContentChanged();
    pars.push_back(std::move(p));
  }
  doc->InsertPars(0, std::move(pars), stMain);
  doc->SectionRanges.assign(1, {0, doc->StoryLast(stMain)});
  return doc;
}

void BuildMap(benchmark::State& state, TDoc& doc) {
  for (auto _ : state) {
    TDocMapList map;
    map.Rebuild(doc);
    benchmark::DoNotOptimize(map.Items.data());
  }
  TDocMapList map;
  map.Rebuild(doc);
  state.counters["headings"] = double(map.Items.size());
  state.counters["paragraphs"] = doc.ParCount();
}

void BM_BuildMapOfBook(benchmark::State& state) {
  auto doc = Book(int(state.range(0)));
  BuildMap(state, *doc);
}
BENCHMARK(BM_BuildMapOfBook)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_BuildMapOfManual8(benchmark::State& state) {
  TDoc doc(true);
  TDocOpeningOptions open;
  open.FileName = std::string(KORVELIN_CORPUS_DIR) + "/big/manual8.rtf";
  open.Silent = true;
  open.ReadOnly = true;
  if (!OpenDocument(doc, open)) {
    state.SkipWithError("the document cannot be read here");
    return;
  }
  BuildMap(state, doc);
}
BENCHMARK(BM_BuildMapOfManual8)->Unit(benchmark::kMillisecond);

// The idle refresh: nothing changed, then the caret moved.
void BM_RefreshUnchangedBook(benchmark::State& state) {
  auto doc = Book(1000);
  TDocMapList map;
  map.Rebuild(*doc);
  int32_t caret = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(map.Rebuild(*doc));
    caret = (caret + 7919) % doc->ParCount();
    auto rows = map.VisibleRows(8);
    benchmark::DoNotOptimize(map.CurrentFor(caret, 8));
  }
}
BENCHMARK(BM_RefreshUnchangedBook)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  {
    TEngine engine;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
  }
  return 0;
}
