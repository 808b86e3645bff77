// Painting the text area: the workspace and the visible pages through the
// window's page painter, then the caret.
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <algorithm>

#include "layout/DocLayout.h"
#include "layout/Line.h"
#include "model/Document.h"
#include "painting/PagePainter.h"
#include "settings/OptionsHolder.h"
#include "shell/DocCanvas.h"
#include "shell/DocForm.h"

namespace {
// QColor as the painter's 0x00BBGGRR.
uint32_t Bgr(const QColor& c) { return uint32_t(c.red()) | uint32_t(c.green()) << 8 | uint32_t(c.blue()) << 16; }
}  // namespace

void TDocForm::PaintTextArea(QPainter& p, const QRect& update) {
  if (destroyed_) {
    p.fillRect(update, palette().color(QPalette::Dark));
    return;
  }
  const TOptions& o = OptionsHolder().Options;
  TPaintSettings& s = painter_->Settings;
  s.Zoom = doc_.Zoom;
  s.SpecSymbols = o.SpecSymbols;
  s.MarginBorders = o.MarginBorders;
  s.FieldShading = o.FldShading;
  s.HideBodyText = hideBody_;
  // Workspace and frames follow the theme; the page stays paper white.
  const QPalette& pal = canvas_->palette();
  s.Colors.Workspace = Bgr(pal.color(QPalette::Dark));
  s.Colors.Frame = Bgr(pal.color(QPalette::WindowText));
  s.Colors.Shadow = Bgr(pal.color(QPalette::Shadow));

  const TArrangement& a = Arrangement();
  TDocLayout& l = DocLayout(doc_);
  const QPoint off(int(-origin_.X), int(-origin_.Y));
  std::vector<TPagePlacement> pages;
  for (size_t i = 0; i < a.Places.size() && i < size_t(l.PageCount()); ++i) {
    QRect r = PageRect(int32_t(i)).translated(off);
    // Room for the frame and shadow around the page.
    if (!r.adjusted(-2, -2, 6, 6).intersects(update)) continue;
    pages.push_back({int32_t(i), r.topLeft()});
  }

  // Drawn into a buffer at the screen's pixel ratio, then copied in one go.
  const qreal dpr = canvas_->devicePixelRatioF();
  QImage buffer(update.size() * dpr, QImage::Format_RGB32);
  buffer.setDevicePixelRatio(dpr);
  {
    QPainter bp(&buffer);
    bp.translate(-update.topLeft());
    painter_->PaintWindow(bp, canvas_->rect(), QRegion(update), pages);
  }
  p.drawImage(update.topLeft(), buffer);

  // The caret: a thin line on the caret's line, while the text area has focus.
  if (!caretVisible_ || !canvas_->hasFocus() || !doc_.Selection.IsCaret()) return;
  const QRect caret = CaretRect();
  if (!caret.isNull()) p.fillRect(caret.translated(off), QColor::fromRgb(ToQColorRgb(s.Colors.Text)));
}
