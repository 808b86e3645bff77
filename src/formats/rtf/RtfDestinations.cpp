// The RTF reader's destinations: font, colour and style tables, document
// information, notes, headers and footers, fields, bookmarks, lists,
// pictures and objects.
#include <algorithm>
#include <cctype>
#include <climits>
#include <ctime>
#include <unordered_set>

#include "base/CodePages.h"
#include "base/Utf8.h"
#include "formats/rtf/RtfReaderCore.h"
#include "model/Fonts.h"

namespace rtfread {
namespace {
constexpr int kPlainGroup = -1;
constexpr int kSkipGroup = -2;
constexpr int kUprGroup = -3;
constexpr size_t kMaxStyleName = 255;
constexpr size_t kMaxLevelText = 255;

// Strips leading and trailing units at or below the space, so control characters at the ends go as
// well.
std::u16string Trimmed(const std::u16string& s) {
  size_t b = 0, e = s.size();
  while (b < e && s[b] <= u' ') ++b;
  while (e > b && s[e - 1] <= u' ') --e;
  return s.substr(b, e - b);
}

// Drops every unit below the space, including tabs and line breaks, wherever it occurs.
std::u16string WithoutControls(const std::u16string& s) {
  std::u16string out;
  out.reserve(s.size());
  for (char16_t c : s)
    if (c >= u' ') out += c;
  return out;
}

// Only ranges are checked; the day is tested against 1 to 31 whatever the month.
bool ValidDate(const TDocDate& d) {
  return d.Year >= 1601 && d.Year <= 9999 && d.Month >= 1 && d.Month <= 12 && d.Day >= 1 && d.Day <= 31 &&
         d.Hour >= 0 && d.Hour <= 23 && d.Minute >= 0 && d.Minute <= 59 && d.Second >= 0 && d.Second <= 59;
}

// Local time, used by FinishDate in place of a date that fails ValidDate.
TDocDate Now() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

// Inserts a range tag just before the end character of a finished paragraph.
void InsertBeforeEnd(TPar& par, uint8_t kind, uint32_t handle) {
  // CharCount() - 1 is the paragraph's end character, so inserting at its offset places the tag
  // just before it; Invalidate must follow any direct change to Content.
  size_t at = par.CharToOffset(par.CharCount() - 1);
  uint8_t tag[kTagSize];
  MakeTag(tag, kind, handle);
  par.Content.Insert(at, tag, kTagSize);
  par.Invalidate();
}

// Removes the range tag of `handle` from a paragraph.
void RemoveRangeTag(TPar& par, uint32_t handle) {
  // Only the first matching tag is removed.
  TStreamScanner s(par.Content);
  TStreamItem it;
  while (s.Next(it))
    if (it.IsTag && IsRangeTag(it.Kind) && it.Value == handle) {
      par.Content.Delete(it.Offset, kTagSize);
      par.Invalidate();
      return;
    }
}

// The character code and font name of a SYMBOL field's instruction.
void ParseSymbol(const std::string& code, int32_t& ch, std::string& font, bool& unicode) {
  ch = -1;
  unicode = false;
  size_t i = 0;
  auto skipBlanks = [&] {
    while (i < code.size() && uint8_t(code[i]) <= ' ') ++i;
  };
  skipBlanks();
  while (i < code.size() && uint8_t(code[i]) > ' ') ++i;  // the type word
  skipBlanks();
  size_t start = i;
  while (i < code.size() && uint8_t(code[i]) > ' ') ++i;
  std::string number = code.substr(start, i - start);
  int64_t v = 0;
  bool ok = !number.empty();
  if (number.size() > 2 && number[0] == '0' && (number[1] == 'x' || number[1] == 'X')) {
    for (size_t k = 2; k < number.size() && ok; ++k) {
      char c = number[k];
      int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (d < 0 || v > 0x10FFFF) ok = false;
      v = v * 16 + d;
    }
  } else {
    for (char c : number) {
      if (c < '0' || c > '9' || v > 0x10FFFF) {
        ok = false;
        break;
      }
      v = v * 10 + (c - '0');
    }
  }
  if (ok && v <= 0x10FFFF) ch = int32_t(v);
  while (i < code.size()) {
    skipBlanks();
    if (i + 1 < code.size() && code[i] == '\\') {
      // OR-ing with 0x20 folds ASCII letters to lower case, so \F and \U count as well.
      char sw = char(code[i + 1] | 0x20);
      i += 2;
      if (sw == 'u') unicode = true;
      if (sw == 'f') {
        skipBlanks();
        if (i < code.size() && code[i] == '"') {
          size_t e = code.find('"', i + 1);
          if (e == std::string::npos) e = code.size();
          font = code.substr(i + 1, e - i - 1);
          i = e + 1;
        } else {
          size_t b = i;
          while (i < code.size() && uint8_t(code[i]) > ' ') ++i;
          font = code.substr(b, i - b);
        }
      }
      continue;
    }
    ++i;
  }
}

// Copies only the definition fields listed; the target keeps its own handle and override numbers.
void CopyList(TAutoList& to, const TAutoList& from) {
  to.Reserved = from.Reserved;
  to.Name = from.Name;
  to.Simple = from.Simple;
  to.Levels = from.Levels;
  to.ListId = from.ListId;
}

// FinishOldNumbering uses this to reuse an existing \pn list instead of creating a duplicate.
bool SameLevel(const TListLevel& a, const TListLevel& b) {
  return a.StartAt == b.StartAt && a.NumberType == b.NumberType && a.CharDelta == b.CharDelta &&
         a.ParDelta == b.ParDelta && a.LevelText == b.LevelText && a.Follow == b.Follow;
}
}  // namespace

int32_t TRtfReader::RegisterFont(const std::string& name, int charset) {
  return FontManager().Register(name, charset);
}

// An index outside the manager's range is returned unchanged. Otherwise a font of the same family
// with the requested charset is used if one exists.
int32_t TRtfReader::OtherCharset(int32_t font, int charset) {
  TFontManager& fm = FontManager();
  if (font < 0 || font >= fm.Count()) return font;
  int other = fm.SameFamily(fm.Font(font).FontId, charset);
  return other >= 0 ? other : font;
}

std::string TRtfReader::Utf8(const std::u16string& s) const { return Utf16ToUtf8(s); }

// fonts_ stays sorted by Number through FinishFontEntry's ordered insert, which makes the binary
// search valid. An unknown number falls back to the first entry, so fonts_ must not be empty here.
int32_t TRtfReader::FontIndex(int32_t number) const {
  auto it = std::lower_bound(fonts_.begin(), fonts_.end(), number,
                             [](const TFontNumber& f, int32_t n) { return f.Number < n; });
  if (it != fonts_.end() && it->Number == number) return it->Index;
  return fonts_.front().Index;
}

// Indices outside the colour table give kAutoColor.
int32_t TRtfReader::ColorOf(int32_t index) const {
  return index >= 0 && size_t(index) < colors_.size() ? colors_[size_t(index)] : kAutoColor;
}

// A style of the requested kind wins; otherwise the first style with that number of the other kind
// is used, and -1 means none.
int32_t TRtfReader::FindStyle(int32_t number, bool isChar) const {
  int32_t any = -1;
  for (const auto& m : styleMap_) {
    if (m.Number != number) continue;
    if (m.IsChar == isChar) return m.Index;
    if (any < 0) any = m.Index;
  }
  return any;
}

// An unknown paragraph style maps to 0, the first style; an unknown character style maps to -1.
int32_t TRtfReader::StyleIndex(int32_t number, bool isChar) const {
  int32_t i = FindStyle(number, isChar);
  return i >= 0 ? i : isChar ? -1 : 0;
}

// doc_.Ranges owns the field through a unique_ptr, so the returned pointer survives later growth
// of the vector.
TField* TRtfReader::NewRange(uint8_t kind) {
  auto f = std::make_unique<TField>();
  f->Kind = kind;
  TField* raw = f.get();
  doc_.Ranges.push_back(std::move(f));
  return raw;
}

// ---------------------------------------------------------------- groups

int TRtfReader::DestinationFor(const TWord& w, bool ignorable) {
  const int kw = w.Kw;
  const uint8_t d = cur_.Dest;
  switch (d) {
    case dStyleSheet:
      // Every group is an entry; of the ignorable ones only character styles.
      if (ignorable && kw != kwCs) return kSkipGroup;
      return dStyleEntry;
    case dFontTable: return ignorable ? kSkipGroup : dFontEntry;
    case dFontEntry: return kSkipGroup;
    case dColorTable: return kSkipGroup;
    case dStyleEntry:
      if (kw == kwKeycode) return dKeycode;
      if (kw == kwStloverrides) return kPlainGroup;
      if (kw == kwPn) return dPn;
      return kSkipGroup;
    case dPicProp: return kw == kwSp ? dShapeProp : kSkipGroup;
    case dShapeProp: return kw == kwSn || kw == kwSv ? dCollect : kSkipGroup;
    // The model has no floating shapes: their text is read in place, the rest skipped.
    case dShapeInst:
      if (kw != kwShptxt || cur_.Deleted) return kSkipGroup;
      shapeText_ = true;
      return dBody;
    case dDrawObject:
      if (kw == kwDo) return dDrawObject;
      return kw == kwDptxbxtext && !cur_.Deleted ? dBody : kSkipGroup;
    default: break;
  }
  // \nonesttables holds content for readers without nested tables; it repeats the table, so it is
  // dropped.
  if (kw == kwxNonesttables) return kSkipGroup;
  // Ordinary keywords open a plain group, unless the group was marked ignorable with \*.
  if (!IsRtfDestination(kw)) return ignorable ? kSkipGroup : kPlainGroup;
  const bool body = d == dBody && !cur_.Deleted;
  switch (kw) {
    // Tables are read where documents have them, never inside one another.
    case kwFonttbl: return d == dBody ? dFontTable : kSkipGroup;
    case kwColortbl: return d == dBody ? dColorTable : kSkipGroup;
    case kwStylesheet: return d == dBody ? dStyleSheet : kSkipGroup;
    case kwInfo: return d == dBody ? dInfo : kSkipGroup;
    case kwTitle:
    case kwSubject:
    case kwAuthor:
    case kwOperator:
    case kwKeywords:
    case kwDoccomm: return infoDepth_ > 0 ? dCollect : kSkipGroup;
    case kwCreatim:
    case kwRevtim:
    case kwPrintim: return infoDepth_ > 0 ? dInfoDate : kSkipGroup;
    case kwGenerator:
    case kwAutosavedorigfmt:
    case kwAutosavedorigname: return dCollect;
    case kwHeader:
    case kwHeaderl:
    case kwHeaderr:
    case kwHeaderf:
    case kwFooter:
    case kwFooterl:
    case kwFooterr:
    case kwFooterf:
    // Only undeleted body text of the main story may open notes and headers, so neither can nest
    // inside a note or a header.
    case kwFootnote: return body && cur_.Out == main_ ? dBody : kSkipGroup;
    case kwField: return body ? dField : kSkipGroup;
    case kwFldinst: return d == dField ? dCollect : kSkipGroup;
    // A result group outside a field is still read as plain text.
    case kwFldrslt: return d == dField ? dBody : kPlainGroup;
    case kwBkmkstart:
    case kwBkmkend: return d == dBody ? dCollect : kSkipGroup;
    // A picture never opens inside another picture, and only in body text, a list picture or an
    // object result.
    case kwPict: return !inPict_ && (d == dBody || d == dListPicture || d == dObjResult) ? dPict : kSkipGroup;
    case kwShppict: return kPlainGroup;
    // Resetting the flag here lets \shprslt be read unless this shape's \shptxt was seen.
    case kwShp:
      shapeText_ = false;
      return body ? kPlainGroup : kSkipGroup;
    case kwShpinst: return body ? dShapeInst : kSkipGroup;
    // What a shape looks like to readers without shapes; its text was read already.
    case kwShprslt: return body && !shapeText_ ? kPlainGroup : kSkipGroup;
    case kwDo: return body ? dDrawObject : kSkipGroup;
    // Objects do not nest; inObject_ is cleared again in LeaveDest.
    case kwObject: return body && !inObject_ ? dObject : kSkipGroup;
    case kwObjdata: return d == dObject ? dHexData : kSkipGroup;
    case kwObjclass:
    case kwObjname: return d == dObject ? dCollect : kSkipGroup;
    case kwResult: return d == dObject ? dObjResult : kSkipGroup;
    case kwJpegdata: return d == dPict ? dHexData : kSkipGroup;
    case kwPicprop: return d == dPict ? dPicProp : kSkipGroup;
    case kwListtable: return d == dBody ? dListTable : kSkipGroup;
    case kwList: return d == dListTable ? dList : kSkipGroup;
    case kwListlevel: return d == dList || d == dLfoLevel ? dListLevel : kSkipGroup;
    case kwLeveltext: return d == dListLevel ? dCollect : kSkipGroup;
    case kwListpicture: return d == dBody || d == dListTable ? dListPicture : kSkipGroup;
    case kwListoverridetable: return d == dBody ? dOverrideTable : kSkipGroup;
    case kwListoverride: return d == dOverrideTable ? dOverride : kSkipGroup;
    case kwLfolevel: return d == dOverride ? dLfoLevel : kSkipGroup;
    case kwPn: return body ? dPn : kSkipGroup;
    case kwPntxta:
    case kwPntxtb: return d == dPn ? dCollect : kSkipGroup;
    case kwUd: return kPlainGroup;
    case kwUpr: return kUprGroup;
    default: return kSkipGroup;
  }
}

// Records the keyword and destination in the current state and resets the working data of that
// destination. Returns false only when StartNote or StartHeader refuses the group.
bool TRtfReader::EnterDest(const TWord& w, int dest) {
  const int kw = w.Kw;
  const uint8_t parent = cur_.Dest;
  cur_.Opens = true;
  cur_.Word = int16_t(kw);
  cur_.Dest = uint8_t(dest);
  switch (dest) {
    case dFontEntry:
      entryNumber_ = -1;
      entryCharset_ = 0;
      nameText_.clear();
      nameDone_ = false;
      break;
    case dFontTable:
      entryNumber_ = -1;
      entryCharset_ = 0;
      nameText_.clear();
      nameDone_ = false;
      firstFont_ = -1;
      break;
    case dColorTable:
      colors_.clear();
      red_ = green_ = blue_ = -1;
      break;
    case dStyleSheet: styles_.clear(); break;
    case dStyleEntry:
      style_ = TFileStyle();
      style_.Style = std::make_unique<TStyle>();
      nameText_.clear();
      nameDone_ = false;
      tabs_.clear();
      cur_.Char = defaultChar_;
      cur_.Par = DefaultParFormat();
      break;
    case dKeycode: keyMods_ = keyCode_ = 0; break;
    case dInfo: ++infoDepth_; break;
    case dCollect: collect_.emplace_back(); break;
    case dInfoDate: date_ = TDocDate(); break;
    case dField:
      fields_.push_back(TOpenField());
      fields_.back().Out = cur_.Out;
      // cur_.Data keeps the index of the open field, so that the instruction and result groups
      // inside it find their entry.
      cur_.Data = int32_t(fields_.size() - 1);
      break;
    case dBody:
      if (kw == kwShptxt || kw == kwDptxbxtext) break;  // text of a shape, in place
      if (kw == kwFootnote) return StartNote();
      if (kw == kwFldrslt) {
        if (cur_.Data >= 0 && size_t(cur_.Data) < fields_.size() && fields_[size_t(cur_.Data)].Field &&
            fields_[size_t(cur_.Data)].Field->FieldType == ftToc)
          cur_.Toc = true;
        break;
      }
      return StartHeader(kw);
    case dPict:
      inPict_ = true;
      pict_ = TRtfPicture();
      hexHigh_ = -1;
      // 1 sends the picture to the list pictures, 2 to the object's presentation, and 0 inline
      // into the text.
      pictTarget_ = parent == dListPicture ? 1 : parent == dObjResult ? 2 : 0;
      break;
    case dShapeProp:
      shapeName_.clear();
      shapeValue_.clear();
      break;
    case dHexData: hexHigh_ = -1; break;
    case dObject:
      inObject_ = true;
      obj_ = TRtfObject();
      break;
    case dList:
      listDefs_.push_back(std::make_unique<TAutoList>());
      list_ = listDefs_.back().get();
      levelCount_ = 0;
      break;
    case dListLevel:
      if (parent == dList) {
        // Levels of a list definition are filled in file order. Beyond kListLevels, level_ is null
        // and the level's content is discarded, but levelCount_ still counts it.
        level_ = list_ && levelCount_ < kListLevels ? &list_->Levels[size_t(levelCount_)] : nullptr;
        ++levelCount_;
      } else {
        // Inside \lfolevel the slot comes from dLfoLevel. Bit 2 of Given marks a full level
        // replacement, which FinishOverride copies whole; bit 1 carries only a start value.
        level_ = cur_.Data >= 0 && cur_.Data < kListLevels ? &ovr_.Levels[size_t(cur_.Data)] : nullptr;
        if (level_) ovr_.Given[size_t(cur_.Data)] |= 2;
      }
      if (level_) *level_ = TListLevel();
      levelTabs_.clear();
      cur_.Char = defaultChar_;
      cur_.Par = DefaultParFormat();
      break;
    case dListPicture: listPictures_.clear(); break;
    case dOverride: ovr_ = TOverride(); break;
    case dLfoLevel:
      // Override levels are numbered by order of appearance; one past the last slot gets -1, so a
      // following \listlevel has no target.
      cur_.Data = ovr_.LevelCount < kListLevels ? ovr_.LevelCount : -1;
      ++ovr_.LevelCount;
      break;
    case dPn: pn_ = TOldNumbering(); break;
    default: break;
  }
  return true;
}

// Completes the current destination when its group closes, before the enclosing state is restored.
void TRtfReader::LeaveDest() {
  switch (cur_.Dest) {
    case dFontEntry: FinishFontEntry(); break;
    case dFontTable:
      // The last font entry may not be closed by a group of its own, so it is finished before the
      // table.
      FinishFontEntry();
      FinishFontTable();
      break;
    case dStyleEntry: FinishStyleEntry(); break;
    case dStyleSheet: FinishStyleSheet(); break;
    case dKeycode:
      // Modifiers go in the low byte and the key code in the next: key 0x41 with modifiers 2 gives
      // 0x4102.
      if (style_.Style && keyCode_) style_.Style->HotKey = keyMods_ | keyCode_ << 8;
      break;
    case dInfo: --infoDepth_; break;
    case dCollect: FinishCollect(); break;
    case dInfoDate: FinishDate(); break;
    case dField: FinishField(); break;
    case dBody:
      // A footnote group ends its note and a header or footer group ends its story; field results
      // and shape text only end the group.
      if (cur_.Word == kwFootnote)
        FinishNote();
      else if (cur_.Word != kwFldrslt && cur_.Word != kwShptxt && cur_.Word != kwDptxbxtext)
        FinishHeader();
      break;
    case dPict:
      FinishPicture();
      inPict_ = false;
      break;
    case dShapeProp:
      // Only digits in the value count, and any non-zero result locks the aspect ratio.
      if (SameText(shapeName_, "fLockAspectRatio")) {
        int v = 0;
        for (char c : shapeValue_)
          if (c >= '0' && c <= '9') v = v * 10 + (c - '0');
        pict_.LockAspect = v != 0;
      }
      break;
    case dObject:
      FinishObject();
      inObject_ = false;
      break;
    case dList: FinishList(); break;
    case dListLevel: FinishLevel(); break;
    case dOverride: FinishOverride(); break;
    case dPn: FinishOldNumbering(); break;
    default: break;
  }
}

// ---------------------------------------------------------------- tables

void TRtfReader::FinishFontEntry() {
  // Entries whose cleaned name is empty are dropped. The remaining font is registered and stored
  // under its number in sorted position, so a repeated number overwrites the earlier index.
  std::u16string name = Trimmed(WithoutControls(nameText_));
  nameText_.clear();
  bool had = entryNumber_ != -1 || !name.empty();
  int32_t number = entryNumber_;
  entryNumber_ = -1;
  int charset = entryCharset_;
  entryCharset_ = 0;
  if (!had || name.empty()) return;
  int32_t index = RegisterFont(Utf8(name), charset);
  auto it = std::lower_bound(fonts_.begin(), fonts_.end(), number,
                             [](const TFontNumber& f, int32_t n) { return f.Number < n; });
  if (it != fonts_.end() && it->Number == number)
    it->Index = index;
  else
    fonts_.insert(it, {number, index});
  if (firstFont_ < 0) firstFont_ = index;
}

// The font named by \deff wins; otherwise the first registered font is used, and nothing changes
// when the table registered none.
void TRtfReader::FinishFontTable() {
  int32_t font = firstFont_;
  if (deffNumber_ >= 0) {
    for (const auto& f : fonts_)
      if (f.Number == deffNumber_) font = f.Index;
  }
  if (font < 0) return;
  defaultChar_.Font = font;
  // The group around the table takes the default font.
  if (!stack_.empty()) stack_.back().Char.Font = font;
}

// An entry with no channel given, such as the leading ";", is automatic; otherwise missing
// channels count as 0. Example: \red255\blue128 packs to 0x8000FF.
void TRtfReader::FinishColorEntry() {
  if (red_ < 0 && green_ < 0 && blue_ < 0)
    colors_.push_back(kAutoColor);
  else
    colors_.push_back(std::max(red_, 0) | std::max(green_, 0) << 8 | std::max(blue_, 0) << 16);
  red_ = green_ = blue_ = -1;
}

// Section styles are not kept. The name is cut to kMaxStyleName units, and the style references
// inside the deltas are left undefined.
void TRtfReader::FinishStyleEntry() {
  if (!style_.Style || style_.IsSection) return;
  std::u16string name = Trimmed(WithoutControls(nameText_));
  if (name.size() > kMaxStyleName) name.resize(kMaxStyleName);
  style_.Style->Name = Utf8(name);
  if (style_.IsChar) style_.Style->CharDelta.CharStyle = kUndefined;
  TParFormat& pd = style_.Style->ParDelta;
  pd.Style = kUndefined;
  // Tab stops of the definition.
  if (!tabs_.empty()) pd.TabTable = InternTabs(tabs_);
  tabs_.clear();
  styles_.push_back(std::move(style_));
  style_ = TFileStyle();
}

// Rebuilds the document's style list from the collected entries, keeping only its first style.
// Entries are appended in file order, and indexOf maps each file entry to its list index, with -1
// for a dropped entry. Only the first paragraph style named "Normal" merges into index 0; any
// later one becomes an ordinary style.
void TRtfReader::FinishStyleSheet() {
  TStyleList& list = *doc_.StyleList;
  list.Styles.resize(1);
  styleMap_.clear();
  std::vector<int32_t> indexOf(styles_.size(), -1);
  bool normalTaken = false;
  for (size_t i = 0; i < styles_.size(); ++i) {
    TFileStyle& fs = styles_[i];
    TStyle& s = *fs.Style;
    // The character styles every writer adds for note references are not
    // kept: the writer adds them again.
    if (fs.IsChar && (SameText(s.Name, "Default Paragraph Font") || SameText(s.Name, "Footnote Reference") ||
                      SameText(s.Name, "Endnote Reference")))
      continue;
    if (!fs.IsChar && !normalTaken && SameText(s.Name, "Normal")) {
      // The file's "Normal" is the definition of the first style.
      TStyle& normal = *list.Styles[0];
      normal.CharDelta = s.CharDelta;
      normal.ParDelta = s.ParDelta;
      normal.HotKey = s.HotKey;
      normal.AutoList = s.AutoList;
      normal.ListLevel = s.ListLevel;
      normalTaken = true;
      indexOf[i] = 0;
      continue;
    }
    s.Owner = &list;
    s.Index = list.Count();
    indexOf[i] = s.Index;
    list.Styles.push_back(std::move(fs.Style));
  }
  styleLists_.clear();
  // styleMap_ links file numbers to list indices for FindStyle; styleLists_ records each style's
  // list override for later resolution.
  for (size_t i = 0; i < styles_.size(); ++i) {
    if (indexOf[i] < 0) continue;
    styleMap_.push_back({styles_[i].Number, indexOf[i], styles_[i].IsChar});
    if (styles_[i].ListOverride >= 0) styleLists_.push_back({indexOf[i], styles_[i].ListOverride});
  }
  // Unnamed styles get "Style 1", "Style 2" ... (the first numbers not in use).
  int next = 1;
  for (auto& s : list.Styles) {
    if (!s->Name.empty()) continue;
    for (;;) {
      std::string candidate = "Style " + std::to_string(next++);
      bool used = false;
      for (auto& o : list.Styles) used |= SameText(o->Name, candidate);
      if (!used) {
        s->Name = candidate;
        break;
      }
    }
  }
  // Base and next styles by list position; 222 names no base.
  for (size_t i = 0; i < styles_.size(); ++i) {
    if (indexOf[i] < 0) continue;
    TStyle& s = *list.Styles[size_t(indexOf[i])];
    const TFileStyle& fs = styles_[i];
    // This call resolves against the styleMap_ built above; a style named as its own base loses
    // the base.
    s.BaseStyle = fs.Base == 222 ? -1 : FindStyle(fs.Base, fs.IsChar);
    if (s.BaseStyle == s.Index) s.BaseStyle = -1;
    s.NextStyle = fs.Next < 0 ? -1 : FindStyle(fs.Next, fs.IsChar);
  }
  // Cycles of base styles are cut where they close.
  int32_t n = list.Count();
  // Walks the base chain from each style. If the walk comes back to the start, the link that
  // closes the loop is cleared: for A to B to C to A, C loses its base. The step limit ends walks
  // caught in loops that do not pass through i.
  for (int32_t i = 0; i < n; ++i) {
    int32_t at = i;
    for (int32_t steps = 0; steps <= n; ++steps) {
      int32_t base = list.Styles[size_t(at)]->BaseStyle;
      if (base < 0 || base >= n) break;
      if (base == i) {
        list.Styles[size_t(at)]->BaseStyle = -1;
        break;
      }
      at = base;
    }
  }
  styles_.clear();
  // The lookup runs after the names are final, so a renamed unnamed style cannot be missed.
  hyperlinkStyle_ = list.Find("Hyperlink");
}

// ---------------------------------------------------------------- text groups

void TRtfReader::FinishCollect() {
  // Stores the text of a finished collecting group according to the keyword that opened it.
  std::u16string text = std::move(collect_.back());
  collect_.pop_back();
  TDocProperties& props = doc_.Properties;
  switch (cur_.Word) {
    case kwTitle: props.Title = Utf8(text); break;
    case kwSubject: props.Subject = Utf8(text); break;
    case kwAuthor: props.Author = Utf8(text); break;
    case kwOperator: props.Operator = Utf8(text); break;
    case kwKeywords: props.Keywords = Utf8(text); break;
    case kwDoccomm: props.Comments = Utf8(text); break;
    case kwGenerator: {
      static const std::u16string kPrefix = u"Korvelin Word Processor ";
      if (text.compare(0, kPrefix.size(), kPrefix) != 0) break;
      std::u16string rest = text.substr(kPrefix.size());
      if (!rest.empty() && rest.back() == u';') rest.pop_back();
      int32_t parts[4] = {0, 0, 0, 0};
      int k = 0;
      for (char16_t c : rest) {
        if (c == u'.') {
          if (++k == 4) break;
        } else if (c >= u'0' && c <= u'9' && parts[k] < 100000) {
          parts[k] = parts[k] * 10 + (c - u'0');
        }
      }
      generatorVersion_ = parts[0] * 10000000 + parts[1] * 100000 + parts[2] * 1000 + parts[3];
      props.GeneratorVersion = generatorVersion_;
      break;
    }
    case kwAutosavedorigfmt: {
      static const char* const kNames[] = {"RTF", "DOC", "DOCX", "ODT", "COD", "WRI", "TXT"};
      std::string name = Utf8(Trimmed(text));
      // The stored format is the index of the matching name in kNames; no match leaves the setting
      // unchanged.
      for (int i = 0; i < 7; ++i)
        if (SameText(name, kNames[i])) doc_.Settings.OriginalFormat = i;
      break;
    }
    case kwAutosavedorigname: doc_.Settings.OriginalName = Utf8(Trimmed(text)); break;
    case kwFldinst: FinishInstruction(text); break;
    case kwBkmkstart: Bookmark(true, text); break;
    case kwBkmkend: Bookmark(false, text); break;
    case kwObjclass: obj_.ClassName = Utf8(Trimmed(text)); break;
    case kwObjname: obj_.ObjectName = Utf8(Trimmed(text)); break;
    case kwLeveltext:
      if (level_) {
        // The first unit is the length; a trailing ";" ends the text.
        if (!text.empty()) text.erase(0, 1);
        if (!text.empty() && text.back() == u';') text.pop_back();
        // Cut to kMaxLevelText units, the same limit FinishOldNumbering applies.
        if (text.size() > kMaxLevelText) text.resize(kMaxLevelText);
        level_->LevelText = text;
      }
      break;
    case kwPntxta: pn_.After = text; break;
    case kwPntxtb: pn_.Before = text; break;
    case kwSn: shapeName_ = Utf8(Trimmed(text)); break;
    case kwSv: shapeValue_ = Utf8(Trimmed(text)); break;
    default: break;
  }
}

// A date that fails ValidDate, including one whose parts were never set after the reset in
// EnterDest, is replaced by the current local time.
void TRtfReader::FinishDate() {
  TDocDate d = date_;
  if (!ValidDate(d)) d = Now();
  switch (cur_.Word) {
    case kwCreatim: doc_.Properties.Created = d; break;
    case kwRevtim: doc_.Properties.Revised = d; break;
    case kwPrintim: doc_.Properties.Printed = d; break;
    default: break;
  }
}

// ---------------------------------------------------------------- fields

void TRtfReader::FinishInstruction(const std::u16string& text) {
  // Only the first instruction of a field is used. Types are cached by first word, so that
  // "HYPERLINK" followed by any arguments is classified once; the cache holds at most 256 words,
  // unknown types included.
  if (cur_.Data < 0 || size_t(cur_.Data) >= fields_.size()) return;
  TOpenField& f = fields_[size_t(cur_.Data)];
  if (f.Field) return;  // a second instruction group
  std::string code = Utf8(Trimmed(WithoutControls(text)));
  // Documents repeat few field types many times.
  size_t wordEnd = 0;
  while (wordEnd < code.size() && uint8_t(code[wordEnd]) > ' ' && code[wordEnd] != '\\') ++wordEnd;
  // When the code starts with a backslash, the word is that single character, never an empty key.
  std::string word = code.substr(0, std::max<size_t>(wordEnd, 1));
  auto known = fieldTypes_.find(word);
  int type = known != fieldTypes_.end() ? known->second : FieldTypeOfInstruction(code);
  if (known == fieldTypes_.end() && fieldTypes_.size() < 256) fieldTypes_.emplace(word, type);
  if (type < 0) return;  // unknown: the result stays plain text
  f.Field = NewRange(rkField);
  f.Field->FieldType = uint8_t(type);
  f.Field->Text = code;
  // The start tag goes to the story the field opened in. StartPar and StartChars record where the
  // result begins, so FinishField can tell whether any result was read.
  TParBuilder& b = f.Out->Builder;
  b.RangeTag(tkRangeStart, f.Field->Handle());
  f.StartPar = &b.Current();
  f.StartChars = f.StartPar->CharCount();
}

// Closes the innermost open field. An empty result is detected when the builder is still on the
// start paragraph with the same character count, and each field type then handles it in its own
// way.
void TRtfReader::FinishField() {
  if (fields_.empty()) return;
  TOpenField f = fields_.back();
  fields_.pop_back();
  if (!f.Field) return;
  TParBuilder& b = f.Out->Builder;
  uint32_t handle = f.Field->Handle();
  bool empty = &b.Current() == f.StartPar && b.Current().CharCount() == f.StartChars;
  if (empty) {
    switch (f.Field->FieldType) {
      case ftPrivate: {
        // An empty private field leaves nothing: its tag and its range are both removed.
        RemoveRangeTag(*f.StartPar, handle);
        auto& ranges = doc_.Ranges;
        ranges.erase(std::remove_if(ranges.begin(), ranges.end(),
                                    [&](const std::unique_ptr<TField>& r) { return r.get() == f.Field; }),
                     ranges.end());
        return;
      }
      case ftSymbol: {
        int32_t ch;
        std::string font;
        bool unicode;
        ParseSymbol(f.Field->Text, ch, font, unicode);
        SyncFormat();
        if (!font.empty()) {
          b.SetAttr(caFont, RegisterFont(font, -1));
          charDirty_ = true;
        }
        // Codes 32 to 255 become one byte and other BMP codes one Unicode tag. Codes above that
        // become a surrogate pair: 0x1F600 gives 0xD83D then 0xDE00. Codes below 32 and failed
        // parses give "?".
        if (ch >= 32 && ch < 256) {
          char c = char(ch);
          b.PlainText(std::string_view(&c, 1));
        } else if (ch >= 256 && ch < 0x10000) {
          b.CharTag(tkUnicode, uint32_t(ch));
        } else if (ch >= 0x10000) {
          b.CharTag(tkUnicode, 0xD800 + ((uint32_t(ch) - 0x10000) >> 10));
          b.CharTag(tkUnicode, 0xDC00 + ((uint32_t(ch) - 0x10000) & 0x3FF));
        } else {
          b.PlainText("?");
        }
        break;
      }
      case ftIncludePicture:
        // Linked pictures are never fetched: a placeholder stands for them.
        if (uint32_t pic = MakePlaceholderPicture(doc_, 1440, 1440)) {
          SyncFormat();
          b.CharTag(tkPicture, pic);
        }
        break;
      default:
        break;  // no placeholder: the result is computed when the document is shown or converted
    }
  }
  // When the field ended just after a paragraph break, the end tag goes before the previous
  // paragraph's end character, so the range does not reach into the new empty paragraph.
  if (b.CurrentEmpty() && &b.Current() != f.StartPar && b.Previous())
    InsertBeforeEnd(*b.Previous(), tkRangeEnd, handle);
  else
    b.RangeTag(tkRangeEnd, handle);
}

// ---------------------------------------------------------------- bookmarks

void TRtfReader::Bookmark(bool start, const std::u16string& text) {
  // Names are matched with ASCII letters folded to lower case. Starts are ignored in headers,
  // footers and deleted text. A name already started is ignored for the rest of the reading,
  // because bookmarkNames_ is only added to here.
  std::string name = Utf8(Trimmed(WithoutControls(text)));
  if (name.empty() || !cur_.Out) return;
  std::string key = name;
  for (char& c : key) c = char(std::tolower(uint8_t(c)));
  if (start) {
    if (cur_.Out->Story == stHeadersFooters || cur_.Deleted) return;
    if (!bookmarkNames_.insert(key).second) return;
    TField* f = NewRange(rkBookmark);
    f->Text = name;
    cur_.Out->Builder.RangeTag(tkRangeStart, f->Handle());
    bookmarks_.emplace(key, TPendingBookmark{f, cur_.Out});
    return;
  }
  auto open = bookmarks_.find(key);
  // An end in another story is left: the bookmark ends with its own story.
  if (open == bookmarks_.end() || open->second.Out != cur_.Out) return;
  cur_.Out->Builder.RangeTag(tkRangeEnd, open->second.Field->Handle());
  bookmarks_.erase(open);
}

// Ends every bookmark still open in out, when its story is taken.
void TRtfReader::CloseBookmarksOf(TOut* out) {
  // In the order they were opened (handles grow).
  std::vector<TField*> ending;
  for (auto it = bookmarks_.begin(); it != bookmarks_.end();) {
    if (it->second.Out != out) {
      ++it;
      continue;
    }
    ending.push_back(it->second.Field);
    it = bookmarks_.erase(it);
  }
  std::sort(ending.begin(), ending.end(), [](TField* a, TField* b) { return a->Handle() < b->Handle(); });
  TParBuilder& b = out->Builder;
  for (TField* f : ending) {
    // The end tag is placed the same way as in FinishField, keeping it out of a trailing empty
    // paragraph.
    if (b.CurrentEmpty() && b.Previous())
      InsertBeforeEnd(*b.Previous(), tkRangeEnd, f->Handle());
    else
      b.RangeTag(tkRangeEnd, f->Handle());
  }
}

// ---------------------------------------------------------------- stories

std::vector<std::unique_ptr<TPar>> TRtfReader::TakeStory(TOut* out, TField* range) {
  CloseBookmarksOf(out);
  TParBuilder& b = out->Builder;
  if (range) {
    if (b.CurrentEmpty() && b.Previous())
      InsertBeforeEnd(*b.Previous(), tkRangeEnd, range->Handle());
    else
      b.RangeTag(tkRangeEnd, range->Handle());
  }
  TParFormat last = cur_.Par;
  last.TabTable = InternTabs(tabs_);
  return b.Take(last);
}

// Opens a note only in undeleted text of the main story. An empty current paragraph first gets an
// automatic note mark; otherwise the character just read is the note's own mark. The reference
// range wraps that last character, and the note text goes to a new output with the current
// character format.
bool TRtfReader::StartNote() {
  TOut* body = cur_.Out;
  if (!body || body != main_ || cur_.Deleted) return false;
  TParBuilder& b = body->Builder;
  SyncFormat();
  if (b.CurrentEmpty()) b.Special(scNoteMark);
  TPar& p = b.Current();
  int32_t last = p.CharCount() - 1;
  TField* ref = NewRange(rkNoteRef);
  TField* text = NewRange(rkNoteText);
  ref->Partner = text->Handle();
  text->Partner = ref->Handle();
  if (p.CharAt(last) != scNoteMark) {
    // A note with its own mark: the character before it.
    std::u16string wide = p.WideText();
    ref->CustomMark = text->CustomMark = Utf8(wide.substr(size_t(last), 1));
  }
  size_t at = p.CharToOffset(last);
  uint8_t tag[kTagSize];
  MakeTag(tag, tkRangeStart, ref->Handle());
  p.Content.Insert(at, tag, kTagSize);
  p.Invalidate();
  b.RangeTag(tkRangeEnd, ref->Handle());

  outs_.push_back(std::make_unique<TOut>(&doc_, cur_.Char, stFootnotes));
  TOut* note = outs_.back().get();
  note->Builder.RangeTag(tkRangeStart, text->Handle());
  cur_.Out = note;
  charDirty_ = false;
  // The endnote flag is taken when the note starts and then reset, so it applies to this note
  // only.
  notes_.push_back({note, ref, text, pendingEndnote_});
  pendingEndnote_ = false;
  cur_.Data = int32_t(notes_.size() - 1);
  return true;
}

// The endnote choice sets the flag on both ranges and selects the story that receives the note's
// paragraphs.
void TRtfReader::FinishNote() {
  if (notes_.empty()) return;
  TOpenNote n = notes_.back();
  notes_.pop_back();
  n.Ref->Endnote = n.Text->Endnote = n.Endnote;
  auto pars = TakeStory(n.Out, n.Text);
  auto& story = context_.Stories[n.Endnote ? stEndnotes : stFootnotes];
  for (auto& p : pars) story.push_back(std::move(p));
}

// Plain \header and \footer share the right-page slots. Each slot has one bit in ownSlots_. The
// slot is kept in cur_.Data for FinishHeader, and the range wraps the whole text.
bool TRtfReader::StartHeader(int kw) {
  int slot;
  switch (kw) {
    case kwHeaderl: slot = hfEvenHeader; break;
    case kwHeader:
    case kwHeaderr: slot = hfHeader; break;
    case kwFooterl: slot = hfEvenFooter; break;
    case kwFooter:
    case kwFooterr: slot = hfFooter; break;
    case kwHeaderf: slot = hfFirstHeader; break;
    case kwFooterf: slot = hfFirstFooter; break;
    default: return false;
  }
  // A section takes one text per slot; a second one is dropped.
  if (ownSlots_ & (1u << slot)) return false;
  outs_.push_back(std::make_unique<TOut>(&doc_, cur_.Char, stHeadersFooters));
  TOut* out = outs_.back().get();
  cur_.Out = out;
  cur_.Data = slot;
  charDirty_ = false;
  headerRange_ = NewRange(rkKind5);
  out->Builder.RangeTag(tkRangeStart, headerRange_->Handle());
  headerRanges_.push_back(headerRange_);
  return true;
}

// The section's slot takes the range handle, and the paragraphs are appended to the shared headers
// and footers story.
void TRtfReader::FinishHeader() {
  if (headerRanges_.empty()) return;
  TField* range = headerRanges_.back();
  headerRanges_.pop_back();
  auto pars = TakeStory(cur_.Out, range);
  int slot = cur_.Data;
  Section().HeaderFooter[size_t(slot)] = range->Handle();
  ownSlots_ |= uint8_t(1u << slot);
  auto& story = context_.Stories[stHeadersFooters];
  for (auto& p : pars) story.push_back(std::move(p));
}

// ---------------------------------------------------------------- pictures and objects

void TRtfReader::FinishPicture() {
  // Nothing is made without data. The buffers are cleared after MakeRtfPicture, and a zero handle
  // means the picture could not be made.
  if (pict_.Data.Empty() && pict_.JpegData.Empty()) return;
  uint32_t handle = MakeRtfPicture(doc_, pict_);
  pict_.Data.Clear();
  pict_.JpegData.Clear();
  if (!handle) return;
  // The picture's own group is still current here, so stack_.back() is the state of the group
  // around it.
  const TState& parent = stack_.back();
  switch (pictTarget_) {
    case 1: listPictures_.push_back(handle); return;
    case 2:
      // A later result picture replaces the earlier one, which is dropped.
      if (obj_.Presentation) DropRtfPicture(doc_, obj_.Presentation);
      obj_.Presentation = handle;
      return;
    default:
      if (parent.Dest == dBody && !parent.Deleted && parent.Out) {
        SyncFormat();
        cur_.Out->Builder.CharTag(tkPicture, handle);
      } else {
        // Pictures outside undeleted body text are dropped rather than left unreferenced.
        DropRtfPicture(doc_, handle);
      }
  }
}

void TRtfReader::FinishObject() {
  // An object needs data or a presentation picture; Presentation is reset, so the next object
  // starts without it.
  if (obj_.Data.Empty() && !obj_.Presentation) return;
  uint32_t handle = MakeRtfObject(doc_, obj_);
  obj_.Data.Clear();
  obj_.Presentation = 0;
  if (!handle) return;
  SyncFormat();
  cur_.Out->Builder.CharTag(tkOleObject, handle);
}

// ---------------------------------------------------------------- lists

void TRtfReader::FinishLevel() {
  if (level_ && !levelTabs_.empty()) level_->ParDelta.TabTable = InternTabs(levelTabs_);
  levelTabs_.clear();
  level_ = nullptr;
}

// Maps a list's id to its index in listDefs_, so later definitions with the same id replace
// earlier ones for FinishOverride.
void TRtfReader::FinishList() {
  if (list_ && !listDefs_.empty() && listDefs_.back().get() == list_) defById_[list_->ListId] = listDefs_.size() - 1;
  list_ = nullptr;
}

// Resolves an override against its list definition and does nothing if the id is unknown. Without
// start changes, a list already made from that definition takes the override number too. Otherwise
// a new list copies the definition and applies the given levels: whole levels for bit 2, start
// values for bit 1. Only the first list made per definition is remembered for reuse.
void TRtfReader::FinishOverride() {
  auto byId = defById_.find(ovr_.ListId);
  if (byId == defById_.end()) return;
  const size_t defIndex = byId->second;
  const TAutoList* def = listDefs_[defIndex].get();
  auto from = fromDef_.find(defIndex);
  TAutoList* made = from == fromDef_.end() ? nullptr : from->second;
  if (made && !ovr_.StartAt) {
    made->OverrideNumbers.push_back(ovr_.Number);
    overrides_[ovr_.Number] = made->Handle();
    return;
  }
  auto list = std::make_unique<TAutoList>();
  CopyList(*list, *def);
  list->ListId = ovr_.ListId;
  for (int i = 0; i < std::min(ovr_.LevelCount, kListLevels); ++i) {
    if (ovr_.Given[size_t(i)] & 2)
      list->Levels[size_t(i)] = ovr_.Levels[size_t(i)];
    else if (ovr_.Given[size_t(i)] & 1)
      list->Levels[size_t(i)].StartAt = ovr_.Levels[size_t(i)].StartAt;
  }
  list->OverrideNumbers.push_back(ovr_.Number);
  overrides_[ovr_.Number] = list->Handle();
  if (!made) fromDef_.emplace(defIndex, list.get());
  doc_.AutoLists.push_back(std::move(list));
}

void TRtfReader::FinishOldNumbering() {
  // An old-style number without before or after text makes no list.
  if (pn_.Before.empty() && pn_.After.empty()) return;
  auto list = std::make_unique<TAutoList>();
  list->Simple = 1;
  TListLevel& level = list->Levels[0];
  level.NumberType = pn_.Bullet ? int32_t(lnBullet) : int32_t(lnDecimal);
  level.StartAt = pn_.Start;
  level.LevelText = pn_.Before;
  // Character 0 is the \leveltext placeholder for the level's number, so \pntxtb "(" and \pntxta
  // ")" give "(" U+0000 ")"; bullets have no number.
  if (!pn_.Bullet) level.LevelText += char16_t(0);
  level.LevelText += pn_.After;
  if (level.LevelText.size() > kMaxLevelText) level.LevelText.resize(kMaxLevelText);
  if (pn_.Font >= 0) level.CharDelta.Font = pn_.Font;
  TAutoList* use = nullptr;
  // An identical earlier \pn level reuses its list; the last match wins.
  for (TAutoList* l : pnLists_)
    if (SameLevel(l->Levels[0], level)) use = l;
  if (!use) {
    use = list.get();
    pnLists_.push_back(use);
    doc_.AutoLists.push_back(std::move(list));
  }
  // The \pn group's state is still current, so stack_.back() is the group it sits in: a style
  // entry takes the list for the style, and otherwise the paragraph format takes it unless it
  // already has a list.
  TState& parent = stack_.back();
  if (parent.Dest == dStyleEntry) {
    if (style_.Style) {
      style_.Style->AutoList = use->Handle();
      style_.Style->ListLevel = pn_.Level;
    }
    return;
  }
  if (parent.Par.AutoList == 0) {
    parent.Par.AutoList = int32_t(use->Handle());
    // Bullets always use level 0.
    parent.Par.ListLevel = pn_.Bullet ? 0 : pn_.Level;
  }
}

}  // namespace rtfread
