/*
 * Paints one laid-out line of a paragraph. PaintLine builds a TLineDrawer, whose Draw runs fixed
 * passes in order. Collect walks the line's part of the content stream, turning text bytes and
 * character tags into TItem entries while format tags build a deduplicated table of formats.
 * Position fits the line and derives each character's x boundary and the line's vertical bands in
 * device pixels. Backgrounds, keep icons, a list number drawn by a nested drawer, text and
 * specials, underlines, spelling waves, the note separator and the XOR selection then paint over
 * each other in that order.
 */
#include "painting/LinePainter.h"

#include <QFont>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainterPath>
#include <QRawFont>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "layout/DocLayout.h"
#include "layout/Fitting.h"
#include "layout/LineBuilder.h"
#include "model/Document.h"
#include "model/Fields.h"
#include "model/FieldTypes.h"
#include "model/Fonts.h"
#include "model/Objects.h"
#include "model/Sections.h"
#include "model/SymbolEncoding.h"
#include "model/Tabs.h"
#include "painting/GlyphCache.h"
#include "painting/Leaders.h"
#include "painting/RawFonts.h"
#include "painting/Underlines.h"
#include "platform/ObjectPainter.h"
#include "proofing/DocumentSpelling.h"

// Red is in the low byte and blue in bits 16..23, e.g. 0x0000FF is pure red.
QColor ToQColor(uint32_t c) { return QColor(int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF)); }

namespace {

constexpr uint32_t kLightGrey = 0xC0C0C0;
constexpr uint32_t kMidGrey = 0x808080;
constexpr uint32_t kFieldShade = 0xD8D8D8;
constexpr int kSmallCapsPercent = 80, kScriptPercent = 65, kScriptSmallPercent = 52;

// Treats both zero and kUndefined as off, so an attribute that is unset counts the same as one
// that is switched off.
bool On(int32_t v) { return v != 0 && v != kUndefined; }

// Scales by zoom percent, truncating positive values and rounding negative ones away from zero:
// Sc(3, 50) is 1, Sc(-3, 50) is -2.
int64_t Sc(int64_t v, int32_t zoom) {
  return v >= 0 ? v * zoom / 100 : -((-v * zoom + 99) / 100);
}

// One character of the line as painting sees it.
struct TItem {
  uint8_t Code = 0;     // character-array code
  uint8_t Spare = 0;    // tabs: resolved kind | leader << 4
  uint16_t Fmt = 0;     // index into the line's formats
  char32_t Ch = 0;      // the character for text (0: nothing to draw)
  uint32_t Handle = 0;  // objects; note marks: the note
  bool InField = false;
};

// The fonts a format is drawn with at the zoom.
struct TRunFonts {
  TSharedFont* Full = nullptr;   // the full size (vertical metrics)
  TSharedFont* Text = nullptr;   // what characters are drawn with (script size)
  TSharedFont* Small = nullptr;  // small caps lower case
};

// One stretch of a single format that needs underline or strike-through, in device pixels.
// Underlines merges touching records before drawing.
struct TUnderlineRecord {
  int32_t X1, X2, Baseline, Ascent, Descent;
  TCharFormat Format;
};

class TLineDrawer {
 public:
  // Only references are held, so the painter, line, spot and settings must outlive the drawer. The
  // zoom is clamped once here and used by every pass.
  TLineDrawer(QPainter& p, TLine& line, const TLineSpot& spot, const TPaintSettings& s, TDocLayout* layout)
      : p_(p), line_(line), spot_(spot), s_(s), layout_(layout), zoom_(ClampedZoom(s.Zoom)) {}

  void Draw();
  // Draws the list number line `number` so that it ends at the text's start.
  void DrawAsNumber(TLine& textLine, int32_t shift);

 private:
  void Collect();
  void Position();
  void Backgrounds();
  void Text();
  void Underlines();
  void SpellingWaves();
  void Selection();
  void NoteSeparator();
  void KeepIcons();

  TRunFonts& Fonts(int32_t fmt);
  uint32_t TextColor(const TCharFormat& f) const;
  int32_t Baseline(const TCharFormat& f, const TRunFonts& fonts) const;
  // Draws glyphs of one face at absolute positions, with the format's effects.
  void Glyphs(const QRawFont& raw, const std::vector<quint32>& glyphs, const std::vector<QPointF>& pos,
              const TCharFormat& f, const TSharedFont& font, uint32_t color);
  void GlyphsPlain(const QRawFont& raw, const std::vector<quint32>& glyphs, const std::vector<QPointF>& pos,
                   uint32_t color, qreal dx, qreal dy);
  void Special(int32_t i);
  void BreakLabel(int32_t i, const char* text, int lines, bool dotted);
  void Tab(int32_t i);
  void Object(int32_t i);
  void Bar(int32_t x1, int32_t x2, int32_t y, int32_t h, uint32_t color) {
    if (x2 > x1 && h > 0) p_.fillRect(QRect(x1, y, x2 - x1, h), ToQColor(color));
  }
  // Marks show only on screen, with special symbols on, and only for the kinds whose bit is set.
  bool Marks(uint32_t bit) const { return s_.SpecSymbols && !s_.Printing && (s_.SpecSymbTypes & bit); }
  // Narrows [x1, x2) to what the painter can show, plus `margin` each side,
  // so that patterns drawn piece by piece cost the visible width only.
  bool Visible(int32_t& x1, int32_t& x2, int32_t margin) const {
    // E.g. visible (0, 800) with margin 10 narrows the span (-500, 2000) to (-10, 810).
    x1 = int32_t(std::max<int64_t>(x1, int64_t(visible_.first) - margin));
    x2 = int32_t(std::min<int64_t>(x2, int64_t(visible_.second) + margin));
    return x2 > x1;
  }

  QPainter& p_;
  TLine& line_;
  const TLineSpot& spot_;
  const TPaintSettings& s_;
  TDocLayout* layout_;
  int32_t zoom_;
  // Without a paint device nothing is narrowed. The halved limits leave headroom so adding margins
  // cannot overflow.
  std::pair<int32_t, int32_t> visible_{INT32_MIN / 2, INT32_MAX / 2};  // x range the painter shows
  int32_t shift_ = 0;  // list numbers: moved to end at the text's start

