/*
 * Turns a paragraph's byte stream into laid-out lines. A zero byte with room for a whole tag
 * starts a tag (format change, range start or end, Unicode character, picture, special character
 * or break); any other byte is a text character. TLineBuilder measures each item, tests it against
 * the available width and records break opportunities so a long line can be cut back or
 * hyphenated; Run rebuilds lines from a given one on and then finishes the new ones with alignment
 * and spacing. Measure reuses BuildLine without wrapping to get per-character widths at another
 * zoom.
 */
#include "layout/LineBuilder.h"

#include <algorithm>
#include <cstring>

#include "base/CodePages.h"
#include "layout/DocLayout.h"
#include "layout/Limits.h"
#include "layout/ObjectSizes.h"
#include "layout/Units.h"
#include "model/Document.h"
#include "model/Fields.h"
#include "model/Fonts.h"
#include "model/Kerning.h"
#include "model/Tabs.h"

namespace {

// Process-wide hyphenator set through SetHyphenator; while it is null TryHyphenate refuses every
// line.
THyphenator* g_hyphenator = nullptr;

// Reduced sizes painting uses, in percent of the nominal size.
constexpr int kSmallCapsPercent = 80;
// Measuring size of a run with a vertical position; its small-caps lower case uses
// kScriptSmallPercent instead.
constexpr int kScriptPercent = 65;
constexpr int kScriptSmallPercent = 52;
// A terminator's width when the rest of the line is not taken.
constexpr int32_t kMinBreakWidth = 150;
// A line break's fixed width, scaled to the zoom like other widths.
constexpr int32_t kLineBreakTwips = 11;
// Longer words are never hyphenated; neither are words under 2 characters.
constexpr int kMaxHyphenatedWord = 48;
// Positions stay far inside 32 bits whatever a file says: a run of hanging
// blanks, a huge indent or character spacing cannot wrap them around.
constexpr int64_t kMaxX = int64_t(1) << 29;
// Character spacing and raising are clamped to plus or minus 2^24 layout units before they enter
// positions.
constexpr int64_t kMaxOffset = int64_t(1) << 24;  // spacing and raising, layout units

// Sums are done in 64 bits and then clamped to plus or minus 2^29, so a position never wraps.
int32_t ClampX(int64_t x) { return int32_t(std::clamp(x, -kMaxX, kMaxX)); }

bool On(int32_t v) { return v != 0 && v != kUndefined; }

// Attributes that change the glyphs or their advances.
bool AffectsFont(int attr) {
  switch (attr) {
    case caFont: case caSize: case caBold: case caItalic: case caSmallCaps: case caAllCaps:
    case caVertPos: case caScale: case caSpacing: case caKerning:
      return true;
    default:
      return false;
  }
}

// Decorations that paint outside the line's box.
bool NeedsRedraw(const TCharFormat& f) {
  return On(f.Underline) || On(f.Shadow) || On(f.Outline) || On(f.Emboss) || On(f.Engrave);
}

// Characters that always end the line they stand in; only those other than a line break set
// HasBreaks.
bool IsTerminator(uint8_t code) {
  return code == scColumnBreak || code == scLineBreak || code == scPageBreak || code == ccSectionBreak;
}

// Characters a line may end after.
bool IsBreakOpportunity(uint8_t code) {
  // RecordBreak runs after such a character is appended, so the line may end just after it.
  switch (code) {
    case scTab: case scEmDash: case scEnDash: case scOptHyphen: case scEnSpace: case scEmSpace:
    case scQuarterSpace: case ' ': case '-':
      return true;
    default:
      return false;
  }
}

// Blanks that hang into the right margin instead of breaking the line.
bool IsHangingBlank(uint8_t code) {
  // Fit lets these run past the available width instead of breaking before them.
  return code == ' ' || code == scEnSpace || code == scEmSpace || code == scQuarterSpace;
}

// Blanks do not raise the line's ascent and descent.
bool IsBlank(uint8_t code) {
  // Unlike hanging blanks this set includes tab and nonbreaking space; Append skips their ascent
  // and descent.
  return code == ' ' || code == scTab || code == scNbSpace || code == scEnSpace || code == scEmSpace ||
         code == scQuarterSpace;
}

// A center, right or decimal tab waiting for the text after it; Index -1 means none is pending.
struct TPendingTab {
  int32_t Index = -1;  // the tab's character index in the line
  int32_t X = 0;       // boundary before the tab
  int32_t Stop = 0;    // stop x
  int Kind = tabLeft;
};

// The state at a recorded break opportunity.
struct TBreakPoint {
  // Everything TruncateToBreak restores to end the line just after the recorded break character;
  // Valid stays false until the line has one.
  bool Valid = false;
  int32_t Count = 0;    // characters in the line up to and including the break character
  size_t Pos = 0;       // stream offset after the break character
  TField* Footnote = nullptr;
  TField* Endnote = nullptr;
  bool Redraw = false;
  bool OptHyphen = false;
  int32_t Asc = 0, Desc = 0, TextAsc = 0;
  // Format is copied only when this serial differs from the builder's, saving a copy per break.
  uint64_t FormatSerial = 0;
  TCharFormat Format;
  TPendingTab Tab;
};

// Where the symbol font of a SYMBOL field is named: \f "Name".
std::string SymbolFontName(const std::string& instruction) {
  // An instruction with \f "Name" gives Name; \f Name followed by a space gives Name; a missing
  // closing quote takes the rest; no \f, or nothing after it, gives an empty name.
  size_t i = instruction.find("\\f");
  if (i == std::string::npos) return {};
  i += 2;
  while (i < instruction.size() && instruction[i] == ' ') ++i;
  if (i >= instruction.size()) return {};
  if (instruction[i] == '"') {
    size_t end = instruction.find('"', i + 1);
    if (end == std::string::npos) end = instruction.size();
    return instruction.substr(i + 1, end - i - 1);
  }
  size_t end = instruction.find(' ', i);
  return instruction.substr(i, end == std::string::npos ? std::string::npos : end - i);
}

// Declared ahead for ListNumberWidth; lays out a list number paragraph with no spacing.
void LayOutNumber(TPar& number, int32_t width, const TLineEnv& env);

// Lays out one paragraph (Run) or re-measures one of its lines (Measure). Format and font state
// runs on from line to line, so each new line begins in the format in force at its first
// character; screen mode never wraps or kerns.
class TLineBuilder {
 public:
  TLineBuilder(TPar& par, TParLayout& pl, const TLineEnv& env, int32_t zoom, bool screen)
      : par_(par), pl_(pl), env_(env), zoom_(zoom), screen_(screen), pf_(LayoutParFormat(par.Format)) {}

  void Run(int32_t fromLine, int32_t width, bool numberPar);
  // Measures one line's characters at the builder's zoom (screen fitting).
  void Measure(const TLine& line, std::vector<int32_t>& widths);

 private:
  // fitBreakHere ends the line before the character, fitBreakAtOpportunity cuts it back to the
  // last recorded break.
  enum TFit { fitAccept, fitBreakHere, fitBreakAtOpportunity };

