/*
 * Decodes PNG, BMP and GIF pictures with QImageReader into 24-bit bitmaps, and registers these
 * decoders for the kinds that lack one. Decoding checks the size from the header before reading
 * any pixels, checks it again afterwards, and flattens transparency onto white. Install and remove
 * share a fixed table that records what each kind had before, so removing restores that state and
 * installing twice adds nothing.
 */
#include "platform/QtImageDecoders.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <cstring>

#include "base/Errors.h"
#include "pictures/PictureInfo.h"

TDecodedImage TQtImageDecoder::Decode(std::span<const uint8_t> data, uint64_t maxPixels) {
  // fromRawData wraps the span without copying it, so the span must outlive the buffer and the
  // reader; here it lasts for the whole call.
  QByteArray bytes =
      QByteArray::fromRawData(reinterpret_cast<const char*>(data.data()), qsizetype(data.size()));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, format_);
  // Only the given format is tried, even when the bytes look like another format.
  reader.setDecideFormatFromContent(false);
  // The header's size is checked before the reader allocates anything.
  QSize size = reader.size();
  if (!size.isValid() || !BitmapSizeAllowed(size.width(), size.height(), maxPixels))
    throw TDataError("Damaged or too large picture");
  QImage image;
  if (!reader.read(&image) || image.isNull()) throw TDataError("Damaged picture");
  // Checked again because the decoded image can differ in size from the header.
  if (!BitmapSizeAllowed(image.width(), image.height(), maxPixels)) throw TDataError("Picture too large");

  TDecodedImage out;
  out.SourceWidth = image.width();
  out.SourceHeight = image.height();
  out.Bitmap = TBitmap(image.width(), image.height(), 24);
  if (image.hasAlphaChannel()) {
    // Transparent parts show the white of the page.
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
      const QRgb* src = reinterpret_cast<const QRgb*>(image.constScanLine(y));
      uint8_t* dst = out.Bitmap.Row(y);
      for (int x = 0; x < image.width(); ++x, dst += 3) {
        int a = qAlpha(src[x]);
        // Blends with white and rounds; for example red 200 at alpha 128 gives (25600 + 32385 +
        // 127) / 255 = 227.
        dst[0] = uint8_t((qRed(src[x]) * a + 255 * (255 - a) + 127) / 255);
        dst[1] = uint8_t((qGreen(src[x]) * a + 255 * (255 - a) + 127) / 255);
        dst[2] = uint8_t((qBlue(src[x]) * a + 255 * (255 - a) + 127) / 255);
      }
    }
  } else {
    // RGB888 rows hold red, green and blue bytes, the same order the alpha branch writes, so rows
    // are copied straight across.
    image = image.convertToFormat(QImage::Format_RGB888);
    for (int y = 0; y < image.height(); ++y)
      std::memcpy(out.Bitmap.Row(y), image.constScanLine(y), size_t(image.width()) * 3);
  }
  return out;
}

namespace {
struct TInstalled {
  int Kind;
  TQtImageDecoder Decoder;
  TImageDecoder* Previous = nullptr;
  bool Active = false;
};
TInstalled g_decoders[] = {{pkPng, TQtImageDecoder("png")},
                           {pkBmp, TQtImageDecoder("bmp")},
                           {pkGif, TQtImageDecoder("gif")}};
}  // namespace

void InstallQtImageDecoders() {
  // A second guard beside our own size checks.
  QImageReader::setAllocationLimit(512);
  for (TInstalled& d : g_decoders) {
    // A kind is skipped if it already has a decoder or if this table already installed one for it.
    if (d.Active || ImageDecoder(d.Kind)) continue;
    d.Previous = SetImageDecoder(d.Kind, &d.Decoder);
    d.Active = true;
  }
}

void RemoveQtImageDecoders() {
  for (TInstalled& d : g_decoders) {
    if (!d.Active) continue;
    // Puts back whatever SetImageDecoder returned at install.
    SetImageDecoder(d.Kind, d.Previous);
    d.Active = false;
  }
}