  std::vector<TItem> items_;
  std::vector<TCharFormat> formats_;
  std::vector<TRunFonts> fonts_;
  std::vector<std::pair<int32_t, bool>> bookmarks_;  // (char index, start)
  std::vector<int32_t> x_;                           // CharCount + 1 boundaries, device
  // top_/bottom_ bound the whole line, textTop_/textBottom_ the text band after space before and
  // extra space, and base_ is the baseline, all in device pixels.
  int32_t top_ = 0, bottom_ = 0, textTop_ = 0, textBottom_ = 0, base_ = 0;
  std::vector<TUnderlineRecord> underlines_;
  TLine* textLine_ = nullptr;  // list numbers: the line whose place they take
};

// Fonts are resolved lazily per format index. fonts_ grows to match formats_ because Collect can
// add formats after the first lookup. Raised or lowered text uses 65 % of the zoom; small-caps
// lower case uses 80 %, or 52 % when also raised or lowered.
TRunFonts& TLineDrawer::Fonts(int32_t fmt) {
  if (fonts_.size() < formats_.size()) fonts_.resize(formats_.size());
  TRunFonts& r = fonts_[size_t(fmt)];
  if (!r.Full) {
    const TCharFormat& f = formats_[size_t(fmt)];
    TFontManager& fm = FontManager();
    r.Full = &fm.SelectFont(f, zoom_);
    r.Text = On(f.VertPos) ? &fm.SelectFont(f, zoom_ * kScriptPercent / 100) : r.Full;
    if (On(f.SmallCaps))
      r.Small = &fm.SelectFont(f, zoom_ * (On(f.VertPos) ? kScriptSmallPercent : kSmallCapsPercent) / 100);
  }
  return r;
}

void TLineDrawer::Collect() {
  TPar& par = *line_.Par;
  const TMemory& content = par.Content;
  const uint8_t* d = content.Data();
  size_t size = content.Size();
  // Clamped to the content, so a line whose range no longer fits the paragraph never reads past
  // the stream.
  size_t pos = size_t(std::clamp<int64_t>(line_.StreamStart, 0, int64_t(size)));
  size_t end = std::min(size, pos + size_t(std::max(0, line_.StreamLength)));
  // With a layout, the line's recorded start format is used; otherwise the format in force at the
  // start offset.
  TCharFormat fmt = layout_ ? layout_->FormatOf(line_.StartFormat) : par.FormatAtOffset(pos);
  formats_.assign(1, fmt);
  uint16_t cur = 0;
  // An equal existing entry is reused. The table is capped at 60000 entries so indexes fit TItem's
  // 16-bit Fmt.
  auto setFormat = [&](const TCharFormat& f) {
    if (f == formats_[cur]) return;
    for (size_t k = 0; k < formats_.size(); ++k)
      if (formats_[k] == f) {
        cur = uint16_t(k);
        return;
      }
    if (formats_.size() < 60000) formats_.push_back(f);
    cur = uint16_t(formats_.size() - 1);
  };
  int fieldDepth = 0;
  int32_t symbolFont = -1;
  bool symbolPending = false;
  uint32_t openNote = 0;
  items_.clear();
  items_.reserve(size_t(std::max(0, line_.CharCount)));
  // Once a character has been added, a pending SYMBOL font is swapped back to the font in force
  // before the field, so the symbol font covers exactly one character.
  auto afterChar = [&] {
    if (symbolPending) {
      symbolPending = false;
      TCharFormat f = formats_[cur];
      f.Font = symbolFont;
      setFormat(f);
    }
  };
  // Stops at the range end or at CharCount items, whichever comes first. Format and range tags add
  // no items.
  while (pos < end && int32_t(items_.size()) < line_.CharCount) {
    uint8_t b = d[pos];
    // A zero byte too close to the end to hold a whole tag counts as text, as in TStreamScanner.
    if (b != 0 || end - pos < kTagSize) {
      TItem it;
      it.Code = b;
      it.Fmt = cur;
      it.Ch = Fonts(cur).Text->ByteChar(b);
      it.InField = fieldDepth > 0;
      items_.push_back(it);
      ++pos;
      afterChar();
      continue;
    }
    uint8_t kind = d[pos + 1];
    uint32_t value = TagValue(d + pos);
    uint8_t spare = d[pos + 2];
    pos += kTagSize;
    if (IsFormatTag(kind)) {
      TCharFormat f = formats_[cur];
      // Format tag kinds double as TCharFormat attribute indexes.
      f[kind] = int32_t(value);
      setFormat(f);
      continue;
    }
    if (kind == tkRangeStart || kind == tkRangeEnd) {
      const TField* f = FieldOf(value);
      if (!f) continue;
      // Note references give their own handle and note texts their partner's, so a following note
      // mark knows its note.
      if (kind == tkRangeStart && (f->Kind == rkNoteRef || f->Kind == rkNoteText))
        openNote = f->Kind == rkNoteRef ? value : f->Partner;
      if (f->Kind == rkBookmark) bookmarks_.emplace_back(int32_t(items_.size()), kind == tkRangeStart);
      // Counts nesting of fields, never dropping below zero on an unmatched end.
      if (f->Kind == rkField) fieldDepth = std::max(0, fieldDepth + (kind == tkRangeStart ? 1 : -1));
      if (kind == tkRangeStart && f->Kind == rkField && f->FieldType == ftSymbol) {
        // The symbol font of a SYMBOL field applies to its one character.
        std::string text = f->Text;
        // The font name follows the \f switch, either quoted (up to the closing quote or the end)
        // or up to the next space; e.g. `SYMBOL 65 \f "Sym" \s 10` gives Sym.
        size_t at = text.find("\\f");
        if (at != std::string::npos) {
          at += 2;
          while (at < text.size() && text[at] == ' ') ++at;
          std::string name;
          if (at < text.size() && text[at] == '"') {
            size_t q = text.find('"', at + 1);
            name = text.substr(at + 1, q == std::string::npos ? std::string::npos : q - at - 1);
          } else {
            size_t sp = text.find(' ', at);
            name = text.substr(at, sp == std::string::npos ? std::string::npos : sp - at);
          }
          if (!name.empty()) {
            int index = FontManager().Find(name);
            // An unknown name is registered with the symbol charset so that it can be selected
            // like any other font.
            if (index < 0) index = FontManager().Register(name, kSymbolCharset);
            symbolFont = formats_[cur].Font;
            TCharFormat nf = formats_[cur];
            nf.Font = index;
            setFormat(nf);
            symbolPending = true;
          }
        }
      }
      continue;
    }
    if (!IsCharTag(kind)) continue;
    TItem it;
    it.Code = CharCodeOf(kind, value);
    it.Fmt = cur;
    it.InField = fieldDepth > 0;
    if (kind == tkUnicode) {
      char32_t ch = value & 0xFFFF;
      // A high surrogate directly followed by a low-surrogate tag combines into one code point,
      // e.g. 0xD83D then 0xDE00 gives 0x1F600; the low half still gets its own item.
      if (ch >= 0xD800 && ch <= 0xDBFF && pos + kTagSize <= end && d[pos] == 0 && d[pos + 1] == tkUnicode) {
        char32_t low = TagValue(d + pos) & 0xFFFF;
        if (low >= 0xDC00 && low <= 0xDFFF) ch = 0x10000 + ((ch - 0xD800) << 10) + (low - 0xDC00);
      } else if (ch >= 0xDC00 && ch <= 0xDFFF) {
        ch = 0;  // drawn with the first half of its pair
      }
      it.Ch = ch;
    } else if (kind == tkPicture || kind == tkOleObject) {
      it.Handle = value;
    } else if (kind == tkSpecial) {
      it.Spare = spare;
      // Takes the note of the latest note range start.
      if (it.Code == scNoteMark) it.Handle = openNote;
    }
    items_.push_back(it);
    afterChar();
  }
  // Pads with code-0 items or cuts, so items_ always has exactly CharCount entries to match the
  // layout widths.
  items_.resize(size_t(std::max(0, line_.CharCount)));
}

// The first boundary is page x + column left + shift, plus StartX times zoom/800, e.g. StartX 1600
// at zoom 100 adds 200. Each later boundary adds the next screen width, a missing width counts as
// zero, and every value is clamped.
void TLineDrawer::Position() {
  FitLine(line_, zoom_, zoom_, layout_);
  const int32_t n = line_.CharCount;
  x_.assign(size_t(n) + 1, 0);
  int64_t x = int64_t(spot_.PageX) + spot_.ColumnLeft + shift_ + (int64_t(line_.StartX()) * zoom_ / 800);
  for (int32_t i = 0; i <= n; ++i) {
    x_[size_t(i)] = int32_t(std::clamp<int64_t>(x, INT32_MIN / 2, INT32_MAX / 2));
    if (i < n && size_t(i) < line_.ScreenWidths.size()) x += line_.ScreenWidths[size_t(i)];
  }
  // A list-number line takes its vertical metrics from the text line it sits on, so both share one
  // baseline.
  const TLine& v = textLine_ ? *textLine_ : line_;
  int64_t top = spot_.Top;
  top_ = spot_.PageY + int32_t(Sc(top, zoom_));
  bottom_ = spot_.PageY + int32_t(Sc(top + v.Height, zoom_));
  int64_t textTop = top + v.SpaceBefore + v.ExtraAbove1 + v.ExtraAbove2;
  textTop_ = spot_.PageY + int32_t(Sc(textTop, zoom_));
  textBottom_ = spot_.PageY + int32_t(Sc(textTop + v.SpacingHeight, zoom_));
  int64_t asc = v.Ascent;
  const TParFormat& pf = v.Par->Format;
  // Exact spacing puts the baseline at 80 % of the spacing height. Multiple spacing below 240
  // lifts it by the missing fraction of the text ascent, e.g. 180 removes a quarter.
  if (!On(pf.LineMultiple)) {
    if (pf.LineSpacing < 0 && pf.LineSpacing != kUndefined) asc = int64_t(v.SpacingHeight) * 80 / 100;
  } else if (pf.LineSpacing < 240 && pf.LineSpacing > 0) {
    asc -= int64_t(v.TextAscent) * (240 - pf.LineSpacing) / 240;
  }
  base_ = spot_.PageY + int32_t(Sc(textTop + asc, zoom_));
}

// Inactive text on screen turns light grey, or mid grey when the highlight is itself light grey,
// so the text differs from its background.
uint32_t TLineDrawer::TextColor(const TCharFormat& f) const {
  uint32_t c = f.Color == kAutoColor || f.Color == kUndefined ? s_.Colors.Text : uint32_t(f.Color) & 0xFFFFFF;
  if (spot_.Inactive && !s_.Printing) c = (uint32_t(f.Highlight) & 0xFFFFFF) == kLightGrey ? kMidGrey : kLightGrey;
  return c;
}

int32_t TLineDrawer::Baseline(const TCharFormat& f, const TRunFonts& fonts) const {
  int64_t y = base_;
  // Scaled by 20*96/1440 per zoom percent, e.g. Position 6 at zoom 100 moves the baseline 8 pixels
  // up.
  if (On(f.Position)) y -= int64_t(f.Position) * 20 * 96 * zoom_ / (1440 * 100);
  // E.g. a reduced ascent of 13 at 65 % gives 13*100/65 - 13 = 7 pixels up.
  if (f.VertPos == 1) {
    // Raised so that the reduced text's top meets the full text's top.
    int32_t pct = On(f.SmallCaps) ? kSmallCapsPercent : kScriptPercent;
    int64_t a = fonts.Text->Ascent;
    y -= a * 100 / pct - a;
  } else if (f.VertPos == 2) {
    // Subscripts drop by the same proportion of the reduced descent.
    int64_t d = fonts.Text->Descent;
    y += d * 100 / kScriptPercent - d;
  }
  return int32_t(std::clamp<int64_t>(y, INT32_MIN / 2, INT32_MAX / 2));
}

void TLineDrawer::GlyphsPlain(const QRawFont& raw, const std::vector<quint32>& glyphs,
                              const std::vector<QPointF>& pos, uint32_t color, qreal dx, qreal dy) {
  DrawGlyphs(p_, raw, glyphs, pos, ToQColor(color), dx, dy);
}

void TLineDrawer::Glyphs(const QRawFont& raw, const std::vector<quint32>& glyphs, const std::vector<QPointF>& pos,
                         const TCharFormat& f, const TSharedFont& font, uint32_t color) {
  if (glyphs.empty() || !raw.isValid()) return;
  // Horizontal scale: the glyph shapes stretch, their positions stay where layout put them.
  if (f.Scale != kUndefined && f.Scale > 0 && f.Scale != 100 && !pos.empty()) {
    qreal sx = std::clamp(f.Scale, 1, 1000) / 100.0;
    qreal x0 = pos.front().x();
    std::vector<QPointF> scaled(pos);
    for (QPointF& q : scaled) q.setX(x0 + (q.x() - x0) / sx);
    p_.save();
    p_.translate(x0, 0);
    p_.scale(sx, 1);
    p_.translate(-x0, 0);
    TCharFormat plain = f;
    plain.Scale = 100;
    // Recurses with Scale 100, so the scaling branch runs only once.
    Glyphs(raw, glyphs, scaled, plain, font, color);
    p_.restore();
    return;
  }
  qreal size = font.EmHeight;
  // Shadow draws a light grey copy offset 4 % of the em (at least 1 pixel) down-right under the
  // text. Outline draws eight one-pixel offset copies in the text colour, then page colour on top,
  // leaving a hollow shape. Emboss and engrave draw a mid grey base and the text shifted up-left
  // for emboss, down-right for engrave.
  if (On(f.Shadow)) {
    qreal o = std::max<qreal>(1, qRound(size * 0.04));
    GlyphsPlain(raw, glyphs, pos, kLightGrey, o, o);
    GlyphsPlain(raw, glyphs, pos, color, 0, 0);
  } else if (On(f.Outline)) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (dx || dy) GlyphsPlain(raw, glyphs, pos, color, dx, dy);
    GlyphsPlain(raw, glyphs, pos, s_.Colors.Page, 0, 0);
  } else if (On(f.Emboss) || On(f.Engrave)) {
    qreal o = std::max<qreal>(1, qRound(size * 0.02));
    if (On(f.Emboss)) o = -o;
    GlyphsPlain(raw, glyphs, pos, kMidGrey, 0, 0);
    GlyphsPlain(raw, glyphs, pos, color, o, o);
  } else {
    GlyphsPlain(raw, glyphs, pos, color, 0, 0);
  }
}