  void StartLine(TLine& line, bool firstLine);
  // Builds one line from the current stream position; false at the end.
  void BuildLine(TLine& line);
  void FinishLine(TLine& line, bool last);
  void EnsureFont();
  TSharedFont& SmallFont();
  TFit Fit(uint8_t code, int32_t w);
  // After a fit test: true when the line ends before the character, at it or at
  // the last break opportunity (hyphenation tried first where allowed).
  bool EndsLine(TLine& line, TFit fit, bool hyphenate = true);
  void Append(TLine& line, uint8_t code, int32_t w, int32_t asc, int32_t desc, bool raiseText);
  void RecordBreak(TLine& line, uint8_t code);
  void TruncateToBreak(TLine& line);
  void ResolveTab(TLine& line);
  void ApplyTag(uint8_t kind, uint32_t value);
  int32_t TabWidth(TLine& line, size_t tagOffset);
  int32_t TextWidth(std::u16string_view text);
  int32_t Ascent(const TSharedFont& f) const { return f.Above; }
  int32_t Descent(const TSharedFont& f) const { return f.Below; }
  bool TryHyphenate(TLine& line);
  int32_t ListNumberWidth(int32_t width);

  TPar& par_;
  TParLayout& pl_;
  const TLineEnv& env_;
  int32_t zoom_;
  bool screen_;
  const TParFormat pf_;  // clamped where it enters layout
  bool numberPar_ = false;
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t end_ = 0;  // measuring stops here
  int32_t avail_ = 0;
  int32_t leftIndent_ = 0, firstIndent_ = 0;
  int32_t numberWidth_ = 0;
  const TTabTable* tabs_ = nullptr;

  // Running state.
  TCharFormat fmt_;
  // Bumped on every format change, so break points compare serials instead of whole formats.
  uint64_t fmtSerial_ = 0;
  bool fontDirty_ = true;
  TSharedFont* metric_ = nullptr;   // the run's full-size font (vertical metrics)
  TSharedFont* measure_ = nullptr;  // the font characters are measured with
  TSharedFont* small_ = nullptr;    // small caps lower case
  bool caps_ = false, smallCaps_ = false;
  int32_t spacing_ = 0;
  int32_t raise_ = 0;  // vertical offset of the run, layout units
  bool kerning_ = false;
  // Kerning pairs only form between characters measured with the same font; Unicode characters,
  // objects and special characters reset prevFont_, so no pair spans them.
  char32_t prevChar_ = 0;
  TSharedFont* prevFont_ = nullptr;
  size_t pos_ = 0;
  // Characters appended to the line so far, which is also the next character's index in the line.
  size_t pendingCount_ = 0;  // characters in the line so far
  int32_t charIndex_ = 0;
  // Set by a note reference's or note text's range start; a note text range stores its partner
  // reference.
  uint32_t openNote_ = 0;   // the note range the next mark belongs to
  int32_t symbolFont_ = -1; // font to restore after a SYMBOL field's character
  bool symbolPending_ = false;

  // The line being built.
  int32_t x_ = 0;
  int32_t asc_ = 0, desc_ = 0, textAsc_ = 0;
  // Font height a line takes when no character raises it, refreshed from the font in force at line
  // start and at each paragraph mark.
  int32_t pendAsc_ = 0, pendDesc_ = 0;
  // overflowBlank_: a hanging blank or tab has passed the width; overflowAny_: anything has.
  bool overflowBlank_ = false, overflowAny_ = false;
  bool redraw_ = false;
  TField* footnote_ = nullptr;
  TField* endnote_ = nullptr;
  TBreakPoint break_;
  TPendingTab tab_;
  // Lets TruncateToBreak undo a tab shift computed with text that the cut moves to the next line.
  TPendingTab resolvedTab_;  // the last tab resolved, with its shift in Stop
  int32_t resolvedShift_ = 0;
  bool endsWithOptHyphen_ = false;
  // Non-null while measuring: Fit accepts everything, tab tags are not rewritten and note lists
  // are not updated.
  std::vector<int32_t>* widthsOut_ = nullptr;  // measuring mode
};

// Rebuilds fonts and run offsets only after a font-affecting change. Spacing and raise are scaled
// by zoom / kMeasureZoom and clamped to kMaxOffset; Position is multiplied by 20 before its twips
// conversion. A script run is measured with a font at 65 % of the zoom while metric_ keeps full
// size for line height.
void TLineBuilder::EnsureFont() {
  if (!fontDirty_) return;
  fontDirty_ = false;
  TFontManager& fonts = FontManager();
  TCharFormat f = fmt_;
  metric_ = &fonts.SelectFont(f, zoom_);
  if (On(fmt_.VertPos))
    measure_ = &fonts.SelectFont(f, zoom_ * kScriptPercent / 100);
  else
    measure_ = metric_;
  small_ = nullptr;
  caps_ = On(fmt_.AllCaps) || On(fmt_.SmallCaps);
  smallCaps_ = On(fmt_.SmallCaps);
  int64_t sp = fmt_.Spacing == kUndefined ? 0 : fmt_.Spacing;
  spacing_ = int32_t(std::clamp(int64_t(TwipsToLayout(sp, env_.Resolution)) * zoom_ / kMeasureZoom, -kMaxOffset, kMaxOffset));
  int64_t pos = fmt_.Position == kUndefined ? 0 : fmt_.Position;
  raise_ = int32_t(std::clamp(int64_t(TwipsToLayout(pos * 20, env_.Resolution)) * zoom_ / kMeasureZoom, -kMaxOffset, kMaxOffset));
  int32_t threshold = fmt_.Kerning == kUndefined ? 0 : fmt_.Kerning;
  // Kerning needs a positive threshold, a size at or above it and a builder that is not measuring
  // for the screen.
  kerning_ = threshold > 0 && fmt_.Size >= threshold && !screen_;
}

// Selected on first use after each EnsureFont, which resets small_.
TSharedFont& TLineBuilder::SmallFont() {
  if (!small_) {
    int percent = On(fmt_.VertPos) ? kScriptSmallPercent : kSmallCapsPercent;
    small_ = &FontManager().SelectFont(fmt_, zoom_ * percent / 100);
  }
  return *small_;
}

// Sums advances of UTF-16 text with the run's spacing added per character. A surrogate pair counts
// once: 0xD801 then 0xDC00 gives 0x10000 + (1 << 10) + 0 = 0x10400. ASCII goes through byte widths
// unless the font is a symbol font.
int32_t TLineBuilder::TextWidth(std::u16string_view text) {
  EnsureFont();
  int32_t w = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t u = text[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size()) {
      char32_t ch = 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
      w += measure_->CharWidth(ch);
      ++i;
    } else if (u < 0x80 && !measure_->Symbol()) {
      w += measure_->ByteWidth(uint8_t(u));
    } else {
      w += measure_->CharWidth(u);
    }
    w += spacing_;
  }
  return w;
}

// An unchanged value leaves the serial and fonts alone; the redraw flag, once set, stays for the
// line.
void TLineBuilder::ApplyTag(uint8_t kind, uint32_t value) {
  int32_t v = int32_t(value);
  if (fmt_[kind] == v) return;
  fmt_[kind] = v;
  ++fmtSerial_;
  if (AffectsFont(kind) || kind == caPosition) fontDirty_ = true;
  if (NeedsRedraw(fmt_)) redraw_ = true;
}

// fitBreakHere ends the line before the character whether or not hyphenation succeeds, and
// hyphenation is tried only when no break point exists; at an opportunity a successful hyphenation
// replaces the cut back.
bool TLineBuilder::EndsLine(TLine& line, TFit fit, bool hyphenate) {
  if (fit == fitBreakHere) {
    if (hyphenate && !break_.Valid) TryHyphenate(line);
    return true;
  }
  if (fit == fitBreakAtOpportunity) {
    if (!hyphenate || !TryHyphenate(line)) TruncateToBreak(line);
    return true;
  }
  return false;
}

