// Painting a large document: a full 1920 x 1080 window repaint at 100 % and
// 500 %, and one line repainted after an edit.
// bench-links: k_painting
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <memory>
#include <string>

#include "formats/Driver.h"
#include "layout/DocLayout.h"
#include "model/Document.h"
#include "model/Fonts.h"
#include "model/Kerning.h"
#include "painting/PagePainter.h"
#include "platform/QtFonts.h"

namespace {

// TWorld installs and starts the font manager before it opens the document, so opening and
// pagination run with fonts in place. It opens the document read-only and silently, and then lays
// out pages before any benchmark runs. main builds one on its stack and publishes it through
// g_world.
struct TWorld {
  TQtFontPlatform platform;
  TFontManager manager{&platform};
  TDoc doc{true};
  bool ok = false;
  TWorld() {
    SetFontManager(&manager);
    manager.StartUp();
    TDocOpeningOptions open;
    open.FileName = std::string(KORVELIN_CORPUS_DIR) + "/big/manual8.rtf";
    open.Silent = true;
    open.ReadOnly = true;
    ok = OpenDocument(doc, open);
    doc.ViewMode = 0;
    // Pagination is requested only up to 12, and it runs only after a successful open. The
    // benchmarks below use pages at index 2 and 3.
    if (ok) DocLayout(doc).Paginate(0, 12);
  }
};
// This is null outside main's block, and each benchmark checks it, and ok, before use.
TWorld* g_world = nullptr;

// The pages a 1920 x 1080 window shows at `zoom`, scrolled to page `page`'s middle at 500 %.
std::vector<TPagePlacement> Placements(TPagePainter& painter, int32_t zoom) {
  std::vector<TPagePlacement> out;
  QSize s = painter.PageSize(2);
  // At 100 % or less, pages 2 and 3 sit side by side with a 10-pixel gap and are centred across
  // 1920 pixels. For a page 800 wide, x = (1920 - 1620 + 10) / 2 = 155, and the second page starts
  // at 965.
  if (zoom <= 100) {
    int32_t x = (1920 - 2 * (s.width() + 10) + 10) / 2;
    out.push_back({2, QPoint(x, 10)});
    out.push_back({3, QPoint(x + s.width() + 10, 10)});
  } else {
    // Larger zooms place only page 2, centred horizontally and raised by a third of its height.
    // For a page 4000 wide, x = -(4000 - 1920) / 2 = -1040.
    out.push_back({2, QPoint(-(s.width() - 1920) / 2, -s.height() / 3)});
  }
  return out;
}

void Repaint(benchmark::State& state, int32_t zoom) {
  if (!g_world || !g_world->ok) {
    state.SkipWithError("manual8.rtf not readable");
    return;
  }
  TPagePainter painter(g_world->doc);
  // The zoom is set before the placements are computed, because they read the page size from this
  // same painter.
  painter.Settings.Zoom = zoom;
  QImage window(1920, 1080, QImage::Format_RGB32);
  std::vector<TPagePlacement> pages = Placements(painter, zoom);
  for (auto _ : state) {
    // A new QPainter in each iteration begins and ends painting on the image. The whole window
    // rect is the update region, so every pass is a complete repaint.
    QPainter p(&window);
    painter.PaintWindow(p, window.rect(), QRegion(window.rect()), pages);
  }
}

void BM_FullRepaint100(benchmark::State& state) { Repaint(state, 100); }
BENCHMARK(BM_FullRepaint100)->Unit(benchmark::kMillisecond);
void BM_FullRepaint500(benchmark::State& state) { Repaint(state, 500); }
BENCHMARK(BM_FullRepaint500)->Unit(benchmark::kMillisecond);

void BM_RepaintOneLine(benchmark::State& state) {
  if (!g_world || !g_world->ok) {
    state.SkipWithError("manual8.rtf not readable");
    return;
  }
  TDocLayout& layout = DocLayout(g_world->doc);
  TPage& page = *layout.Pages[2];
  // The middle line of page index 2 is used, and a page with no lines skips the benchmark.
  TLine* line = page.Lines.empty() ? nullptr : page.Lines[page.Lines.size() / 2];
  if (!line) {
    state.SkipWithError("no line");
    return;
  }
  TPagePainter painter(g_world->doc);
  QImage window(1920, 1080, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter p(&window);
    // Only this one line is painted, at a fixed origin, and the rest of the window is left alone.
    painter.RepaintLine(p, *line, QPoint(100, 10));
  }
}
BENCHMARK(BM_RepaintOneLine)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // An overwrite flag of 0 keeps any QT_QPA_PLATFORM already set. Otherwise the offscreen platform
  // lets the program run without a display.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  {
    // The world lives in this block, so the document and font manager are destroyed before kerning
    // is cleared and the font manager is unset. g_world is reset so nothing points at the dead
    // world.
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
