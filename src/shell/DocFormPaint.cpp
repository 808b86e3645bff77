// Painting the text area: the workspace and the visible pages through the
// window's page painter, then the caret.
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <algorithm>

#include "layout/DocLayout.h"
#include "layout/Line.h"
#include "model/Colors.h"
#include "model/Document.h"
#include "painting/PagePainter.h"
#include "settings/OptionsHolder.h"
#include "shell/DocCanvas.h"
#include "shell/DocForm.h"

namespace {
// QColor as the painter's 0x00BBGGRR.
uint32_t Bgr(const QColor& c) { return uint32_t(c.red()) | uint32_t(c.green()) << 8 | uint32_t(c.blue()) << 16; }

// `percent` of the way from colour a to colour b.
uint32_t Blend(uint32_t a, uint32_t b, int percent) {
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int x = int((a >> shift) & 0xFF), y = int((b >> shift) & 0xFF);
    out |= uint32_t(x + (y - x) * percent / 100) << shift;
  }
  return out;
}

// The scheme's system colours are the widget palette's, so a dark theme
// gets a dark page with light text; greys meant for a white page are
// brought between the page and the text colour there.
void FollowPalette(const QPalette& pal) {
  TColorManager& m = ColorManager();
  const uint32_t page = Bgr(pal.color(QPalette::Base)), text = Bgr(pal.color(QPalette::Text));
  const bool dark = !Distinct(page, 0xFFFFFF) || pal.color(QPalette::Base).lightness() < 128;
  const std::pair<int, uint32_t> defaults[] = {
      {csPage, page},
      {csText, text},
      {csWorkspace, Bgr(pal.color(QPalette::Dark))},
      {csPageFrame, Bgr(pal.color(QPalette::WindowText))},
      {csPageShadow, Bgr(pal.color(QPalette::Shadow))},
      {csInactiveText, dark ? Blend(page, text, 45) : 0xC0C0C0},
      {csTextBoundary, dark ? Blend(page, text, 30) : 0xC0C0C0},
      {csHeaderFooterBoundary, dark ? Blend(page, text, 55) : 0x808080},
      {csMarks, dark ? Blend(page, text, 55) : 0x808080},
  };
  for (const auto& [slot, color] : defaults)
    if (m.DefaultColor(slot) != int32_t(color)) m.SetDefaultColor(slot, int32_t(color));
}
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
  s.SmartColors = o.SmrtClrs;
  FollowPalette(canvas_->palette());
  const TColorPalette& colors = ColorManager().Palette();
  s.Colors.Page = uint32_t(colors.Color(csPage));
  s.Colors.Text = uint32_t(colors.Color(csText));
  s.Colors.Workspace = uint32_t(colors.Color(csWorkspace));
  s.Colors.Mark = uint32_t(colors.Color(csMarks));
  s.Colors.Boundary = uint32_t(colors.Color(csTextBoundary));
  s.Colors.Frame = uint32_t(colors.Color(csPageFrame));
  s.Colors.Shadow = uint32_t(colors.Color(csPageShadow));
  s.Colors.Inactive = uint32_t(colors.Color(csInactiveText));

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
