/*
 * Builds the wording of formats. DescribeFormat lists a phrase for each defined character
 * attribute, then for each defined paragraph attribute, and JoinPhrases joins them. DescribeStyle
 * puts the base style's name in front, adds the style's outline level and list, and appends a
 * hot-key line. An attribute equal to kUndefined gives no phrase, so a delta describes only what
 * it sets. Lengths are given in the user's unit through LengthText, and point values through
 * PointsText.
 */
#include "model/StyleDescription.h"

#include <cctype>
#include <cstdlib>

#include "base/Format.h"
#include "model/Colors.h"
#include "model/Fonts.h"
#include "model/ListInfo.h"
#include "model/Styles.h"
#include "model/Tabs.h"

namespace {

// Rounds a/b with halves away from zero for b > 0, so RoundDiv(5,2) gives 3 and RoundDiv(-5,2)
// gives -3.
int64_t RoundDiv(int64_t a, int64_t b) { return a >= 0 ? (2 * a + b) / (2 * b) : -((-2 * a + b) / (2 * b)); }

// A value in hundredths as the shortest decimal ("1.27", "0.5", "3").
std::string Hundredths(int64_t h) {
  // The sign is written apart from the digits of the magnitude: 127 gives "1.27", 50 gives "0.5",
  // 300 gives "3" and -5 gives "-0.05".
  std::string s = h < 0 ? "-" : "";
  int64_t a = std::llabs(h);
  s += IntToStr(a / 100);
  int64_t frac = a % 100;
  if (frac) {
    s += '.';
    s += char('0' + frac / 10);
    // A trailing zero in the second decimal is dropped.
    if (frac % 10) s += char('0' + frac % 10);
  }
  return s;
}

std::string Lower(std::string s) {
  // The cast to uint8_t keeps bytes above 127 within the range std::tolower accepts.
  for (char& c : s) c = char(std::tolower(uint8_t(c)));
  return s;
}

bool Defined(int32_t v) { return v != kUndefined; }

// Codes not listed give nullptr, and DescribeChars then adds no underline phrase.
const char* UnderlineName(int32_t code) {
  switch (code) {
    case ulNone: return "not underline";
    case ulSingle: return "single underline";
    case ulWords: return "word underline";
    case ulDouble: return "double underline";
    case ulDotted: return "dotted underline";
    case ulThick: return "thick underline";
    case ulDash: return "dash underline";
    case ulDotDash: return "dash-dot underline";
    case ulDotDotDash: return "dash-dot-dot underline";
    case ulWave: return "wave underline";
    case ulDottedHeavy: return "thick dotted underline";
    case ulDashedHeavy: return "thick dash underline";
    case ulDotDashHeavy: return "thick dash-dot underline";
    case ulDotDotDashHeavy: return "thick dash-dot-dot underline";
    case ulWavyHeavy: return "heavy wave underline";
    case ulLongDash: return "long dash underline";
    case ulWavyDouble: return "double wave underline";
    case ulLongDashHeavy: return "thick long dash underline";
    default: return nullptr;
  }
}

// An undefined value adds nothing, 0 adds `off`, and any other value adds `on`.
void OnOff(std::vector<std::string>& out, int32_t v, const char* on, const char* off) {
  if (Defined(v)) out.emplace_back(v ? on : off);
}

void DescribeChars(const TCharFormat& f, const TDescribeOptions& o, std::vector<std::string>& out) {
  int32_t font = f.Font, size = f.Size;
  // For a style without a base, undefined font and size are filled from the default character
  // format so that they still get described.
  if (o.FontAndSize) {
    if (!Defined(font)) font = DefaultCharFormat().Font;
    if (!Defined(size)) size = DefaultCharFormat().Size;
  }
  if (Defined(font)) out.push_back(Format("font: %s", FontManager().Name(font)));
  // Size is in half-points, so 21 is shown as "10.5 pt".
  if (Defined(size)) out.push_back(Format("font size: %g%s", size / 2.0, " pt"));
  OnOff(out, f.Bold, "bold", "not bold");
  OnOff(out, f.Italic, "italic", "not italic");
  bool doubleStrike = f.DoubleStrike == 1;
  // "not strike" is skipped when double strike is set, because that phrase already says how the
  // text is struck.
  if (f.Strike == 1)
    out.emplace_back("strike");
  else if (f.Strike == 0 && !doubleStrike)
    out.emplace_back("not strike");
  if (doubleStrike) out.emplace_back("double strike");
  if (Defined(f.Underline))
    if (const char* name = UnderlineName(f.Underline)) out.emplace_back(name);
  if (Defined(f.UnderlineColor)) out.push_back(Format("underline color: %s", Lower(ColorName(f.UnderlineColor))));
  if (f.SmallCaps == 1) out.emplace_back("small caps");
  // "no caps" appears only when both caps attributes are explicitly 0.
  if (f.AllCaps == 1)
    out.emplace_back("all caps");
  else if (f.AllCaps == 0 && f.SmallCaps == 0)
    out.emplace_back("no caps");
  OnOff(out, f.Shadow, "shadow", "no shadow");
  OnOff(out, f.Outline, "outline", "no outline");
  OnOff(out, f.Emboss, "emboss", "no emboss");
  OnOff(out, f.Engrave, "engrave", "no engrave");
  if (Defined(f.Color)) out.push_back(Format("font color: %s", Lower(ColorName(f.Color))));
  if (Defined(f.Highlight)) {
    std::string name = f.Highlight == kAutoColor            ? std::string("(None)")
                       : f.Highlight == int32_t(0xFE000000) ? std::string("(Any)")
                                                            : Lower(ColorName(f.Highlight));
    out.push_back(Format("highlight color: %s", name));
  }
  // Values other than 0, 1 and 2 give no phrase.
  switch (f.VertPos) {
    case 0: out.emplace_back("no scripts"); break;
    case 1: out.emplace_back("superscript"); break;
    case 2: out.emplace_back("subscript"); break;
    default: break;
  }
  if (Defined(f.Scale))
    out.push_back(f.Scale == 100 ? std::string("no character scaling") : Format("character scale: %d%%", f.Scale));
  if (Defined(f.Spacing))
    out.push_back(f.Spacing == 0 ? std::string("normal character spacing")
                                 : Format("character spacing: %s%s", PointsText(f.Spacing), " pt"));
  if (Defined(f.Position)) {
    if (f.Position == 0)
      out.emplace_back("no vertical offset");
    else if (f.Position > 0)
      out.push_back(Format("vertical offset up: %d%s", f.Position, " pt"));
    else
      out.push_back(Format("vertical offset down: %d%s", -int64_t(f.Position), " pt"));
  }
  if (Defined(f.Kerning))
    out.push_back(f.Kerning == 0 ? std::string("no kerning") : Format("kerning: %d%s and greater", f.Kerning / 2, " pt"));
}

void DescribePar(const TParFormat& p, const TDescribeOptions& o, std::vector<std::string>& out) {
  if (Defined(p.FirstIndent)) {
    // A negative first indent is shown as an outdent of its magnitude.
    if (p.FirstIndent < 0)
      out.push_back(Format("first line outdent: %s", LengthText(-p.FirstIndent, o.Unit)));
    else
      out.push_back(Format("first line indent: %s", LengthText(p.FirstIndent, o.Unit)));
  }
  if (Defined(p.LeftIndent)) {
    // With an outdent, the left indent is reported at the first line's edge, so left 720 with
    // first -360 reads 360 twips.
    int32_t edge = p.LeftIndent + (Defined(p.FirstIndent) && p.FirstIndent < 0 ? p.FirstIndent : 0);
    out.push_back(Format("left indent: %s", LengthText(edge, o.Unit)));
  }
  // Line spacing is described only when both the value and its kind are defined.
  if (Defined(p.LineSpacing) && Defined(p.LineMultiple)) {
    int32_t v = p.LineSpacing;
    if (p.LineMultiple) {
      if (v == 240)
        out.emplace_back("single line spacing");
      else if (v == 360)
        out.emplace_back("1.5 lines spacing");
      else if (v == 480)
        out.emplace_back("double line spacing");
      else
        out.push_back(Format("single line spacing multiple: %s", Hundredths(RoundDiv(int64_t(v) * 100, 240))));
    } else if (v <= 0) {
      // An exact spacing is stored as zero or a negative value and is shown as its magnitude.
      out.push_back(Format("line spacing exactly: %s%s", PointsText(-v), " pt"));
    } else {
      out.push_back(Format("line spacing at least: %s%s", PointsText(v), " pt"));
    }
  }
  if (Defined(p.RightIndent)) out.push_back(Format("right indent: %s", LengthText(p.RightIndent, o.Unit)));
  static const char* const kAlign[] = {"left alignment", "centered alignment", "right alignment",
                                       "justified alignment"};
  // Alignments outside 0 to 3 give no phrase.
  if (p.Alignment >= 0 && p.Alignment <= 3) out.emplace_back(kAlign[p.Alignment]);
  OnOff(out, p.KeepWithNext, "keep with next paragraph", "do not keep with next paragraph");
  OnOff(out, p.KeepTogether, "keep intact", "do not keep intact");
  OnOff(out, p.PageBreakBefore, "page break before", "no page break before");
  OnOff(out, p.WidowControl, "widow/orphan control", "no widow/orphan control");
  if (p.NoHyphenation == 1) out.emplace_back("do not hyphenate");
  if (Defined(p.SpaceBefore))
    out.push_back(p.SpaceBefore == kAutoSpace ? std::string("spacing before: Auto")
                                              : Format("spacing before: %s%s", PointsText(p.SpaceBefore), " pt"));
  if (Defined(p.SpaceAfter))
    out.push_back(p.SpaceAfter == kAutoSpace ? std::string("spacing after: Auto")
                                             : Format("spacing after: %s%s", PointsText(p.SpaceAfter), " pt"));
  // Levels 0 to 8 are shown from 1, and 9 means body text.
  if (p.OutlineLevel >= 0 && p.OutlineLevel <= 9)
    out.push_back(Format("outline level: %s",
                         p.OutlineLevel == 9 ? std::string("body text") : IntToStr(p.OutlineLevel + 1)));
  if (Defined(p.TabTable) && p.TabTable != -1) {
    std::string stops;
    // Each stop is shown as its position in the user's unit plus a word for its kind. Kinds not
    // listed add no word.
    for (uint32_t s : TabManager().Table(p.TabTable).Stops) {
      if (!stops.empty()) stops += ", ";
      stops += LengthText(TabPos(s), o.Unit);
      switch (TabKind(s)) {
        case tabCenter: stops += " centered"; break;
        case tabRight: stops += " right"; break;
        case tabDecimal: stops += " decimal"; break;
        case tabBar: stops += " bar"; break;
        default: break;
      }
    }
    out.push_back(Format("tabs: %s", stops));
  }
  // List phrases need ListInfo(); list kinds other than 0, 1 and 2 give nothing. The level is
  // shown from 1 and defaults to 0.
  if (Defined(p.AutoList) && p.AutoList != 0 && ListInfo()) {
    int level = Defined(p.ListLevel) ? p.ListLevel : 0;
    switch (ListInfo()->Kind(uint32_t(p.AutoList))) {
      case 0: out.emplace_back("simple bulleted list"); break;
      case 1: out.emplace_back("simple numbered list"); break;
      case 2: out.push_back(Format("outline list (level %d)", level + 1)); break;
      default: break;
    }
  }
}

}  // namespace

