/*
 * Draws laid-out pages onto a QPainter at the painter's zoom. PaintWindow places each page, frames
 * and shadows it in print layout, and fills whatever client area the pages leave uncovered.
 * DrawPage clips to one page, fills it, then draws headers and footers, body and note lines,
 * column separators, header and footer labels and dotted text boundaries, in that order. Line
 * positions come from the document's layout in reference pixels and pass through Scale, while
 * column offsets in twips are first converted at the layout's resolution. RepaintLine redraws a
 * single line inside LineRect.
 */
#include "painting/PagePainter.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "base/Format.h"
#include "layout/DocLayout.h"
#include "layout/Fitting.h"
#include "layout/HeaderFooterPlace.h"
#include "layout/Units.h"
#include "model/Document.h"
#include "model/Fields.h"
#include "model/Sections.h"
#include "painting/LinePainter.h"

namespace {

// Width and offset, in device pixels, of the shadow drawn right of and below a framed page.
constexpr int32_t kShadow = 4;

// Clamping to half the int32 range means the sum of two clamped values cannot overflow int32.
int32_t Clamp32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN / 2, INT32_MAX / 2)); }

// A format value counts as set only when it is nonzero and not the kUndefined sentinel.
bool On(int32_t v) { return v != 0 && v != kUndefined; }

// The header/footer slot a page shows for `range`, or -1.
int SlotOf(const TDoc& doc, const TPage& page, uint32_t range, bool header, bool& own) {
  // Searches from the page's section back to the first, so a story inherited from an earlier
  // section is still found; own is true only for a match in the page's own section.
  own = false;
  for (int32_t s = page.Section; s >= 0; --s) {
    const TSection& sec = *doc.Sections[size_t(s)];
    for (int k = 0; k < kHeaderFooterSlots; ++k) {
      // Every slot that is not one of the three header kinds is taken as a footer.
      bool isHeader = k == hkEvenHeader || k == hkOddHeader || k == hkFirstHeader;
      if (isHeader == header && sec.HeaderFooter[size_t(k)] == range) {
        own = s == page.Section;
        return k;
      }
    }
  }
  return -1;
}

// Every unmatched value falls to the last name.
const char* SlotName(int slot) {
  switch (slot) {
    case hkEvenHeader: return "Even Page Header";
    case hkOddHeader: return "Odd Page Header";
    case hkEvenFooter: return "Even Page Footer";
    case hkOddFooter: return "Odd Page Footer";
    case hkFirstHeader: return "First Page Header";
    default: return "First Page Footer";
  }
}

}  // namespace

TPagePainter::TPagePainter(TDoc& doc) : doc_(doc) {}

// Rounds toward minus infinity: -1 at zoom 150 gives -((150 + 99) / 100) = -2, the floor of -1.5.
int32_t TPagePainter::Scale(int64_t pixels) const {
  int64_t z = Zoom();
  return Clamp32(pixels >= 0 ? pixels * z / 100 : -((-pixels * z + 99) / 100));
}

QSize TPagePainter::PageSize(int32_t index) const {
  TDocLayout* layout = FindDocLayout(doc_);
  if (!layout || index < 0 || index >= layout->PageCount()) return {};
  const TPage& page = *layout->Pages[size_t(index)];
  int64_t h = page.Height;
  // Draft view ignores the paper height: the page reaches the lowest line bottom (Top + Height),
  // or 0 with no lines, which max(1, ...) turns into one pixel.
  if (!layout->PrintLayout()) {
    h = 0;
    for (const TLine* l : page.Lines)
      if (l) h = std::max<int64_t>(h, int64_t(l->Top) + l->Height);
  } else if (page.WhiteSpaceCrop > 0 || (layout->Options.HideWhiteSpace && page.ContentHeight > 0)) {
    // Cropping never makes the page taller than the paper.
    h = std::min<int64_t>(page.Height, page.ContentHeight);
  }
  return QSize(std::max(1, Scale(page.Width)), std::max(1, Scale(h)));
}

