/*
 * Paints document objects with QPainter. DrawDocObject picks one path from the flags and the
 * image: a placeholder, a bare frame, or the bitmap converted by BitmapToImage and drawn into the
 * object's rectangle, possibly dimmed; then a selection mark unless printing. On screen it may
 * keep the scaled picture in the image's DisplayCache as a TQtImageCache, rebuilt when the
 * rectangle's size or the dimmed state changes.
 */
#include "platform/ObjectPainter.h"

#include <QFont>
#include <QRegion>

#include <cstring>

namespace {

// Remembers the dimmed state it was built with, so toggling dimming rebuilds it even at the same
// size.
class TQtImageCache : public TImageCache {
 public:
  QImage Image;
  bool Dimmed = false;
};

void Fade(QImage& image) {
  // Converted first so indexed pictures have three bytes per pixel; the loop covers width * 3
  // bytes of each line and leaves row padding alone.
  image = image.convertToFormat(QImage::Format_RGB888);
  for (int y = 0; y < image.height(); ++y) {
    uchar* p = image.scanLine(y);
    // Moves each channel halfway to white: 0 becomes 127, 200 becomes 227.
    for (int x = 0; x < image.width() * 3; ++x) p[x] = uchar(p[x] + (255 - p[x]) / 2);
  }
}

void Frame(QPainter& painter, const QRect& rect) {
  painter.save();
  // A pen of width 0 draws one device pixel; shrinking by one keeps the outline inside rect, since
  // drawRect covers one more pixel each way.
  painter.setPen(QPen(Qt::black, 0));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(rect.adjusted(0, 0, -1, -1));
  painter.restore();
}

void Placeholder(QPainter& painter, const TDocObject& object, const QRect& rect) {
  Frame(painter, rect);
  painter.save();
  QFont font(QStringLiteral("Arial"));
  font.setPointSize(10);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(Qt::black);
  // Clipped so the text of a small object does not spill outside it.
  painter.setClipRect(rect);
  painter.drawText(rect, Qt::AlignCenter, QString::fromUtf8(object.PlaceholderText()));
  painter.restore();
}

// The frame and eight 6 x 6 handles of a selected object, inverted; each
// pixel once, also where a handle covers the frame.
void Selection(QPainter& painter, const QRect& r) {
  // A union of regions, so where handles overlap the frame each pixel is inverted once, and
  // drawing it again with XOR restores the pixels. Example: for a rectangle at 0,0 of 100 x 50,
  // midX is 47 and right is 94, so the right handles cover columns 94 to 99.
  QRegion region = QRegion(r) - QRegion(r.adjusted(1, 1, -1, -1));
  int midX = r.left() + r.width() / 2 - 3, midY = r.top() + r.height() / 2 - 3;
  int right = r.right() - 5, bottom = r.bottom() - 5;
  const QPoint corners[8] = {{r.left(), r.top()}, {midX, r.top()},   {right, r.top()},  {r.left(), midY},
                             {right, midY},       {r.left(), bottom}, {midX, bottom},   {right, bottom}};
  // Each handle is clipped to r, so small objects get no marks outside themselves.
  for (const QPoint& p : corners) region += QRect(p, QSize(6, 6)) & r;
  painter.save();
  painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  for (const QRect& part : region) painter.fillRect(part, Qt::white);
  painter.restore();
}

}  // namespace

QImage BitmapToImage(const TBitmap& bitmap) {
  if (bitmap.Empty()) return {};
  if (bitmap.BitsPerPixel() == 24) {
    // Rows are copied one by one because QImage pads each scanline to four bytes; the byte order
    // is taken as it is.
    QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_RGB888);
    for (int y = 0; y < bitmap.Height(); ++y)
      std::memcpy(image.scanLine(y), bitmap.Row(y), size_t(bitmap.Width()) * 3);
    return image;
  }
  QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_Indexed8);
  QList<QRgb> table;
  // Palette values hold red in the low byte; the table is filled up to 256 black entries so every
  // index is valid.
  for (uint32_t c : bitmap.Palette)
    table.push_back(qRgb(int(c & 255), int((c >> 8) & 255), int((c >> 16) & 255)));
  while (table.size() < 256) table.push_back(qRgb(0, 0, 0));
  image.setColorTable(table);
  for (int y = 0; y < bitmap.Height(); ++y) {
    uchar* row = image.scanLine(y);
    // Index(x, y) is read per pixel, so every depth other than 24 becomes one byte per pixel.
    for (int x = 0; x < bitmap.Width(); ++x) row[x] = bitmap.Index(x, y);
  }
  return image;
}

void DrawDocObject(QPainter& painter, TDocObject& object, const QRect& rect, uint32_t flags, int32_t zoom) {
  if (rect.isEmpty()) return;
  bool printing = flags & odPrinting;
  // Dereferenced without a check: every object drawn here must have an image.
  TDocObjectImage& image = *object.Image;
  if (flags & odPlaceholders) {
    Placeholder(painter, object, rect);
  } else if (image.Empty()) {
    // Nothing to show (a stand-in picture, an object without its picture): its place.
    Frame(painter, rect);
  } else if (image.ImageKind == ikMetafile) {
    // Metafiles are kept as data; until they can be played they show as placeholders.
    Placeholder(painter, object, rect);
  } else if (const TBitmap* bitmap = image.Bitmap()) {
    bool sizeDiffers = bitmap->Width() != rect.width() || bitmap->Height() != rect.height();
    bool scaled = object.ScaleX != 100 || object.ScaleY != 100;
    bool dimmed = flags & odDimmed;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Printing never uses the cache, so printed pictures are drawn from the bitmap each time.
    if (!printing && WantsDisplayCache(rect.width(), rect.height(), scaled, zoom, sizeDiffers, dimmed)) {
      // dynamic_cast gives null for a missing cache or one of another type, which is then
      // replaced.
      auto* cache = dynamic_cast<TQtImageCache*>(image.DisplayCache.get());
      if (!cache || cache->Image.size() != rect.size() || cache->Dimmed != dimmed) {
        auto fresh = std::make_unique<TQtImageCache>();
        fresh->Image =
            BitmapToImage(*bitmap).scaled(rect.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (dimmed) Fade(fresh->Image);
        fresh->Dimmed = dimmed;
        cache = fresh.get();
        image.DisplayCache = std::move(fresh);
      }
      painter.drawImage(rect.topLeft(), cache->Image);
    } else {
      QImage picture = BitmapToImage(*bitmap);
      if (dimmed) Fade(picture);
      // Unequal sizes are drawn scaled into rect; equal sizes are drawn unscaled at its top-left.
      if (sizeDiffers) painter.drawImage(rect, picture);
      else painter.drawImage(rect.topLeft(), picture);
    }
    painter.restore();
  }
  // A picture that cannot be unpacked shows nothing, only its selection.
  if ((flags & odSelected) && !printing) Selection(painter, rect);
}
