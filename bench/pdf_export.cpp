// PDF export of a large document: every page of manual8 laid out and printed
// to a PDF file through the print job and the page painter.
// bench-links: k_painting
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "formats/Driver.h"
#include "layout/DocLayout.h"
#include "model/Document.h"
#include "model/Fonts.h"
#include "model/Kerning.h"
#include "painting/PrintDevice.h"
#include "platform/QtFonts.h"

namespace {
// This is set only when the document opened and was fully paginated; a null value makes the
// benchmark skip.
TDoc* g_doc = nullptr;

void BM_ExportPdfManual8(benchmark::State& state) {
  if (!g_doc) {
    state.SkipWithError("manual8.docx not readable");
    return;
  }
  // Every iteration writes to the same file name in the system temp folder. After the loop, the
  // last file's size is reported as a counter and the file is removed.
  const std::filesystem::path out = std::filesystem::temp_directory_path() / "korvelin-bench-manual8.pdf";
  for (auto _ : state) ExportPdf(*g_doc, out);
  state.counters["bytes"] = double(std::filesystem::file_size(out));
  std::filesystem::remove(out);
}
// The run is fixed at two iterations instead of letting the library choose, since each one exports
// every page.
BENCHMARK(BM_ExportPdfManual8)->Unit(benchmark::kMillisecond)->Iterations(2);
}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  // The font platform and manager are created and started before the document is opened. They live
  // until after the document's block has closed.
  TQtFontPlatform platform;
  TFontManager manager{&platform};
  SetFontManager(&manager);
  manager.StartUp();
  {
    TDoc doc(true);
    TDocOpeningOptions open;
    open.FileName = std::string(KORVELIN_CORPUS_DIR) + "/big/manual8.docx";
    open.Silent = true;
    open.ReadOnly = true;
    if (OpenDocument(doc, open)) {
      doc.ViewMode = 0;
      // All pages are laid out once here, outside the timing. If the open fails, the benchmarks
      // still run and skip.
      DocLayout(doc).PaginateAll();
      g_doc = &doc;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_doc = nullptr;
  }
  KerningManager().Clear();
  SetFontManager(nullptr);
  return 0;
}