int32_t TPagePainter::ColumnLeft(const TLine& line) const {
  TDocLayout* layout = FindDocLayout(doc_);
  const TPage* page = line.Page;
  int64_t left = page ? page->LeftMargin : 0;
  // Only main-story lines in a column after the first get that column's offset; the rest start at
  // the page's left margin.
  if (layout && line.Par && line.Column > 0 && doc_.Story(line.Par->Index) == stMain) {
    int32_t section = std::max(0, doc_.SectionIndexOf(line.Par->Index));
    left += TwipsToPixels(layout->ColumnOffset(section, line.Column), layout->Resolution());
  }
  return Scale(left);
}

int32_t TPagePainter::CharX(TLine& line, int32_t i) const {
  const int32_t z = Zoom();
  // Fitting at the current zoom refreshes ScreenWidths, which are summed below as device pixels.
  FitLine(line, z, z, FindDocLayout(doc_));
  i = std::clamp(i, 0, line.CharCount);
  // StartX scales by zoom / 800, i.e. eighths of a reference pixel: StartX 80 at zoom 100 gives
  // 10.
  int64_t x = int64_t(ColumnLeft(line)) + int64_t(line.StartX()) * z / 800;
  for (int32_t k = 0; k < i && size_t(k) < line.ScreenWidths.size(); ++k) x += line.ScreenWidths[size_t(k)];
  return Clamp32(x);
}

int32_t TPagePainter::LineBaseline(const TLine& line) const {
  int64_t asc = line.Ascent;
  if (line.Par) {
    const TParFormat& pf = line.Par->Format;
    // Exact spacing (negative LineSpacing) puts the baseline at 80 % of SpacingHeight, e.g. 20
    // gives 16. A multiple below 240 removes the missing share of TextAscent: 180 with TextAscent
    // 16 removes 16 * 60 / 240 = 4.
    if (!On(pf.LineMultiple)) {
      if (pf.LineSpacing < 0 && pf.LineSpacing != kUndefined) asc = int64_t(line.SpacingHeight) * 80 / 100;
    } else if (pf.LineSpacing < 240 && pf.LineSpacing > 0) {
      asc -= int64_t(line.TextAscent) * (240 - pf.LineSpacing) / 240;
    }
  }
  return Scale(int64_t(line.Top) + line.SpaceBefore + line.ExtraAbove1 + line.ExtraAbove2 + asc);
}

QRect TPagePainter::LineRect(const TLine& line) const {
  int32_t top = Scale(line.Top);
  int64_t h = int64_t(HeightOnScreen(line, Zoom()));
  // 15 % more height, e.g. 20 becomes 23.
  if (line.FullRedraw) h = h * 115 / 100;
  int64_t width = line.Page ? Scale(line.Page->Width) : 0;
  // A line reaching beyond its page is repainted whole.
  int64_t end = int64_t(ColumnLeft(line)) + int64_t(line.EndX()) * Zoom() / 800 + 1;
  // The rectangle starts at the page's left, so its width is the larger of the page width and the
  // line's end.
  width = std::max(width, end);
  return QRect(0, top, Clamp32(std::max<int64_t>(1, width)), Clamp32(std::max<int64_t>(1, h)));
}