void TLineDrawer::Backgrounds() {
  // Field shading is on when set to always (2), or when set to 1 and special symbols are shown.
  bool shade = !s_.Printing && (s_.FieldShading == 2 || (s_.FieldShading == 1 && s_.SpecSymbols));
  for (size_t i = 0; i < items_.size(); ++i) {
    const TCharFormat& f = formats_[items_[i].Fmt];
    uint32_t color = 0;
    bool fill = false;
    if (f.Highlight != kAutoColor && f.Highlight != kUndefined && f.Highlight != 0) {
      color = uint32_t(f.Highlight) & 0xFFFFFF;
      fill = true;
    } else if (shade && items_[i].InField) {
      color = kFieldShade;
      fill = true;
    }
    // End marks get no fill. Consecutive items with the same format and field state share one bar,
    // and i then jumps past the run.
    if (!fill || IsEndChar(items_[i].Code)) continue;
    size_t j = i + 1;
    while (j < items_.size() && items_[j].Fmt == items_[i].Fmt && items_[j].InField == items_[i].InField &&
           !IsEndChar(items_[j].Code))
      ++j;
    Bar(x_[i], x_[j], textTop_, textBottom_ - textTop_, color);
    i = j - 1;
  }
}

// Drawn only on the first line of a paragraph on screen with marks shown, never for list-number
// lines. Below zoom 75 the icons shrink, e.g. to 8 x 6 at zoom 50. They run right to left from 2
// pixels left of the text start or of the column edge, whichever is further left.
void TLineDrawer::KeepIcons() {
  if (!s_.SpecSymbols || s_.Printing || line_.LineIndex != 0 || textLine_) return;
  const TParFormat& pf = line_.Par->Format;
  bool body = line_.Par->Doc && line_.Par->Doc->Story(line_.Par->Index) == stMain;
  int32_t w = zoom_ < 75 ? std::max(3, 12 * zoom_ / 75) : 12;
  int32_t h = zoom_ < 75 ? std::max(3, 10 * zoom_ / 75) : 10;
  int32_t right = x_.empty() ? spot_.PageX + spot_.ColumnLeft : std::min(x_[0], spot_.PageX + spot_.ColumnLeft) - 2;
  int32_t y = (textTop_ + textBottom_) / 2 - h / 2;
  QColor c = ToQColor(s_.Colors.Mark);
  // Right to left: keep with next, keep together, page break before.
  const bool shown[3] = {On(pf.KeepWithNext), On(pf.KeepTogether), On(pf.PageBreakBefore) && body};
  for (int k = 0; k < 3; ++k) {
    if (!shown[k]) continue;
    QRect r(right - w, y, w, h);
    p_.setPen(c);
    p_.setBrush(Qt::NoBrush);
    if (k == 0) {  // two linked boxes
      p_.drawRect(r.adjusted(0, 0, -w / 2 - 1, -1));
      p_.drawRect(r.adjusted(w / 2, 0, -1, -1));
    } else if (k == 1) {  // a box held together
      p_.drawRect(r.adjusted(0, 0, -1, -1));
      p_.drawLine(r.left() + 2, r.center().y(), r.right() - 2, r.center().y());
    } else {  // a sheet with a dashed edge
      p_.fillRect(r.adjusted(0, 0, 0, -h / 2), c);
      for (int xx = r.left(); xx <= r.right(); xx += 3) p_.drawPoint(xx, r.bottom());
    }
    // The gap after the first icon is 2 pixels; after the others it is 1 pixel.
    right -= w + (k == 0 ? 2 : 1);
  }
}

