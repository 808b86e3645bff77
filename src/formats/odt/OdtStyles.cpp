// The ODT reader: font faces, styles, list styles, page layouts, date styles.
#include <algorithm>

#include "base/Utf8.h"
#include "formats/odt/OdtNames.h"
#include "formats/odt/OdtReaderCore.h"
#include "formats/odt/OdtValues.h"
#include "model/Document.h"
#include "model/Fonts.h"
#include "model/Language.h"
#include "model/Styles.h"
#include "model/Tabs.h"

namespace odt {
namespace {
// Bounds how deep Resolve follows parent links before treating a style as having no parent.
constexpr int kMaxStyleDepth = 32;

// Values longer than 64 units return -1, and non-ASCII units become '?'. Either way such values
// match no name case, so callers fall to their default branch.
int Name(std::u16string_view v) {
  if (v.size() > 64) return -1;
  std::string s;
  for (char16_t c : v) s += c < 0x80 ? char(c) : '?';
  return OdtName(s);
}
int NameOf(const TXML& node) { return OdtName(node.Name()); }
bool IsTrue(std::optional<std::u16string_view> v) { return v && *v == u"true"; }

// An empty or unknown family maps to fmOther.
int FamilyOf(std::u16string_view v) {
  if (v == u"paragraph") return fmParagraph;
  if (v == u"text") return fmText;
  if (v == u"table") return fmTable;
  if (v == u"section") return fmSection;
  return fmOther;
}

// Double takes priority over heavy for waves and in the default branch. Words applies only in the
// default branch, which covers "solid" and any unknown style. For example, "solid" with dbl gives
// ulDouble, and "dash" with heavy gives ulDashedHeavy.
int UnderlineOf(std::u16string_view style, bool heavy, bool dbl, bool words) {
  switch (Name(style)) {
    case Nm<"dash">(): return heavy ? ulDashedHeavy : ulDash;
    case Nm<"dot-dash">(): return heavy ? ulDotDashHeavy : ulDotDash;
    case Nm<"dot-dot-dash">(): return heavy ? ulDotDotDashHeavy : ulDotDotDash;
    case Nm<"dotted">(): return heavy ? ulDottedHeavy : ulDotted;
    case Nm<"long-dash">(): return heavy ? ulLongDashHeavy : ulLongDash;
    case Nm<"none">(): return ulNone;
    case Nm<"wave">(): return dbl ? ulWavyDouble : heavy ? ulWavyHeavy : ulWave;
    default: return dbl ? ulDouble : heavy ? ulThick : words ? ulWords : ulSingle;
  }
}

// Only an empty format means no numbering; any unrecognised format falls back to decimal.
int32_t NumberTypeOf(std::u16string_view f) {
  if (f == u"1") return lnDecimal;
  if (f == u"a") return lnLowerLetters;
  if (f == u"A") return lnLetters;
  if (f == u"i") return lnLowerRoman;
  if (f == u"I") return lnRoman;
  if (f.empty()) return lnNone;
  return lnDecimal;
}
}  // namespace

// ---------------------------------------------------------------- fonts

void TOdtReader::ReadFontFaces(const TXML& decls) {
  for (const TXML& f : decls.Children()) {
    if (f.Name() != "style:font-face") continue;
    auto name = f.Attr("style:name");
    if (!name) continue;
    // Without svg:font-family, the face name itself is used as the family.
    std::u16string family(f.Attr("svg:font-family").value_or(*name));
    // The first of a list of families, without its quotes.
    family = family.substr(0, family.find(u','));
    std::erase_if(family, [](char16_t c) { return c == '\'' || c == '"'; });
    while (!family.empty() && family.back() == ' ') family.pop_back();
    while (!family.empty() && family.front() == ' ') family.erase(0, 1);
    // A list that reduces to nothing falls back to the face name, and the result is capped at 64
    // units.
    if (family.empty()) family = *name;
    fontFaces_[std::u16string(*name)] = family.substr(0, 64);
  }
}

// ---------------------------------------------------------------- properties

void TOdtReader::ReadTextProps(const TXML& props, TCharFormat& f) {
  // Underline and language pieces may arrive in any attribute order. They are therefore collected
  // here and combined only after the loop.
  bool heavy = false, dbl = false, words = false;
  std::optional<std::u16string_view> underline, language, country;
  for (const TXMLAttribute& a : props.Attributes()) {
    std::u16string_view v = a.Value;
    switch (OdtName(a.Name)) {
      case Nm<"fo:font-size">():
        if (auto l = ParseLength(v)) {
          // A percent size is stored negated as a marker, and Resolve scales it against the
          // parent's size later. A pt value is divided by ten with rounding, other units without:
          // a value of 125 gives 13 for pt and 12 otherwise.
          if (l->Percent) f.Size = -std::clamp(l->Value, 1, 1000);
          else if (v.ends_with(u"pt")) f.Size = std::clamp((l->Value + 5) / 10, 2, 3276);
          else f.Size = std::clamp(l->Value / 10, 2, 3276);
        }
        break;
      // Any weight other than "normal" counts as bold, numeric weights included.
      case Nm<"fo:font-weight">(): f.Bold = v != u"normal"; break;
      case Nm<"fo:font-style">(): f.Italic = v != u"normal"; break;
      // Small caps and all caps exclude each other, so whichever attribute comes later wins.
      case Nm<"fo:font-variant">():
        f.SmallCaps = Name(v) == Nm<"small-caps">();
        if (f.SmallCaps) f.AllCaps = 0;
        break;
      case Nm<"fo:text-transform">():
        f.AllCaps = Name(v) == Nm<"uppercase">();
        if (f.AllCaps) f.SmallCaps = 0;
        break;
      case Nm<"fo:color">():
        if (auto c = ParseColor(v)) f.Color = *c;
        break;
      // Only "true" switches to the automatic colour; any other value leaves the colour alone.
      case Nm<"style:use-window-font-color">():
        if (Name(v) == Nm<"true">()) f.Color = kAutoColor;
        break;
      // An unparseable colour other than "transparent" leaves the highlight unchanged.
      case Nm<"fo:background-color">():
        if (auto c = ParseColor(v)) f.Highlight = *c;
        else if (v == u"transparent") f.Highlight = kAutoColor;
        break;
      case Nm<"style:font-name">(): {
        auto it = fontFaces_.find(std::u16string(v));
        // A name that is not a declared face is used directly as the family, cut to 64 units.
        std::u16string family = it != fontFaces_.end() ? it->second : std::u16string(v.substr(0, 64));
        if (!family.empty()) f.Font = FontManager().Register(Utf16ToUtf8(family), -1);
        break;
      }
      case Nm<"fo:language">(): language = v; break;
      case Nm<"fo:letter-spacing">():
        // "normal" means no extra spacing. Other values are clamped to ±1584, and an unparseable
        // one gives 0.
        f.Spacing = Name(v) == Nm<"normal">() ? 0 : std::clamp(LengthOr(v, 0), -1584, 1584);
        break;
      case Nm<"style:letter-kerning">(): f.Kerning = Name(v) == Nm<"true">() ? 20 : 0; break;
      case Nm<"style:text-position">():
        // The value is matched only by prefix, so "super 58%" gives 1, "sub" gives 2, and anything
        // else gives 0.
        f.VertPos = v.starts_with(u"super") ? 1 : v.starts_with(u"sub") ? 2 : 0;
        break;
      case Nm<"style:text-scale">():
        if (auto l = ParseLength(v)) f.Scale = std::clamp(l->Value, 1, 600);
        break;
      case Nm<"style:font-relief">():
        f.Emboss = Name(v) == Nm<"embossed">();
        f.Engrave = Name(v) == Nm<"engraved">();
        break;
      // Outline and shadow exclude each other, so the later attribute wins.
      case Nm<"style:text-outline">():
        f.Outline = Name(v) == Nm<"true">();
        if (f.Outline) f.Shadow = 0;
        break;
      case Nm<"fo:text-shadow">():
        f.Shadow = Name(v) != Nm<"none">();
        if (f.Shadow) f.Outline = 0;
        break;
      // The line-through style only switches strike on or off. Turning it off also clears double
      // strike.
      case Nm<"style:text-line-through-style">():
        f.Strike = Name(v) != Nm<"none">();
        if (!f.Strike) f.DoubleStrike = 0;
        break;
      case Nm<"style:text-line-through-type">():
        // The line-through type picks single or double strike and always clears the other. A type
        // of "none" clears both.
        if (Name(v) == Nm<"double">()) f.DoubleStrike = 1, f.Strike = 0;
        else if (Name(v) == Nm<"none">()) f.DoubleStrike = 0, f.Strike = 0;
        else f.Strike = 1, f.DoubleStrike = 0;
        break;
      case Nm<"style:text-underline-style">(): underline = v; break;
      case Nm<"style:text-underline-color">():
        if (auto c = ParseColor(v)) f.UnderlineColor = *c;
        else if (v == u"font-color") f.UnderlineColor = kAutoColor;
        break;
      default:
        // These attributes have no name case. They are matched as strings and only feed the
        // combined underline, word mode and country.
        if (a.Name == "style:text-underline-width") heavy = a.Value == u"bold";
        else if (a.Name == "style:text-underline-type") dbl = a.Value == u"double";
        else if (a.Name == "style:text-line-through-mode" || a.Name == "style:text-underline-mode")
          words = a.Value == u"skip-white-space";
        else if (a.Name == "fo:country") country = a.Value;
        break;
    }
  }
  // Underline width, type or mode on their own change nothing; a style attribute is required.
  if (underline) f.Underline = UnderlineOf(*underline, heavy, dbl, words);
  if (language) {
    // The no-language tag maps to the fixed id 1024.
    if (Name(*language) == Nm<"zxx">()) {
      f.Language = 1024;
    } else {
      // Language and country are joined into a tag, for example "en" and "GB" give "en-GB". An
      // empty country or "none" is left off. A tag LanguageFromTag returns 0 for leaves the
      // language unchanged.
      std::string tag = Utf16ToUtf8(language->substr(0, 16));
      if (country && !country->empty() && *country != u"none") tag += "-" + Utf16ToUtf8(country->substr(0, 16));
      if (int32_t id = LanguageFromTag(tag)) f.Language = id;
    }
  }
}

void TOdtReader::ReadParProps(const TXML& props, TOdtStyle& s) {
  TParFormat& p = s.Par;
  for (const TXMLAttribute& a : props.Attributes()) {
    std::u16string_view v = a.Value;
    // Unparseable lengths become 0 before clamping to the given range.
    auto len = [&](int32_t lo, int32_t hi) { return std::clamp(LengthOr(v, 0), lo, hi); };
    switch (OdtName(a.Name)) {
      case Nm<"fo:margin-left">(): p.LeftIndent = len(-31680, 31680); break;
      case Nm<"fo:margin-right">(): p.RightIndent = len(-31680, 31680); break;
      case Nm<"fo:text-indent">(): p.FirstIndent = len(-31680, 31680); break;
      // Top and bottom spacing cannot be negative.
      case Nm<"fo:margin-top">(): p.SpaceBefore = len(0, 31680); break;
      case Nm<"fo:margin-bottom">(): p.SpaceAfter = len(0, 31680); break;
      case Nm<"fo:line-height">():
        if (auto l = ParseLength(v)) {
          // A percentage becomes a multiple of 240, for example 150% gives 360. A positive
          // absolute height is stored negated with LineMultiple 0. A zero or negative absolute
          // height is ignored.
          if (l->Percent) p.LineSpacing = 240 * std::clamp(l->Value, 1, 1000) / 100, p.LineMultiple = 1;
          else if (l->Value > 0) p.LineSpacing = -std::min(l->Value, 31680), p.LineMultiple = 0;
        }
        break;
      case Nm<"style:line-height-at-least">():
        p.LineSpacing = len(0, 31680);
        p.LineMultiple = 0;
        break;
      case Nm<"style:line-spacing">():
        // Added leading is measured from 240, for example 60 gives 300. It is clamped so the total
        // cannot drop below 40.
        p.LineSpacing = 240 + len(-200, 31680);
        p.LineMultiple = 0;
        break;
      case Nm<"fo:text-align">():
        switch (Name(v)) {
          case Nm<"center">(): p.Alignment = 1; break;
          case Nm<"end">():
          case Nm<"right">(): p.Alignment = 2; break;
          case Nm<"justify">(): p.Alignment = 3; break;
          // "start", "left" and any unknown value align left.
          default: p.Alignment = 0; break;
        }
        break;
      case Nm<"fo:keep-together">(): p.KeepTogether = Name(v) == Nm<"always">(); break;
      case Nm<"fo:keep-with-next">(): p.KeepWithNext = Name(v) == Nm<"always">(); break;
      case Nm<"fo:break-before">(): p.PageBreakBefore = Name(v) == Nm<"page">(); break;
      case Nm<"fo:widows">():
      // Widows and orphans share one flag, so whichever attribute comes later decides it.
      case Nm<"fo:orphans">(): p.WidowControl = IntOr(v, 0) != 0; break;
      // Anything other than "true" turns hyphenation off.
      case Nm<"fo:hyphenate">(): p.NoHyphenation = Name(v) != Nm<"true">(); break;
      case Nm<"style:tab-stop-distance">():
        // This writes the document-wide default tab width, not the style. The last style read that
        // carries the attribute wins.
        if (int32_t w = LengthOr(v, 0); w > 0) doc_.DefaultTabWidth = std::clamp(w, 15, kTabLimit);
        break;
      default: break;
    }
  }
  for (const TXML& c : props.Children()) {
    if (NameOf(c) != Nm<"style:tab-stops">()) continue;
    // HasTabs is set even when no stop is valid, so an empty tab-stops element clears inherited
    // tabs in Resolve.
    s.HasTabs = true;
    for (const TXML& t : c.Children()) {
      if (NameOf(t) != Nm<"style:tab-stop">()) continue;
      int32_t pos = LengthOr(t.Attr("style:position"), -1);
      // Missing or unparseable positions (-1) and positions past kTabLimit are skipped.
      if (pos < 0 || pos > kTabLimit) continue;
      std::u16string_view type = t.Attr("style:type").value_or(u"left");
      // A character-aligned stop becomes a decimal tab; unknown types are left tabs.
      int kind = type == u"center" ? tabCenter : type == u"right" ? tabRight : type == u"char" ? tabDecimal : tabLeft;
      std::u16string_view leader = t.Attr("style:leader-text").value_or(u"");
      int lead = leaderNone;
      if (leader == u"." || t.Attr("style:leader-style") == u"dotted") lead = leaderDots;
      else if (leader == u"-") lead = leaderHyphens;
      else if (leader == u"_") lead = leaderUnderline;
      // At most 64 stops are kept per style.
      if (s.Tabs.size() < 64) s.Tabs.push_back(MakeTab(pos, kind, lead));
    }
  }
}

// ---------------------------------------------------------------- styles

void TOdtReader::ReadStyle(const TXML& node, bool common, bool automatic, bool isDefault) {
  // A new style is always allocated. For a default style, the fields are written into defaultPar_
  // instead, and the allocation is discarded when the function returns.
  auto st = std::make_unique<TOdtStyle>();
  TOdtStyle& s = isDefault ? defaultPar_ : *st;
  s.Family = FamilyOf(node.Attr("style:family").value_or(u""));
  // Default styles of families other than paragraph are not read any further.
  if (isDefault && s.Family != fmParagraph) return;
  s.Name = node.Attr("style:name").value_or(u"");
  s.Display = node.Attr("style:display-name").value_or(s.Name);
  s.Parent = node.Attr("style:parent-style-name").value_or(u"");
  s.Next = node.Attr("style:next-style-name").value_or(u"");
  s.ListStyle = node.Attr("style:list-style-name").value_or(u"");
  s.MasterPage = node.Attr("style:master-page-name").value_or(u"");
  s.Common = common;
  s.Node = &node;
  if (auto l = node.Attr("style:default-outline-level"); l && !l->empty())
    s.OutlineLevel = std::clamp(IntOr(*l, 10), 1, 10) - 1;
  for (const TXML& c : node.Children()) {
    std::string_view n = c.Name();
    if (n == "style:text-properties") ReadTextProps(c, s.Char);
    else if (n == "style:paragraph-properties") ReadParProps(c, s);
    else if (n == "style:table-properties") s.BreakBefore = c.Attr("fo:break-before") == u"page";
  }
  // Default and nameless styles are not entered in the lookup maps.
  if (isDefault || s.Name.empty()) return;
  auto& map = common ? common_[s.Family] : auto_[s.Family];
  (void)automatic;
  // A later style with the same name and family replaces the map entry. The earlier one stays in
  // styleStore_ and is still resolved.
  map[s.Name] = st.get();
  styleStore_.push_back(std::move(st));
}

// Elements other than styles, list styles, the outline style and note settings are ignored.
void TOdtReader::ReadStyles(const TXML& container, bool common, bool automatic) {
  for (const TXML& c : container.Children()) {
    std::string_view n = c.Name();
    if (n == "style:style") ReadStyle(c, common, automatic, false);
    else if (n == "style:default-style") ReadStyle(c, common, automatic, true);
    else if (n == "text:list-style") ReadListStyle(c, false);
    else if (n == "text:outline-style") ReadListStyle(c, true);
    else if (n == "text:notes-configuration") ReadNotesConfig(c);
  }
}

// Automatic styles shadow common ones of the same name within a family. An empty name finds
// nothing.
TOdtStyle* TOdtReader::FindStyle(std::u16string_view name, int family) {
  if (name.empty()) return nullptr;
  std::u16string key(name);
  auto& a = auto_[family];
  if (auto it = a.find(key); it != a.end()) return it->second;
  auto& c = common_[family];
  if (auto it = c.find(key); it != c.end()) return it->second;
  return nullptr;
}

// State is 0 for unresolved, 1 while resolving and 2 when done. A style reached again while
// resolving, or past kMaxStyleDepth, is resolved without its parent, so cycles and very deep
// chains end.
void TOdtReader::Resolve(TOdtStyle& s, int depth) {
  if (s.State == 2) return;
  TOdtStyle* parent = nullptr;
  if (s.State == 0 && depth < kMaxStyleDepth) {
    s.State = 1;  // a cycle is cut here
    parent = FindStyle(s.Parent, s.Family);
    if (parent == &s) parent = nullptr;
    if (parent) {
      Resolve(*parent, depth + 1);
      if (parent->State != 2) parent = nullptr;
    }
  }
  if (parent) {
    s.ResolvedChar = parent->ResolvedChar;
    s.ResolvedPar = parent->ResolvedPar;
    s.ResolvedTabs = parent->ResolvedTabs;
    s.ResolvedList = parent->ResolvedList;
    s.CommonIndex = parent->CommonIndex;
  } else if (s.Family == fmText) {
    s.ResolvedChar = TCharFormat::Undefined();
    s.ResolvedPar = TParFormat::Undefined();
  } else {
    s.ResolvedChar = defaultPar_.ResolvedChar;
    s.ResolvedPar = defaultPar_.ResolvedPar;
    s.ResolvedTabs = defaultPar_.Tabs;
  }
  int32_t parentSize = s.ResolvedChar.Size;
  TCharFormat own = s.Char;
  // A percent size scales the inherited size, for example a parent of 24 and -150 give 36. Without
  // a positive parent size the own size is dropped.
  if (own.Size != kUndefined && own.Size < 0)
    own.Size = parentSize > 0 ? std::clamp(parentSize * -own.Size / 100, 2, 3276) : kUndefined;
  s.ResolvedChar.Apply(own);
  s.ResolvedPar.Apply(s.Par);
  if (s.HasTabs) s.ResolvedTabs = s.Tabs;
  if (!s.ListStyle.empty()) s.ResolvedList = s.ListStyle;
  // The master page is taken only from the style itself and never inherited.
  s.ResolvedMaster = s.MasterPage;
  // A common style with a stylesheet index becomes the nearest common style for itself and its
  // descendants.
  if (s.Common && s.Index >= 0) s.CommonIndex = s.Index;
  s.State = 2;
}

void TOdtReader::BuildStyleSheet() {
  // The defaults: the format's own, then the default paragraph style.
  defaultPar_.ResolvedChar = DefaultCharFormat();
  // The base size is set before the default style's own settings apply. A percent size there has
  // nothing to scale and is dropped.
  defaultPar_.ResolvedChar.Size = 24;
  TCharFormat own = defaultPar_.Char;
  if (own.Size != kUndefined && own.Size < 0) own.Size = kUndefined;
  defaultPar_.ResolvedChar.Apply(own);
  defaultPar_.ResolvedPar = DefaultParFormat();
  defaultPar_.ResolvedPar.Apply(defaultPar_.Par);
  defaultPar_.State = 2;

  TStyleList& list = *doc_.StyleList;
  // The list is reset to a single entry, Normal, and the common Standard paragraph style takes
  // index 0.
  list.Styles.resize(1);
  TOdtStyle* standard = FindStyle(u"Standard", fmParagraph);
  TStyle& normal = *list.Styles[0];
  normal.Name = "Normal";
  if (standard && standard->Common) standard->Index = 0;
  // Common paragraph styles in file order become the document's.
  std::vector<TOdtStyle*> ordered;
  for (auto& st : styleStore_)
    if (st->Common && st->Family == fmParagraph && st.get() != standard) ordered.push_back(st.get());
  for (TOdtStyle* s : ordered) {
    if (list.Count() >= 4000) break;
    TStyle style;
    style.Name = Utf16ToUtf8(s->Display.substr(0, 253));
    // Names are cut to 253 bytes. Empty or duplicate names are skipped, which leaves their Index
    // at -1, and the list stops growing at 4000 styles.
    if (style.Name.empty() || list.Find(style.Name) >= 0) continue;
    s->Index = list.Add(style);
  }
  // Resolving must follow index assignment, because Resolve copies Index into CommonIndex.
  for (auto& st : styleStore_) Resolve(*st, 0);
  auto fill = [&](TOdtStyle& s) {
    TStyle& style = *list.Styles[size_t(s.Index)];
    TOdtStyle* parent = FindStyle(s.Parent, fmParagraph);
    // A base style is recorded only for a common parent that has an index and is not the style
    // itself.
    style.BaseStyle = parent && parent->Common && parent->Index >= 0 && parent->Index != s.Index ? parent->Index : -1;
    TOdtStyle* next = FindStyle(s.Next, fmParagraph);
    // Without a usable next style, the style follows itself.
    style.NextStyle = next && next->Common && next->Index >= 0 ? next->Index : s.Index;
    // The style holds everything it resolves to, so it stands on its own.
    style.CharDelta = s.ResolvedChar;
    // Character style, paragraph style and tab table references are cleared, because they point at
    // reader-side values.
    style.CharDelta.CharStyle = kUndefined;
    style.ParDelta = s.ResolvedPar;
    style.ParDelta.Style = kUndefined;
    style.ParDelta.TabTable = kUndefined;
    // Only outline levels 0 to 8 are carried into the style.
    if (s.OutlineLevel >= 0 && s.OutlineLevel < 9) style.OutlineLevel = s.OutlineLevel;
  };
  // Without a common Standard style, Normal takes the default paragraph style's resolved formats.
  if (standard && standard->Common) fill(*standard);
  else {
    normal.CharDelta = defaultPar_.ResolvedChar;
    normal.ParDelta = defaultPar_.ResolvedPar;
  }
  for (TOdtStyle* s : ordered)
    if (s->Index > 0) fill(*s);
  list.Renumber();
  list.RepairLinks();
}

// ---------------------------------------------------------------- lists

void TOdtReader::ReadListStyle(const TXML& node, bool outline) {
  // An unnamed outline style gets a fixed name. The first definition of a name wins, and later
  // ones are ignored.
  std::u16string name(node.Attr("style:name").value_or(outline ? u"kwp:outline" : u""));
  if (name.empty() || listStyles_.count(name)) return;
  auto list = std::make_unique<TAutoList>();
  list->Simple = 0;
  list->Name = Utf16ToUtf8(name.substr(0, 64));
  // Every level starts with no number and no text, so levels the file omits show nothing.
  for (int i = 0; i < kListLevels; ++i) {
    TListLevel& l = list->Levels[size_t(i)];
    l.NumberType = lnNone;
    l.LevelText.clear();
  }
  for (const TXML& c : node.Children()) {
    int kind = NameOf(c);
    bool number = kind == Nm<"text:list-level-style-number">() || kind == Nm<"text:outline-level-style">();
    bool bullet = kind == Nm<"text:list-level-style-bullet">();
    bool image = kind == Nm<"text:list-level-style-image">();
    if (!number && !bullet && !image) continue;
    // text:level is 1-based. A missing level becomes -1 and is skipped, as is any level past
    // kListLevels.
    int level = IntOr(c.Attr("text:level"), 0) - 1;
    if (level < 0 || level >= kListLevels) continue;
    TListLevel& l = list->Levels[size_t(level)];
    std::u16string text(c.Attr("style:num-prefix").value_or(u"").substr(0, 16));
    if (number) {
      l.NumberType = NumberTypeOf(c.Attr("style:num-format").value_or(u""));
      l.StartAt = std::clamp(IntOr(c.Attr("text:start-value"), 1), 0, 32767);
      if (l.NumberType != lnNone) {
        // For each level shown, its 0-based index is inserted as a character placeholder,
        // separated by dots. For example, level 2 with display-levels 2 gives prefix, char 1, '.',
        // char 2, suffix. Display-levels is clamped so it never reaches above the first level.
        int shown = std::clamp(IntOr(c.Attr("text:display-levels"), 1), 1, level + 1);
        for (int k = level - shown + 1; k <= level; ++k) {
          text += char16_t(k);
          if (k < level) text += u'.';
        }
      }
    } else {
      l.NumberType = lnBullet;
      // An image bullet without a character, or an empty bullet character, gets U+2022. Otherwise
      // at most two units of the bullet character are kept.
      std::u16string_view b = c.Attr("text:bullet-char").value_or(image ? u"\u2022" : u"");
      text += b.empty() ? std::u16string(u"\u2022") : std::u16string(b.substr(0, 2));
    }
    text += c.Attr("style:num-suffix").value_or(u"").substr(0, 16);
    l.LevelText = text;
    for (const TXML& p : c.Children()) {
      if (p.Name() == "style:text-properties") {
        ReadTextProps(p, l.CharDelta);
        // A percent size has no parent to scale against here, so it is dropped.
        if (l.CharDelta.Size != kUndefined && l.CharDelta.Size < 0) l.CharDelta.Size = kUndefined;
      }
      if (p.Name() != "style:list-level-properties") continue;
      // In label-alignment mode, the indents come straight from the alignment element. Followed-by
      // "nothing" maps to 2, "space" to 1, and a tab or anything else to 0.
      if (p.Attr("text:list-level-position-and-space-mode") == u"label-alignment") {
        const TXML& a = p.Child("style:list-level-label-alignment");
        std::u16string_view follow = a.Attr("text:label-followed-by").value_or(u"listtab");
        int f = Name(follow);
        l.Follow = f == Nm<"nothing">() ? 2 : f == Nm<"space">() ? 1 : 0;
        if (auto m = a.Attr("fo:margin-left")) l.ParDelta.LeftIndent = std::clamp(LengthOr(*m, 0), -31680, 31680);
        if (auto t = a.Attr("fo:text-indent")) l.ParDelta.FirstIndent = std::clamp(LengthOr(*t, 0), -31680, 31680);
      } else {
        // In the other mode, the left indent is the space before plus the label width, and the
        // first line hangs by the width. For example, 360 and 360 give left 720 and first -360.
        int32_t before = LengthOr(p.Attr("text:space-before"), 0);
        int32_t width = LengthOr(p.Attr("text:min-label-width"), 0);
        l.ParDelta.LeftIndent = std::clamp(before + width, -31680, 31680);
        l.ParDelta.FirstIndent = std::clamp(-width, -31680, 31680);
      }
      std::u16string_view align = p.Attr("fo:text-align").value_or(u"");
      // Center maps to 1, end or right to 2, and anything else to 0.
      l.ParDelta.Alignment = align == u"center" ? 1 : align == u"end" || align == u"right" ? 2 : 0;
    }
  }
  listStyles_.emplace(std::move(name), std::move(list));
}

void TOdtReader::ReadNotesConfig(const TXML& node) {
  // Note settings go to the first section, which Run creates before styles are read.
  if (doc_.Sections.empty()) return;
  TSection& s = *doc_.Sections.front();
  bool endnote = node.Attr("text:note-class") == u"endnote";
  TNoteSettings& n = endnote ? s.Endnotes : s.Footnotes;
  std::u16string_view f = node.Attr("style:num-format").value_or(u"");
  // An unknown format leaves the number format unchanged.
  if (f == u"1") n.NumberFormat = nfArabic;
  else if (f == u"i") n.NumberFormat = nfLowerRoman;
  else if (f == u"I") n.NumberFormat = nfUpperRoman;
  else if (f == u"a") n.NumberFormat = nfLowerLetter;
  else if (f == u"A") n.NumberFormat = nfUpperLetter;
  // The start value is stored one higher and clamped, so an absent value gives 1.
  n.Start = std::clamp(IntOr(node.Attr("text:start-value"), 0) + 1, 1, 32767);
  std::u16string_view restart = node.Attr("text:start-numbering-at").value_or(u"document");
  // "page" maps to 2, "chapter" to 1, and the document default or anything else to 0.
  n.Restart = restart == u"page" ? 2 : restart == u"chapter" ? 1 : 0;
}

// ---------------------------------------------------------------- date styles

const TXML* TOdtReader::DateStyle(std::u16string_view name) const {
  if (name.empty()) return nullptr;
  // Content is searched before styles, and automatic styles before common ones. The first date or
  // time style with that name wins.
  for (const TXMLDoc* d : {&content_, &styles_}) {
    for (const char* container : {"office:automatic-styles", "office:styles"}) {
      for (const TXML& c : d->Root().Child(container).Children())
        if ((c.Name() == "number:date-style" || c.Name() == "number:time-style") && c.Attr("style:name") == name)
          return &c;
    }
  }
  return nullptr;
}

std::u16string TOdtReader::DatePicture(std::u16string_view styleName) const {
  const TXML* style = DateStyle(styleName);
  if (!style) return {};
  bool amPm = false;
  // The first pass only detects an AM/PM element, so hours use the 12-hour letter even when the
  // marker comes after them.
  for (const TXML& c : style->Children()) amPm |= NameOf(c) == Nm<"number:am-pm">();
  std::u16string out;
  for (const TXML& c : style->Children()) {
    bool shortForm = c.Attr("number:style") == u"short";
    switch (NameOf(c)) {
      case Nm<"number:day">(): out += shortForm ? u"d" : u"dd"; break;
      case Nm<"number:day-of-week">(): out += shortForm ? u"ddd" : u"dddd"; break;
      case Nm<"number:month">():
        if (IsTrue(c.Attr("number:textual"))) out += shortForm ? u"MMM" : u"MMMM";
        else out += shortForm ? u"M" : u"MM";
        break;
      case Nm<"number:year">(): out += shortForm ? u"yy" : u"yyyy"; break;
      case Nm<"number:hours">(): out += amPm ? (shortForm ? u"h" : u"hh") : (shortForm ? u"H" : u"HH"); break;
      case Nm<"number:minutes">(): out += shortForm ? u"m" : u"mm"; break;
      case Nm<"number:seconds">(): out += shortForm ? u"s" : u"ss"; break;
      case Nm<"number:am-pm">(): out += u"tt"; break;
      case Nm<"number:text">(): {
        std::u16string t;
        for (const TXML& k : c.Children())
          if (k.IsContent()) t += k.Text();
        if (t.empty()) t = c.Text();
        // Literal text holding anything besides blanks and the separators . , : / - is quoted, so
        // " at " becomes "' at '" while "/" stays bare.
        bool letters = std::any_of(t.begin(), t.end(), [](char16_t ch) { return ch > ' ' && ch != '.' && ch != ',' && ch != ':' && ch != '/' && ch != '-'; });
        out += letters ? u"'" + t + u"'" : t;
        break;
      }
      default: break;
    }
    // Growth stops once the picture passes 200 units. The check runs after each element, so the
    // result can slightly exceed that.
    if (out.size() > 200) break;
  }
  return out;
}

// ---------------------------------------------------------------- pages

void TOdtReader::ReadColumns(const TXML& props, TSectionLayout& layout) {
  const TXML& cols = props.Child("style:columns");
  // Without a columns element, the layout is left as it was.
  if (!cols) return;
  int count = std::clamp(IntOr(cols.Attr("fo:column-count"), 1), 1, kMaxColumns);
  layout.ColumnCount = count;
  // An absent gap gives 720, clamped to 0..31680.
  layout.ColumnSpacing = std::clamp(LengthOr(cols.Attr("fo:column-gap"), 720), 0, 31680);
  const TXML& sep = cols.Child("style:column-sep");
  // A separator element with no style, or any style but "none", draws a line.
  layout.LineBetweenColumns = sep && sep.Attr("style:style").value_or(u"solid") != u"none";
  std::vector<int32_t> widths;
  for (const TXML& c : cols.Children())
    if (c.Name() == "style:column" && widths.size() < size_t(kMaxColumns))
      widths.push_back(std::max(0, IntOr(c.Attr("style:rel-width"), 0)));
  // Columns count as equal when the number of widths differs from the count or all widths match.
  // For example, widths 3000 and 6000 for two columns give unequal columns.
  bool equal = widths.size() != size_t(count) ||
               std::all_of(widths.begin(), widths.end(), [&](int32_t w) { return w == widths.front(); });
  layout.EqualColumns = equal;
  if (!equal) {
    for (size_t i = 0; i < widths.size(); ++i) layout.Columns[i].Width = std::clamp(widths[i], 1, 31680);
  }
}

void TOdtReader::ApplyMasterPage(std::u16string_view name, TSection& s) {
  const TXML& masters = styles_.Root().Child("office:master-styles");
  const TXML* master = &masters.ChildWithAttribute("style:master-page", "style:name", name);
  // An unknown master page changes nothing.
  if (!master->Exists()) return;
  std::u16string layoutName(master->Attr("style:page-layout-name").value_or(u""));
  const TXML* layout = nullptr;
  // The page layout is looked up in the styles part first, then content, and the first match is
  // used.
  for (const TXMLDoc* d : {&styles_, &content_})
    for (const TXML& c : d->Root().Child("office:automatic-styles").Children())
      if (!layout && c.Name() == "style:page-layout" && c.Attr("style:name") == layoutName) layout = &c;
  if (layout) {
    const TXML& p = layout->Child("style:page-layout-properties");
    TPageBlock& page = s.Page;
    // Absent sizes keep the section's current values. Every value is clamped to its range.
    page.PaperWidth = std::clamp(LengthOr(p.Attr("fo:page-width"), page.PaperWidth), 1440, 31680);
    page.PaperHeight = std::clamp(LengthOr(p.Attr("fo:page-height"), page.PaperHeight), 1440, 31680);
    page.LeftMargin = std::clamp(LengthOr(p.Attr("fo:margin-left"), page.LeftMargin), 0, 15840);
    page.RightMargin = std::clamp(LengthOr(p.Attr("fo:margin-right"), page.RightMargin), 0, 15840);
    page.TopMargin = std::clamp(LengthOr(p.Attr("fo:margin-top"), page.TopMargin), 0, 15840);
    page.BottomMargin = std::clamp(LengthOr(p.Attr("fo:margin-bottom"), page.BottomMargin), 0, 15840);
    // Any orientation other than "portrait" means landscape.
    if (auto o = p.Attr("style:print-orientation")) page.Landscape = Name(*o) != Nm<"portrait">();
    std::u16string_view f = p.Attr("style:num-format").value_or(u"1");
    int format = f == u"a" ? 1 : f == u"A" ? 2 : f == u"i" ? 3 : f == u"I" ? 4 : 0;
    // Page numbering restarts at 1 when the format differs from the previous master's, except in
    // the first section. lastPageFormat_ carries the format across calls.
    if (format != lastPageFormat_ && &s != doc_.Sections.front().get()) s.PageNumberStart = 1;
    s.PageNumberFormat = uint8_t(format);
    lastPageFormat_ = format;
    ReadColumns(p, s.Layout);
    // A header's height moves the text down; its distance is the former margin.
    auto band = [&](const char* name, int32_t& margin, int32_t& distance, const char* spacing) {
      const TXML& hf = layout->Child(name).Child("style:header-footer-properties");
      if (!hf) return;
      distance = margin;
      int32_t extra = std::max(LengthOr(hf.Attr(spacing), 0), LengthOr(hf.Attr("fo:min-height"), 0));
      margin = std::clamp(margin + std::max(0, extra), 0, 15840);
    };
    band("style:header-style", page.TopMargin, page.HeaderDistance, "fo:margin-bottom");
    band("style:footer-style", page.BottomMargin, page.FooterDistance, "fo:margin-top");
    page.Normalize();
    page.UpdateTextWidth();
  }
  bool left = false;
  // Each header and footer element fills its slot. The left variants fill the even-page slots and
  // mark the pages as facing.
  for (const TXML& c : master->Children()) {
    switch (NameOf(c)) {
      default:
        if (c.Name() == "style:header") HeaderFooter(c, s, hfHeader);
        else if (c.Name() == "style:footer") HeaderFooter(c, s, hfFooter);
        else if (c.Name() == "style:header-left") HeaderFooter(c, s, hfEvenHeader), left = true;
        else if (c.Name() == "style:footer-left") HeaderFooter(c, s, hfEvenFooter), left = true;
        break;
    }
  }
  if (left) s.Page.FacingPages = 1;
}

}  // namespace odt
