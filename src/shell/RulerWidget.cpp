/*
 * Draws a horizontal or vertical ruler for a TDocForm and turns mouse actions into document
 * operations. A 200 ms timer calls RefreshState, which snapshots the caret paragraph's indents and
 * tabs, the section's page setup, and the twips-to-pixel mapping (origin_, scale_). paintEvent
 * draws only from that snapshot. A press hit-tests it and starts a drag, moves snap the dragged
 * value, and a release passes it to Apply, which runs PerformOperation and refreshes. The chosen
 * tab kind is static, so all rulers share it.
 */
#include "shell/RulerWidget.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QToolTip>
#include <algorithm>
#include <cmath>

#include "base/Format.h"
#include "base/Prompt.h"
#include "commands/CommandManager.h"
#include "commands/CommandRules.h"
#include "commands/Menus.h"
#include "editing/Perform.h"
#include "layout/DocLayout.h"
#include "model/Document.h"
#include "model/Sections.h"
#include "model/Tabs.h"
#include "settings/OptionsHolder.h"
#include "shell/CommandMenus.h"
#include "shell/DocForm.h"

// Shared by every ruler; it indexes kKindGlyphs (0..4) and is cycled by the selector.
int TRuler::tabKind_ = tabLeft;

namespace {
// On a horizontal ruler, the first 18 pixels belong to the selector; presses there cycle the tab
// kind instead of hit-testing.
constexpr int kSelector = 18;  // the tab selector at the left end
const char* const kKindGlyphs[] = {"L", "C", "R", "D", "|"};
}  // namespace

TRuler::TRuler(TDocForm& form, bool vertical, QWidget* parent) : QWidget(parent), form_(form), vertical_(vertical) {
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Button);
  setMouseTracking(true);
  // The caret, the selection and the scroll position change without telling us.
  auto* timer = new QTimer(this);
  connect(timer, &QTimer::timeout, this, [this] {
    // Skipped while dragging, so the snapshot the drag is based on stays fixed, and skipped while
    // hidden.
    if (isVisible() && !dragging_) RefreshState();
  });
  timer->start(200);
}

void TRuler::RefreshState() {
  TDoc& doc = form_.Doc();
  TRulerState s;
  s.Vertical = vertical_;
  const TSection* section = doc.SectionOf(doc.Caret.Par);
  if (section) s.Page = section->Page;
  const TParFormat& par = SelectionParFormat(doc);
  s.FirstIndent = par.FirstIndent, s.LeftIndent = par.LeftIndent, s.RightIndent = par.RightIndent;
  // Tabs stay empty unless the format names a defined, non-negative table.
  if (par.TabTable != kUndefined && par.TabTable >= 0) s.Tabs = TabManager().Table(par.TabTable).Stops;
  // Where the caret's page stands on screen.
  int32_t page = std::max(0, DocLayout(doc).PageOfPosition(doc.Caret));
  QRect rect = form_.PageRect(page);
  double origin = origin_, scale = scale_;
  // If the page rect is empty or the paper has no size, the previous origin and scale are kept,
  // which also avoids dividing by zero.
  if (!rect.isEmpty() && s.Page.PaperWidth > 0 && s.Page.PaperHeight > 0) {
    TScrollOrigin o = form_.Origin();
    // The page rect is in content coordinates; subtracting the scroll origin gives its place in
    // the text area, which is then mapped through global coordinates into the ruler. origin is the
    // pixel of the paper's edge and scale is pixels per twip. With an 850 px page on 12240-twip
    // paper, 1440 twips land at origin + 100 px.
    QPoint topLeft = mapFromGlobal(form_.TextArea()->mapToGlobal(QPoint(int(rect.x() - o.X), int(rect.y() - o.Y))));
    origin = vertical_ ? topLeft.y() : topLeft.x();
    scale = vertical_ ? double(rect.height()) / s.Page.PaperHeight : double(rect.width()) / s.Page.PaperWidth;
  }
  // state_ is replaced on every call, but a repaint happens only when something drawn has changed.
  bool changed = !(s.Page == state_.Page) || s.FirstIndent != state_.FirstIndent ||
                 s.LeftIndent != state_.LeftIndent || s.RightIndent != state_.RightIndent || s.Tabs != state_.Tabs ||
                 origin != origin_ || scale != scale_;
  state_ = std::move(s);
  origin_ = origin, scale_ = scale;
  if (changed) update();
}

