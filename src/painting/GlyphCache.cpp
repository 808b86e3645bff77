/*
 * Draws glyph runs either straight through Qt or, for large glyphs on raster devices, by stamping
 * per-glyph images kept in one process-wide map. DrawGlyphs picks the path. Small sizes,
 * non-raster devices and any world transform beyond a translation go to DrawRun. Otherwise ImageOf
 * fetches or renders each glyph's image, which is then drawn at the glyph position plus its stored
 * offset. Images are keyed by face, size, glyph, colour and device pixel ratio, and the whole map
 * is dropped when it fills or when ClearGlyphImages is called.
 */
#include "painting/GlyphCache.h"

#include <QGlyphRun>
#include <QImage>
#include <QPaintDevice>
#include <cmath>
#include <unordered_map>

namespace {

// Glyphs up to this many pixels of em are left to Qt's own cache.
constexpr qreal kQtCachedSize = 56;
// On a miss with this many images stored, the map is emptied entirely; no single entries are
// evicted.
constexpr size_t kMaxImages = 3000;

struct TKey {
  QString Family;
  int Style;
  int Weight;
  qreal Size;
  quint32 Glyph;
  QRgb Color;
  qreal Ratio;
  bool operator==(const TKey&) const = default;
};
// Size and Ratio are hashed after rounding to 1/64 while equality compares them exactly, so equal
// keys still always hash alike.
struct THash {
  size_t operator()(const TKey& k) const {
    size_t h = qHash(k.Family);
    for (uint64_t v : {uint64_t(k.Style), uint64_t(k.Weight), uint64_t(std::llround(k.Size * 64)), uint64_t(k.Glyph),
                       uint64_t(k.Color), uint64_t(std::llround(k.Ratio * 64))})
      h = (h ^ v) * 1099511628211ull;
    return h;
  }
};
struct TImage {
  QImage Image;
  QPoint Offset;  // from the glyph's origin to the image's top-left
};
// A function-local static map, shared by every painter that calls DrawGlyphs.
std::unordered_map<TKey, TImage, THash>& Images() {
  static std::unordered_map<TKey, TImage, THash> images;
  return images;
}

void DrawRun(QPainter& painter, const QRawFont& raw, const std::vector<quint32>& glyphs,
             const std::vector<QPointF>& positions, const QColor& color, qreal dx, qreal dy) {
  QGlyphRun run;
  run.setRawFont(raw);
  run.setGlyphIndexes(QList<quint32>(glyphs.begin(), glyphs.end()));
  run.setPositions(QList<QPointF>(positions.begin(), positions.end()));
  painter.setPen(color);
  painter.drawGlyphRun(QPointF(dx, dy), run);
}

const TImage& ImageOf(const QRawFont& raw, quint32 glyph, const QColor& color, qreal ratio) {
  auto& images = Images();
  TKey key{raw.familyName(), int(raw.style()), raw.weight(), raw.pixelSize(), glyph, color.rgba(), ratio};
  auto it = images.find(key);
  if (it != images.end()) return it->second;
  if (images.size() >= kMaxImages) images.clear();
  TImage t;
  QRectF bounds = raw.boundingRect(glyph);
  // Two pixels of padding on each side keep antialiased edges that spill past the integer bounding
  // box.
  QRect box = bounds.toAlignedRect().adjusted(-2, -2, 2, 2);
  // Empty glyphs and boxes of 4096 pixels or more are still stored, but with a null image. Later
  // lookups hit the map, and DrawGlyphs skips them.
  if (!bounds.isEmpty() && box.width() < 4096 && box.height() < 4096) {
    t.Offset = box.topLeft();
    // Sized in device pixels but tagged with the ratio, so the image draws back at box size; e.g.
    // a 20x30 box at ratio 1.5 becomes a 30x45 image.
    t.Image = QImage(QSize(int(std::ceil(box.width() * ratio)), int(std::ceil(box.height() * ratio))),
                     QImage::Format_ARGB32_Premultiplied);
    t.Image.setDevicePixelRatio(ratio);
    t.Image.fill(Qt::transparent);
    QPainter p(&t.Image);
    // Shifting by minus the box's top-left puts the glyph origin at the image point that Offset
    // names, and DrawGlyphs adds Offset back.
    DrawRun(p, raw, {glyph}, {QPointF(-box.left(), -box.top())}, color, 0, 0);
  }
  // The returned reference is valid only until a later miss clears the map, so DrawGlyphs uses
  // each image before fetching the next.
  return images.emplace(key, std::move(t)).first->second;
}

}  // namespace

void DrawGlyphs(QPainter& painter, const QRawFont& raw, const std::vector<quint32>& glyphs,
                const std::vector<QPointF>& positions, const QColor& color, qreal dx, qreal dy) {
  if (glyphs.empty() || !raw.isValid()) return;
  const QPaintDevice* device = painter.device();
  bool raster = device && (device->devType() == QInternal::Image || device->devType() == QInternal::Pixmap);
  // Any one of these conditions sends the whole run to Qt unchanged.
  if (raw.pixelSize() <= kQtCachedSize || !raster || painter.worldTransform().type() > QTransform::TxTranslate) {
    DrawRun(painter, raw, glyphs, positions, color, dx, dy);
    return;
  }
  qreal ratio = device->devicePixelRatioF();
  // Stops at the shorter of the glyph and position lists.
  for (size_t i = 0; i < glyphs.size() && i < positions.size(); ++i) {
    const TImage& t = ImageOf(raw, glyphs[i], color, ratio);
    if (t.Image.isNull()) continue;
    painter.drawImage(QPointF(positions[i].x() + dx + t.Offset.x(), positions[i].y() + dy + t.Offset.y()), t.Image);
  }
}

void ClearGlyphImages() { Images().clear(); }
