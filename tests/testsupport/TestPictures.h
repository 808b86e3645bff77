#pragma once
// Pictures made on the spot for tests.
#include <cstdint>
#include <functional>

#include "base/Memory.h"

enum class TTestJpeg { Rgb, Grey, Progressive, AdobeCmyk };

// A JPEG of `width` x `height` whose pixel (x, y) has color(x, y) (0x00BBGGRR;
// grey pictures take the red byte). Quality 95.
TMemory TestJpeg(int width, int height, TTestJpeg kind, const std::function<uint32_t(int, int)>& color);
// A 24-bit uncompressed BMP file.
TMemory TestBmp(int width, int height, const std::function<uint32_t(int, int)>& color);