// Decides the next item against the available width; with 1000 available, x at 990 and an item 20
// wide, it overflows.
TLineBuilder::TFit TLineBuilder::Fit(uint8_t code, int32_t w) {
  if (screen_ || widthsOut_) return fitAccept;
  if (int64_t(x_) + w <= avail_) return fitAccept;
  // Blanks hang into the margin; the first overflowing tab hangs too, but a tab after any hanging
  // blank or tab breaks here.
  if (IsHangingBlank(code)) {
    overflowBlank_ = overflowAny_ = true;
    return fitAccept;
  }
  if (code == scTab) {
    if (overflowBlank_) return fitBreakHere;
    overflowBlank_ = overflowAny_ = true;
    return fitAccept;
  }
  // After anything has hung, or with characters but no break point, the item starts the next line;
  // with a break point the line is cut back to it. An empty line accepts the item however wide, so
  // every line holds at least one.
  int32_t count = int32_t(pendingCount_);
  if (overflowAny_ || (count > 0 && !break_.Valid)) return fitBreakHere;
  if (break_.Valid) return fitBreakAtOpportunity;
  overflowAny_ = true;
  return fitAccept;
}

// Records the boundary after the item. Unless line spacing is negative with LineMultiple zero, a
// raised run lifts the ascent and lowers the descent: ascent 200, descent 60 and raise 50 give 250
// and 10, both floored at 0.
void TLineBuilder::Append(TLine& line, uint8_t code, int32_t w, int32_t asc, int32_t desc, bool raiseText) {
  x_ = ClampX(int64_t(x_) + w);
  line.Positions.push_back(x_);
  ++pendingCount_;
  ++charIndex_;
  if (widthsOut_) widthsOut_->push_back(w);
  if (!IsBlank(code)) {
    if (pf_.LineSpacing >= 0 || pf_.LineMultiple) {
      asc += raise_;
      desc -= raise_;
      if (asc < 0) asc = 0;
      if (desc < 0) desc = 0;
    }
    asc_ = std::max(asc_, asc);
    desc_ = std::max(desc_, desc);
    if (raiseText) textAsc_ = std::max(textAsc_, asc);
  }
  // A SYMBOL field's font applies to one character only; the font saved at the range start comes
  // back after it.
  if (symbolPending_) {
    symbolPending_ = false;
    fmt_.Font = symbolFont_;
    fontDirty_ = true;
  }
}

void TLineBuilder::RecordBreak(TLine& line, uint8_t code) {
  (void)line;
  break_.Valid = true;
  // Called after Append, so Count includes the break character and Pos is past it.
  break_.Count = int32_t(pendingCount_);
  break_.Pos = pos_;
  break_.Footnote = footnote_;
  break_.Endnote = endnote_;
  break_.Redraw = redraw_;
  break_.OptHyphen = code == scOptHyphen;
  break_.Asc = asc_;
  break_.Desc = desc_;
  break_.TextAsc = textAsc_;
  if (break_.FormatSerial != fmtSerial_ || break_.Count == 0) {
    break_.Format = fmt_;
    break_.FormatSerial = fmtSerial_;
  }
  break_.Tab = tab_;
}

// Rewinds the builder to the recorded break: boundaries, counts, stream position, note references,
// metrics and format, as if the line had ended just after the break character.
void TLineBuilder::TruncateToBreak(TLine& line) {
  int32_t count = break_.Count;
  // A tab resolved after the break saw text that now moves to the next line.
  if (resolvedTab_.Index >= 0 && resolvedTab_.Index < count && break_.Tab.Index == resolvedTab_.Index) {
    // If the tab pending at the break has since been resolved, its shift was computed with text
    // now dropped; it is undone and the tab made pending again so ResolveTab repeats it with the
    // kept text.
    for (size_t i = size_t(resolvedTab_.Index) + 1; i < line.Positions.size(); ++i) line.Positions[i] -= resolvedShift_;
    tab_ = resolvedTab_;
  } else {
    tab_ = break_.Tab;
  }
  // A tab at or after the cut belongs to the dropped text.
  if (tab_.Index >= count) tab_ = TPendingTab();
  resolvedTab_ = TPendingTab();
  line.Positions.resize(size_t(count) + 1);
  x_ = line.Positions.back();
  // charIndex_ goes back by the characters dropped: 12 pending cut to 8 moves it back 4.
  charIndex_ -= int32_t(pendingCount_) - count;
  pendingCount_ = size_t(count);
  pos_ = break_.Pos;
  footnote_ = break_.Footnote;
  endnote_ = break_.Endnote;
  redraw_ = break_.Redraw;
  asc_ = break_.Asc;
  desc_ = break_.Desc;
  textAsc_ = break_.TextAsc;
  if (break_.FormatSerial != fmtSerial_) {
    fmt_ = break_.Format;
    fmtSerial_ = break_.FormatSerial;
    fontDirty_ = true;
  }
  endsWithOptHyphen_ = break_.OptHyphen;
  symbolPending_ = false;
}

// Shifts the text after a pending tab once its extent is known, d being the room from the tab to
// its stop. Center: d 600 and 400 after give (1200 - 400) / 2 = 400, so the text spans the stop
// plus or minus 200. Right: 400 after moves by 200 to end at the stop. Text wider than the room is
// not shifted.
void TLineBuilder::ResolveTab(TLine& line) {
  if (tab_.Index < 0) return;
  TPendingTab t = tab_;
  tab_ = TPendingTab();
  int32_t d = t.Stop - t.X;
  int32_t after = x_ - t.X;  // text placed after the tab
  int32_t shift = 0;
  switch (t.Kind) {
    case tabCenter:
      if (after < 2 * d) shift = (2 * d - after) / 2;
      break;
    case tabDecimal: {
      // Decimal: the first '.' after the tab starts at the stop; without one the tab acts as a
      // right tab.
      int32_t sep = -1;
      for (int32_t i = t.Index + 1; i < int32_t(pendingCount_); ++i) {
        if (par_.CharAt(line.FirstChar + i) == '.') {
          sep = i;
          break;
        }
      }
      if (sep >= 0) {
        shift = std::max(0, t.Stop - line.Positions[size_t(sep)]);
        break;
      }
      [[fallthrough]];
    }
    case tabRight:
      if (after < d) shift = d - after;
      break;
    default:
      break;
  }
  if (shift <= 0) return;
  for (size_t i = size_t(t.Index) + 1; i < line.Positions.size(); ++i) line.Positions[i] += shift;
  x_ = ClampX(int64_t(x_) + shift);
  if (widthsOut_ && size_t(t.Index) < widthsOut_->size()) (*widthsOut_)[size_t(t.Index)] += shift;
  resolvedTab_ = t;
  resolvedShift_ = shift;
}

