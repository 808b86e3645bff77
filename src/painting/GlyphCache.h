#pragma once
// Drawing glyphs. Small glyphs go straight to Qt, which keeps them in its own
// cache; large ones (high zooms), which Qt would fill as outlines every time,
// are drawn once into images kept here and copied from then on.
#include <QColor>
#include <QPainter>
#include <QPointF>
#include <QRawFont>
#include <vector>

// Draws `glyphs` of `raw` at `positions` (baseline points) offset by (dx, dy).
void DrawGlyphs(QPainter& painter, const QRawFont& raw, const std::vector<quint32>& glyphs,
                const std::vector<QPointF>& positions, const QColor& color, qreal dx = 0, qreal dy = 0);
// Drops the kept images (the fonts changed).
void ClearGlyphImages();
