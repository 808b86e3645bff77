/*
 * Drives a Qt paged device through a print plan. The constructor sets the page painter to maximum
 * zoom in printing mode with no selection; StartSheet sizes the target and either begins the
 * painter on the first sheet or starts a new device page; DrawPage and DrawCutLines then paint
 * onto that sheet. Once a step fails, failed_ turns every later call into a no-op, and Finish must
 * be called after the plan to end the painter and report the result. ExportPdf joins these for a
 * PDF file.
 */
#include "painting/PrintDevice.h"

#include <QPen>
#include <malloc.h>

#include "base/Errors.h"
#include "platform/PrintTargets.h"
#include "printing/DocumentPages.h"

TPaintPrintDevice::TPaintPrintDevice(TDoc& doc, TSheetTarget& target) : target_(target), pages_(doc) {
  pages_.Settings.Zoom = kMaxZoom;
  pages_.Settings.Printing = true;
  pages_.Settings.ShowSelection = false;
}

bool TPaintPrintDevice::StartSheet(const TPrintSheet& sheet) {
  if (failed_) return false;
  target_.SetSheet(sheet.Width, sheet.Height, sheet.Landscape, int(sheet.Duplex));
  if (!started_) {
    started_ = true;
    failed_ = !painter_.begin(&target_.Device());
  } else {
    failed_ = !target_.Device().newPage();
  }
  return !failed_;
}

void TPaintPrintDevice::DrawPage(int32_t page, double x, double y, double scale) {
  if (failed_) return;
  // Positions arrive in twips, 1440 to the inch; at 600 dpi one twip is 600 / 1440 ≈ 0.417 device
  // pixels.
  const double perTwip = target_.Resolution() / 1440.0;
  // Pages are drawn at the painter's zoom, pixels of 96 * zoom / 100 per inch.
  const double pixelsPerInch = 96.0 * pages_.Zoom() / 100;
  painter_.save();
  painter_.translate(x * perTwip, y * perTwip);
  // The page painter draws 96 * zoom / 100 pixels per inch, so dividing the device resolution by
  // that turns its pixels into device pixels before the plan's scale is applied; at zoom 500 that
  // is 480 per inch, and at 600 dpi with scale 1 the factor is 1.25.
  painter_.scale(scale * target_.Resolution() / pixelsPerInch, scale * target_.Resolution() / pixelsPerInch);
  const QSize size = pages_.PageSize(page);
  painter_.setClipRect(QRect(QPoint(0, 0), size));
  pages_.DrawPage(painter_, page, QPoint(0, 0), QRect(QPoint(0, 0), size));
  painter_.restore();
}

void TPaintPrintDevice::DrawCutLines(const TPrintSheet& sheet) {
  if (failed_) return;
  const double perTwip = target_.Resolution() / 1440.0;
  QPen pen(Qt::black, 0, Qt::DashLine);
  painter_.save();
  painter_.setPen(pen);
  for (int32_t c = 1; c < sheet.Columns; ++c) {
    // Columns divide the sheet evenly; a sheet 12240 twips wide in 2 columns gets one line at 6120
    // twips.
    const double x = sheet.Width * c / sheet.Columns * perTwip;
    painter_.drawLine(QPointF(x, 0), QPointF(x, sheet.Height * perTwip));
  }
  for (int32_t r = 1; r < sheet.Rows; ++r) {
    const double y = sheet.Height * r / sheet.Rows * perTwip;
    painter_.drawLine(QPointF(0, y), QPointF(sheet.Width * perTwip, y));
  }
  painter_.restore();
}

bool TPaintPrintDevice::EndSheet() { return !failed_; }

bool TPaintPrintDevice::Finish() {
  // The painter is ended only if it was begun and is still active; a failed end marks the job
  // failed, and an earlier failure stays recorded.
  if (started_ && painter_.isActive()) failed_ = !painter_.end() || failed_;
  return started_ && !failed_;
}

void ExportPdf(TDoc& doc, const std::filesystem::path& file) {
  // The PDF writer allocates and drops large buffers for every page; keep
  // them in the heap rather than mapping and unmapping each one.
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  const std::vector<TPrintPage> pages = DocumentPrintPages(doc);
  std::vector<int32_t> all(pages.size());
  for (size_t i = 0; i < all.size(); ++i) all[i] = int32_t(i);
  TPrintPlan plan;
  if (PlanPrintJob(all, pages, TPrintOptions{}, 1, plan) != prOk) throw TError("The document has no pages.");
  TPdfTarget target(file, file.stem().string());
  TPaintPrintDevice device(doc, target);
  // Commit is reached only when both the plan and Finish succeed; otherwise TError is thrown and
  // Commit is skipped.
  if (!RunPrintPlan(plan, device, {}) || !device.Finish()) throw TError("Cannot initialize printer.");
  target.Commit();
}