// Finds the first stop right of the current x (in twips) and returns the width to reach it for
// left tabs; other kinds return 0 and stay pending until ResolveTab. Without a later stop, a left
// stop at kMaxTabPos is used.
int32_t TLineBuilder::TabWidth(TLine& line, size_t tagOffset) {
  const int32_t R = env_.Resolution;
  int32_t xTw = LayoutToTwips(x_, R);
  // Also the paragraph's first line when it starts at character 0, whatever its LineIndex.
  bool firstLine = line.LineIndex == 0 || line.FirstChar == 0;
  const TTabTable& stops = *tabs_;
  // A stop exactly at x counts when the line holds something other than a tab there.
  bool atCounts = pendingCount_ > 0 && par_.CharAt(line.FirstChar + int32_t(pendingCount_) - 1) != scTab;
  uint32_t stop = MakeTab(kMaxTabPos, tabLeft);
  bool found = false;
  for (uint32_t s : stops.Stops) {
    if (TabPos(s) > xTw || (atCounts && TabPos(s) == xTw)) {
      stop = s;
      found = true;
      break;
    }
  }
  // A hanging indent makes the left indent a stop on the first line.
  if (firstLine && pf_.FirstIndent < 0 && xTw < pf_.LeftIndent) {
    // The paragraph's own stop before the left indent wins; a default stop does not.
    bool own = found && TabPos(stop) <= pf_.LeftIndent &&
               TabManager().Table(pf_.TabTable).Find(TabPos(stop)) >= 0;
    if (!own) stop = MakeTab(std::max(pf_.LeftIndent, kMinTabPos), tabLeft);
  }
  // List number paragraphs, bar tabs and list tabs all act as left tabs.
  int kind = numberPar_ ? tabLeft : TabKind(stop);
  if (kind == tabBar || kind == tabList) kind = tabLeft;
  if (!widthsOut_) {
    // Painting reads the resolved alignment and leader from the tag.
    par_.Content.Data()[tagOffset + 2] = uint8_t((kind & 0xF) | (TabLeader(stop) << 4));
  }
  // Stop positions scale with the zoom like widths; a left stop behind x gives 0 width.
  int32_t stopX = int32_t(int64_t(TwipsToLayout(TabPos(stop), R)) * zoom_ / kMeasureZoom);
  if (kind == tabLeft) return std::max(0, stopX - x_);
  tab_.Index = int32_t(pendingCount_);
  tab_.X = x_;
  tab_.Stop = stopX;
  tab_.Kind = kind;
  return 0;
}

// Width of a list number laid out as its own paragraph at the same column width, laid out again
// when missing or made for another width; positions {0, 120, 240, 300} give 240.
int32_t TLineBuilder::ListNumberWidth(int32_t width) {
  TPar* number = par_.NumberPar.get();
  // No number without automatic list formatting or with at most one character.
  if (!number || !On(pf_.AutoList) || number->CharCount() <= 1) return 0;
  if (!IsLaidOut(*number) || ParLayoutOf(*number)->Width != width) LayOutNumber(*number, width, env_);
  const TParLayout* nl = ParLayoutOf(*number);
  if (!nl || nl->Lines.empty()) return 0;
  const TLine& last = *nl->Lines.back();
  // Up to the boundary before the number's paragraph mark.
  size_t n = last.Positions.size() >= 2 ? last.Positions.size() - 2 : 0;
  return std::max(0, last.Positions[n] - last.Positions.front());
}

// The first line starts at left indent + first indent + number width; in a draft view wrapped to
// the window without a number, the start is capped at the available width.
void TLineBuilder::StartLine(TLine& line, bool firstLine) {
  line.Par = &par_;
  line.StreamStart = int32_t(pos_);
  line.FirstChar = charIndex_;
  line.AvailableWidth = avail_;
  line.Positions.clear();
  int32_t start = leftIndent_;
  if (firstLine) start = ClampX(int64_t(start) + firstIndent_ + numberWidth_);
  if (!env_.PrintLayout && env_.WrapToWindow && numberWidth_ == 0) start = std::min(start, avail_);
  x_ = start;
  line.Positions.push_back(x_);
  pendingCount_ = 0;
  asc_ = desc_ = textAsc_ = 0;
  EnsureFont();
  pendAsc_ = Ascent(*metric_);
  pendDesc_ = Descent(*metric_);
  overflowBlank_ = overflowAny_ = false;
  redraw_ = NeedsRedraw(fmt_);
  footnote_ = endnote_ = nullptr;
  break_ = TBreakPoint();
  tab_ = TPendingTab();
  resolvedTab_ = TPendingTab();
  endsWithOptHyphen_ = false;
  prevChar_ = 0;
  prevFont_ = nullptr;
}

// Cuts the line at a hyphenation point of the word holding the first character that did not fit,
// trying points from the end. Needs a hyphenator, automatic hyphenation on, the paragraph not
// excluded, and neither screen measuring nor a list number.
bool TLineBuilder::TryHyphenate(TLine& line) {
  THyphenator* h = g_hyphenator;
  TDocLayout* dl = env_.Layout;
  if (!h || !dl || !dl->Options.AutoHyphenation || On(pf_.NoHyphenation) || screen_ || numberPar_) return false;
  if (dl->Options.HyphenLimit > 0) {
    int32_t run = 0;
    // Counts hyphenated lines just before this one; with limit 2 and the last two lines
    // hyphenated, hyphenation stops.
    for (auto it = pl_.Lines.rbegin(); it != pl_.Lines.rend() && (*it)->Hyphenated && (*it).get() != &line; ++it) ++run;
    if (run >= dl->Options.HyphenLimit) return false;
  }
  // The word holding the character that did not fit.
  const std::u16string& text = par_.WideText();
  int32_t over = line.FirstChar + int32_t(pendingCount_);
  int32_t lineStart = line.FirstChar + (break_.Valid ? break_.Count : 0);
  auto wordChar = [&](int32_t i) {
    if (i < 0 || i >= int32_t(text.size())) return false;
    char16_t c = text[size_t(i)];
    // Apostrophes and code 0x16 join words; other non-ASCII characters do unless they are the
    // no-break space or lie in 0x2000 to 0x206F.
    if (c == u'\'' || c == u'\x2019' || c == u'\x16') return true;
    return c >= 0x80 ? c != 0xA0 && !(c >= 0x2000 && c <= 0x206F) : ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
  };
  if (!wordChar(over)) return false;
  int32_t ws = over, we = over;
  while (ws > lineStart && wordChar(ws - 1)) --ws;
  while (we + 1 < int32_t(text.size()) && wordChar(we + 1)) ++we;
  int32_t len = we - ws + 1;
  // The word must start on this line and be 2 to kMaxHyphenatedWord characters long.
  if (ws < line.FirstChar || len < 2 || len > kMaxHyphenatedWord) return false;
  int32_t language = fmt_.Language == kUndefined ? 0 : fmt_.Language;
  if (language == 1024) return false;
  std::u16string word = text.substr(size_t(ws), size_t(len));
  if (!dl->Options.HyphenateCaps) {
    bool allCaps = true;
    for (char16_t c : word) allCaps = allCaps && !(c >= 'a' && c <= 'z');
    if (allCaps) return false;
  }
  std::vector<int32_t> points;
  h->Points(word, language, points);
  // Each code 0x16 adds a point right after it.
  for (int32_t i = 1; i < len; ++i)
    if (word[size_t(i - 1)] == u'\x16') points.push_back(i);
  std::sort(points.begin(), points.end());
  EnsureFont();
  int32_t hyphen = measure_->ByteWidth('-');
  int32_t zone = TwipsToLayout(dl->Options.HyphenationZone, env_.Resolution);
  // A point needs room for the hyphen and, with a zone set, more free space than the zone: avail
  // 10000 and zone 2000 refuse a point at x 8500 (1500 left) but take one at 7000.
  for (auto it = points.rbegin(); it != points.rend(); ++it) {
    int32_t count = ws + *it - line.FirstChar;
    if (count <= 0 || count >= int32_t(pendingCount_)) continue;
    int32_t x = line.Positions[size_t(count)];
    if (x + hyphen > avail_) continue;
    if (zone > 0 && avail_ - x <= zone) continue;
    // Cut the line after the point.
    line.Positions.resize(size_t(count) + 1);
    charIndex_ = line.FirstChar + count;
    pendingCount_ = size_t(count);
    pos_ = par_.CharToOffset(charIndex_);
    fmt_ = par_.FormatAtOffset(pos_);
    ++fmtSerial_;
    fontDirty_ = true;
    x_ = x;
    tab_ = TPendingTab();
    line.Hyphenated = true;
    return true;
  }
  return false;
}

