// A keystroke on page 500 of a large document, from the typed character to
// the repainted line: the "type" operation, relayout of the paragraph and
// the pages after it as far as the view shows, and painting the caret's line.
// bench-links: k_painting
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <string>

#include "editing/PostActions.h"
#include "editing/Typing.h"
#include "formats/Driver.h"
#include "layout/DocLayout.h"
#include "layout/LayoutView.h"
#include "model/Document.h"
#include "model/Fonts.h"
#include "model/Kerning.h"
#include "painting/PagePainter.h"
#include "platform/QtFonts.h"

namespace {
// Unlike the painting world, this document is opened without ReadOnly, because the benchmark edits
// it. No layout is done here; the benchmark paginates.
struct TWorld {
  TQtFontPlatform platform;
  TFontManager manager{&platform};
  TDoc doc{false};
  bool ok = false;
  TWorld() {
    SetFontManager(&manager);
    manager.StartUp();
    TDocOpeningOptions open;
    open.FileName = std::string(KORVELIN_CORPUS_DIR) + "/big/manual8.rtf";
    open.Silent = true;
    ok = OpenDocument(doc, open);
    doc.ViewMode = 0;
  }
};
// This is null outside main's block, and the benchmark skips when it is null or the open failed.
TWorld* g_world = nullptr;

void BM_KeystrokeOnPage500(benchmark::State& state) {
  if (!g_world || !g_world->ok) return state.SkipWithError("manual8.rtf not readable");
  TDoc& doc = g_world->doc;
  TLayoutView view(doc);
  // The view is attached to the document for the run and detached at the end, before it goes out
  // of scope.
  SetDocView(doc, &view);
  TDocLayout& l = DocLayout(doc);
  // Pagination runs up to 510 so that page index 500 exists; fewer pages skips the benchmark.
  l.Paginate(0, 510);
  if (l.PageCount() <= 500) return state.SkipWithError("fewer than 500 pages");
  const TPage& page = *l.Pages[500];
  if (page.BodyLines.empty()) return state.SkipWithError("page 500 holds no text");
  const TLine& line = *page.BodyLines[page.BodyLines.size() / 2];
  // The caret goes to the first character of the middle body line on page index 500. The selection
  // is collapsed onto it.
  doc.Caret = TPosition(line.Par->Index, line.FirstChar);
  doc.Selection.Set(TRange(doc.Caret));
  // With the view showing pages up to 501, relayout after each keystroke stops there instead of
  // running to the end of the document.
  view.VisibleLastPage = 501;
  TPagePainter painter(doc);
  painter.Settings.Zoom = 100;
  QImage window(1920, 1080, QImage::Format_RGB32);
  int n = 0;
  for (auto _ : state) {
    // n % 6 is 0 at iterations 0, 6, 12 and so on, so a space comes first and then every five x's.
    // The document keeps growing across iterations.
    TypeText(doc, n++ % 6 ? u"x" : u" ");
    // The caret's line is laid out again after the edit; if it has no line, the benchmark skips.
    TLinePlace place = l.EnsurePosition(doc.Caret);
    if (!place.Line) return state.SkipWithError("the caret's line is not laid out");
    QPainter p(&window);
    painter.RepaintLine(p, *place.Line, QPoint(100, 10));
  }
  // The page count is read after all the keystrokes, so it reflects the grown document.
  state.counters["pages"] = l.PageCount();
  SetDocView(doc, nullptr);
}
BENCHMARK(BM_KeystrokeOnPage500)->Unit(benchmark::kMicrosecond);
}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  {
    TWorld world;
    g_world = &world;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_world = nullptr;
  }
  KerningManager().Clear();
  SetFontManager(nullptr);
  return 0;
}
