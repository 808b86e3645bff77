/*
 * Implements the two sheet targets: a PDF writer that streams its bytes into an atomic file
 * through a small QIODevice adapter, and a wrapped QPrinter. Both turn a sheet size in twips into
 * a zero-margin Qt page layout with SheetLayout before each sheet. The PDF target is committed
 * after painting ends, which lets the atomic file replace the destination. Its destructor drops
 * the writer before the device the writer writes to.
 */
#include "platform/PrintTargets.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>
#include <algorithm>

#include "base/AtomicFile.h"

namespace {
// Twips -> points; the page layout of a sheet given as turned.
QPageLayout SheetLayout(double width, double height, bool landscape) {
  // Qt wants the short side first, with orientation given separately; for example 15840 x 12240
  // twips becomes a 612 x 792 point page.
  const double w = std::min(width, height) / 20, h = std::max(width, height) / 20;
  QPageSize size(QSizeF(w, h), QPageSize::Point, QString(), QPageSize::ExactMatch);
  // A sheet wider than it is tall counts as landscape even when the flag is off.
  return QPageLayout(size, landscape || width > height ? QPageLayout::Landscape : QPageLayout::Portrait,
                     QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}
}  // namespace

namespace {
// Hands what Qt writes straight to an atomic file.
class TAtomicFileDevice : public QIODevice {
 public:
  explicit TAtomicFileDevice(TAtomicFile& file) : file_(file) {}
  bool isSequential() const override { return true; }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  // Reports the whole size as written, so QPdfWriter sees no partial writes.
  qint64 writeData(const char* data, qint64 size) override {
    file_.Write(data, size_t(size));
    return size;
  }

 private:
  TAtomicFile& file_;
};
}  // namespace

TPdfTarget::TPdfTarget(const std::filesystem::path& file, const std::string& title)
    : file_(std::make_unique<TAtomicFile>(file)), output_(std::make_unique<TAtomicFileDevice>(*file_)) {
  // Opened before the writer is built on it, so the writer's output reaches writeData.
  output_->open(QIODevice::WriteOnly);
  writer_ = std::make_unique<QPdfWriter>(output_.get());
  writer_->setTitle(QString::fromStdString(title));
  writer_->setCreator(QStringLiteral("Korvelin"));
  // This value is what Resolution reports as device pixels per inch for the PDF.
  writer_->setResolution(1200);
}

TPdfTarget::~TPdfTarget() {
  // The writer goes first, then the device, so neither is left referring to an object already
  // freed.
  writer_.reset();
  output_.reset();
}

void TPdfTarget::Commit() {
  // The device is closed before TAtomicFile replaces the destination.
  output_->close();
  file_->Commit();
}

QPagedPaintDevice& TPdfTarget::Device() { return *writer_; }

void TPdfTarget::SetSheet(double width, double height, bool landscape, int) {
  writer_->setPageLayout(SheetLayout(width, height, landscape));
}

int TPdfTarget::Resolution() { return writer_->resolution(); }

// Full-page mode makes sheet coordinates start at the paper's edge rather than at the printable
// area.
TPrinterTarget::TPrinterTarget(QPrinter& printer) : printer_(printer) { printer_.setFullPage(true); }

QPagedPaintDevice& TPrinterTarget::Device() { return printer_; }

void TPrinterTarget::SetSheet(double width, double height, bool landscape, int duplex) {
  printer_.setPageLayout(SheetLayout(width, height, landscape));
  // Duplex code 2 means long side and 3 means short side; any other value, 1 included, prints
  // one-sided.
  printer_.setDuplex(duplex == 2 ? QPrinter::DuplexLongSide
                     : duplex == 3 ? QPrinter::DuplexShortSide
                                   : QPrinter::DuplexNone);
}

// Takes the printer's minimum margins in points, turns them for landscape, scales them to twips
// (x20) and removes them from the full sheet; with no margins the full sheet is returned.
QRectF TPrinterTarget::Printable(double width, double height, bool landscape) {
  QPageLayout layout = SheetLayout(width, height, landscape);
  QPageLayout current = printer_.pageLayout();
  current.setUnits(QPageLayout::Point);
  const QMarginsF m = current.minimumMargins();
  QRectF full(0, 0, width, height);
  if (m.isNull()) return full;
  // For landscape, the paper's top margin becomes the left one, its right the top, its bottom the
  // right and its left the bottom.
  QMarginsF turned = layout.orientation() == QPageLayout::Landscape
                         ? QMarginsF(m.top(), m.right(), m.bottom(), m.left()) : m;
  return full.marginsRemoved(QMarginsF(turned.left() * 20, turned.top() * 20, turned.right() * 20,
                                       turned.bottom() * 20));
}

int TPrinterTarget::Resolution() { return printer_.resolution(); }