// Consumes items until one ends the line or the stream ends. Each item's fit is tested before pos_
// moves past it, so a refused item stays for the next line.
void TLineBuilder::BuildLine(TLine& line) {
  const uint8_t* d = data_;
  bool ended = false;
  while (!ended && pos_ < end_) {
    uint8_t b = d[pos_];
    // A zero byte too close to the end for a whole tag is taken as a text byte.
    if (b != 0 || end_ - pos_ < kTagSize) {
      // A text byte.
      EnsureFont();
      char32_t drawn = measure_->ByteChar(b);
      TSharedFont* f = measure_;
      int32_t w;
      // Caps map through UpperChar; small caps measure letters that changed case with the reduced
      // font, and a changed glyph is measured by character, not byte.
      if (caps_) {
        char32_t up = UpperChar(drawn);
        if (smallCaps_ && up != drawn) f = &SmallFont();
        w = up != drawn || f != measure_ ? f->CharWidth(up) : f->ByteWidth(b);
        drawn = up;
      } else {
        w = f->ByteWidth(b);
      }
      w += spacing_;
      // Kerning widens or narrows the previous character by moving its end boundary.
      if (kerning_ && pendingCount_ > 0 && prevFont_ == f) {
        int32_t k = KerningManager().Amount(f->Format.Font == fmt_.Font ? fmt_ : f->Format, zoom_, prevChar_, drawn);
        if (k != 0) {
          x_ = ClampX(int64_t(x_) + k);
          line.Positions.back() += k;
          if (widthsOut_ && !widthsOut_->empty()) widthsOut_->back() += k;
        }
      }
      uint8_t code = b;
      if (EndsLine(line, Fit(code, w))) {
        ended = true;
        break;
      }
      ++pos_;
      if (b == '_') redraw_ = true;
      Append(line, code, w, Ascent(*metric_), Descent(*metric_), true);
      prevChar_ = drawn;
      prevFont_ = f;
      if (code == ' ' || code == '-') RecordBreak(line, code);
      continue;
    }
    uint8_t kind = d[pos_ + 1];
    uint32_t value = TagValue(d + pos_);
    if (IsFormatTag(kind)) {
      ApplyTag(kind, value);
      pos_ += kTagSize;
      continue;
    }
    switch (kind) {
      case tkRangeStart: {
        const TField* f = FieldOf(value);
        // A note text range takes its partner, so the mark inside it uses its reference's number.
        if (f && (f->Kind == rkNoteRef || f->Kind == rkNoteText)) openNote_ = f->Kind == rkNoteRef ? value : f->Partner;
        // A SYMBOL field naming a font switches to it (registering it with the symbol charset when
        // unknown) for the next character only.
        if (f && f->Kind == rkField && f->FieldType == ftSymbol) {
          std::string name = SymbolFontName(f->Text);
          if (!name.empty()) {
            int index = FontManager().Find(name);
            if (index < 0) index = FontManager().Register(name, kSymbolCharset);
            symbolFont_ = fmt_.Font;
            fmt_.Font = index;
            ++fmtSerial_;
            fontDirty_ = true;
            symbolPending_ = true;
          }
        }
        // Any range other than a note reference or note text counts as a field.
        if (f && f->Kind != rkNoteRef && f->Kind != rkNoteText) pl_.HasFields = true;
        pos_ += kTagSize;
        continue;
      }
      case tkRangeEnd: {
        TField* f = FieldOf(value);
        // The last footnote or endnote reference closing on the line is kept; NoteRefs records
        // each reference once, with the stream offset of its end, updated on relayout.
        if (f && f->Kind == rkNoteRef) {
          (f->Endnote ? endnote_ : footnote_) = f;
          if (!widthsOut_) {
            auto same = [&](const auto& r) { return r.first == value; };
            auto it = std::find_if(pl_.NoteRefs.begin(), pl_.NoteRefs.end(), same);
            if (it == pl_.NoteRefs.end()) pl_.NoteRefs.emplace_back(value, int32_t(pos_));
            else it->second = int32_t(pos_);
          }
        }
        pos_ += kTagSize;
        continue;
      }
      case tkUnicode: {
        EnsureFont();
        char32_t ch = value & 0xFFFF;
        int32_t w;
        bool pairTail = false;
        // A high half followed directly by a low-half tag is measured as one code point: 0xD83D
        // with 0xDE00 gives 0x1F600. The low half then takes no width and no fit test, so the pair
        // never splits.
        if (ch >= 0xDC00 && ch <= 0xDFFF && pendingCount_ > 0 && prevChar_ >= 0x10000) {
          // The second half of a surrogate pair: its width went with the first.
          w = 0;
          pairTail = true;
        } else if (ch >= 0xD800 && ch <= 0xDBFF && pos_ + 2 * kTagSize <= end_ && d[pos_ + kTagSize] == 0 &&
                   d[pos_ + kTagSize + 1] == tkUnicode) {
          char32_t low = TagValue(d + pos_ + kTagSize) & 0xFFFF;
          if (low >= 0xDC00 && low <= 0xDFFF) ch = 0x10000 + ((ch - 0xD800) << 10) + (low - 0xDC00);
          w = measure_->CharWidth(caps_ ? UpperChar(ch) : ch) + spacing_;
        } else {
          TSharedFont* f = measure_;
          char32_t up = caps_ ? UpperChar(ch) : ch;
          if (smallCaps_ && up != ch) f = &SmallFont();
          w = f->CharWidth(up) + spacing_;
        }
        if (!pairTail) {
          if (EndsLine(line, Fit(ccUnicode, w))) {
            ended = true;
            break;
          }
        }
        pos_ += kTagSize;
        Append(line, ccUnicode, w, Ascent(*metric_), Descent(*metric_), true);
        prevChar_ = ch;
        prevFont_ = nullptr;
        continue;
      }
      case tkPicture:
      case tkOleObject: {
        EnsureFont();
        // Object sizes come in twips and are clamped to 0 through 2^28 layout units; an
        // overflowing object ends the line without hyphenation. Its height raises the ascent while
        // the text ascent uses the font's.
        int64_t wTw = 0, hTw = 0;
        ObjectSizeTwips(par_, kind, value, wTw, hTw);
        pl_.HasObjects = true;
        int32_t w = int32_t(std::clamp<int64_t>(int64_t(TwipsToLayout(wTw, env_.Resolution)) * zoom_ / kMeasureZoom, 0, 1 << 28));
        int32_t h = int32_t(std::clamp<int64_t>(int64_t(TwipsToLayout(hTw, env_.Resolution)) * zoom_ / kMeasureZoom, 0, 1 << 28));
        if (EndsLine(line, Fit(ccPicture, w), false)) {
          ended = true;
          break;
        }
        pos_ += kTagSize;
        textAsc_ = std::max(textAsc_, Ascent(*metric_));
        Append(line, kind == tkPicture ? ccPicture : ccOleObject, w, h, Descent(*metric_), false);
        prevFont_ = nullptr;
        continue;
      }
      case tkSpecial:
      case tkSectionBreak: {
        uint8_t code = kind == tkSectionBreak ? uint8_t(ccSectionBreak) : uint8_t(value);
        EnsureFont();
        // A line break is always 11 twips wide; other terminators take room only in print layout
        // or on an empty line, then the minimum for alignments 1 and 2 and otherwise the rest of
        // the line, at least the minimum. In draft view after text they take none.
        if (IsTerminator(code)) {
          ResolveTab(line);
          pl_.HasBreaks = pl_.HasBreaks || code != scLineBreak;
          int32_t w = 0;
          bool empty = pendingCount_ == 0;
          if (env_.PrintLayout || empty || code == scLineBreak) {
            if (code == scLineBreak) {
              w = int32_t(int64_t(TwipsToLayout(kLineBreakTwips, env_.Resolution)) * zoom_ / kMeasureZoom);
            } else if (pf_.Alignment == 1 || pf_.Alignment == 2) {
              w = kMinBreakWidth * zoom_ / kMeasureZoom;
            } else {
              w = std::max(avail_ - x_, kMinBreakWidth * zoom_ / kMeasureZoom);
            }
          }
          pos_ += kTagSize;
          // An empty line takes the height of the font in force.
          if (empty) {
            asc_ = std::max(asc_, pendAsc_);
            desc_ = std::max(desc_, pendDesc_);
          }
          Append(line, code, w, 0, 0, false);
          // Note references that close right after the break belong to this line.
          while (pos_ + kTagSize <= end_ && d[pos_] == 0 && d[pos_ + 1] == tkRangeEnd) {
            TField* f = FieldOf(TagValue(d + pos_));
            if (!f || f->Kind != rkNoteRef) break;
            (f->Endnote ? endnote_ : footnote_) = f;
            pos_ += kTagSize;
          }
          ended = true;
          break;
        }
        // Paragraph mark and codes 4 and 5 are measured as the pilcrow or the currency sign and do
        // not end the line; each refreshes the fallback height.
        if (code == scParMark || code == 4 || code == 5) {
          ResolveTab(line);
          int32_t w = measure_->CharWidth(code == scParMark ? 0x00B6 : 0x00A4);
          pos_ += kTagSize;
          pendAsc_ = Ascent(*metric_);
          pendDesc_ = Descent(*metric_);
          Append(line, code, w, 0, 0, false);
          continue;
        }
        int32_t w = 0;
        // Fixed spaces follow the font height: with 240, en 120, em 240, quarter 60, plus spacing.
        int32_t height = measure_->Height;
        switch (code) {
          case scTab: {
            ResolveTab(line);
            w = TabWidth(line, pos_);
            break;
          }
          case scNbSpace: w = measure_->ByteWidth(' ') + spacing_; break;
          case scNbHyphen: w = measure_->ByteWidth('-') + spacing_; break;
          case scEmDash: w = (measure_->Symbol() ? measure_->ByteWidth(151) : measure_->CharWidth(0x2014)) + spacing_; break;
          case scEnDash: w = (measure_->Symbol() ? measure_->ByteWidth(150) : measure_->CharWidth(0x2013)) + spacing_; break;
          case scOptHyphen: w = 0; break;
          // A note mark measures its text; when laying out, the number used is stored per
          // reference in MarkNumbers.
          case scNoteMark: {
            std::u16string mark = env_.Layout ? env_.Layout->NoteMarkText(openNote_) : std::u16string(u"?");
            w = TextWidth(mark);
            if (!widthsOut_ && env_.Layout && openNote_) {
              int32_t n = env_.Layout->NoteNumber(openNote_);
              auto same = [&](const auto& r) { return r.first == openNote_; };
              auto it = std::find_if(pl_.MarkNumbers.begin(), pl_.MarkNumbers.end(), same);
              if (it == pl_.MarkNumbers.end()) pl_.MarkNumbers.emplace_back(openNote_, n);
              else it->second = n;
            }
            break;
          }
          case scEnSpace: w = height / 2 + spacing_; break;
          case scEmSpace: w = height + spacing_; break;
          case scQuarterSpace: w = height / 4 + spacing_; break;
          default: w = 0; break;
        }
        // An optional hyphen breaks only where its hyphen fits.
        if (EndsLine(line, Fit(code, code == scOptHyphen ? measure_->ByteWidth('-') : w))) {
          ended = true;
          break;
        }
        pos_ += kTagSize;
        Append(line, code, w, Ascent(*metric_), Descent(*metric_), !IsBlank(code));
        prevFont_ = nullptr;
        if (IsBreakOpportunity(code)) RecordBreak(line, code);
        continue;
      }
      default:
        // Reserved and unknown tags take no room.
        pos_ += kTagSize;
        continue;
    }
  }
  // A tab still pending at the end resolves against all the text after it.
  ResolveTab(line);
  // A line of nothing but blanks and marks is as high as its font.
  if (asc_ == 0 && desc_ == 0) {
    asc_ = pendAsc_;
    desc_ = pendDesc_;
    textAsc_ = pendAsc_;
  }
  line.CharCount = int32_t(pendingCount_);
  line.StreamLength = int32_t(pos_) - line.StreamStart;
  line.FootnoteRef = footnote_;
  line.EndnoteRef = endnote_;
  line.FullRedraw = redraw_;
  line.RawAscent = asc_;
  line.Ascent = asc_;
  line.Descent = desc_;
  line.TextAscent = textAsc_;
  // A line that ends after an optional hyphen, or at a hyphenation point, shows a hyphen.
  bool endsInOpt = line.CharCount > 0 && par_.CharAt(line.FirstChar + line.CharCount - 1) == scOptHyphen;
  // Only an optional hyphen with more stream after it shows; the hyphen widens the last boundary.
  if ((endsInOpt && pos_ < end_) || line.Hyphenated) {
    EnsureFont();
    line.Positions.back() += measure_->ByteWidth('-');
  }
}