// For 1440 twips: centimeters give "2.54 cm", points "72 pt", picas "6 pi" and millimeters "25
// mm". Inches and any unknown unit give "1\"".
std::string LengthText(int32_t twips, int unit) {
  int64_t t = twips;
  switch (unit) {
    case muCentimeters: return Hundredths(RoundDiv(t * 254, 1440)) + " cm";
    case muPoints: return IntToStr(RoundDiv(t, 20)) + " pt";
    case muPicas: return Hundredths(RoundDiv(t * 100, 240)) + " pi";
    case muMillimeters: return IntToStr(RoundDiv(t * 254, 14400)) + " mm";
    default: return Hundredths(RoundDiv(t * 100, 1440)) + "\"";
  }
}

std::string PointsText(int32_t twips) {
  // A tenth of a point is 2 twips. The tenths are scaled to hundredths so that Hundredths prints
  // at most one decimal, and 250 twips gives "12.5".
  int64_t tenths = RoundDiv(twips, 2);
  return Hundredths(tenths * 10);
}

std::vector<std::string> DescribeFormat(const TCharFormat& chars, const TParFormat& par,
                                        const TDescribeOptions& options) {
  std::vector<std::string> out;
  // Character phrases always come before paragraph phrases.
  DescribeChars(chars, options, out);
  DescribePar(par, options, out);
  return out;
}