// Consecutive glyphs of one format and small-caps state form a run that flush draws in one call. A
// special character flushes the run and draws itself at once.
void TLineDrawer::Text() {
  const int32_t n = int32_t(items_.size());
  const int32_t last = n - 1;
  std::vector<quint32> glyphs;
  std::vector<QPointF> pos;
  int32_t runFmt = -1;
  bool runSmall = false;
  int32_t runStart = 0;
  auto flush = [&](int32_t endIndex) {
    if (runFmt < 0) return;
    const TCharFormat& f = formats_[size_t(runFmt)];
    TRunFonts& fonts = Fonts(runFmt);
    TSharedFont& font = runSmall ? *fonts.Small : *fonts.Text;
    uint32_t color = TextColor(f);
    Glyphs(DrawingFont(font), glyphs, pos, f, font, color);
    glyphs.clear();
    pos.clear();
    runFmt = -1;
    (void)endIndex;
  };
  auto glyph = [&](int32_t i, char32_t ch, int32_t x) {
    const TItem& it = items_[size_t(i)];
    const TCharFormat& f = formats_[it.Fmt];
    TRunFonts& fonts = Fonts(it.Fmt);
    bool small = false;
    // All caps and small caps both draw the upper-case form. Small caps switch to the reduced font
    // only when the case actually changed and a small font exists.
    if (On(f.AllCaps) || On(f.SmallCaps)) {
      char32_t up = UpperChar(ch);
      small = On(f.SmallCaps) && up != ch && fonts.Small;
      ch = up;
    }
    if (runFmt != it.Fmt || runSmall != small) {
      flush(i);
      runFmt = it.Fmt;
      runSmall = small;
      runStart = i;
    }
    TSharedFont& font = small ? *fonts.Small : *fonts.Text;
    uint32_t g = font.Glyph(ch);
    // Private-use symbol codes that the face lacks are the symbol set's bytes.
    if (g == 0 && ch >= 0xF020 && ch <= 0xF0FF)
      if (char16_t sym = SymbolFontChar(uint8_t(ch & 0xFF))) g = font.Glyph(sym);
    glyphs.push_back(g);
    // Each glyph carries the format's own baseline, so raised and lowered text sit correctly
    // within the run.
    pos.emplace_back(x, Baseline(f, fonts));
  };
  // Records take the format's baseline and Text-font metrics, spanning from a stretch's first
  // boundary to its end boundary.
  auto underline = [&](int32_t from, int32_t to) {
    // One record per stretch of one format; the paragraph mark is never underlined.
    for (int32_t i = from; i < to;) {
      int32_t j = i + 1;
      while (j < to && items_[size_t(j)].Fmt == items_[size_t(i)].Fmt) ++j;
      const TCharFormat& f = formats_[items_[size_t(i)].Fmt];
      if (On(f.Underline) || On(f.Strike) || On(f.DoubleStrike)) {
        TRunFonts& fonts = Fonts(items_[size_t(i)].Fmt);
        underlines_.push_back({x_[size_t(i)], x_[size_t(j)], Baseline(f, fonts), fonts.Text->Ascent,
                               fonts.Text->Descent, f});
      }
      i = j;
    }
  };
  int32_t ulFrom = 0;
  for (int32_t i = 0; i < n; ++i) {
    const TItem& it = items_[size_t(i)];
    uint8_t c = it.Code;
    int32_t x = x_[size_t(i)];
    char32_t draw = 0;
    bool special = false;
    switch (c) {
      // Spaces of each kind draw only as visible marks. A nonbreaking hyphen draws as a plain
      // hyphen unless marks are on.
      case ' ': draw = Marks(ssSpaces) ? U'\u00B7' : 0; break;
      case scNbSpace: draw = Marks(ssSpaces) ? U'\u00B0' : 0; break;
      case scEnSpace: case scEmSpace: case scQuarterSpace: draw = Marks(ssSpaces) ? U'\u2022' : 0; break;
      case scNbHyphen: draw = Marks(ssSpaces) ? U'\u2013' : U'-'; break;
      // Symbol-charset fonts take the dash from their own byte; other fonts use the Unicode dash.
      case scEnDash: draw = Fonts(it.Fmt).Text->Symbol() ? Fonts(it.Fmt).Text->ByteChar(150) : U'\u2013'; break;
      case scEmDash: draw = Fonts(it.Fmt).Text->Symbol() ? Fonts(it.Fmt).Text->ByteChar(151) : U'\u2014'; break;
      case scParMark: draw = Marks(ssParagraphMarks) ? U'\u00B6' : 0; break;
      case 4: case 5: draw = Marks(ssParagraphMarks) ? U'\u00A4' : 0; break;
      case ccUnicode: draw = it.Ch; break;
      // Drawn as a real hyphen at the end of the line; otherwise it becomes a mark only when
      // optional hyphens are shown.
      case scOptHyphen:
        if (i == last && (i + 1 < line_.Par->CharCount() || line_.Hyphenated)) draw = U'-';
        else if (Marks(ssOptionalHyphens)) special = true;
        break;
      // Other bytes below 32 go to Special, which ignores any code it does not handle.
      default:
        if (c >= 32) draw = it.Ch;
        else special = true;
        break;
    }
    if (draw) glyph(i, draw, x);
    if (special) {
      flush(i);
      Special(i);
    }
  }
  // A line ended at a hyphenation point shows a hyphen after its last character.
  if (line_.Hyphenated && n > 0 && items_.back().Code != scOptHyphen) glyph(last, U'-', x_[size_t(n)] - 0);
  flush(n);
  int32_t ulTo = n;
  while (ulTo > 0 && (IsEndChar(items_[size_t(ulTo) - 1].Code) || items_[size_t(ulTo) - 1].Code <= 8)) --ulTo;
  underline(ulFrom, ulTo);
  (void)runStart;
  // Bookmark brackets.
  if (Marks(ssBookmarks))
    for (auto [i, start] : bookmarks_) {
      // Bookmark indexes are clamped to the line. Starts open to the right and ends to the left,
      // each drawn as a vertical bar with short top and bottom ticks.
      int32_t x = x_[size_t(std::clamp(i, 0, n))];
      int32_t w = std::max(2, Sc(3, zoom_) > 0 ? int32_t(Sc(3, zoom_)) : 2);
      QColor col(0x80, 0x80, 0x80);
      p_.fillRect(QRect(x, textTop_, 1, textBottom_ - textTop_), col);
      p_.fillRect(QRect(start ? x : x - w, textTop_, w, 1), col);
      p_.fillRect(QRect(start ? x : x - w, textBottom_ - 1, w, 1), col);
    }
}