// ToTwips and ToPixel are inverses; both round to the nearest unit.
int32_t TRuler::ToTwips(int pixel) const { return int32_t(std::lround((pixel - origin_) / scale_)); }
int TRuler::ToPixel(int32_t twips) const { return int(std::lround(origin_ + twips * scale_)); }

void TRuler::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QPalette& pal = palette();
  const TPageBlock& page = state_.Page;
  const int extent = vertical_ ? height() : width(), thick = vertical_ ? width() : height();
  auto band = [&](int from, int to) { return vertical_ ? QRect(3, from, thick - 6, to - from) : QRect(from, 3, to - from, thick - 6); };
  int start = ToPixel(0), end = ToPixel(vertical_ ? page.PaperHeight : page.PaperWidth);
  int textFrom = ToPixel(vertical_ ? page.TopMargin : page.LeftMargin);
  int textTo = ToPixel(vertical_ ? page.PaperHeight - page.BottomMargin : page.PaperWidth - page.RightMargin);
  // The whole paper is drawn in Mid, then the text area between the margins in Base on top of it.
  p.fillRect(band(start, end), pal.color(QPalette::Mid));
  p.fillRect(band(textFrom, textTo), pal.color(QPalette::Base));
  // Ticks from the text's start, both ways.
  const int32_t unit = OptionsHolder().Options.Measurements;
  TRulerTicks ticks = RulerTicks(unit, scale_);
  // The major spacing is converted from hundredths of the unit to twips; each minor step is one
  // Subdivisions-th of it.
  const double majorTwips = double(ticks.MajorHundredths) / 100 * TwipsPerUnit(unit);
  const double minorTwips = majorTwips / ticks.Subdivisions;
  p.setPen(pal.color(QPalette::Text));
  QFont f = font();
  f.setPixelSize(9);
  p.setFont(f);
  const int32_t base = vertical_ ? page.TopMargin : page.LeftMargin;
  // Ticks are counted from the text's start (the margin), so indices to its left are negative. One
  // extra tick on each end covers ticks that are only partly visible.
  int64_t firstMinor = int64_t(std::floor((ToTwips(0) - base) / minorTwips)) - 1;
  int64_t lastMinor = int64_t(std::ceil((ToTwips(extent) - base) / minorTwips)) + 1;
  // Bounded however small the scale.
  for (int64_t i = firstMinor, n = 0; i <= lastMinor && n < 4000; ++i, ++n) {
    int at = ToPixel(int32_t(base + i * minorTwips));
    if (at < start || at > end) continue;
    bool major = i % ticks.Subdivisions == 0;
    // Major ticks draw a number rather than a line. With an even Subdivisions, the half-way tick
    // is 6 px long and the others 3 px; with Subdivisions 4, every even i gets 6 px.
    int len = major ? 0 : (ticks.Subdivisions % 2 == 0 && i % (ticks.Subdivisions / 2) == 0 ? 6 : 3);
    if (major) {
      // The absolute value makes numbers left of the margin count up as well: i = -8 with
      // Subdivisions 4 and MajorHundredths 100 gives 2.
      int64_t number = std::llabs(i / ticks.Subdivisions) * ticks.MajorHundredths / 100;
      QString text = QString::number(number);
      if (vertical_)
        p.drawText(QRect(0, at - 6, thick, 12), Qt::AlignCenter, text);
      else
        p.drawText(QRect(at - 15, 0, 30, thick), Qt::AlignCenter, text);
    } else if (vertical_) {
      p.drawLine(thick / 2 - len / 2, at, thick / 2 + len / 2, at);
    } else {
      p.drawLine(at, thick / 2 - len / 2, at, thick / 2 + len / 2);
    }
  }
  // The vertical ruler shows only the page, the text area and the ticks.
  if (vertical_) return;
  // Indent markers (defined values only) and tab stops.
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(pal.color(QPalette::Button));
  p.setPen(pal.color(QPalette::ButtonText));
  const int32_t left = page.LeftMargin;
  // The first-line marker at the top is placed relative to the left indent, so it is drawn only
  // when both values are defined. The left marker is a triangle over a box at the bottom.
  if (state_.LeftIndent != kUndefined) {
    int x = ToPixel(left + state_.LeftIndent);
    if (state_.FirstIndent != kUndefined) {
      int fx = ToPixel(left + state_.LeftIndent + state_.FirstIndent);
      p.drawPolygon(QPolygon({QPoint(fx - 4, 1), QPoint(fx + 4, 1), QPoint(fx, 7)}));
    }
    p.drawPolygon(QPolygon({QPoint(x - 4, thick - 9), QPoint(x + 4, thick - 9), QPoint(x, thick - 14)}));
    p.drawRect(QRect(x - 4, thick - 8, 8, 5));
  }
  if (state_.RightIndent != kUndefined) {
    // The right indent is measured inward from the right margin.
    int x = ToPixel(page.PaperWidth - page.RightMargin - state_.RightIndent);
    p.drawPolygon(QPolygon({QPoint(x - 4, thick - 4), QPoint(x + 4, thick - 4), QPoint(x, thick - 10)}));
  }
  p.setRenderHint(QPainter::Antialiasing, false);
  for (uint32_t stop : state_.Tabs) {
    int x = ToPixel(left + TabPos(stop));
    // The clamp keeps any kind value inside kKindGlyphs.
    p.drawText(QRect(x - 5, thick - 14, 10, 12), Qt::AlignCenter, kKindGlyphs[std::clamp(TabKind(stop), 0, 4)]);
  }
  // The tab selector.
  QRect sel(0, 0, kSelector, thick);
  p.fillRect(sel, pal.color(QPalette::Button));
  p.drawRect(sel.adjusted(1, 3, -2, -4));
  p.drawText(sel, Qt::AlignCenter, kKindGlyphs[tabKind_]);
  if (dragging_) {
    // Where the dragged item will go.
    QPen pen(pal.color(QPalette::Highlight), 1, Qt::DotLine);
    p.setPen(pen);
    int x = ToPixel(drag_.Hit == rhTab || drag_.Hit >= rhFirstIndent ? dragValue_ : dragValue_);
    p.drawLine(x, 0, x, thick);
  }
}