std::string JoinPhrases(const std::vector<std::string>& phrases, const char* separator) {
  std::string s;
  for (const std::string& p : phrases) {
    // The separator goes only between phrases, and an empty list gives "".
    if (!s.empty()) s += separator;
    s += p;
  }
  return s;
}

std::string DescribeStyle(const TStyleList& list, int32_t index, const TDescribeOptions& options) {
  const TStyle* style = list.Style(index);
  // An index with no style gives an empty description.
  if (!style) return {};
  int32_t base = list.BaseOf(index);
  TDescribeOptions o = options;
  // This replaces the caller's setting: only a style without a base describes the default font and
  // size.
  o.FontAndSize = base < 0;
  TParFormat par = style->ParDelta;
  // The style's own outline level and list belong to its definition too.
  if (!Defined(par.OutlineLevel) && style->OutlineLevel >= 0 && style->OutlineLevel < 9)
    par.OutlineLevel = style->OutlineLevel;
  // A style's own list replaces whatever list the delta names.
  if (style->AutoList) {
    par.AutoList = int32_t(style->AutoList);
    par.ListLevel = style->ListLevel;
  }
  std::string phrases = JoinPhrases(DescribeFormat(style->CharDelta, par, o), o.Separator);
  std::string text;
  if (base >= 0) {
    text = list.Style(base)->Name;
    // A style with a base but no phrases is described by the base name alone.
    if (!phrases.empty()) text += " + " + phrases;
  } else {
    text = phrases;
  }
  if (style->HotKey && options.HotKeyText) {
    std::string key = options.HotKeyText(style->HotKey);
    // The hot key goes after "\r" only when HotKeyText is set and returns a non-empty text.
    if (!key.empty()) text += "\r" + Format("Hot key: %s", key);
  }
  return text;
}
