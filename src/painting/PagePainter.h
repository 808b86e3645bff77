#pragma once
// TPagePainter: draws a document's pages and lines onto any QPainter (the
// window's buffer, an image, a printer). All coordinates are device pixels
// at the painter's zoom; a page is drawn with its top-left at an origin the
// caller chooses (the window arranges pages, a printer puts one at 0,0).
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <cstdint>
#include <vector>

#include "painting/PaintSettings.h"

class QPainter;
class TDoc;
class TDocLayout;
class TLine;
class TPage;

// Where the window shows a page: its index and its top-left in the client area.
struct TPagePlacement {
  int32_t Page = 0;
  QPoint Origin;
};

class TPagePainter {
 public:
  explicit TPagePainter(TDoc& doc);

  TPaintSettings Settings;

  TDoc& Doc() const { return doc_; }
  // Settings.Zoom brought into 10 .. 500.
  int32_t Zoom() const { return ClampedZoom(Settings.Zoom); }
  // A length in reference pixels (100 %) at the zoom, rounded down, 64-bit safe.
  int32_t Scale(int64_t pixels) const;

  // The size of page `index` at the zoom: the paper in print layout (cropped
  // to its text with HideWhiteSpace), down to its last line in draft view.
  // An empty size for a page that does not exist.
  QSize PageSize(int32_t index) const;

  // The window: draws the placed pages that meet `update`, frames them (and
  // shadows them, unless white space is hidden) in print layout, and fills
  // the rest of `client` with the workspace colour (the page colour in draft).
  void PaintWindow(QPainter& painter, const QRect& client, const QRegion& update,
                   const std::vector<TPagePlacement>& pages);
  // One page with its top-left at `origin`, drawing only what meets `clip`:
  // background, header and footer, body, notes, column lines, boundaries.
  void DrawPage(QPainter& painter, int32_t index, QPoint origin, const QRect& clip);
  // The rectangle of `line` relative to its page's origin: the column's left
  // edge to the line's right end (or the column's right edge), the line's
  // height on screen, 15 % taller for lines that need a full redraw.
  QRect LineRect(const TLine& line) const;
  // Repaints `line` of the page drawn at `pageOrigin`: clips to its
  // rectangle, fills it with the page colour and draws the line.
  void RepaintLine(QPainter& painter, TLine& line, QPoint pageOrigin);
  // The baseline of `line` below its page's top at the zoom, as painting
  // places it (exact and reduced multiple spacing included).
  int32_t LineBaseline(const TLine& line) const;
  // The left edge of the column that holds `line`, from its page's left.
  int32_t ColumnLeft(const TLine& line) const;
  // The x of character boundary `i` of `line` from its page's left at the zoom.
  int32_t CharX(TLine& line, int32_t i) const;

 private:
  TDoc& doc_;
};

// A colour value 0x00BBGGRR as Qt's QRgb.
inline unsigned int ToQColorRgb(uint32_t bgr) {
  return 0xFF000000u | (bgr & 0xFF) << 16 | (bgr & 0xFF00) | (bgr >> 16 & 0xFF);
}
