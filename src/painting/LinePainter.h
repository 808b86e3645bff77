#pragma once
// Drawing one laid-out line: backgrounds, text runs with their effects,
// marks, tabs and leaders, objects, list numbers, underlines, spelling
// waves, the note separator and the selection.
#include <QPainter>
#include <cstdint>

#include "painting/PaintSettings.h"

class TDocLayout;
class TLine;

// Where and how a line is drawn (device pixels).
struct TLineSpot {
  int32_t PageX = 0, PageY = 0;  // the page's top-left
  int32_t ColumnLeft = 0;        // from the page's left
  int32_t ColumnWidth = 0;
  int32_t Top = 0;               // the line's top from the page's top (reference pixels)
  bool Inactive = false;         // a story not being edited: drawn grey
  bool FirstNoteLine = false;    // carries the note separator
  bool ContinuedNote = false;    // ... for a note continued from the page before
};

void PaintLine(QPainter& painter, TLine& line, const TLineSpot& spot, const TPaintSettings& settings,
               TDocLayout* layout);

// Colour value 0x00BBGGRR as a QColor.
QColor ToQColor(uint32_t bgr);