// The label is 8 points scaled to pixels at zoom, centred in a span at least 30 pixels wider than
// the text. Rules run from the break's left edge to 4 pixels before the label, and from 4 pixels
// after it to the span end.
void TLineDrawer::BreakLabel(int32_t i, const char* text, int lines, bool dotted) {
  int32_t x1 = x_[size_t(i)], x2 = x_[size_t(i) + 1];
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(std::max(3, int(int64_t(8) * 96 * zoom_ / (72 * 100))));
  p_.setFont(font);
  QFontMetrics fm(font);
  QString label = QString::fromLatin1(text);
  int32_t lw = fm.horizontalAdvance(label);
  int32_t width = std::max(x2 - x1, lw + 30);
  int32_t cx = x1 + width / 2;
  int32_t y = (textTop_ + textBottom_) / 2;
  QColor c = ToQColor(s_.Colors.Mark);
  p_.setPen(c);
  p_.drawText(QRect(cx - lw / 2, y - fm.height() / 2, lw, fm.height()), Qt::AlignCenter, label);
  for (int k = 0; k < lines; ++k) {
    // With two rules, they sit one pixel above and one below the centre.
    int32_t yy = y + (lines == 2 ? (k == 0 ? -1 : 1) : 0);
    for (auto [a, b] : {std::pair{x1, cx - lw / 2 - 4}, std::pair{cx + lw / 2 + 4, x1 + width}}) {
      if (dotted) {
        for (int32_t xx = a; xx < b; xx += 2) p_.fillRect(QRect(xx, yy, 1, 1), c);
      } else if (b > a) {
        p_.fillRect(QRect(a, yy, b - a, 1), c);
      }
    }
  }
}

