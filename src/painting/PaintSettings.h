#pragma once
// What a painter is asked to show: the zoom, the marks and borders of the
// view settings, and the colour scheme (0x00BBGGRR values).
#include <cstdint>

// Bits of the special-symbol kinds shown.
enum : uint32_t {
  ssTabs = 0x01,
  ssSpaces = 0x02,
  ssParagraphMarks = 0x04,  // also cell and row end marks
  ssOptionalHyphens = 0x08,
  ssBookmarks = 0x10,
  ssNoteMarks = 0x20,
  ssAll = 0x3F,
};

struct TPaintColors {
  uint32_t Page = 0xFFFFFF;
  uint32_t Workspace = 0x808080;
  uint32_t Text = 0x000000;      // automatic text colour
  uint32_t Mark = 0x808080;      // break labels and other marks
  uint32_t Boundary = 0xC0C0C0;  // text boundaries, column lines on screen
  uint32_t Frame = 0x000000;     // page frames
  uint32_t Shadow = 0x404040;    // page shadows
};

struct TPaintSettings {
  int32_t Zoom = 100;             // percent; the painter clamps it to 10 .. 500
  bool SpecSymbols = false;       // show special symbols
  uint32_t SpecSymbTypes = ssAll;
  bool MarginBorders = false;     // dotted text boundaries (print layout)
  int32_t FieldShading = 1;       // 0 never, 1 while marks are shown, 2 always
  bool PicturePlaceholders = false;
  bool Printing = false;          // paper: no selection, marks or screen-only greys
  bool ShowSelection = true;
  bool HideBodyText = false;      // while headers and footers are edited
  TPaintColors Colors;
};

constexpr int32_t kMinZoom = 10;
constexpr int32_t kMaxZoom = 500;
// The zoom brought into 10 .. 500 %.
inline int32_t ClampedZoom(int64_t zoom) {
  return int32_t(zoom < kMinZoom ? kMinZoom : zoom > kMaxZoom ? kMaxZoom : zoom);
}
