#include "pictures/Jpeg.h"

#include <algorithm>
#include <csetjmp>
#include <memory>
#include <cstdio>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

#include "base/Errors.h"

namespace {

// Progressive files can hold any number of scans; real ones have a few dozen.
constexpr int kMaxScans = 500;
// Pictures this small are always decoded whole.
constexpr uint64_t kSmallPicture = uint64_t(1) << 22;

struct TJpegState {
  jpeg_decompress_struct Info;
  jpeg_error_mgr Errors;
  jpeg_progress_mgr Progress;
  std::jmp_buf Jump;
  char Message[JMSG_LENGTH_MAX] = {};
  uint64_t MaxPixels = 0;
  uint64_t Budget = 0;  // pixels worth decoding for the data at hand
  TDecodedImage Result;
  std::vector<uint8_t> Row;
  bool Created = false;
  bool DataEnded = false;

  ~TJpegState() {
    if (Created) jpeg_destroy_decompress(&Info);
  }
};

// libjpeg must not return from its error handler: jump back to the decoder.
void ErrorExit(j_common_ptr info) {
  auto* state = reinterpret_cast<TJpegState*>(info->client_data);
  (*info->err->format_message)(info, state->Message);
  std::longjmp(state->Jump, 1);
}

// Warnings are not shown; the one that says the data ran out is noted.
void Warning(j_common_ptr info, int level) {
  if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF)
    reinterpret_cast<TJpegState*>(info->client_data)->DataEnded = true;
}

void CheckScans(j_common_ptr info) {
  auto* d = reinterpret_cast<j_decompress_ptr>(info);
  if (info->is_decompressor && d->input_scan_number > kMaxScans) {
    auto* state = reinterpret_cast<TJpegState*>(info->client_data);
    std::snprintf(state->Message, sizeof state->Message, "Too many scans");
    std::longjmp(state->Jump, 1);
  }
}

// Runs libjpeg; every libjpeg error comes back here through longjmp. Only the
// state behind the pointer is used after a jump.
bool Run(TJpegState* s, const uint8_t* data, size_t size) {
  if (setjmp(s->Jump)) return false;
  jpeg_mem_src(&s->Info, data, static_cast<unsigned long>(size));
  jpeg_read_header(&s->Info, TRUE);
  s->Result.SourceWidth = int32_t(s->Info.image_width);
  s->Result.SourceHeight = int32_t(s->Info.image_height);

  J_COLOR_SPACE in = s->Info.jpeg_color_space;
  bool cmyk = in == JCS_CMYK || in == JCS_YCCK;
  bool grey = in == JCS_GRAYSCALE;
  s->Info.out_color_space = cmyk ? JCS_CMYK : grey ? JCS_GRAYSCALE : JCS_RGB;
  s->Info.scale_num = 1;
  s->Info.scale_denom = 1;
  jpeg_calc_output_dimensions(&s->Info);
  while (!BitmapSizeAllowed(s->Info.output_width, s->Info.output_height, s->Budget) &&
         s->Info.scale_denom < 8) {
    s->Info.scale_denom *= 2;
    jpeg_calc_output_dimensions(&s->Info);
  }
  if (!BitmapSizeAllowed(s->Info.output_width, s->Info.output_height, s->MaxPixels)) {
    std::snprintf(s->Message, sizeof s->Message, "Picture too large");
    return false;
  }
  // C++ allocations here may throw; no libjpeg frame is on the stack.
  s->Result.Bitmap = TBitmap(int32_t(s->Info.output_width), int32_t(s->Info.output_height), grey ? 8 : 24);
  s->Row.resize(size_t(s->Info.output_width) * 4);

  jpeg_start_decompress(&s->Info);
  if (int(s->Info.output_components) != (cmyk ? 4 : grey ? 1 : 3)) {
    std::snprintf(s->Message, sizeof s->Message, "Unsupported JPEG color space");
    return false;
  }
  // Adobe writes CMYK inverted.
  bool inverted = s->Info.saw_Adobe_marker;
  bool oneScan = !jpeg_has_multiple_scans(&s->Info);
  TBitmap& bmp = s->Result.Bitmap;
  while (s->Info.output_scanline < s->Info.output_height) {
    int32_t y = int32_t(s->Info.output_scanline);
    if (s->DataEnded && oneScan) {
      // A cut file: the rest would decode to nothing at the cost of the size
      // its header claims. Show it grey and stop. (Pictures of several scans
      // are read whole before the first row and show what came.)
      for (; y < bmp.Height(); ++y) std::fill_n(bmp.Row(y), bmp.Stride(), uint8_t(128));
      jpeg_abort_decompress(&s->Info);
      return true;
    }
    JSAMPROW row = cmyk ? s->Row.data() : bmp.Row(y);
    if (jpeg_read_scanlines(&s->Info, &row, 1) != 1) break;
    if (cmyk) {
      uint8_t* out = bmp.Row(y);
      const uint8_t* p = s->Row.data();
      for (uint32_t x = 0; x < s->Info.output_width; ++x, p += 4, out += 3) {
        unsigned c = p[0], m = p[1], yl = p[2], k = p[3];
        if (!inverted) {
          c = 255 - c;
          m = 255 - m;
          yl = 255 - yl;
          k = 255 - k;
        }
        out[0] = uint8_t(c * k / 255);
        out[1] = uint8_t(m * k / 255);
        out[2] = uint8_t(yl * k / 255);
      }
    }
  }
  jpeg_finish_decompress(&s->Info);
  return true;
}

}  // namespace

TDecodedImage DecodeJpeg(std::span<const uint8_t> data, uint64_t maxPixels) {
  if (data.size() < 4 || data[0] != 0xFF || data[1] != 0xD8) throw TDataError("Not a JPEG picture");
  auto state = std::make_unique<TJpegState>();
  TJpegState* s = state.get();
  s->MaxPixels = maxPixels;
  // Huffman coding spends at least a bit per block and colour, so a real
  // picture holds at most 256 pixels per byte. A file claiming far more is cut
  // or hostile: it is decoded at a reduction instead of at its claimed size.
  s->Budget = std::min(maxPixels, std::max<uint64_t>(kSmallPicture, uint64_t(data.size()) * 512));
  s->Info.err = jpeg_std_error(&s->Errors);
  s->Errors.error_exit = ErrorExit;
  s->Errors.emit_message = Warning;
  s->Info.client_data = s;
  if (setjmp(s->Jump)) throw TDataError("Cannot create JPEG decoder");
  jpeg_create_decompress(&s->Info);
  s->Created = true;
  // Progressive pictures keep all coefficients in memory; bound what a header can ask for.
  s->Info.mem->max_memory_to_use = long(std::clamp<uint64_t>(maxPixels * 8, 16u << 20, 512u << 20));
  s->Progress.progress_monitor = CheckScans;
  s->Info.progress = &s->Progress;
  if (!Run(s, data.data(), data.size()))
    throw TDataError(std::string("Damaged JPEG picture: ") + s->Message);
  return std::move(s->Result);
}
