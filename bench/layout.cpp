// Layout and pagination with real fonts: paginating a whole document after
// opening it, and relayout plus repagination after one typed character in
// the middle of documents of 100 and 1,000 pages.
// bench-links: k_platform
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "editing/Perform.h"
#include "editing/PostActions.h"
#include "formats/Driver.h"
#include "layout/DocLayout.h"
#include "layout/LayoutView.h"
#include "model/Document.h"
#include "model/Fonts.h"
#include "model/Kerning.h"
#include "model/Sections.h"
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

TEngine* g_engine = nullptr;  // made in main(), while the application exists

// A book of about `pages` letter pages: headings kept with their text and
// paragraphs of three to eight lines of 12 pt Arial with 9 pt after.
std::unique_ptr<TDoc> Book(int pages) {
  auto doc = std::make_unique<TDoc>(true);
  doc->RemovePars(0, 1);
  int arial = FontManager().Find("Arial");
  static const char* const kWords[] = {"layout", "of", "the", "pages", "keeps", "every", "line", "where",
                                       "it", "was", "when", "nothing", "before", "it", "changed", "at", "all"};
  std::vector<std::unique_ptr<TPar>> pars;
  int lines = 0, word = 0;
  for (int i = 0; lines < pages * 40; ++i) {
    auto p = doc->NewPar();
    AppendTag(p->Content, caFont, uint32_t(arial));
    p->Format.SpaceAfter = 180;
    p->Format.WidowControl = 1;
    if (i % 12 == 0) {
      AppendTag(p->Content, caSize, 32);
      AppendTag(p->Content, caBold, 1);
      p->Content.Append(std::string_view("A heading for the next part"));
      p->Format.KeepWithNext = 1;
      lines += 1;
    } else {
      int n = 3 + i % 6;
      std::string text;
      for (int w = 0; w < n * 13; ++w, ++word) text += std::string(kWords[word % 17]) + " ";
      p->Content.Append(std::string_view(text));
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

void BM_PaginateManual8(benchmark::State& state) {
  TDoc doc(true);
  TDocOpeningOptions open;
  open.FileName = std::string(KORVELIN_CORPUS_DIR) + "/big/manual8.rtf";
  open.Silent = true;
  open.ReadOnly = true;
  if (!OpenDocument(doc, open)) {
    state.SkipWithError("manual8.rtf cannot be read here");
    return;
  }
  TDocLayout& l = DocLayout(doc);
  for (auto _ : state) {
    state.PauseTiming();
    l.DropAllLayout();
    state.ResumeTiming();
    l.PaginateAll();
  }
  state.counters["pages"] = l.PageCount();
}
BENCHMARK(BM_PaginateManual8)->Unit(benchmark::kMillisecond);

void BM_PaginateBook(benchmark::State& state) {
  auto doc = Book(int(state.range(0)));
  TDocLayout& l = DocLayout(*doc);
  for (auto _ : state) {
    state.PauseTiming();
    l.DropAllLayout();
    state.ResumeTiming();
    l.PaginateAll();
  }
  state.counters["pages"] = l.PageCount();
}
BENCHMARK(BM_PaginateBook)->Arg(1100)->Unit(benchmark::kMillisecond);

// One character typed on the middle page, through the editing layer's
// operation and post-actions: relayout of the paragraph and repagination.
void BM_TypeOnMiddlePage(benchmark::State& state) {
  auto doc = Book(int(state.range(0)));
  TLayoutView view(*doc);
  SetDocView(*doc, &view);
  TDocLayout& l = DocLayout(*doc);
  l.PaginateAll();
  const TPage& middle = *l.Pages[size_t(l.PageCount() / 2)];
  int32_t first = middle.BodyLines.front()->Par->Index;
  view.VisibleLastPage = middle.Index;
  state.counters["pages"] = l.PageCount();
  int64_t built = 0;
  int n = 0;
  double fastest = 1e9;
  for (auto _ : state) {
    // Each character goes into a document paginated to its end.
    state.PauseTiming();
    l.PaginateAll();
    int64_t before = l.Counters.PagesBuilt;
    // A different paragraph of the middle pages each time.
    doc->Caret = TPosition(first + n % 24, 5);
    doc->Selection.Set(TRange(doc->Caret));
    state.ResumeTiming();
    auto t0 = std::chrono::steady_clock::now();
    TypeCharacter(*doc, n++ % 5 ? u'x' : u' ');
    auto t1 = std::chrono::steady_clock::now();
    state.PauseTiming();
    fastest = std::min(fastest, std::chrono::duration<double, std::micro>(t1 - t0).count());
    built += l.Counters.PagesBuilt - before;
    state.ResumeTiming();
  }
  state.counters["built/op"] = double(built) / double(state.iterations());
  state.counters["fastest_us"] = fastest;
  SetDocView(*doc, nullptr);
}
BENCHMARK(BM_TypeOnMiddlePage)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  {
    TEngine engine;
    g_engine = &engine;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_engine = nullptr;
  }
  return 0;
}
