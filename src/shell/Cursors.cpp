/*
 * Draws the named pointer shapes with QPainter into 32 x 32 logical pixmaps at the application's
 * device pixel ratio, and hands them out as cursors or plain pixmaps. Draw builds a path for the
 * name and paints it through Stroke. Drawn keeps each result in a static cache keyed by name, so
 * each shape is drawn once, at the ratio in force at that moment. An unknown name yields a fully
 * transparent pixmap with its hot spot at the centre.
 */
#include "shell/Cursors.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <map>
#include <string>

namespace {
constexpr int kSize = 32;

// Black shapes with a white rim read on light and dark pages alike.
void Stroke(QPainter& p, const QPainterPath& path, bool fill) {
  // The wide white pass comes first, so the thin black pass on top leaves a white rim of about 0.9
  // pixels per side ((3 - 1.2) / 2).
  p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(path);
  if (fill) p.fillPath(path, Qt::white);
  p.setPen(QPen(Qt::black, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  if (fill) p.fillPath(path, Qt::black);
  p.drawPath(path);
}

// An arrow-pointer outline with its tip at the origin and its left edge running length units down
// +y. The transform applies the rotation first, angle degrees clockwise in Qt's y-down space, and
// then moves the tip to tip.
QPainterPath Arrow(QPointF tip, double angle, double length) {
  QPainterPath a;
  a.moveTo(0, 0);
  a.lineTo(0, length);
  a.lineTo(length * 0.28, length * 0.75);
  a.lineTo(length * 0.62, length * 0.75);
  a.closeSubpath();
  QTransform t;
  t.translate(tip.x(), tip.y());
  t.rotate(angle);
  return t.map(a);
}

struct TDrawn {
  QPixmap Image;
  QPoint Hot;
};

TDrawn Draw(std::string_view name) {
  // Without a QGuiApplication the ratio falls back to 1. At ratio 2 the pixmap is 64 x 64 device
  // pixels but is still painted in 32 x 32 coordinates.
  const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
  QPixmap pm(int(kSize * ratio), int(kSize * ratio));
  pm.setDevicePixelRatio(ratio);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QPoint hot(16, 16);
  QPainterPath path;
  bool fill = false;
  if (name == "NORMCAR" || name == "ITCAR") {
    // The italic caret shifts the top serif 3 to the right and the bottom serif 3 to the left, so
    // the stem between them leans.
    const double slant = name == "ITCAR" ? 3 : 0;
    path.moveTo(13 + slant, 7);
    path.lineTo(19 + slant, 7);
    path.moveTo(16 + slant, 7);
    path.lineTo(16 - slant, 25);
    path.moveTo(13 - slant, 25);
    path.lineTo(19 - slant, 25);
  } else if (name == "SELLINE") {
    path = Arrow(QPointF(22, 4), 35, 20);  // points up and to the right, at the line
    hot = QPoint(22, 4);
    fill = true;
  } else if (name == "FINGER") {
    path.addRoundedRect(QRectF(12, 4, 5, 14), 2.5, 2.5);
    path.addRoundedRect(QRectF(9, 14, 16, 13), 4, 4);
    // simplified() merges the overlapping rectangles into one outline, so the rim goes only around
    // the whole shape and not between its parts.
    path = path.simplified();
    hot = QPoint(14, 4);
    fill = true;
  } else if (name == "HAND" || name == "FIST") {
    if (name == "HAND")
      for (int i = 0; i < 4; ++i) path.addRoundedRect(QRectF(8 + i * 4.5, 5 + (i == 0 || i == 3 ? 3 : 0), 4, 14), 2, 2);
    path.addRoundedRect(QRectF(7, name == "HAND" ? 15 : 10, 19, 13), 5, 5);
    path = path.simplified();
    fill = true;
  } else if (name == "MAGNGLASS") {
    path.addEllipse(QPointF(13, 13), 8, 8);
    path.moveTo(19, 19);
    path.lineTo(27, 27);
    hot = QPoint(13, 13);
  } else if (name == "DRAGTEXT" || name == "DUPTEXT") {
    // The arrow is painted filled right away because the path is then replaced by the box, which
    // the final Stroke draws unfilled.
    path = Arrow(QPointF(4, 3), 0, 18);
    Stroke(p, path, true);
    path = QPainterPath();
    path.addRect(QRectF(10, 20, 12, 8));
    if (name == "DUPTEXT") {
      path.moveTo(25, 16);
      path.lineTo(25, 24);
      path.moveTo(21, 20);
      path.lineTo(29, 20);
    }
    hot = QPoint(4, 3);
  } else if (name == "WHLSCL11STAT" || name == "WHLSCL11") {
    path.addEllipse(QPointF(16, 16), 3, 3);
    for (int i = 0; i < 4; ++i) path.addPath(QTransform().translate(16, 16).rotate(90 * i).map(Arrow(QPointF(0, -14), -30, 7)));
  } else if (name.size() == 8 && name.substr(0, 6) == "WHLSCL") {
    // A 3 x 3 grid of directions around the press point.
    const int row = name[6] - '0', col = name[7] - '0';
    // The two digits after WHLSCL are a row and a column from 0 to 2, and the angle turns the
    // up-pointing arrow toward that cell. For row 0, column 2: atan2(-1, 1) = -45 degrees, plus 90
    // gives 45, which is up and to the right.
    const double angle = std::atan2(double(row - 1), double(col - 1)) * 180 / 3.14159265 + 90;
    path.addEllipse(QPointF(16, 16), 3, 3);
    path.addPath(QTransform().translate(16, 16).rotate(angle).map(Arrow(QPointF(0, -14), -30, 8)));
    fill = true;
  }
  Stroke(p, path, fill);
  return {pm, hot};
}

const TDrawn& Drawn(std::string_view name) {
  // std::less<> lets find take the string_view directly, without building a std::string. Entries
  // are never removed, so the returned references stay valid.
  static std::map<std::string, TDrawn, std::less<>> cache;
  auto it = cache.find(name);
  if (it == cache.end()) it = cache.emplace(std::string(name), Draw(name)).first;
  return it->second;
}
}  // namespace

QCursor NamedCursor(std::string_view name) {
  const TDrawn& d = Drawn(name);
  // The hot spot is the one Draw chose, in the pixmap's logical coordinates, e.g. (22, 4) for
  // SELLINE.
  return QCursor(d.Image, d.Hot.x(), d.Hot.y());
}

QPixmap NamedCursorPixmap(std::string_view name) { return Drawn(name).Image; }