void TPagePainter::RepaintLine(QPainter& painter, TLine& line, QPoint pageOrigin) {
  // A line with no page has no origin to draw against.
  if (!line.Page) return;
  TDocLayout* layout = FindDocLayout(doc_);
  QRect r = LineRect(line).translated(pageOrigin);
  painter.save();
  // Intersecting keeps any clip the caller set; save and restore keep this clip from outliving the
  // call.
  painter.setClipRect(r, Qt::IntersectClip);
  painter.fillRect(r, ToQColor(Settings.Colors.Page));
  TLineSpot spot;
  spot.PageX = pageOrigin.x();
  spot.PageY = pageOrigin.y();
  spot.ColumnLeft = ColumnLeft(line);
  spot.ColumnWidth = Scale(line.Page->TextWidth);
  spot.Top = line.Top;
  bool body = line.Par && doc_.Story(line.Par->Index) != stHeadersFooters;
  // Every story except headers and footers turns grey while a header or footer is being edited.
  spot.Inactive = body && doc_.HeaderFooterEditing >= 0;
  spot.FirstNoteLine = !line.Page->FootnoteLines.empty() && line.Page->FootnoteLines.front() == &line;
  // The separator is marked as continued when the page starts with notes carried over.
  spot.ContinuedNote = spot.FirstNoteLine && !line.Page->Start.Footnotes.empty();
  PaintLine(painter, line, spot, Settings, layout);
  painter.restore();
}

void TPagePainter::PaintWindow(QPainter& painter, const QRect& client, const QRegion& update,
                               const std::vector<TPagePlacement>& pages) {
  TDocLayout* layout = FindDocLayout(doc_);
  // Without a layout, view mode 0 counts as print layout.
  bool print = layout ? layout->PrintLayout() : doc_.ViewMode == 0;
  bool hide = layout && layout->Options.HideWhiteSpace && !doc_.InPreview;
  // Pages, frames and shadows are cut out of this region, so only uncovered space gets the
  // background.
  QRegion rest(client);
  for (const TPagePlacement& pl : pages) {
    QSize size = PageSize(pl.Page);
    if (size.isEmpty()) continue;
    QRect r(pl.Origin, size);
    rest -= r;
    if (update.intersects(r)) DrawPage(painter, pl.Page, pl.Origin, update.boundingRect().intersected(client));
    if (print) {
      QRect frame = r.adjusted(-1, -1, 0, 0);
      // Removes the one-pixel ring around the page that the frame's outline covers.
      rest -= QRegion(frame.adjusted(0, 0, 1, 1)) - QRegion(r);
      painter.setPen(ToQColor(Settings.Colors.Frame));
      painter.setBrush(Qt::NoBrush);
      painter.drawRect(frame);
      if (!hide) {
        // Outside the frame, offset by its own width.
        QRect right(r.right() + 2, r.top() + kShadow, kShadow, r.height());
        QRect bottom(r.left() + kShadow, r.bottom() + 2, r.width(), kShadow);
        painter.fillRect(right, ToQColor(Settings.Colors.Shadow));
        painter.fillRect(bottom, ToQColor(Settings.Colors.Shadow));
        rest -= right;
        rest -= bottom;
      }
    }
  }
  // Only the part needing an update is filled.
  rest &= update;
  QColor back = ToQColor(print ? Settings.Colors.Workspace : Settings.Colors.Page);
  for (const QRect& r : rest) painter.fillRect(r, back);
}