// Applies alignment, line spacing and paragraph spacing to a built line, with the vertical parts
// in reference pixels.
void TLineBuilder::FinishLine(TLine& line, bool last) {
  const int32_t R = env_.Resolution;
  int32_t count = line.CharCount;
  // Alignment: leave out a terminating break and trailing spaces.
  int32_t k = count;
  // A last character coded 2 to 8, then trailing spaces, are left out, so free = available width -
  // Positions[k].
  if (k > 0) {
    uint8_t c = par_.CharAt(line.FirstChar + k - 1);
    if (c >= 2 && c <= 8) --k;
  }
  while (k > 0 && par_.CharAt(line.FirstChar + k - 1) == ' ') --k;
  int32_t free = std::max(0, line.AvailableWidth - line.Positions[size_t(k)]);
  int align = pf_.Alignment;
  if (free > 0 && k > 0) {
    // Alignment 1 shifts by half the free room, 2 by all of it.
    if (align == 1 || align == 2) {
      int32_t shift = align == 1 ? free / 2 : free;
      for (int32_t& p : line.Positions) p += shift;
    } else if (align == 3 && !last) {
      // Justify, except on the paragraph's last line: only spaces after the last tab (and after
      // leading spaces) stretch.
      int32_t start = 0;
      while (start < k && par_.CharAt(line.FirstChar + start) == ' ') ++start;
      for (int32_t i = k - 1; i >= start; --i) {
        if (par_.CharAt(line.FirstChar + i) == scTab) {
          start = i + 1;
          break;
        }
      }
      int32_t spaces = 0;
      for (int32_t i = start; i < k; ++i) spaces += par_.CharAt(line.FirstChar + i) == ' ';
      if (spaces >= 1) {
        int32_t seen = 0;
        int32_t shift = 0;
        for (int32_t i = start; i < count; ++i) {
          if (i < k && par_.CharAt(line.FirstChar + i) == ' ') {
            ++seen;
            // Cumulative shift rounded to nearest: free 10 over 3 spaces gives 3, 7, 10;
            // characters after a space move with it and those past k move by the full amount.
            shift = int32_t((int64_t(seen) * free * 2 + spaces) / (2 * int64_t(spaces)));
          }
          line.Positions[size_t(i) + 1] += shift;
        }
      }
    }
  }
  // Vertical metrics in reference pixels.
  line.RawAscent = line.Ascent;
  line.Ascent = LayoutToPixels(line.Ascent);
  line.Descent = LayoutToPixels(line.Descent);
  line.TextAscent = LayoutToPixels(line.TextAscent);
  // The first line of a numbered paragraph is at least as tall as the number's first line.
  if (numberWidth_ > 0 && (line.LineIndex == 0) && par_.NumberPar) {
    if (const TParLayout* nl = ParLayoutOf(*par_.NumberPar); nl && !nl->Lines.empty()) {
      const TLine& n = *nl->Lines.front();
      line.Ascent = std::max(line.Ascent, n.Ascent);
      line.Descent = std::max(line.Descent, n.Descent);
      line.TextAscent = std::max(line.TextAscent, n.TextAscent);
    }
  }
  int32_t natural = line.Ascent + line.Descent;
  int32_t v = pf_.LineSpacing;
  int32_t spacing;
  // Not a multiple: negative means exactly -v twips, otherwise at least v. Multiple: v in 240ths
  // adds to the natural height, so v 360 with text ascent + descent 20 adds 10. Never below 1.
  if (!On(pf_.LineMultiple)) {
    if (v < 0) spacing = TwipsToPixels(-int64_t(v), R);
    else spacing = std::max(natural, TwipsToPixels(v, R));
  } else {
    spacing = natural + int32_t(int64_t(line.TextAscent + line.Descent) * (int64_t(v) - 240) / 240);
    spacing = std::max(spacing, 1);
  }
  line.SpacingHeight = spacing;
  // Tighter than the natural height, glyphs overlap the neighbours, so this line and the one above
  // repaint fully.
  if (spacing < natural) {
    line.FullRedraw = true;
    if (line.LineIndex > 0) pl_.Lines[size_t(line.LineIndex) - 1]->FullRedraw = true;
  }
  // Space before goes to the first line, or to the second after a lone break.
  uint8_t first = count > 0 ? par_.CharAt(line.FirstChar) : 0;
  bool startsWithBreak = first == ccSectionBreak || first == scColumnBreak || first == scPageBreak;
  // Here any line beginning with a page or column break counts as LoneBreak.
  line.LoneBreak = (first == scColumnBreak || first == scPageBreak);
  bool before = false;
  if (line.LineIndex == 0) {
    before = !startsWithBreak;
  } else if (line.LineIndex == 1) {
    const TLine& l0 = *pl_.Lines[0];
    uint8_t c0 = l0.CharCount > 0 ? par_.CharAt(l0.FirstChar) : 0;
    before = l0.CharCount == 1 && (c0 == scPageBreak || c0 == scColumnBreak);
  }
  line.SpaceBefore = before ? TwipsToPixels(std::max(0, pl_.SpaceBefore), R) : 0;
  // Space after goes only to the paragraph's last line.
  line.SpaceAfter = last ? TwipsToPixels(std::max(0, pl_.SpaceAfter), R) : 0;
  line.UpdateHeight();
}