void TRuler::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // Refreshes first so the hit test sees the current caret, even if the timer has not fired yet.
  RefreshState();
  QPointF pos = event->position();
  if (!vertical_ && pos.x() < kSelector) {
    // Cycles through the five kinds, wrapping from 4 back to 0.
    tabKind_ = (tabKind_ + 1) % 5;
    update();
    return;
  }
  int along = Along(pos);
  int32_t twips = ToTwips(along);
  // The hit tolerance is 4 pixels converted to twips at the current scale; at scale 0.0694 that is
  // about 58 twips.
  int32_t slop = int32_t(std::lround(4 / scale_));
  TRulerHitResult hit = RulerHitTest(state_, twips, vertical_ ? int(pos.x()) : int(pos.y()), vertical_ ? width() : height(), slop);
  // A press on the text body away from any item adds a tab there. Margin areas and empty spots do
  // nothing.
  if (hit.Hit == rhBody) {
    AddTab(twips);
    return;
  }
  if (hit.Hit == rhNone || hit.Hit == rhLeftMarginArea || hit.Hit == rhRightMarginArea ||
      hit.Hit == rhTopMarginArea || hit.Hit == rhBottomMarginArea)
    return;
  drag_ = hit;
  dragging_ = true;
  // dragStart_ lets the release detect a drag that went nowhere, and it is handed to RulerSnap
  // during moves.
  dragStart_ = dragValue_ = twips;
  // The mouse is grabbed so that moves and the release outside the widget still arrive here; the
  // off-ruler test needs them.
  grabMouse();
  update();
}

void TRuler::mouseMoveEvent(QMouseEvent* event) {
  int32_t twips = ToTwips(Along(event->position()));
  const int32_t unit = OptionsHolder().Options.Measurements;
  if (!dragging_) {
    int32_t slop = int32_t(std::lround(4 / scale_));
    // Without a drag, a move only updates the tooltip for whatever lies under the pointer,
    // including the selector.
    TRulerHitResult hit = !vertical_ && event->position().x() < kSelector
                              ? TRulerHitResult{rhTabSelector}
                              : RulerHitTest(state_, twips, vertical_ ? int(event->position().x()) : int(event->position().y()),
                                             vertical_ ? width() : height(), slop);
    // Hints are plain text from our own table.
    setToolTip(QString::fromStdString(RulerHint(state_, hit, unit, RulerSnap(twips, unit, false))).toHtmlEscaped());
    return;
  }
  // Alt places at the pixel.
  bool free = event->modifiers() & Qt::AltModifier;
  dragValue_ = RulerSnap(twips, unit, free, &dragStart_);
  update();
}

