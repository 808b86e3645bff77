// Fonts for measuring: selecting the shared font of a format, and measuring a
// 10,000-character paragraph from the per-font width caches.
// bench-links: k_platform
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdlib>
#include <string>

#include "model/Fonts.h"
#include "model/Kerning.h"
#include "platform/QtFonts.h"


namespace {

struct TFonts {
  TQtFontPlatform platform;
  TFontManager manager{&platform};
  TFonts() {
    SetFontManager(&manager);
    manager.StartUp();
  }
};

TFonts* g_fonts = nullptr;  // made in main(), while the application exists

TFonts& Fonts() { return *g_fonts; }

TCharFormat Format(const char* name, int size, bool bold = false, bool italic = false) {
  TCharFormat f = DefaultCharFormat();
  f.Font = Fonts().manager.Register(name, 0);
  f.Size = size;
  f.Bold = bold;
  f.Italic = italic;
  return f;
}

// Text of a paragraph: words of Latin-1 text with a few accented letters.
std::string ParagraphBytes(size_t n) {
  static const char* const kWords[] = {"The", "quick", "brown", "fox", "jumps", "over", "lazy", "dog",
                                       "caf\xE9", "na\xEFve", "AVATAR", "Toward"};
  std::string s;
  for (size_t i = 0; s.size() < n; ++i) {
    s += kWords[i % 12];
    s += ' ';
  }
  s.resize(n);
  return s;
}

// Cycles through the formats of a document: the last-used font, then the cache.
void BM_SelectFont(benchmark::State& state) {
  std::vector<TCharFormat> formats;
  for (const char* name : {"Arial", "Times New Roman", "Calibri", "Courier New"})
    for (int size : {20, 24})
      for (bool bold : {false, true}) formats.push_back(Format(name, size, bold));
  for (const auto& f : formats) Fonts().manager.SelectFont(f, kMeasureZoom);  // made once
  size_t i = 0;
  for (auto _ : state) {
    // Runs of a few characters share a format, as in real text.
    const TCharFormat& f = formats[(i++ / 4) % formats.size()];
    benchmark::DoNotOptimize(Fonts().manager.SelectFont(f, kMeasureZoom).Height);
  }
}
BENCHMARK(BM_SelectFont);

// Widths of a 10,000-character paragraph of code-page bytes, kerning on.
void BM_MeasureParagraph(benchmark::State& state) {
  std::string text = ParagraphBytes(10000);
  TCharFormat f = Format("Arial", 22);
  for (auto _ : state) {
    TSharedFont& font = Fonts().manager.SelectFont(f, kMeasureZoom);
    TKerningPairs& pairs = KerningManager().Pairs(f, kMeasureZoom);
    int64_t x = 0;
    char32_t prev = 0;
    for (char c : text) {
      uint8_t b = uint8_t(c);
      char32_t ch = font.ByteChar(b);
      if (prev) x += pairs.Amount(prev, ch);
      x += font.ByteWidth(b);
      prev = ch;
    }
    benchmark::DoNotOptimize(x);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 10000);
}
BENCHMARK(BM_MeasureParagraph);

// The same paragraph as UTF-16 through the wide-character widths.
void BM_MeasureWideParagraph(benchmark::State& state) {
  std::string bytes = ParagraphBytes(10000);
  std::u16string text;
  for (size_t i = 0; i < bytes.size(); ++i) text += i % 7 == 0 ? char16_t(0x3B1 + i % 20) : char16_t(uint8_t(bytes[i]));
  std::vector<int32_t> widths(text.size());
  TCharFormat f = Format("Times New Roman", 24);
  for (auto _ : state) {
    TSharedFont& font = Fonts().manager.SelectFont(f, kMeasureZoom);
    font.WideWidths(text.data(), text.size(), widths.data());
    benchmark::DoNotOptimize(widths.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_MeasureWideParagraph);

// A new shared font (first use of a format): design data of the face is already cached.
void BM_MakeSharedFont(benchmark::State& state) {
  TCharFormat f = Format("Arial", 24);
  Fonts().manager.SelectFont(f, kMeasureZoom);
  int size = 2;
  for (auto _ : state) {
    f.Size = 2 + size++ % 1998;
    benchmark::DoNotOptimize(Fonts().manager.SelectFont(f, kMeasureZoom).Height);
    if (Fonts().manager.SharedFonts().size() > 256) Fonts().manager.ClearSharedFonts();
  }
}
BENCHMARK(BM_MakeSharedFont);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  {
    TFonts fonts;
    g_fonts = &fonts;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    KerningManager().Clear();
    SetFontManager(nullptr);
    g_fonts = nullptr;
  }
  return 0;
}
