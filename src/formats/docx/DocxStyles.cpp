// The DOCX reader: numbering, styles, and the paragraph, run and section
// properties they are made of.
#include <algorithm>
#include <charconv>

#include "base/TextCompare.h"
#include "base/Utf8.h"
#include "formats/docx/DocxReaderCore.h"
#include "model/Fonts.h"
#include "model/Language.h"
#include "model/StyleResolve.h"
#include "model/Tabs.h"

namespace docx {
namespace {
// Tab kind given to "clear" entries. MergeTabs still counts such a stop as holding its position,
// so it blocks an inherited stop there. DropClearingStops then removes it before the table is
// interned.
constexpr int kClearTab = 5;  // a stop that removes an inherited one
// Caps the numbering-style link chains followed in BuildLists and the recursion depth of
// ResolveCharStyle and ResolveParStyle.
constexpr int kMaxLinkDepth = 16;

// Adds the stops of `more` at positions `stops` lacks.
void MergeTabs(std::vector<uint32_t>& stops, const std::vector<uint32_t>& more) {
  // Positions are compared through TabPos only, so a stop already in `stops` keeps its kind and
  // leader. Each added stop joins `stops`, so a later entry of `more` at the same position is
  // skipped too. Example: stops {720 left}, more {720 right, 1440 left} gives {720 left, 1440
  // left}.
  for (uint32_t t : more) {
    bool have = false;
    for (uint32_t s : stops) have |= TabPos(s) == TabPos(t);
    if (!have) stops.push_back(t);
  }
}

void DropClearingStops(std::vector<uint32_t>& stops) {
  std::erase_if(stops, [](uint32_t t) { return TabKind(t) == kClearTab; });
}

// Takes the stops by value and drops clearing stops. Returns -1 when none remain; otherwise it
// sorts them into a table and returns the TabManager index.
int32_t InternTabs(std::vector<uint32_t> stops) {
  DropClearingStops(stops);
  if (stops.empty()) return -1;
  TTabTable table;
  for (uint32_t t : stops) table.Add(t);
  table.Sort();
  return TabManager().Intern(table);
}

// RRGGBB as a color reference; nothing for "auto" or garbage.
std::optional<int32_t> HexColor(std::u16string_view v) {
  // Needs exactly six hex digits in either case. The result has the bytes swapped, so the first
  // pair lands in the low byte. Example: "FF8000" gives rgb 0xFF8000, returned as 0x0080FF.
  if (v.size() != 6) return std::nullopt;
  uint32_t rgb = 0;
  for (char16_t c : v) {
    // OR-ing with 0x20 folds ASCII upper-case letters to lower case for the a–f test. Any other
    // character gives -1 and rejects the whole value.
    int d = c >= '0' && c <= '9' ? c - '0' : (c | 0x20) >= 'a' && (c | 0x20) <= 'f' ? (c | 0x20) - 'a' + 10 : -1;
    if (d < 0) return std::nullopt;
    rgb = rgb << 4 | uint32_t(d);
  }
  return int32_t((rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16);
}

// "auto" and anything HexColor rejects both come back as kAutoColor.
int32_t ColorValue(std::u16string_view v) {
  if (v == u"auto") return kAutoColor;
  return HexColor(v).value_or(kAutoColor);
}

// Exact, case-sensitive match of the UTF-8 name against kHighlightNames. kUndefined tells the
// caller to leave the highlight unchanged.
int32_t HighlightOf(std::u16string_view v) {
  std::string name = Utf16ToUtf8(v);
  for (const auto& h : kHighlightNames)
    if (name == h.Name) return h.Color;
  return kUndefined;
}

int32_t Length(int32_t twips) { return std::clamp(twips, -kTabLimit, kTabLimit); }

// Skips leading spaces only, then parses the longest numeric prefix. "12abc" gives 12. Empty,
// all-space, non-numeric or out-of-range text gives `fallback`.
int32_t Decimal(std::u16string_view text, int32_t fallback) {
  std::string s = Utf16ToUtf8(text);
  size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return fallback;
  int32_t v = fallback;
  auto r = std::from_chars(s.data() + b, s.data() + s.size(), v);
  return r.ec == std::errc() ? v : fallback;
}

// The attributes that ReadRunProps marks with kToggle inside styles, and the only ones
// ResolveToggles turns into 0 or 1.
constexpr int kToggleAttrs[] = {caBold,    caItalic, caStrike, caDoubleStrike, caSmallCaps,
                                caAllCaps, caShadow, caOutline, caEmboss,      caEngrave};

// Toggle markers become the opposite of what the base gives.
void ResolveToggles(TCharFormat& own, const TCharFormat& base) {
  // Only a base value of exactly 1 turns a toggle off. A base of 0 or undefined turns it on.
  // Example: base bold 1, own kToggle gives 0.
  for (int a : kToggleAttrs)
    if (own[a] == kToggle) own[a] = base[a] == 1 ? 0 : 1;
}

// Copies only the definition. The target keeps its ListId, OverrideNumbers and any other fields.
void CopyList(const TAutoList& from, TAutoList& to) {
  to.Name = from.Name;
  to.Simple = from.Simple;
  to.Levels = from.Levels;
}
}  // namespace

// ---------------------------------------------------------------- properties

int32_t TDocxReader::FontIndex(std::u16string_view name) {
  // The registry lives as long as the program: a file cannot fill it with giant names.
  name = name.substr(0, 64);
  // Truncation happens before both the lookup and the registration, so names sharing their first
  // 64 units share one index. The fonts_ cache registers each name once per reader.
  auto it = fonts_.find(std::u16string(name));
  if (it != fonts_.end()) return it->second;
  int32_t index = FontManager().Register(Utf16ToUtf8(name), -1);
  fonts_.emplace(std::u16string(name), index);
  return index;
}

// 0 means no list. It is also the answer for numId 0, because BuildLists never puts 0 in lists_.
int32_t TDocxReader::ListHandle(int32_t numId) const {
  auto it = lists_.find(numId);
  return it == lists_.end() ? 0 : int32_t(it->second);
}

// Sets only what the XML names and leaves every other field as the caller had it. Tab stops
// accumulate in `tabs`. With `inStyle` the pStyle reference is ignored. numId and level are
// written only when their pointers are non-null.
void TDocxReader::ReadParProps(const TXML& pPr, TParFormat& f, std::vector<uint32_t>& tabs, bool inStyle,
                               int32_t* numId, int32_t* level) {
  for (const TXML& c : pPr.Children()) {
    switch (El(c)) {
      case elInd:
        // The newer schemas name the sides "start" and "end".
        // Lengths stay within the widest page there is.
        if (auto v = A(c, "left") ? A(c, "left") : A(c, "start")) f.LeftIndent = Length(Decimal(*v, 0));
        if (auto v = A(c, "right") ? A(c, "right") : A(c, "end")) f.RightIndent = Length(Decimal(*v, 0));
        // "hanging" is read after "firstLine", so when both are present the negated hanging value
        // wins.
        if (A(c, "firstLine")) f.FirstIndent = Length(AInt(c, "firstLine", 0));
        if (A(c, "hanging")) f.FirstIndent = -Length(AInt(c, "hanging", 0));
        break;
      case elJc:
        // "both" maps to 3, centre to 1, start/left to 0 and end/right to 2. Any other value
        // leaves the alignment unchanged.
        switch (AValue(c, "val")) {
          case vBoth: f.Alignment = 3; break;
          case vCenter: f.Alignment = 1; break;
          case vLeft:
          case vStart: f.Alignment = 0; break;
          case vRight:
          case vEnd: f.Alignment = 2; break;
          default: break;
        }
        break;
      case elKeepLines: f.KeepTogether = OnOff(c); break;
      case elKeepNext: f.KeepWithNext = OnOff(c); break;
      case elPageBreakBefore: f.PageBreakBefore = OnOff(c); break;
      case elWidowControl: f.WidowControl = OnOff(c); break;
      case elSuppressAutoHyphens: f.NoHyphenation = OnOff(c); break;
      case elNumPr:
        for (const TXML& n : c.Children()) {
          // A negative numId becomes 0, which later means no list. ilvl is clamped, so 12 becomes
          // kListLevels - 1.
          if (n.LocalName() == "numId" && numId) *numId = std::max(AInt(n, "val", 0), 0);
          if (n.LocalName() == "ilvl" && level) *level = std::clamp(AInt(n, "val", 0), 0, kListLevels - 1);
        }
        break;
      case elOutlineLvl: {
        // A missing value or one outside 0..9 becomes 9.
        int32_t v = AInt(c, "val", 9);
        f.OutlineLevel = v >= 0 && v <= 9 ? v : 9;
        break;
      }
      case elPStyle:
        // Unknown ids, non-paragraph styles and styles with no list index all fall back to style
        // 0, the default paragraph style chosen in ReadStyles.
        if (!inStyle) {
          auto it = styleById_.find(std::u16string(A(c, "val").value_or(u"")));
          f.Style = it != styleById_.end() && styles_[it->second].Type == 0 && styles_[it->second].Index >= 0
                        ? styles_[it->second].Index
                        : 0;
        }
        break;
      case elSpacing: {
        // Only "1", "true" and "on" count as set; any other value, including "0", does not.
        auto on = [&](std::string_view name) {
          auto v = A(c, name);
          return v && (*v == u"1" || *v == u"true" || *v == u"on");
        };
        // Autospacing takes precedence over an explicit "before" or "after" length.
        if (on("beforeAutospacing")) f.SpaceBefore = kAutoSpace;
        else if (A(c, "before")) f.SpaceBefore = std::clamp(AInt(c, "before", 0), 0, kTabLimit);
        if (on("afterAutospacing")) f.SpaceAfter = kAutoSpace;
        else if (A(c, "after")) f.SpaceAfter = std::clamp(AInt(c, "after", 0), 0, kTabLimit);
        if (A(c, "line")) {
          int32_t line = Length(AInt(c, "line", 240));
          // A zero line value is replaced, so the spacing is never stored as 0.
          if (line == 0) line = 240;
          auto rule = A(c, "lineRule");
          // The sign carries the rule. A missing rule or "auto" gives a positive multiple. "exact"
          // gives a negative value. Any other rule gives a positive value with LineMultiple 0.
          if (!rule || *rule == u"auto") {
            f.LineSpacing = std::abs(line);
            f.LineMultiple = 1;
          } else if (*rule == u"exact") {
            f.LineSpacing = -std::abs(line);
            f.LineMultiple = 0;
          } else {
            f.LineSpacing = std::abs(line);
            f.LineMultiple = 0;
          }
        }
        break;
      }
      case elTabs:
        for (const TXML& t : c.Children()) {
          // Entries without "pos" or with an unknown "val" are skipped; the `continue` in the
          // switch below continues this loop.
          if (El(t) != elTab || !A(t, "pos")) continue;
          int kind;
          switch (AValue(t, "val")) {
            case vBar: kind = tabBar; break;
            case vCenter: kind = tabCenter; break;
            case vClear: kind = kClearTab; break;
            case vDecimal: kind = tabDecimal; break;
            case vLeft:
            case vStart: kind = tabLeft; break;
            case vRight:
            case vEnd: kind = tabRight; break;
            default: continue;
          }
          int leader = leaderNone;
          switch (AValue(t, "leader")) {
            case vDot:
            case vMiddleDot: leader = leaderDots; break;
            case vHeavy:
            case vUnderscore: leader = leaderUnderline; break;
            case vHyphen: leader = leaderHyphens; break;
            default: break;
          }
          int32_t pos = std::clamp(AInt(t, "pos", 0), 0, kTabLimit);
          // A new stop replaces any earlier one at the same position, including stops read in this
          // call. Clearing stops are kept so that later merges hide inherited stops.
          std::erase_if(tabs, [&](uint32_t s) { return TabPos(s) == TabPos(MakeTab(pos)); });
          tabs.push_back(MakeTab(pos, kind, leader));
        }
        break;
      default: break;
    }
  }
}

void TDocxReader::ReadRunProps(const TXML& rPr, TCharFormat& f, bool inStyle, std::u16string* charStyle) {
  // Inside styles an "on" toggle becomes kToggle, to be resolved against the base style; "off" is
  // always 0.
  auto onOff = [&](const TXML& c, int attr) {
    bool on = OnOff(c);
    f[attr] = on ? (inStyle ? kToggle : 1) : 0;
  };
  for (const TXML& c : rPr.Children()) {
    // XML comments named "kwp:hilite" carry a decimal highlight. Text that does not parse keeps
    // the current highlight.
    if (c.IsComment()) {
      if (c.Name() == "kwp:hilite") f.Highlight = Decimal(c.Text(), f.Highlight);
      continue;
    }
    switch (El(c)) {
      case elB: onOff(c, caBold); break;
      case elI: onOff(c, caItalic); break;
      case elStrike: onOff(c, caStrike); break;
      case elDstrike: onOff(c, caDoubleStrike); break;
      case elCaps: onOff(c, caAllCaps); break;
      case elSmallCaps: onOff(c, caSmallCaps); break;
      case elShadow: onOff(c, caShadow); break;
      case elOutline: onOff(c, caOutline); break;
      case elEmboss: onOff(c, caEmboss); break;
      case elImprint: onOff(c, caEngrave); break;
      case elColor:
        if (auto v = A(c, "val")) f.Color = ColorValue(*v);
        break;
      case elHighlight:
        if (auto v = A(c, "val")) {
          // "none" gives kAutoColor. An unrecognised name leaves the highlight as it was.
          int32_t h = *v == u"none" ? kAutoColor : HighlightOf(*v);
          if (h != kUndefined) f.Highlight = h;
        }
        break;
      case elSz: {
        int32_t v = AInt(c, "val", 0);
        // Sizes outside 2..2000 are ignored rather than clamped.
        if (v >= 2 && v <= 2000) f.Size = v;
        break;
      }
      case elKerning: f.Kerning = std::clamp(AInt(c, "val", 0), 0, 3276); break;
      case elLang:
        if (auto v = A(c, "val")) {
          int32_t lang = LanguageFromTag(Utf16ToUtf8(*v));
          // Only language codes above 1024 are taken. noProof below replaces the language with
          // kNoProofing.
          if (lang > 1024) f.Language = lang;
        }
        break;
      case elNoProof:
        if (OnOff(c)) f.Language = kNoProofing;
        break;
      // Integer division truncates toward zero before the clamp, so 7 gives 3 and -7 gives -3.
      case elPosition: f.Position = std::clamp(AInt(c, "val", 0) / 2, -1584, 1584); break;
      case elRFonts: {
        // The name is chosen in steps: "ascii", else "hAnsi". A theme then replaces it, and an
        // unknown theme empties it, so no font is set. Finally "eastAsia" replaces it when the
        // hint asks for it. Example: ascii="Arial", asciiTheme="majorHAnsi" gives majorFont_.
        std::optional<std::u16string_view> name = A(c, "ascii");
        if (!name) name = A(c, "hAnsi");
        if (auto theme = A(c, "asciiTheme")) {
          if (*theme == u"minorHAnsi") name = minorFont_;
          else if (*theme == u"majorHAnsi") name = majorFont_;
          else name = u"";
        }
        auto hint = A(c, "hint");
        auto eastAsia = A(c, "eastAsia");
        if (hint && *hint == u"eastAsia" && eastAsia) name = eastAsia;
        if (name && !name->empty()) f.Font = FontIndex(*name);
        break;
      }
      case elRStyle:
        // A missing "val" stores an empty id.
        if (charStyle) *charStyle = std::u16string(A(c, "val").value_or(u""));
        break;
      case elSpacing: f.Spacing = std::clamp(AInt(c, "val", 0), -31680, 31680); break;
      case elU:
        if (auto v = A(c, "val")) {
          // A negative code from UnderlineOf leaves the underline unchanged. The colour is read
          // independently of "val".
          int32_t u = UnderlineOf(*v);
          if (u >= 0) f.Underline = u;
        }
        if (auto v = A(c, "color")) f.UnderlineColor = ColorValue(*v);
        break;
      case elVertAlign:
        // Any value other than superscript or subscript resets the run to the baseline.
        switch (AValue(c, "val")) {
          case vSuperscript: f.VertPos = 1; break;
          case vSubscript: f.VertPos = 2; break;
          default: f.VertPos = 0; break;
        }
        break;
      // A missing "val" means 100. The result is kept within 1..600.
      case elW: f.Scale = std::clamp(AInt(c, "val", 100), 1, 600); break;
      default: break;
    }
  }
}

// Unknown number formats become arabic and unknown restart values become 0. An unknown position
// leaves the previous one.
void TDocxReader::ReadNoteSettings(const TXML& node, TNoteSettings& n) {
  for (const TXML& c : node.Children()) {
    switch (El(c)) {
      case elNumFmt:
        switch (AValue(c, "val")) {
          case vChicago: n.NumberFormat = nfSymbols; break;
          case vLowerLetter: n.NumberFormat = nfLowerLetter; break;
          case vLowerRoman: n.NumberFormat = nfLowerRoman; break;
          case vUpperLetter: n.NumberFormat = nfUpperLetter; break;
          case vUpperRoman: n.NumberFormat = nfUpperRoman; break;
          default: n.NumberFormat = nfArabic; break;
        }
        break;
      case elNumRestart:
        switch (AValue(c, "val")) {
          case vEachPage: n.Restart = 2; break;
          case vEachSect: n.Restart = 1; break;
          default: n.Restart = 0; break;
        }
        break;
      case elNumStart: n.Start = std::clamp(AInt(c, "val", 1), 0, 32767); break;
      case elPos:
        switch (AValue(c, "val")) {
          case vBeneathText: n.Position = 2; break;
          case vDocEnd: n.Position = 3; break;
          case vPageBottom: n.Position = 1; break;
          case vSectEnd: n.Position = 0; break;
          default: break;
        }
        break;
      default: break;
    }
  }
}

// ---------------------------------------------------------------- numbering

void TDocxReader::ReadLevel(const TXML& lvl, TListLevel& level, int ilvl) {
  for (const TXML& c : lvl.Children()) {
    switch (El(c)) {
      case elStart: level.StartAt = std::clamp(AInt(c, "val", 1), 0, 32767); break;
      case elNumFmt:
        if (auto v = A(c, "val")) {
          int32_t code = NumberFormatOf(*v);
          level.NumberType = code >= 0 ? code : lnDecimal;
        }
        break;
      case elLvlText: {
        std::u16string text;
        std::u16string_view v = A(c, "val").value_or(u"");
        // "%n" becomes the character n-1, capped at this level's index. Other characters below 32
        // are dropped, so every code below 32 left in LevelText is a placeholder. Example: "%1.%5"
        // at ilvl 2 gives {0, '.', 2}. A lone trailing '%' stays literal.
        for (size_t i = 0; i < v.size(); ++i) {
          if (v[i] == '%' && i + 1 < v.size() && v[i + 1] >= '1' && v[i + 1] <= '9') {
            text += char16_t(std::min(v[i + 1] - '1', ilvl));
            ++i;
          } else if (v[i] >= 32) {
            text += v[i];
          }
        }
        level.LevelText = text;
        break;
      }
      case elLvlJc:
        // The number's own alignment, kept where the other formats keep it.
        switch (AValue(c, "val")) {
          case vCenter: level.ParDelta.Alignment = 1; break;
          case vRight:
          case vEnd: level.ParDelta.Alignment = 2; break;
          default: level.ParDelta.Alignment = 0; break;
        }
        break;
      case elSuff:
        switch (AValue(c, "val")) {
          case vSpace: level.Follow = 1; break;
          case vNothing: level.Follow = 2; break;
          default: level.Follow = 0; break;
        }
        break;
      case elLvlPicBulletId: {
        // picBullets_ is filled as ReadNumbering walks the part. A numPicBullet must therefore
        // come before the abstractNum that names it.
        auto it = picBullets_.find(AInt(c, "val", -1));
        if (it != picBullets_.end()) level.PictureBullet = it->second;
        break;
      }
      // Only an explicit 0 sets NoRestart. A missing value reads as 1.
      case elLvlRestart: level.NoRestart = AInt(c, "val", 1) == 0; break;
      case elIsLgl: level.Legal = OnOff(c); break;
      case elPPr: {
        std::vector<uint32_t> tabs;
        // lvlJc keeps its value in ParDelta.Alignment, so it is saved around ReadParProps to stop
        // a jc in the level's pPr from replacing it.
        int32_t alignment = level.ParDelta.Alignment;
        ReadParProps(c, level.ParDelta, tabs, true);
        level.ParDelta.Alignment = alignment;
        // Without stops the level keeps whatever TabTable it already had.
        if (!tabs.empty()) level.ParDelta.TabTable = InternTabs(tabs);
        break;
      }
      // Read as outside a style, so toggles in a level's rPr become plain 1 or 0.
      case elRPr: ReadRunProps(c, level.CharDelta, false); break;
      default: break;
    }
  }
}

void TDocxReader::ReadNumbering() {
  std::string part = pkg_.Part("wordprocessingml.numbering+xml");
  // Kept as a member because nums_ stores pointers to this tree's nodes for BuildLists.
  numbering_ = pkg_.ReadXml(part);
  EnterPart(part, numbering_.Root());
  for (const TXML& c : numbering_.Root().Children()) {
    std::string_view name = c.LocalName();
    if (name == "numPicBullet") {
      const TRelationship* rel = nullptr;
      // A picture bullet is recorded only when VmlShape returns a non-zero handle.
      if (uint32_t handle = VmlShape(Child(c, elPict), &rel)) picBullets_[AInt(c, "numPicBulletId", -1)] = handle;
    } else if (name == "abstractNum") {
      int32_t id = AInt(c, "abstractNumId", -1);
      // With a duplicate abstractNumId, the first definition wins.
      if (abstracts_.count(id)) continue;
      TAbstractList a;
      a.List = std::make_unique<TAutoList>();
      a.List->Simple = 0;
      for (const TXML& l : c.Children()) {
        // Simple is set only for exactly "singleLevel"; any other value or none leaves it 0.
        if (l.LocalName() == "multiLevelType") a.List->Simple = A(l, "val") == u"singleLevel";
        if (l.LocalName() == "name") a.List->Name = AText(l, "val");
        if (El(l) == elNumStyleLink) a.StyleLink = std::u16string(A(l, "val").value_or(u""));
        if (El(l) == elLvl) {
          int ilvl = AInt(l, "ilvl", -1);
          if (ilvl >= 0 && ilvl < kListLevels) ReadLevel(l, a.List->Levels[size_t(ilvl)], ilvl);
        }
      }
      abstracts_.emplace(id, std::move(a));
    } else if (name == "num") {
      // Nums are only recorded here. BuildLists turns them into lists once styles are known, since
      // it follows numbering-style links.
      int32_t numId = AInt(c, "numId", 0);
      int32_t abstractId = -1;
      for (const TXML& l : c.Children())
        if (l.LocalName() == "abstractNumId") abstractId = AInt(l, "val", -1);
      nums_.push_back({numId, abstractId, &c});
    }
  }
}

void TDocxReader::BuildLists() {
  EnterPart("", numbering_.Root());
  // A list that links to a numbering style takes that style's definition.
  for (auto& [id, a] : abstracts_) {
    std::u16string link = a.StyleLink;
    // Chain: the numbering style, its numId, that num's abstract definition. The walk stops at a
    // definition that links no further and copies it. Example: A links "S", S has numId 5, num 5
    // names B, B has no link, so A takes B's levels. Self-links and chains longer than
    // kMaxLinkDepth copy nothing.
    for (int depth = 0; !link.empty() && depth < kMaxLinkDepth; ++depth) {
      auto s = styleById_.find(link);
      if (s == styleById_.end() || styles_[s->second].Type != 2) break;
      int32_t numId = styles_[s->second].NumId;
      auto num = std::find_if(nums_.begin(), nums_.end(), [&](const TNumDef& n) { return n.NumId == numId; });
      if (num == nums_.end()) break;
      auto target = abstracts_.find(num->AbstractId);
      if (target == abstracts_.end() || target->first == id) break;
      if (target->second.StyleLink.empty()) {
        CopyList(*target->second.List, *a.List);
        break;
      }
      link = target->second.StyleLink;
    }
  }
  // Numbers that name one definition without overriding it share one list,
  // so their paragraphs count on; an override makes a list of its own.
  std::unordered_map<int32_t, uint32_t> shared;
  for (const TNumDef& n : nums_) {
    // Nums with id 0 or less, repeated ids after the first, and nums naming an unknown definition
    // get no list.
    if (n.NumId <= 0 || lists_.count(n.NumId)) continue;  // 0 never names a list
    auto a = abstracts_.find(n.AbstractId);
    if (a == abstracts_.end()) continue;
    // `overrides` records any lvlOverride at all. `levels` records an override that carries a full
    // lvl redefinition.
    bool overrides = false, levels = false;
    for (const TXML& o : n.Node->Children()) {
      if (o.LocalName() != "lvlOverride") continue;
      overrides = true;
      for (const TXML& x : o.Children()) levels |= El(x) == elLvl;
    }
    if (!overrides) {
      // A second plain num on the same definition reuses the first's handle and is added to its
      // OverrideNumbers.
      if (auto s = shared.find(n.AbstractId); s != shared.end()) {
        lists_[n.NumId] = s->second;
        if (TAutoList* l = ListOf(s->second)) l->OverrideNumbers.push_back(n.NumId);
        continue;
      }
    }
    auto list = std::make_unique<TAutoList>();
    CopyList(*a->second.List, *list);
    list->ListId = n.NumId;
    list->OverrideNumbers.push_back(n.NumId);
    for (const TXML& o : n.Node->Children()) {
      if (o.LocalName() != "lvlOverride") continue;
      int ilvl = AInt(o, "ilvl", -1);
      if (ilvl < 0 || ilvl >= kListLevels) continue;
      TListLevel& level = list->Levels[size_t(ilvl)];
      for (const TXML& x : o.Children()) {
        // Overrides outside 0..kListLevels-1 are skipped. startOverride and lvl apply in document
        // order to this num's own copy.
        if (x.LocalName() == "startOverride") level.StartAt = std::clamp(AInt(x, "val", 1), 0, 32767);
        if (El(x) == elLvl) ReadLevel(x, level, ilvl);
      }
    }
    uint32_t handle = list->Handle();
    doc_.AutoLists.push_back(std::move(list));
    lists_[n.NumId] = handle;
    // Only plain nums seed `shared`, so a num with overrides never receives later nums.
    if (!overrides) shared[n.AbstractId] = handle;
    // A level that looks different is a list of its own.
    if (!levels) groupOf_[handle] = n.AbstractId;
    // Lists whose overrides only change values such as the start stay in their definition's
    // counting group and are marked to restart it.
    if (overrides && !levels) restarts_.insert(handle);
  }
}

// Returns the list whose counter currently runs for this list's group. A group's first list, or a
// list still in restarts_, becomes the counter; the erase consumes the restart once. Example:
// handles h1, h2 in one group, h2 a restart. h1 gives h1, h2 gives h2, then h1 again gives h2.
int32_t TDocxReader::CountingList(int32_t list) {
  auto g = groupOf_.find(uint32_t(list));
  if (g == groupOf_.end()) return list;
  auto current = counting_.find(g->second);
  if (restarts_.erase(uint32_t(list)) || current == counting_.end()) {
    counting_[g->second] = uint32_t(list);
    return list;
  }
  return int32_t(current->second);
}

// ---------------------------------------------------------------- styles

void TDocxReader::ReadStyles() {
  std::string part = pkg_.Part("wordprocessingml.styles+xml");
  TXMLDoc tree = pkg_.ReadXml(part);
  EnterPart(part, tree.Root());
  for (const TXML& c : tree.Root().Children()) {
    if (El(c) == elDocDefaults) {
      for (const TXML& d : c.Children()) {
        // The "kwp:defLang" comment sets the document's default language, but only when it parses
        // as positive.
        if (d.IsComment() && d.Name() == "kwp:defLang") {
          int32_t lang = Decimal(d.Text(), 0);
          if (lang > 0) doc_.DefaultLanguage = lang;
        }
        std::string_view name = d.LocalName();
        if (name == "rPrDefault") ReadRunProps(Child(d, elRPr), defChar_, false);
        if (name == "pPrDefault") ReadParProps(Child(d, elPPr), defPar_, defTabs_, true);
      }
      continue;
    }
    if (El(c) != elStyle) continue;
    TFileStyle s;
    auto type = A(c, "type");
    // A missing type means paragraph. Types other than paragraph, character and numbering are
    // skipped.
    if (!type || *type == u"paragraph") s.Type = 0;
    else if (*type == u"character") s.Type = 1;
    else if (*type == u"numbering") s.Type = 2;
    else continue;
    s.Id = std::u16string(A(c, "styleId").value_or(u""));
    // With a duplicate styleId, the first style wins.
    if (styleById_.count(s.Id)) continue;
    // Only "1" and "true" mark a default style here.
    s.Default = A(c, "default") == u"1" || A(c, "default") == u"true";
    for (const TXML& d : c.Children()) {
      if (d.IsComment()) {
        if (d.Name() == "kwp:hotKey") s.Style.HotKey = Decimal(d.Text(), 0);
        continue;
      }
      std::string_view name = d.LocalName();
      if (name == "name") s.Style.Name = AText(d, "val");
      else if (name == "basedOn") s.BasedOn = std::u16string(A(d, "val").value_or(u""));
      else if (name == "next") s.Next = std::u16string(A(d, "val").value_or(u""));
      else if (El(d) == elPPr) {
        ReadParProps(d, s.Style.ParDelta, s.Tabs, true, &s.NumId, &s.Level);
        // OutlineLevel is copied only when the pPr named one. ResolveParStyle relies on this to
        // tell set from inherited.
        if (s.Style.ParDelta.OutlineLevel != kUndefined) s.Style.OutlineLevel = s.Style.ParDelta.OutlineLevel;
      } else if (El(d) == elRPr) {
        ReadRunProps(d, s.Style.CharDelta, true);
      }
    }
    // A style without a name is named after its id.
    if (s.Style.Name.empty()) s.Style.Name = Utf16ToUtf8(s.Id);
    styleById_.emplace(s.Id, styles_.size());
    styles_.push_back(std::move(s));
  }

  // The default paragraph style is the document's first style.
  TStyleList& list = *doc_.StyleList;
  // Choice order: the first paragraph style flagged default, else the first whose name matches
  // "Normal" by SameText. `first == styles_.size()` means none was found.
  size_t first = styles_.size();
  for (size_t i = 0; i < styles_.size() && first == styles_.size(); ++i)
    if (styles_[i].Type == 0 && styles_[i].Default) first = i;
  for (size_t i = 0; i < styles_.size() && first == styles_.size(); ++i)
    if (styles_[i].Type == 0 && SameText(styles_[i].Style.Name, "Normal")) first = i;
  // Without one, paragraphs that name no style have none: the document's own
  // first style, which sets nothing, stands for it.
  list.Styles.resize(1);
  if (first < styles_.size()) {
    list.Styles[0]->Assign(styles_[first].Style);
    styles_[first].Index = 0;
  }
  // Paragraph styles other than the default are appended after entry 0. Character and numbering
  // styles get no list entry.
  for (size_t i = 0; i < styles_.size(); ++i) {
    if (styles_[i].Type != 0 || i == first) continue;
    styles_[i].Index = list.Add(styles_[i].Style);
  }
  // Reverse map from list index to styles_ position, with -1 for entries no file style fills.
  styleIndex_.assign(size_t(list.Count()), -1);
  for (size_t i = 0; i < styles_.size(); ++i)
    if (styles_[i].Index >= 0) styleIndex_[size_t(styles_[i].Index)] = int32_t(i);
  // Unknown ids and non-paragraph styles give -1.
  auto indexOf = [&](const std::u16string& id) -> int32_t {
    auto it = styleById_.find(id);
    return it == styleById_.end() || styles_[it->second].Type != 0 ? -1 : styles_[it->second].Index;
  };
  for (const TFileStyle& s : styles_) {
    if (s.Index < 0) continue;
    TStyle& style = *list.Styles[size_t(s.Index)];
    style.BaseStyle = s.BasedOn.empty() ? -1 : indexOf(s.BasedOn);
    // A missing "next" points a style at itself. A "next" naming an unknown style gives -1.
    style.NextStyle = s.Next.empty() ? s.Index : indexOf(s.Next);
  }
  list.Renumber();
  list.RepairLinks();
}

void TDocxReader::ResolveCharStyle(TFileStyle& s, int depth) {
  // State 0 is unvisited, 1 is in progress, 2 is done. A style reached again while in progress
  // resolves against an undefined base, which ends the cycle. Example: with A based on B and B on
  // A, A resolves alone first, then B on A, then A on B.
  if (s.State == 2) return;
  TCharFormat base = TCharFormat::Undefined();
  if (s.State == 0 && depth < kMaxLinkDepth && !s.BasedOn.empty()) {
    s.State = 1;  // a cycle ends here
    auto it = styleById_.find(s.BasedOn);
    if (it != styleById_.end() && styles_[it->second].Type == 1) {
      ResolveCharStyle(styles_[it->second], depth + 1);
      if (styles_[it->second].State == 2) base = styles_[it->second].Resolved;
    }
  }
  // Toggles are resolved on a copy, so CharDelta keeps its kToggle markers and only Resolved holds
  // 0 or 1.
  TCharFormat own = s.Style.CharDelta;
  ResolveToggles(own, base);
  s.Resolved = base;
  s.Resolved.Apply(own);
  s.State = 2;
}

void TDocxReader::ResolveParStyle(TFileStyle& s, int depth) {
  // A style met again while in progress returns unresolved, and the caller then treats it as
  // having no base.
  if (s.State != 0) return;
  s.State = 1;
  TStyleList& list = *doc_.StyleList;
  TStyle& style = *list.Styles[size_t(s.Index)];
  int32_t base = list.BaseOf(s.Index);
  TFileStyle* b = base >= 0 && styleIndex_[size_t(base)] >= 0 ? &styles_[size_t(styleIndex_[size_t(base)])] : nullptr;
  if (b && depth < kMaxLinkDepth) ResolveParStyle(*b, depth + 1);
  if (b && b->State != 2) b = nullptr;
  // A style with no base starts from the document defaults.
  TCharFormat inherited = b ? ResolveStyle(list, base, roDelta | roLanguage).Char : defChar_;
  // Unlike character styles, the toggles are resolved in CharDelta itself.
  ResolveToggles(style.CharDelta, inherited);
  // A base-less style folds the document defaults into its own delta. Style, tab table and outline
  // level are excluded.
  if (!b) {
    TCharFormat own = style.CharDelta;
    style.CharDelta = defChar_;
    style.CharDelta.Apply(own);
    for (int a = 0; a < kParAttrCount; ++a)
      if (style.ParDelta[a] == kUndefined && a != paStyle && a != paTabTable && a != paOutlineLevel)
        style.ParDelta[a] = defPar_[a];
    MergeTabs(s.Tabs, defTabs_);
  } else {
    MergeTabs(s.Tabs, b->Tabs);
    if (style.OutlineLevel == 9 && s.Style.ParDelta.OutlineLevel == kUndefined)
      style.OutlineLevel = list.Styles[size_t(base)]->OutlineLevel;
  }
  // The style's own stops outrank inherited ones in MergeTabs, and clearing stops are dropped only
  // afterwards so they still hide inherited stops. Example: base {720}, own {clear 720, left 1440}
  // gives {1440}.
  DropClearingStops(s.Tabs);
  style.ParDelta.TabTable = InternTabs(s.Tabs);
  // An own numbering reference wins, and ListHandle gives 0 for numId 0, so "0" explicitly removes
  // an inherited list. Without one, the base's list and level are inherited.
  if (s.NumId >= 0) {
    style.AutoList = uint32_t(ListHandle(s.NumId));
    style.ParDelta.AutoList = int32_t(style.AutoList);
    style.ListLevel = s.Level >= 0 ? s.Level : 0;
  } else if (b) {
    style.AutoList = list.Styles[size_t(base)]->AutoList;
    style.ListLevel = list.Styles[size_t(base)]->ListLevel;
  }
  // A style that names only a level keeps that level on the list it inherited.
  if (s.Level >= 0 && s.NumId < 0 && style.AutoList) style.ListLevel = s.Level;
  s.State = 2;
}

void TDocxReader::ResolveStyles() {
  // Bases later in styles_ are resolved on demand by the recursion. The State checks keep each
  // style from being resolved twice.
  for (TFileStyle& s : styles_) {
    if (s.Type == 1) ResolveCharStyle(s, 0);
    if (s.Type == 0 && s.Index >= 0) ResolveParStyle(s, 0);
  }
  // When several character styles match, the last one wins. The pointer difference gives its
  // position in styles_.
  for (const TFileStyle& s : styles_)
    if (s.Type == 1 && (s.Id == u"Hyperlink" || SameText(s.Style.Name, "Hyperlink")))
      hyperlinkStyle_ = int32_t(&s - styles_.data());
}

const TStyleBase& TDocxReader::StyleBase(int32_t index) {
  const TStyleList& list = *doc_.StyleList;
  // An invalid index falls back to style 0. Each entry is built once and cached for the reader's
  // lifetime.
  if (!list.Valid(index)) index = 0;
  if (bases_.size() < size_t(list.Count())) bases_.resize(size_t(list.Count()));
  auto& slot = bases_[size_t(index)];
  if (slot) return *slot;
  slot = std::make_unique<TStyleBase>();
  TResolvedStyle r = ResolveStyle(list, index, roDelta | roLanguage);
  // Layers in order: built-in defaults, then document defaults, then the resolved style. CharStyle
  // is cleared.
  slot->Char = DefaultCharFormat();
  slot->Char.Apply(defChar_);
  slot->Char.Apply(r.Char);
  slot->Char.CharStyle = -1;
  slot->Par = r.Par;
  int32_t entry = index < int32_t(styleIndex_.size()) ? styleIndex_[size_t(index)] : -1;
  // Without a file style, the document defaults' stops stand in for the style's own stops.
  if (entry >= 0) slot->Tabs = styles_[size_t(entry)].Tabs;
  else MergeTabs(slot->Tabs, defTabs_);
  // The style's own list level fills what the style leaves open.
  if (const TAutoList* l = ListOf(uint32_t(r.Par.AutoList))) {
    // Simple lists always use level 0. The level's settings and stops fill in what the style
    // leaves open; alignment and the tab table are excluded.
    const TListLevel& level = l->Levels[size_t(l->Simple ? 0 : std::clamp(r.Par.ListLevel, 0, kListLevels - 1))];
    for (int a = 0; a < kParAttrCount; ++a)
      if (slot->Par[a] == kUndefined && a != paAlignment && a != paTabTable) slot->Par[a] = level.ParDelta[a];
    MergeTabs(slot->Tabs, TabManager().Table(level.ParDelta.TabTable).Stops);
  }
  // Document defaults fill whatever is still undefined. Tab priority ends up as style, then list
  // level, then defaults.
  for (int a = 0; a < kParAttrCount; ++a)
    if (slot->Par[a] == kUndefined) slot->Par[a] = defPar_[a];
  MergeTabs(slot->Tabs, defTabs_);
  DropClearingStops(slot->Tabs);
  slot->TabTable = InternTabs(slot->Tabs);
  return *slot;
}

// ---------------------------------------------------------------- sections

void TDocxReader::ReadSection(const TXML& sectPr, TSection& s) {
  // What a section does not say is the format's default, except its headers
  // and footers, which it takes from the section before.
  s.Layout = TSectionLayout();
  TPageBlock page;
  // Mirror and facing settings carry over from the previous section's page; the rest of the page
  // block resets.
  page.MirrorMargins = s.Page.MirrorMargins;
  page.FacingPages = s.Page.FacingPages;
  s.Page = page;
  s.PageNumberFormat = 0;
  s.PageNumberStart = -1;
  for (const TXML& c : sectPr.Children()) {
    switch (El(c)) {
      case elCols: {
        TSectionLayout& l = s.Layout;
        // Columns are equal when "equalWidth" is absent. Spacing defaults to 720 when "space" is
        // missing.
        l.EqualColumns = 1;
        if (auto v = A(c, "equalWidth")) l.EqualColumns = *v == u"1" || *v == u"true" || *v == u"on";
        l.ColumnCount = std::clamp(AInt(c, "num", 1), 1, kMaxColumns);
        if (auto v = A(c, "sep")) l.LineBetweenColumns = *v == u"1" || *v == u"true" || *v == u"on";
        l.ColumnSpacing = std::clamp(AInt(c, "space", 720), 0, 31680);
        // Each col with a non-zero width fills the next slot, up to kMaxColumns. The count of such
        // cols replaces "num", so num="3" with two cols gives 2. With none, columns fall back to
        // equal widths.
        if (!l.EqualColumns) {
          int n = 0;
          for (const TXML& col : c.Children()) {
            if (El(col) != elCol || n >= kMaxColumns) continue;
            int32_t w = AInt(col, "w", 0);
            if (w == 0) continue;
            l.Columns[size_t(n)].Width = std::clamp(w, 0, 31680);
            l.Columns[size_t(n)].SpaceAfter = std::clamp(AInt(col, "space", 720), 0, 31680);
            ++n;
          }
          if (n > 0) l.ColumnCount = n;
          else l.EqualColumns = 1;
        }
        break;
      }
      case elPgMar:
        // Top and bottom margins are stored as absolute values. Left, right, header and footer
        // distances keep their sign.
        s.Page.TopMargin = std::abs(AInt(c, "top", 1440));
        s.Page.BottomMargin = std::abs(AInt(c, "bottom", 1440));
        s.Page.LeftMargin = AInt(c, "left", 1800);
        s.Page.RightMargin = AInt(c, "right", 1800);
        s.Page.HeaderDistance = AInt(c, "header", 720);
        s.Page.FooterDistance = AInt(c, "footer", 720);
        break;
      case elPgSz:
        s.Page.PaperWidth = AInt(c, "w", 12240);
        s.Page.PaperHeight = AInt(c, "h", 15840);
        s.Page.Landscape = A(c, "orient") == u"landscape";
        break;
      case elPgNumType:
        // Without "start", -1 means the numbering continues.
        s.PageNumberStart = A(c, "start") ? std::clamp(AInt(c, "start", 1), 0, 32767) : -1;
        switch (AValue(c, "fmt")) {
          case vLowerLetter: s.PageNumberFormat = 1; break;
          case vUpperLetter: s.PageNumberFormat = 2; break;
          case vLowerRoman: s.PageNumberFormat = 3; break;
          case vUpperRoman: s.PageNumberFormat = 4; break;
          default: s.PageNumberFormat = 0; break;
        }
        break;
      case elTitlePg: s.Page.DifferentFirstPage = OnOff(c); break;
      case elType:
        switch (AValue(c, "val")) {
          case vContinuous: s.Layout.BreakKind = bkContinuous; break;
          case vEvenPage: s.Layout.BreakKind = bkEvenPage; break;
          case vOddPage: s.Layout.BreakKind = bkOddPage; break;
          default: s.Layout.BreakKind = bkNewPage; break;
        }
        break;
      case elFootnotePr: ReadNoteSettings(c, s.Footnotes); break;
      case elEndnotePr: ReadNoteSettings(c, s.Endnotes); break;
      case elNoEndnote: s.Page.SuppressEndnotes = OnOff(c); break;
      case elHeaderReference:
      case elFooterReference:
        // Header and footer references are followed only while the current output is the main
        // story.
        if (cur_.Out == main_) HeaderReference(c, El(c) == elFooterReference, s);
        break;
      default: break;
    }
  }
  s.Page.Normalize();
  s.FitUnequalColumns();
  s.MetricsDirty = true;
}

}  // namespace docx