void TPagePainter::DrawPage(QPainter& painter, int32_t index, QPoint origin, const QRect& clip) {
  TDocLayout* layout = FindDocLayout(doc_);
  QSize size = PageSize(index);
  // Nothing is drawn without a layout or for a page that does not exist.
  if (!layout || size.isEmpty()) return;
  TPage& page = *layout->Pages[size_t(index)];
  QRect pageRect(origin, size);
  QRect area = pageRect.intersected(clip);
  if (area.isEmpty()) return;
  painter.save();
  painter.setClipRect(area, Qt::IntersectClip);
  painter.fillRect(area, ToQColor(Settings.Colors.Page));
  const bool print = layout->PrintLayout();
  // While printing, no story counts as being edited.
  const bool editingHf = doc_.HeaderFooterEditing >= 0 && !Settings.Printing;
  const bool hide = layout->Options.HideWhiteSpace && !doc_.InPreview && print;

  // Top is in reference pixels; lines whose span on screen misses the clipped area are skipped.
  auto draw = [&](TLine& line, int32_t top, bool inactive, bool firstNote) {
    TLineSpot spot;
    spot.PageX = origin.x();
    spot.PageY = origin.y();
    spot.ColumnLeft = ColumnLeft(line);
    spot.ColumnWidth = Scale(page.TextWidth);
    spot.Top = top;
    // Greying never applies when printing.
    spot.Inactive = inactive && !Settings.Printing;
    spot.FirstNoteLine = firstNote;
    spot.ContinuedNote = firstNote && !page.Start.Footnotes.empty();
    int64_t h = int64_t(HeightOnScreen(line, Zoom()));
    if (line.FullRedraw) h = h * 115 / 100;
    int64_t y = int64_t(origin.y()) + Scale(top);
    if (y > area.bottom() || y + h < area.top()) return;
    PaintLine(painter, line, spot, Settings, layout);
  };

  // Headers and footers.
  if (print && !hide && !page.Blank) {
    for (bool header : {true, false}) {
      const THeaderFooterPlace place = HeaderFooterPlace(doc_, index, header);
      for (TLine* l : place.Lines) {
        // Header and footer lines are only borrowed by this page; their own page is put back after
        // drawing.
        TPage* keep = l->Page;
        l->Page = &page;  // for its column and width; not placed on the page
        // A header or footer line sits at its place's top plus its own Top, greyed unless headers
        // and footers are being edited.
        draw(*l, Clamp32(int64_t(place.Top) + l->Top), !editingHf, false);
        l->Page = keep;
      }
    }
  }

  // Body and notes.
  const TLine* firstNote = page.FootnoteLines.empty() ? nullptr : page.FootnoteLines.front();
  // Body text is hidden only while editing headers and footers with HideBodyText set.
  if (!(editingHf && Settings.HideBodyText))
    for (TLine* l : page.Lines)
      if (l && l->Par) draw(*l, l->Top, editingHf, l == firstNote);

  // Lines between columns.
  if (print && !page.Blank) {
    // Sections already handled, so each section's separators are drawn once per page.
    std::vector<int32_t> seen;
    for (const TLine* l : page.BodyLines) {
      if (!l || !l->Par) continue;
      int32_t s = std::max(0, doc_.SectionIndexOf(l->Par->Index));
      if (std::find(seen.begin(), seen.end(), s) != seen.end()) continue;
      seen.push_back(s);
      const TSectionLayout& sl = doc_.Sections[size_t(s)]->Layout;
      if (sl.ColumnCount < 2 || !On(sl.LineBetweenColumns)) continue;
      // The separators span from the highest top to the lowest bottom of that section's body lines
      // on this page.
      int32_t top = INT32_MAX, bottom = INT32_MIN;
      for (const TLine* m : page.BodyLines)
        if (m && m->Par && doc_.SectionIndexOf(m->Par->Index) == s) {
          top = std::min(top, m->Top);
          bottom = std::max(bottom, m->Top + m->Height);
        }
      // A separator goes before each column after the first, never beyond kMaxColumns.
      for (int32_t c = 1; c < std::min(sl.ColumnCount, kMaxColumns); ++c) {
        int32_t prevRight = TwipsToPixels(int64_t(layout->ColumnOffset(s, c - 1)) + sl.Columns[size_t(c - 1)].Width,
                                          layout->Resolution());
        int32_t left = TwipsToPixels(layout->ColumnOffset(s, c), layout->Resolution());
        // With equal columns the line sits mid-gap (prevRight 300, left 340 gives 320); otherwise
        // at the next column's left edge.
        if (!On(sl.EqualColumns) || sl.Columns[size_t(c - 1)].Width <= 0) prevRight = left;
        int32_t x = origin.x() + Scale(int64_t(page.LeftMargin) + (prevRight + left) / 2);
        uint32_t color = Settings.Printing ? Settings.Colors.Text : Settings.Colors.Text;
        painter.fillRect(QRect(x, origin.y() + Scale(top), 1, std::max(1, Scale(bottom - top))), ToQColor(color));
      }
    }
  }

  // Boundaries and labels of headers and footers while they are edited.
  if (print && editingHf && !hide) {
    QColor c = ToQColor(Settings.Colors.Mark);
    int32_t left = origin.x() + Scale(page.LeftMargin), right = left + Scale(page.TextWidth);
    QFont font(QStringLiteral("Liberation Sans"));
    // 8 points at 96 dpi scaled by zoom: 10 px at zoom 100; at zoom 50, 5 px shrinks by 15 % to 4;
    // never below 3.
    int px = int(int64_t(8) * 96 * Zoom() / (72 * 100));
    if (Zoom() <= 50) px = px * 85 / 100;
    font.setPixelSize(std::max(3, px));
    painter.setFont(font);
    QFontMetrics fm(font);
    for (bool header : {true, false}) {
      int32_t y = origin.y() + Scale(header ? page.TextTop : page.TextBottom);
      // Dashes two pixels long every four pixels along the text top or bottom.
      for (int32_t x = left; x < right; x += 4) painter.fillRect(QRect(x, y, 2, 1), c);
      uint32_t range = header ? page.HeaderStory : page.FooterStory;
      bool own = false;
      // A range of 0 means no story: no slot and no "Same as Previous".
      int slot = range ? SlotOf(doc_, page, range, header, own) : -1;
      const TSection* sec = doc_.Sections[size_t(page.Section)].get();
      bool variants = sec->Page.FacingPages || sec->Page.DifferentFirstPage;
      // Slot names are shown only when the section has facing pages or a different first page.
      std::string name = !variants || slot < 0 ? std::string(header ? "Header" : "Footer") : SlotName(slot);
      // With several sections the label is prefixed with the 1-based section number.
      if (doc_.Sections.size() > 1) name = Format("Section %d %s", page.Section + 1, name.c_str());
      QString label = QString::fromUtf8(name.c_str());
      // Header labels sit above their line, footer labels just below it.
      int32_t ly = header ? y - fm.height() : y + 1;
      // The label is drawn only when it fits between the text edges with a 4-pixel margin.
      if (fm.horizontalAdvance(label) + 4 < right - left) {
        painter.setPen(c);
        painter.drawText(QPoint(left + 2, ly + fm.ascent()), label);
      }
      // A story found in an earlier section, or not found at all, is marked as shared on the
      // right, if it fits beside the label.
      if (range && !own) {
        QString same = QStringLiteral("Same as Previous");
        int32_t w = fm.horizontalAdvance(same);
        if (w + fm.horizontalAdvance(label) + 8 < right - left) painter.drawText(QPoint(right - w - 2, ly + fm.ascent()), same);
      }
    }
  }

  // Text boundaries: dotted, the dots on multiples of the page's pixels.
  if (print && Settings.MarginBorders && !hide && !Settings.Printing) {
    QColor c = ToQColor(Settings.Colors.Boundary);
    int32_t l = Scale(page.LeftMargin), r = Scale(int64_t(page.LeftMargin) + page.TextWidth);
    int32_t t = Scale(page.TextTop), b = Scale(page.TextBottom);
    auto hline = [&](int32_t y) {
      // Dots fall on multiples of 5 after the edge, relative to the page origin, so l = 37 starts
      // at 40; only dots inside the clipped area are drawn.
      for (int32_t x = l - l % 5 + 5; x < r; x += 5)
        if (x >= area.left() - origin.x() && x <= area.right() - origin.x())
          painter.fillRect(QRect(origin.x() + x, origin.y() + y, 1, 1), c);
    };
    auto vline = [&](int32_t x) {
      for (int32_t y = t - t % 5 + 5; y < b; y += 5)
        if (y >= area.top() - origin.y() && y <= area.bottom() - origin.y())
          painter.fillRect(QRect(origin.x() + x, origin.y() + y, 1, 1), c);
    };
    hline(t);
    hline(b);
    vline(l);
    vline(r);
  }
  painter.restore();
}
