// Pictures: decoding a camera-size JPEG, packing bitmaps, palette reduction,
// copying objects between documents.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

#include "model/Objects.h"
#include "model/PictureFiles.h"
#include "pictures/Jpeg.h"
#include "pictures/Png.h"

namespace {
// A photograph-like picture: gradients with some noise, many colors.
TBitmap Photo(int w, int h) {
  // The 24-bit rows hold 3 bytes per pixel, written through the row pointer for each y.
  TBitmap b(w, h, 24);
  // A linear congruential generator with a fixed seed of 1 makes the noise the same on every run.
  uint32_t seed = 1;
  for (int y = 0; y < h; ++y) {
    uint8_t* p = b.Row(y);
    for (int x = 0; x < w; ++x, p += 3) {
      seed = seed * 1103515245 + 12345;
      // The top 4 bits of the seed give 0 to 15, so the noise is -8 to 7.
      int noise = int(seed >> 28) - 8;
      // Red ramps across x and green down y, while blue follows x + y around 64; each value is
      // clamped to 0 to 255. At x = 2000 of 4000, red's base is 510000 / 4000 = 127.
      p[0] = uint8_t(std::clamp(x * 255 / w + noise, 0, 255));
      p[1] = uint8_t(std::clamp(y * 255 / h + noise, 0, 255));
      p[2] = uint8_t(std::clamp((x + y) * 127 / (w + h) + 64 + noise, 0, 255));
    }
  }
  return b;
}

TMemory EncodeJpeg(const TBitmap& b) {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // libjpeg allocates and grows the output buffer itself. The caller must release it with free,
  // which is done only after TMemory has been built from it.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = JDIMENSION(b.Width());
  info.image_height = JDIMENSION(b.Height());
  info.input_components = 3;
  // Three RGB components match the 24-bit rows. The colour space must be set before
  // jpeg_set_defaults, which bases its choices on it.
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 85, TRUE);
  jpeg_start_compress(&info, TRUE);
  for (int y = 0; y < b.Height(); ++y) {
    // The cast is needed because jpeg_write_scanlines takes a non-const row, and rows are written
    // one at a time.
    JSAMPROW row = const_cast<uint8_t*>(b.Row(y));
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  TMemory out(buffer, size);
  std::free(buffer);
  return out;
}

const TMemory& CameraJpeg() {
  // 4000 x 3000 is 12 million pixels. The picture is encoded once, on the first call, and the
  // encoding stays outside every benchmark's timing.
  static TMemory jpeg = EncodeJpeg(Photo(4000, 3000));
  return jpeg;
}

// A diagram-like picture: a few flat colors.
TBitmap Diagram(int w, int h) {
  TBitmap b(w, h, 24);
  for (int y = 0; y < h; ++y) {
    uint8_t* p = b.Row(y);
    // Red steps through 7 levels, 0 to 240, in 100-pixel squares, while green and blue are fixed.
    // At x = 250, y = 130: (2 + 1) % 7 = 3, so red is 120.
    for (int x = 0; x < w; ++x, p += 3) p[0] = uint8_t((x / 100 + y / 100) % 7 * 40), p[1] = 200, p[2] = 30;
  }
  return b;
}
}  // namespace

static void BM_DecodeJpeg12Mpx(benchmark::State& state) {
  const TMemory& jpeg = CameraJpeg();
  for (auto _ : state) benchmark::DoNotOptimize(DecodeJpeg(jpeg.Bytes()));
  // The byte rate counts the compressed JPEG, not the decoded pixels.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(jpeg.Size()));
}
BENCHMARK(BM_DecodeJpeg12Mpx)->Unit(benchmark::kMillisecond);

// Loading as a picture: decode plus the palette check.
static void BM_LoadJpegPicture12Mpx(benchmark::State& state) {
  TDoc doc(true);
  for (auto _ : state) benchmark::DoNotOptimize(LoadPictureData(doc, pkJpeg, CameraJpeg(), 96));
}
BENCHMARK(BM_LoadJpegPicture12Mpx)->Unit(benchmark::kMillisecond);

static void BM_EncodePngPhoto2Mpx(benchmark::State& state) {
  TBitmap b = Photo(1600, 1200);
  size_t size = 0;
  // Only the last iteration's size is kept, and it is reported as the encoded byte count.
  for (auto _ : state) size = EncodePng(b).Size();
  state.counters["bytes"] = double(size);
}
BENCHMARK(BM_EncodePngPhoto2Mpx)->Unit(benchmark::kMillisecond);

static void BM_EncodePngDiagram4Mpx(benchmark::State& state) {
  TBitmap b = Diagram(2000, 2000);
  size_t size = 0;
  for (auto _ : state) size = EncodePng(b).Size();
  state.counters["bytes"] = double(size);
}
BENCHMARK(BM_EncodePngDiagram4Mpx)->Unit(benchmark::kMillisecond);

static void BM_ReduceDiagram4Mpx(benchmark::State& state) {
  TBitmap b = Diagram(2000, 2000);
  for (auto _ : state) benchmark::DoNotOptimize(ReduceToPalette(b));
}
BENCHMARK(BM_ReduceDiagram4Mpx)->Unit(benchmark::kMillisecond);

// Copying a JPEG picture: only the received bytes are copied.
static void BM_CopyJpegPicture(benchmark::State& state) {
  TDoc source(true), target(true);
  // The picture is loaded and registered in the source once. Each iteration copies it into the
  // target and frees the copy, so the target does not grow.
  TDocObject* picture = RegisterObject(source, LoadPictureData(source, pkJpeg, CameraJpeg(), 96));
  for (auto _ : state) {
    TDocObject* copy = CopyObject(*picture, target);
    FreeObject(target, copy);
  }
}
BENCHMARK(BM_CopyJpegPicture)->Unit(benchmark::kMicrosecond);