void TRuler::mouseReleaseEvent(QMouseEvent* event) {
  if (!dragging_ || event->button() != Qt::LeftButton) return;
  dragging_ = false;
  releaseMouse();
  // A tab stop dragged off the ruler goes away.
  QPointF pos = event->position();
  // More than 20 px beyond either long side counts as off the ruler. Apply uses this only for tab
  // stops.
  bool off = vertical_ ? (pos.x() < -20 || pos.x() > width() + 20) : (pos.y() < -20 || pos.y() > height() + 20);
  // A press released where it started, and still on the ruler, changes nothing.
  if (dragValue_ != dragStart_ || off) Apply(drag_.Hit, drag_.Index, dragValue_, off);
  update();
}

void TRuler::AddTab(int32_t twips) {
  TDoc& doc = form_.Doc();
  const int32_t unit = OptionsHolder().Options.Measurements;
  // Tab positions are stored relative to the left margin. A position before kMinTabPos or past the
  // text width is ignored, as is a duplicate position.
  int32_t pos = RulerSnap(twips, unit, false) - state_.Page.LeftMargin;
  int32_t width = state_.Page.PaperWidth - state_.Page.LeftMargin - state_.Page.RightMargin;
  if (pos < kMinTabPos || pos > width) return;
  TTabTable table;
  table.Stops = state_.Tabs;
  for (uint32_t stop : table.Stops)
    if (TabPos(stop) == pos) return;
  if (table.Count() >= kRulerTabLimit) {
    ShowMessage(Format("The Number of Tab Positions in a Tab Table cannot exceed %d.", kRulerTabLimit),
                TPromptIcon::Warning);
    return;
  }
  if (!table.Add(pos, tabKind_)) return;
  // The new table is interned, and its index is passed to acFormatTabs.
  PerformOperation(doc, acFormatTabs, TActionArgs(int32_t(kUndefined), int32_t(TabManager().Intern(table))));
  // Refreshes at once so the new stop appears without waiting for the timer.
  RefreshState();
}

void TRuler::Apply(int hit, int index, int32_t value, bool offRuler) {
  TDoc& doc = form_.Doc();
  if (hit == rhTab) {
    TTabTable table;
    table.Stops = state_.Tabs;
    if (index < 0 || index >= table.Count()) return;
    uint32_t stop = table.Stops[size_t(index)];
    // The stop is removed by position and re-added at its new place. Dragged off the ruler or
    // before kMinTabPos, it is only removed.
    table.Remove(TabPos(stop));
    int32_t pos = value - state_.Page.LeftMargin;
    // A moved stop keeps its kind and leader.
    if (!offRuler && pos >= kMinTabPos) table.Add(pos, TabKind(stop), TabLeader(stop));
    PerformOperation(doc, acFormatTabs, TActionArgs(int32_t(kUndefined), int32_t(TabManager().Intern(table))));
  } else if (hit >= rhFirstIndent && hit <= rhRightIndent) {
    // DraggedIndents builds the paragraph change for whichever indent marker was dragged.
    TParFormat change = DraggedIndents(state_, hit, value);
    PerformOperation(doc, acFormatParagraph, TActionArgs(static_cast<const TParFormat*>(&change)));
  } else if (hit == rhLeftMargin || hit == rhRightMargin || hit == rhTopMargin || hit == rhBottomMargin) {
    TPageBlock block = DraggedMargins(state_.Page, hit, value);
    PerformOperation(doc, acPageSettings, TActionArgs(static_cast<const TPageBlock*>(&block)));
  }
  // Refreshes at once so the ruler shows the result of the operation before the next timer tick.
  RefreshState();
}

void TRuler::contextMenuEvent(QContextMenuEvent* event) {
  // The vertical ruler has its own menu. RefreshMenu updates the items' state before they become
  // Qt actions, and an empty menu is not shown.
  TMenu items = BuildMenu(vertical_ ? "VERRULER" : "RULER");
  CommandManager().RefreshMenu(items, false);
  QMenu menu;
  PopulateQtMenu(&menu, items, false);
  if (!menu.isEmpty()) menu.exec(event->globalPos());
}
