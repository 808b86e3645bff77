#pragma once
// Drawing pictures and embedded objects.
#include <QImage>
#include <QPainter>
#include <QRect>

#include "model/Objects.h"
#include "pictures/Bitmap.h"

enum : uint32_t {
  odSelected = 1,      // frame and sizing handles
  odPrinting = 2,
  odPlaceholders = 4,  // a frame and the object's word instead of its image
  odDimmed = 8,        // lies in the part of the document shown faded
};

// Draws `object` into `rect` (device pixels). `zoom` is the view's zoom in percent.
void DrawDocObject(QPainter& painter, TDocObject& object, const QRect& rect, uint32_t flags,
                   int32_t zoom = 100);

// A QImage showing the pixels of `bitmap` (a copy).
QImage BitmapToImage(const TBitmap& bitmap);