// Lays out from line fromLine on for a column of width twips; kept lines stay and dropped ones
// leave their pages first. The builder resumes at an existing line's stream start with its
// interned start format, after the last line with the format there, or at the start with the
// default format.
void TLineBuilder::Run(int32_t fromLine, int32_t width, bool numberPar) {
  numberPar_ = numberPar;
  if (!(par_.ParFlags & pfNormalized)) {
    // Normalizing may drop this layout: keep it alive by taking it back.
    std::unique_ptr<TParCache> keep = std::move(par_.Layout);
    par_.Normalize();
    par_.Layout = std::move(keep);
  }
  data_ = par_.Content.Data();
  size_ = par_.Content.Size();
  end_ = size_;
  const int32_t R = env_.Resolution;
  pl_.Width = width;
  pl_.Resolution = R;
  pl_.Draft = !env_.PrintLayout;
  // Available width: column width less the right indent, in layout units.
  avail_ = ClampX(TwipsToLayout(int64_t(width) - pf_.RightIndent, R));
  leftIndent_ = ClampX(TwipsToLayout(pf_.LeftIndent, R));
  firstIndent_ = ClampX(TwipsToLayout(pf_.FirstIndent, R));
  tabs_ = &TabManager().Prepare(pf_.TabTable, par_.Doc ? par_.Doc->DefaultTabWidth : 720, pf_.RightIndent);
  numberWidth_ = numberPar ? 0 : ListNumberWidth(width);

  // Drop the lines from `fromLine` on, and take up the state at its start.
  fromLine = std::clamp<int32_t>(fromLine, 0, int32_t(pl_.Lines.size()));
  // Resuming mid-paragraph needs the layout's interned formats; without env_.Layout the paragraph
  // is rebuilt from the start.
  if (fromLine > 0 && size_t(fromLine) < pl_.Lines.size() && env_.Layout) {
    const TLine& l = *pl_.Lines[size_t(fromLine)];
    pos_ = size_t(l.StreamStart);
    charIndex_ = l.FirstChar;
    fmt_ = env_.Layout->FormatOf(l.StartFormat);
  } else if (fromLine > 0 && size_t(fromLine) == pl_.Lines.size()) {
    const TLine& l = *pl_.Lines.back();
    pos_ = size_t(l.StreamStart + l.StreamLength);
    charIndex_ = l.EndChar();
    fmt_ = par_.FormatAtOffset(pos_);
  } else {
    fromLine = 0;
    pos_ = 0;
    charIndex_ = 0;
    fmt_ = DefaultCharFormat();
  }
  for (size_t i = size_t(fromLine); i < pl_.Lines.size(); ++i) {
    TLine* l = pl_.Lines[i].get();
    if (l->Page) l->Page->Unlink(l);
  }
  pl_.Lines.resize(size_t(fromLine));
  // Flags and note lists are rebuilt only with a full layout; a partial one adds to them.
  if (fromLine == 0) {
    pl_.HasBreaks = pl_.HasFields = pl_.HasObjects = false;
    pl_.NoteRefs.clear();
    pl_.MarkNumbers.clear();
  }
  fontDirty_ = true;
  ++fmtSerial_;
  size_t firstNew = pl_.Lines.size();
  // Lines before which only breaks stand still count as first lines.
  bool firstLine = true;
  for (const auto& l : pl_.Lines)
    if (!l->LoneBreak) firstLine = false;
  do {
    auto line = std::make_unique<TLine>();
    line->LineIndex = int32_t(pl_.Lines.size());
    if (env_.Layout) line->StartFormat = env_.Layout->InternFormat(fmt_);
    StartLine(*line, firstLine);
    size_t before = pos_;
    BuildLine(*line);
    if (pos_ == before && line->CharCount == 0 && pos_ < end_) {
      // Never loop: take the item as it is.
      pos_ += data_[pos_] == 0 && end_ - pos_ >= kTagSize ? kTagSize : 1;
    }
    uint8_t c0 = line->CharCount > 0 ? par_.CharAt(line->FirstChar) : 0;
    // A break alone, or directly before the paragraph mark, is a lone break.
    line->LoneBreak = line->CharCount >= 1 && (c0 == scPageBreak || c0 == scColumnBreak) &&
                      (line->CharCount == 1 || par_.CharAt(line->FirstChar + 1) == scParMark);
    // Only lines holding a single page or column break keep the next line a first line.
    if (!(line->CharCount == 1 && (c0 == scPageBreak || c0 == scColumnBreak))) firstLine = false;
    pl_.Lines.push_back(std::move(line));
  } while (pos_ < end_);
  // Only new lines are finished, from last to first; the very last gets the space after.
  for (size_t i = pl_.Lines.size(); i-- > firstNew;) FinishLine(*pl_.Lines[i], i + 1 == pl_.Lines.size());
  if (firstNew > 0 && firstNew < pl_.Lines.size()) {
    // The line that was last before now has a successor.
    TLine& prev = *pl_.Lines[firstNew - 1];
    prev.SpaceAfter = 0;
    prev.UpdateHeight();
  }
  pl_.LaidOut = true;
  if (env_.Layout) ++env_.Layout->Counters.ParagraphsLaidOut;
}