void TLineDrawer::Tab(int32_t i) {
  const TItem& it = items_[size_t(i)];
  int32_t x = x_[size_t(i)], w = x_[size_t(i) + 1] - x;
  int leader = it.Spare >> 4 & 0xF;
  int kind = it.Spare & 0xF;
  if (leader >= 1 && leader <= 6 && w > 0) {
    // Leaders use the tab's format at full size without small caps, and go through GlyphsPlain, so
    // text effects never apply to them.
    TCharFormat f = formats_[it.Fmt];
    f.SmallCaps = 0;  // leaders are never small caps
    TSharedFont& font = FontManager().SelectFont(f, zoom_);
    uint8_t byte = LeaderByte(leader);
    TLeaderRow row = LeaderRow(leader, kind, x, w, font.ByteWidth(byte));
    if (row.Count > 0) {
      const QRawFont& raw = DrawingFont(font);
      quint32 g = font.Glyph(font.ByteChar(byte));
      std::vector<quint32> glyphs(size_t(row.Count), g);
      std::vector<QPointF> pos;
      pos.reserve(size_t(row.Count));
      // The same font serves as full and text font, so Baseline measures any raise against this
      // font.
      TRunFonts fonts{&font, &font, nullptr};
      int32_t y = Baseline(formats_[it.Fmt], fonts);
      for (int32_t k = 0; k < row.Count; ++k) pos.emplace_back(row.Start + int64_t(k) * row.Step, y);
      p_.save();
      // Underscore rows overrun the tab and are cut to its box here.
      if (row.Clip) p_.setClipRect(QRect(x, top_, w, std::max(1, bottom_ - top_)), Qt::IntersectClip);
      if (raw.isValid()) GlyphsPlain(raw, glyphs, pos, TextColor(f), 0, 0);
      p_.restore();
    }
  }
  if (Marks(ssTabs) && w > 0) {
    // A 10 x 5 arrow in the middle of the tab.
    int32_t aw = std::min(w, 10), cx = x + w / 2, cy = base_ - int32_t(Sc(4, zoom_));
    QColor c = ToQColor(s_.Colors.Mark);
    p_.fillRect(QRect(cx - aw / 2, int(cy), aw, 1), c);
    for (int k = 1; k <= 2; ++k) {
      p_.fillRect(QRect(cx + aw / 2 - 1 - k, int(cy) - k, 1, 1), c);
      p_.fillRect(QRect(cx + aw / 2 - 1 - k, int(cy) + k, 1, 1), c);
    }
  }
}

void TLineDrawer::Object(int32_t i) {
  const TItem& it = items_[size_t(i)];
  TDoc* doc = line_.Par->Doc;
  if (!doc) return;
  TDocObject* object = TagObject(*doc, it.Code == ccPicture ? tkPicture : tkOleObject, it.Handle);
  if (!object) return;
  // The height is scaled from twips to device pixels at zoom and capped. The width comes from the
  // layout boundaries, and the object stands on the baseline.
  int64_t wTw = object->ShownWidth(), hTw = object->ShownHeight();
  int32_t w = x_[size_t(i) + 1] - x_[size_t(i)];
  int32_t h = int32_t(std::clamp<int64_t>(hTw * 96 * zoom_ / (1440 * 100), 0, 1 << 24));
  (void)wTw;
  const TCharFormat& f = formats_[it.Fmt];
  int32_t y = Baseline(f, Fonts(it.Fmt));
  uint32_t flags = 0;
  if (s_.PicturePlaceholders) flags |= odPlaceholders;
  if (s_.Printing) flags |= odPrinting;
  // Marked selected only when the single, non-empty selection starts exactly at this object.
  if (!s_.Printing && s_.ShowSelection && doc->Selection.Count() == 1) {
    const TRange& r = doc->Selection.First();
    if (r.Start.Par == line_.Par->Index && r.Start.Char == line_.FirstChar + i && !r.Empty()) flags |= odSelected;
  }
  if (w > 0 && h > 0) DrawDocObject(p_, *object, QRect(x_[size_t(i)], y - h, w, h), flags, zoom_);
}

void TLineDrawer::Special(int32_t i) {
  const TItem& it = items_[size_t(i)];
  switch (it.Code) {
    case scTab: Tab(i); break;
    case ccPicture: case ccOleObject: Object(i); break;
    case scNoteMark: {
      if (!layout_) break;
      // The mark's glyphs are advanced by their own widths from the item's left edge, independent
      // of the layout widths.
      std::u16string mark = layout_->NoteMarkText(it.Handle);
      TRunFonts& fonts = Fonts(it.Fmt);
      const QRawFont& raw = DrawingFont(*fonts.Text);
      if (!raw.isValid() || mark.empty()) break;
      QString text = QString::fromUtf16(mark.data(), qsizetype(mark.size()));
      QList<quint32> g = raw.glyphIndexesForString(text);
      std::vector<quint32> glyphs(g.begin(), g.end());
      std::vector<QPointF> pos;
      int32_t y = Baseline(formats_[it.Fmt], fonts);
      qreal x = x_[size_t(i)];
      for (quint32 gl : glyphs) {
        pos.emplace_back(x, y);
        QList<QPointF> adv = raw.advancesForGlyphIndexes(QList<quint32>{gl});
        x += adv.isEmpty() ? 0 : adv.front().x();
      }
      Glyphs(raw, glyphs, pos, formats_[it.Fmt], *fonts.Text, TextColor(formats_[it.Fmt]));
      break;
    }
    case scOptHyphen: {
      int32_t x = x_[size_t(i)];
      // Draws a one-pixel line over the middle third of the text band.
      p_.fillRect(QRect(x, textTop_ + (textBottom_ - textTop_) / 3, 1, std::max(1, (textBottom_ - textTop_) / 3)),
                  ToQColor(s_.Colors.Mark));
      break;
    }
    case scLineBreak:
      if (Marks(ssParagraphMarks)) {
        // An 11 x 7 return arrow.
        int32_t x = x_[size_t(i)] + 1, y = base_ - 7;
        QColor c = ToQColor(s_.Colors.Mark);
        p_.fillRect(QRect(x + 9, y, 1, 5), c);
        p_.fillRect(QRect(x, y + 4, 10, 1), c);
        for (int k = 1; k <= 2; ++k) p_.fillRect(QRect(x + k, y + 4 - k, 1, 2 * k + 1), c);
      }
      break;
    case scPageBreak:
      if (s_.SpecSymbols && !s_.Printing) BreakLabel(i, "Page Break", 1, true);
      break;
    case scColumnBreak:
      if (s_.SpecSymbols && !s_.Printing) BreakLabel(i, "Column Break", 1, false);
      break;
    case ccSectionBreak:
      if (s_.SpecSymbols && !s_.Printing) {
        const TPar& par = *line_.Par;
        int32_t next = par.Doc ? par.Doc->SectionIndexOf(par.Index) + 1 : 0;
        int kind = 0;
        // The label tells how the next section starts.
        if (par.Doc && next >= 0 && size_t(next) < par.Doc->Sections.size())
          kind = par.Doc->Sections[size_t(next)]->Layout.BreakKind;
        static const char* kLabels[] = {"Section Break (Continuous)", "Section Break (Next Page)",
                                        "Section Break (Even Page)", "Section Break (Odd Page)"};
        // An unknown break kind is clamped into the four labels.
        BreakLabel(i, kLabels[std::clamp(kind, 0, 3)], 2, false);
      }
      break;
    default: break;
  }
}

void TLineDrawer::Underlines() {
  // Merge records that continue each other in one style.
  std::vector<TUnderlineRecord> merged;
  for (const TUnderlineRecord& r : underlines_) {
    if (!merged.empty()) {
      TUnderlineRecord& m = merged.back();
      const TCharFormat &a = m.Format, &b = r.Format;
      bool sameSign = (a.Position > 0) == (b.Position > 0) && (a.Position < 0) == (b.Position < 0);
      // Merging needs touching ends and equal underline style, colours, strikes and subscript
      // state. Raised parts must share the same Position, while lowered or zero ones need only the
      // same sign. A merged record takes the larger ascent and descent, and drops bold if any part
      // is not bold.
      if (m.X2 == r.X1 && a.Underline == b.Underline && a.UnderlineColor == b.UnderlineColor && a.Color == b.Color &&
          (a.VertPos == 2) == (b.VertPos == 2) && sameSign && (a.Position <= 0 || a.Position == b.Position) &&
          a.Strike == b.Strike && a.DoubleStrike == b.DoubleStrike) {
        m.X2 = r.X2;
        m.Ascent = std::max(m.Ascent, r.Ascent);
        m.Descent = std::max(m.Descent, r.Descent);
        if (!On(b.Bold)) m.Format.Bold = 0;
        continue;
      }
    }
    merged.push_back(r);
  }
  std::vector<std::pair<int32_t, int32_t>> segs;
  for (const TUnderlineRecord& r : merged) {
    const TCharFormat& f = r.Format;
    uint32_t text = TextColor(f);
    // Strike-through: one bar at 70 % of the ascent from the top, two from 60 %.
    int32_t t = std::max(1, r.Ascent * 7 / 100);
    if (On(f.Strike)) Bar(r.X1, r.X2, r.Baseline - r.Ascent + r.Ascent * 70 / 100 - t / 2, t, text);
    if (On(f.DoubleStrike)) {
      int32_t y = r.Baseline - r.Ascent + r.Ascent * 60 / 100;
      Bar(r.X1, r.X2, y, t, text);
      Bar(r.X1, r.X2, y + 2 * t + 1, t, text);
    }
    if (!On(f.Underline)) continue;
    int32_t style = f.Underline;
    // Inactive lines and automatic colours underline in the text colour.
    uint32_t color = f.UnderlineColor == kAutoColor || f.UnderlineColor == kUndefined || spot_.Inactive
                         ? text : uint32_t(f.UnderlineColor) & 0xFFFFFF;
    int32_t a = r.Ascent;
    // Text effects widen the underline through the shift passed to the geometry.
    int32_t shift = 0;
    if (On(f.Shadow)) shift = a * 4 / 100;
    if (On(f.Emboss) || On(f.Engrave)) shift = std::max(shift, a * 2 / 100);
    if (On(f.Outline)) shift = std::max(shift, 1);
    // Words-only underlines use the single-line geometry, drawn under each word span.
    TUnderlineGeometry g = UnderlineGeometry(style == ulWords ? ulSingle : style, a, On(f.Bold), shift);
    // Words only: under each run of word characters.
    std::vector<std::pair<int32_t, int32_t>> spans;
    // Only items wholly inside the record count. A span closes at the first non-word item or at
    // the record's right edge.
    if (style == ulWords) {
      int32_t start = -1;
      for (size_t i = 0; i < items_.size(); ++i) {
        int32_t x1 = x_[i], x2 = x_[i + 1];
        if (x1 < r.X1 || x2 > r.X2) continue;
        uint8_t c = items_[i].Code;
        bool word = c > 32 || c == ccUnicode || c == scNbHyphen || c == scEnDash || c == scEmDash;
        if (word && start < 0) start = x1;
        if (!word && start >= 0) {
          spans.emplace_back(start, x1);
          start = -1;
        }
        if (word && x2 == r.X2) spans.emplace_back(start, x2);
      }
    } else {
      spans.emplace_back(r.X1, r.X2);
    }
    auto draw = [&](uint32_t col, int32_t dx, int32_t dy) {
      for (auto [x1, x2] : spans) {
        // The margin is six times the longest pattern length plus the offset, so narrowing never
        // trims anything that shows.
        if (!Visible(x1, x2, std::max({g.Wavelength, g.Dash, g.Space, g.Dot, 0}) * 6 + std::abs(dx) + 2)) continue;
        for (int bar = 0; bar < g.Bars; ++bar) {
          int32_t y = r.Baseline + g.Offset + bar * g.Gap + dy;
          if (g.Pattern == upWave) {
            QPainterPath path;
            int32_t half = std::max(1, g.Wavelength / 2);
            // The start snaps left to a half-wave step from the page edge, so neighbouring records
            // meet in phase; e.g. half 3, x1 10, PageX 0 gives start 9, which is a down phase.
            int64_t start = x1 + dx - ((x1 + dx - spot_.PageX) % half + half) % half;
            bool upPhase = ((start - spot_.PageX) / half) % 2 == 0;
            path.moveTo(qreal(start), y + (upPhase ? 0 : g.Amplitude));
            for (int64_t x = start + half; x < x2 + dx + half; x += half) {
              upPhase = !upPhase;
              path.lineTo(qreal(x), y + (upPhase ? 0 : g.Amplitude));
            }
            p_.save();
            // The clip keeps the zigzag, which starts before x1 and ends past x2, within the span.
            p_.setClipRect(QRect(x1 + dx, y - g.Thickness - 1, x2 - x1, g.Amplitude + 2 * g.Thickness + 2),
                           Qt::IntersectClip);
            p_.setRenderHint(QPainter::Antialiasing, false);
            p_.strokePath(path, QPen(ToQColor(col), g.Thickness));
            p_.restore();
            continue;
          }
          // Dashes and dots come back as page-anchored segments, and each one is filled as a bar.
          PatternSegments(g, spot_.PageX, x1 + dx, x2 + dx, segs);
          for (auto [a1, a2] : segs) Bar(a1, a2, y, g.Thickness, col);
        }
      }
    };
    // The effect copies move 4 % (shadow) or 2 % (emboss and engrave) of the line's text height,
    // at least 1 pixel.
    int32_t ad = std::max(1, (r.Ascent + r.Descent) * 4 / 100);
    int32_t ed = std::max(1, (r.Ascent + r.Descent) * 2 / 100);
    if (On(f.Shadow)) {
      draw(kLightGrey, ad, ad);
      draw(color, 0, 0);
    } else if (On(f.Emboss) || On(f.Engrave)) {
      draw(kMidGrey, 0, 0);
      draw(color, On(f.Emboss) ? -ed : ed, On(f.Emboss) ? -ed : ed);
    } else {
      draw(color, 0, 0);
    }
  }
}