// Rebuilds one existing line's items from its stream start and start format without wrapping,
// recording each item's width at the builder's zoom. The start x is the line's stored StartX
// scaled to the zoom; the result is cut or zero-filled to CharCount.
void TLineBuilder::Measure(const TLine& line, std::vector<int32_t>& widths) {
  widths.clear();
  widthsOut_ = &widths;
  data_ = par_.Content.Data();
  size_ = par_.Content.Size();
  pos_ = size_t(std::clamp<int32_t>(line.StreamStart, 0, int32_t(size_)));
  end_ = std::min(size_, pos_ + size_t(std::max(0, line.StreamLength)));
  const int32_t R = env_.Resolution;
  avail_ = INT32_MAX / 2;
  leftIndent_ = 0;
  firstIndent_ = 0;
  numberWidth_ = 0;
  tabs_ = &TabManager().Prepare(pf_.TabTable, par_.Doc ? par_.Doc->DefaultTabWidth : 720, pf_.RightIndent);
  (void)R;
  fmt_ = env_.Layout ? env_.Layout->FormatOf(line.StartFormat) : par_.FormatAtOffset(pos_);
  charIndex_ = line.FirstChar;
  fontDirty_ = true;
  TLine scratch;
  scratch.FirstChar = line.FirstChar;
  scratch.LineIndex = line.LineIndex;
  StartLine(scratch, false);
  x_ = int32_t(int64_t(line.StartX()) * zoom_ / kMeasureZoom);
  scratch.Positions.assign(1, x_);
  BuildLine(scratch);
  widths.resize(size_t(std::max(0, line.CharCount)), 0);
  widthsOut_ = nullptr;
}

}  // namespace

THyphenator* Hyphenator() { return g_hyphenator; }
void SetHyphenator(THyphenator* hyphenator) { g_hyphenator = hyphenator; }

// Upper case for Latin-1, Latin Extended-A, Greek and Cyrillic: 0xE9 gives 0xC9, 0xFF gives 0x178,
// 0x101 gives 0x100. Others come back unchanged, including 0xF7 and final sigma 0x3C2.
char32_t UpperChar(char32_t c) {
  if (c < 0x80) return c >= 'a' && c <= 'z' ? c - 32 : c;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  if (c == 0xFF) return 0x178;
  if (c == 0xB5) return 0x39C;
  if (c >= 0x100 && c <= 0x17F) {
    // In these two runs odd codes are capitals: 0x13A gives 0x139.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c : c - 1;
    if (c == 0x131) return 'I';
    if (c == 0x17F) return 'S';
    return (c & 1) ? c - 1 : c;
  }
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 32;
  // Accented Greek: 0x3AC gives 0x386, 0x3AD to 0x3AF subtract 37.
  if (c >= 0x3AC && c <= 0x3AF) return c == 0x3AC ? 0x386 : c - 37;
  if (c >= 0x430 && c <= 0x44F) return c - 32;
  if (c >= 0x450 && c <= 0x45F) return c - 80;
  if (c >= 0x460 && c <= 0x4FF) return (c & 1) ? c - 1 : c;
  if (c == 0x153) return 0x152;
  return c;
}

namespace {
// Creates the paragraph layout when missing, forcing a full layout, stores the clamped paragraph
// spacing and builds at kMeasureZoom outside screen mode.
void LayOut(TPar& par, int32_t fromLine, int32_t width, const TLineEnv& env, int32_t spaceBefore,
            int32_t spaceAfter, bool numberPar) {
  TParLayout* pl = ParLayoutOf(par);
  if (!pl) {
    auto made = std::make_unique<TParLayout>();
    pl = made.get();
    par.Layout = std::move(made);
    fromLine = 0;
  }
  pl->Owner = env.Layout;
  pl->SpaceBefore = LayoutTwips(spaceBefore);
  pl->SpaceAfter = LayoutTwips(spaceAfter);
  pl->Par = &par;
  TLineBuilder b(par, *pl, env, kMeasureZoom, false);
  b.Run(fromLine, width, numberPar);
}

// A list number is laid out in full, with no paragraph spacing and as a number paragraph (all tabs
// left, no hyphenation).
void LayOutNumber(TPar& number, int32_t width, const TLineEnv& env) { LayOut(number, 0, width, env, 0, 0, true); }
}  // namespace

void LayOutParagraph(TPar& par, int32_t fromLine, int32_t width, const TLineEnv& env, int32_t spaceBefore,
                     int32_t spaceAfter) {
  LayOut(par, fromLine, width, env, spaceBefore, spaceAfter, false);
}

// Dropping the layout runs its destructor, which unlinks the lines from pages; clearing
// pfNormalized makes the next Run normalize first.
void MarkNotLaidOut(TPar& par) {
  par.Layout.reset();
  par.ParFlags &= uint8_t(~pfNormalized);
}

// Changes paragraph spacing on existing lines without rebuilding them, using the resolution they
// were made at. Space before follows FinishLine's rule; a paragraph starting with a section break
// gets none.
void SetParagraphSpacing(TPar& par, int32_t spaceBefore, int32_t spaceAfter) {
  TParLayout* pl = ParLayoutOf(par);
  if (!pl || pl->Lines.empty()) return;
  const int32_t R = pl->Resolution;
  spaceBefore = LayoutTwips(spaceBefore);
  spaceAfter = LayoutTwips(spaceAfter);
  pl->SpaceBefore = spaceBefore;
  pl->SpaceAfter = spaceAfter;
  TLine& first = *pl->Lines.front();
  // When both old and new space before are zero there is nothing to change.
  if (first.SpaceBefore != 0 || spaceBefore != 0) {
    uint8_t c = first.CharCount > 0 ? par.CharAt(first.FirstChar) : 0;
    bool startsWithBreak = c == ccSectionBreak || c == scColumnBreak || c == scPageBreak;
    TLine* target = &first;
    if (startsWithBreak) {
      target = nullptr;
      if (first.CharCount == 1 && c != ccSectionBreak && pl->Lines.size() > 1) target = pl->Lines[1].get();
    }
    if (target) {
      target->SpaceBefore = TwipsToPixels(std::max(0, spaceBefore), R);
      target->UpdateHeight();
    }
  }
  TLine& last = *pl->Lines.back();
  last.SpaceAfter = TwipsToPixels(std::max(0, spaceAfter), R);
  last.UpdateHeight();
}

// Widths come back empty without a paragraph or layout; zoom is at least 1, and screen mode turns
// off wrapping, kerning and hyphenation.
void MeasureLineAtZoom(const TLine& line, int32_t zoom, const TLineEnv& env, std::vector<int32_t>& widths) {
  widths.clear();
  if (!line.Par) return;
  TParLayout* pl = ParLayoutOf(*line.Par);
  if (!pl) return;
  TLineBuilder b(*line.Par, *pl, env, std::max(zoom, 1), true);
  b.Measure(line, widths);
}