void TLineDrawer::SpellingWaves() {
  // Skipped when printing, for list-number lines and for paragraphs without a document or with a
  // negative index.
  if (s_.Printing || textLine_ || !line_.Par->Doc || line_.Par->Index < 0) return;
  const int32_t first = line_.FirstChar, end = line_.EndChar();
  // Checks the line's words now when the spell checker has not seen them.
  std::vector<TSpellMark> marks = SpellMarksForLine(*line_.Par->Doc, line_.Par->Index, first, end);
  if (marks.empty()) return;
  int32_t y = base_ + 2;
  // Errors of one colour go out together; points every 2 pixels, one pixel
  // apart in height, period 4 anchored to the page.
  std::sort(marks.begin(), marks.end(), [](const TSpellMark& a, const TSpellMark& b) { return a.Color < b.Color; });
  for (size_t i = 0; i < marks.size();) {
    QPainterPath path;
    uint32_t color = marks[i].Color;
    for (; i < marks.size() && marks[i].Color == color; ++i) {
      int32_t a = std::max(marks[i].Start, first), b = std::min(marks[i].End, end);
      if (a >= b) continue;
      int32_t x1 = x_[size_t(a - first)], x2 = x_[size_t(b - first)];
      if (!Visible(x1, x2, 4)) continue;
      // x snaps to an even offset from the page edge, and points alternate between y+1 and y every
      // 2 pixels; with PageX 0, x 0 is y+1, x 2 is y, x 4 is y+1.
      int32_t x = x1 - ((x1 - spot_.PageX) % 2 + 2) % 2;
      path.moveTo(x, y + (((x - spot_.PageX) / 2) % 2 == 0 ? 1 : 0));
      for (x += 2; x <= x2; x += 2) path.lineTo(x, y + (((x - spot_.PageX) / 2) % 2 == 0 ? 1 : 0));
    }
    p_.save();
    p_.setRenderHint(QPainter::Antialiasing, false);
    p_.strokePath(path, QPen(ToQColor(color), 1));
    p_.restore();
  }
}

void TLineDrawer::Selection() {
  if (s_.Printing || !s_.ShowSelection || textLine_) return;
  TDoc* doc = line_.Par->Doc;
  if (!doc) return;
  const int32_t par = line_.Par->Index;
  const int32_t first = line_.FirstChar, end = line_.EndChar();
  QRegion region;
  // Ranges are united in one region first so that overlaps invert once, because XOR applied twice
  // would restore the pixels.
  for (int k = 0; k < doc->Selection.Count(); ++k) {
    const TRange& r = doc->Selection.Range(k);
    if (r.Empty() || r.Start.Par > par || r.End.Par < par) continue;
    // A range starting in an earlier paragraph covers the line from its first character.
    int32_t a = r.Start.Par < par ? first : std::max(r.Start.Char, first);
    // A selection that goes on past the paragraph covers the rest of the line.
    int32_t b = r.End.Par > par ? end : std::min(r.End.Char, end);
    if (a >= b) continue;
    int32_t x1 = x_[size_t(a - first)], x2 = x_[size_t(b - first)];
    if (x2 > x1) region += QRect(x1, top_, x2 - x1, std::max(1, bottom_ - top_));
  }
  if (region.isEmpty()) return;
  p_.save();
  p_.setClipRegion(region, Qt::IntersectClip);
  p_.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  p_.fillRect(region.boundingRect(), Qt::white);
  p_.restore();
}

void TLineDrawer::NoteSeparator() {
  if (!spot_.FirstNoteLine || textLine_) return;
  // A continued note gets a full column rule; otherwise the rule is 2 inches at zoom (192 pixels
  // at 100 %), halfway into ExtraAbove1, grey on screen and text colour in print.
  int32_t w = spot_.ContinuedNote ? spot_.ColumnWidth : int32_t(int64_t(2) * 96 * zoom_ / 100);
  int32_t y = top_ + int32_t(Sc(line_.ExtraAbove1 / 2, zoom_));
  Bar(spot_.PageX + spot_.ColumnLeft, spot_.PageX + spot_.ColumnLeft + w, y, std::max(1, zoom_ / 100),
      s_.Printing ? s_.Colors.Text : kLightGrey);
}

void TLineDrawer::Draw() {
  if (!line_.Par) return;
  if (const QPaintDevice* device = p_.device()) {
    // The device rectangle is mapped back through the inverse transform and cut to the clip,
    // giving the x range Visible narrows to.
    QRectF shown = p_.worldTransform().inverted().mapRect(QRectF(0, 0, device->width(), device->height()));
    if (p_.hasClipping()) shown &= p_.clipBoundingRect();
    visible_ = {int32_t(std::clamp<qreal>(std::floor(shown.left()), INT32_MIN / 2, INT32_MAX / 2)),
                int32_t(std::clamp<qreal>(std::ceil(shown.right()), INT32_MIN / 2, INT32_MAX / 2))};
  }
  Collect();
  Position();
  Backgrounds();
  KeepIcons();
  // The number paragraph's first line is fitted and measured, then drawn by a nested drawer
  // shifted so it ends at this line's first x. textLine_ gives the nested drawer this line's
  // vertical metrics, stops it from nesting again, and skips keep icons, spelling, note rule and
  // selection.
  if (!textLine_ && LineStartsWithListNumber(line_)) {
    TPar& number = *line_.Par->NumberPar;
    if (TParLayout* nl = ParLayoutOf(number); nl && !nl->Lines.empty()) {
      TLine& n = *nl->Lines.front();
      FitLine(n, zoom_, zoom_, layout_);
      int64_t nEnd = int64_t(n.StartX()) * zoom_ / 800;
      for (int32_t w : n.ScreenWidths) nEnd += w;
      TLineDrawer number(p_, n, spot_, s_, layout_);
      number.textLine_ = &line_;
      number.shift_ = int32_t(std::clamp<int64_t>(
          int64_t(x_[0]) - spot_.PageX - spot_.ColumnLeft - nEnd, INT32_MIN / 2, INT32_MAX / 2));
      number.Draw();
    }
  }
  // Text follows the backgrounds so fills stay under the glyphs, and the XOR selection comes last
  // over everything.
  Text();
  Underlines();
  SpellingWaves();
  NoteSeparator();
  Selection();
  line_.Painted = true;
}

}  // namespace

void PaintLine(QPainter& painter, TLine& line, const TLineSpot& spot, const TPaintSettings& settings,
               TDocLayout* layout) {
  TLineDrawer(painter, line, spot, settings, layout).Draw();
}
