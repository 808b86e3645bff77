// The DOCX reader: the body, its paragraphs and runs, fields, bookmarks,
// notes, headers and footers.
#include <algorithm>
#include <charconv>

#include "base/CodePages.h"
#include "base/Errors.h"
#include "base/Utf8.h"
#include "editing/Hyperlinks.h"
#include "formats/docx/DocxReaderCore.h"
#include "model/FieldTypes.h"
#include "model/Fonts.h"
#include "model/Objects.h"
#include "model/PictureFiles.h"
#include "model/Tabs.h"

namespace docx {
namespace {
constexpr int kClearTab = 5;

// The tag goes in at the byte offset of the paragraph's last character, its mark, so the tag falls
// inside the paragraph it closes.
void InsertBeforeEnd(TPar& par, uint8_t kind, uint32_t handle) {
  size_t at = par.CharToOffset(par.CharCount() - 1);
  uint8_t tag[kTagSize];
  MakeTag(tag, kind, handle);
  par.Content.Insert(at, tag, kTagSize);
  par.Invalidate();
}

// Anything up to and including a space is trimmed, control characters too.
std::u16string_view Trimmed(std::u16string_view s) {
  while (!s.empty() && s.front() <= ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() <= ' ') s.remove_suffix(1);
  return s;
}

const TXML& Root(const TXML& node) {
  const TXML* n = &node;
  while (n->Parent()) n = n->Parent();
  return *n;
}

// Only "1", "true" and "on" count as on; a missing attribute or any other value is off.
bool IsOn(std::optional<std::u16string_view> v) { return v && (*v == u"1" || *v == u"true" || *v == u"on"); }
}  // namespace

// ---------------------------------------------------------------- blocks

const TXML* TDocxReader::Alternative(const TXML& node) const {
  // Markup for newer programs comes with a fallback for older ones; only
  // one of them is read, or the content would come twice.
  const TXML* choice = nullptr;
  // A Fallback wins even when a Choice comes before it. With no Fallback, the first Choice is
  // used, and with neither, the result is null.
  for (const TXML& c : node.Children()) {
    if (c.LocalName() == "Fallback") return &c;
    if (!choice && c.LocalName() == "Choice") choice = &c;
  }
  return choice;
}

// Property containers return without a walk, so their text never reaches the story. Deleted and
// moved-from content is dropped but marks the document as having tracked changes, while inserted
// and moved-to content marks it and is then walked like any other wrapper.
void TDocxReader::Walk(const TXML& node) {
  switch (El(node)) {
    case elP: Paragraph(node); return;
    case elBookmarkStart: BookmarkStart(node); return;
    case elBookmarkEnd: BookmarkEnd(node); return;
    case elSdtPr:
    case elSdtEndPr:
    case elTblPr:
    case elTblGrid:
    case elTrPr:
    case elTcPr:
    case elPPrChange:
    case elRPrChange:
    case elSectPrChange:
    case elSectPr: return;
    case elDel:
    case elMoveFrom:
      context_.TrackedChanges = true;
      return;
    case elIns:
    case elMoveTo: context_.TrackedChanges = true; break;
    default: break;
  }
  if (node.LocalName() == "AlternateContent") {
    if (const TXML* a = Alternative(node))
      for (const TXML& c : a->Children()) Walk(c);
    return;
  }
  for (const TXML& c : node.Children()) Walk(c);
}

// Sync runs first so that a pending run format applies before the mark. LastEnded lets EndRangeAt
// put a range end back into this paragraph while the next one is still empty.
void TDocxReader::EndParagraph(const TParFormat& pf, uint32_t section) {
  Sync();
  Out().LastEnded = &B().Current();
  B().EndParagraph(pf, section);
}

void TDocxReader::Paragraph(const TXML& p) {
  // A paragraph inside a paragraph (a text box) is not part of the text flow.
  if (cur_.InPar) return;
  // While this is set, any paragraph met in the inline content returns at once.
  cur_.InPar = true;
  const TXML& pPr = Child(p, elPPr);
  TParFormat pf = TParFormat::Undefined();
  std::vector<uint32_t> tabs;
  int32_t numId = -1, level = -1;
  ReadParProps(pPr, pf, tabs, false, &numId, &level);
  int32_t styleIndex = pf.Style != kUndefined ? pf.Style : 0;
  const TStyleBase& base = StyleBase(styleIndex);
  // A list number without a level means level 0.
  if (numId >= 0) {
    pf.AutoList = ListHandle(numId);
    if (level < 0) level = 0;
  }
  if (level >= 0) pf.ListLevel = level;
  if (pf.AutoList == kUndefined) pf.AutoList = base.Par.AutoList;
  // A level is inherited from the style only together with the style's list; a list set directly
  // starts at level 0.
  if (pf.ListLevel == kUndefined) pf.ListLevel = pf.AutoList == base.Par.AutoList ? base.Par.ListLevel : 0;
  // A nonzero list goes through CountingList; 0 means no list at all.
  if (pf.AutoList != kUndefined && pf.AutoList) pf.AutoList = CountingList(pf.AutoList);
  if (const TAutoList* l = ListOf(uint32_t(pf.AutoList))) {
    // A simple list always uses its first level, and any other list clamps the level into range.
    const TListLevel& lvl = l->Levels[size_t(l->Simple ? 0 : std::clamp(pf.ListLevel, 0, kListLevels - 1))];
    // The level's alignment is its number's, not the paragraph's.
    for (int a = 0; a < kParAttrCount; ++a)
      if (pf[a] == kUndefined && a != paAlignment && a != paTabTable) pf[a] = lvl.ParDelta[a];
    // The level's tab stops are added only where no direct stop already sits at the same position.
    for (uint32_t t : TabManager().Table(lvl.ParDelta.TabTable).Stops) {
      bool have = false;
      for (uint32_t s : tabs) have |= TabPos(s) == TabPos(t);
      if (!have) tabs.push_back(t);
    }
  } else {
    pf.AutoList = 0;
  }
  for (int a = 0; a < kParAttrCount; ++a)
    if (pf[a] == kUndefined && a != paTabTable) pf[a] = base.Par[a];
  // With no direct or list stops, the style's tab table is used as it is. Otherwise the style's
  // stops are added where their positions are free, clear stops are removed, and the rest is
  // sorted and interned, with -1 for none. A direct clear at 720 takes that position from a style
  // stop at 720 and is then removed itself, so neither stop stays.
  if (tabs.empty()) {
    pf.TabTable = base.TabTable;
  } else {
    for (uint32_t t : base.Tabs) {
      bool have = false;
      for (uint32_t s : tabs) have |= TabPos(s) == TabPos(t);
      if (!have) tabs.push_back(t);
    }
    std::erase_if(tabs, [](uint32_t t) { return TabKind(t) == kClearTab; });
    TTabTable table;
    for (uint32_t t : tabs) table.Add(t);
    table.Sort();
    pf.TabTable = table.Empty() ? -1 : TabManager().Intern(table);
  }
  // Defaults fill whatever is still undefined, so no paragraph attribute is left kUndefined.
  const TParFormat& def = DefaultParFormat();
  for (int a = 0; a < kParAttrCount; ++a)
    if (pf[a] == kUndefined) pf[a] = def[a];
  pf.Style = styleIndex;
  pf.InTable = 0;

  // Each run's format starts from the style's character format, not from the previous run's.
  cur_.ParBase = base.Char;
  SetRunFormat(base.Char);
  for (const TXML& c : p.Children())
    if (El(c) != elPPr) Inline(c);

  const TXML& sectPr = Child(pPr, elSectPr);
  // A dropped capital is a frame of its own beside the paragraph after it;
  // without frames it begins that paragraph rather than stand on its own line.
  if (const TXML& frame = Child(pPr, elFramePr); frame && !sectPr) {
    auto drop = A(frame, "dropCap");
    const TXML* next = p.NextSibling();
    while (next && next->IsContent()) next = next->NextSibling();
    if (drop && (*drop == u"drop" || *drop == u"margin") && next && El(*next) == elP) {
      cur_.InPar = false;
      return;
    }
  }
  // The paragraph mark takes its own run properties from the pPr.
  SetRunFormat(RunFormat(Child(pPr, elRPr), cur_.ParBase));
  // Only the main story ends a section here. The section just read is closed by this paragraph,
  // and a new section that copies its settings receives the text that follows; in other stories a
  // sectPr is ignored.
  if (sectPr && cur_.Out == main_) {
    TSection& s = *doc_.Sections.back();
    ReadSection(sectPr, s);
    EndParagraph(pf, s.Handle());
    auto next = std::make_unique<TSection>(&doc_);
    next->CopySettingsFrom(s);
    doc_.Sections.push_back(std::move(next));
  } else {
    EndParagraph(pf);
  }
  cur_.InPar = false;
  // The model has no floating objects: text boxes anchored here follow as paragraphs.
  std::vector<const TXML*> boxes = std::move(cur_.Boxes);
  cur_.Boxes.clear();
  for (const TXML* box : boxes)
    for (const TXML& c : box->Children()) Walk(c);
}

// ---------------------------------------------------------------- inline content

void TDocxReader::Inline(const TXML& node) {
  // Works like Walk, but for content inside a paragraph: a nested paragraph is skipped here, and
  // text boxes are gathered into cur_.Boxes.
  switch (El(node)) {
    case elR: Run(node); return;
    case elHyperlink: Hyperlink(node); return;
    case elFldSimple: SimpleField(node); return;
    case elBookmarkStart: BookmarkStart(node); return;
    case elBookmarkEnd: BookmarkEnd(node); return;
    case elP:
    case elPPr:
    case elRPr:
    case elSdtPr:
    case elSdtEndPr:
    case elPPrChange:
    case elRPrChange: return;
    case elDel:
    case elMoveFrom:
      context_.TrackedChanges = true;
      return;
    case elIns:
    case elMoveTo: context_.TrackedChanges = true; break;
    default: break;
  }
  if (node.LocalName() == "AlternateContent") {
    if (const TXML* a = Alternative(node))
      for (const TXML& c : a->Children()) Inline(c);
    return;
  }
  for (const TXML& c : node.Children()) Inline(c);
}

// Layers the format as: base, then the character style's resolved attributes wherever the direct
// properties leave them undefined, then the direct properties. Only type 1 styles are applied.
// CharStyle is cleared because the style has been merged in.
TCharFormat TDocxReader::RunFormat(const TXML& rPr, const TCharFormat& base) {
  TCharFormat f = base;
  if (!rPr) return f;
  TCharFormat direct = TCharFormat::Undefined();
  std::u16string charStyle;
  ReadRunProps(rPr, direct, false, &charStyle);
  if (!charStyle.empty()) {
    auto it = styleById_.find(charStyle);
    if (it != styleById_.end() && styles_[it->second].Type == 1) {
      // A table of contents shows its entries as text, not as links.
      bool plain = int32_t(it->second) == hyperlinkStyle_ && InToc();
      const TCharFormat& s = styles_[it->second].Resolved;
      for (int a = 0; a < kCharAttrCount; ++a) {
        if (s[a] == kUndefined || direct[a] != kUndefined) continue;
        if (plain && (a == caUnderline || a == caColor || a == caUnderlineColor)) continue;
        f[a] = s[a];
      }
    }
  }
  f.Apply(direct);
  f.CharStyle = -1;
  return f;
}

void TDocxReader::Run(const TXML& r) {
  SetRunFormat(RunFormat(Child(r, elRPr), cur_.ParBase));
  bool skipNext = false;
  // skipNext lets a child consume the sibling after it, as a custom note mark does with its text.
  for (const TXML* c = r.FirstChild(); c; c = c->NextSibling()) {
    if (skipNext) {
      skipNext = false;
      continue;
    }
    RunChild(*c, c->NextSibling(), skipNext);
  }
}

void TDocxReader::RunChild(const TXML& c, const TXML* next, bool& skipNext) {
  // While an instruction is being collected, text goes into it and visible items are dropped.
  bool collecting = CollectTarget() != nullptr;
  switch (El(c)) {
    case elRPr: return;
    case elT:
      Text(c.Text());
      return;
    case elInstrText:
      if (auto* t = CollectTarget()) t->append(c.Text());
      return;
    case elFldChar: FieldChar(c); return;
    case elTab:
    case elPtab:
      if (!collecting) Special(scTab);
      return;
    case elCr:
      if (!collecting) Special(scLineBreak);
      return;
    case elBr: {
      if (collecting) return;
      TValue type = AValue(c, "type");
      bool body = cur_.Out == main_;
      // A break with no type or with textWrapping is a line break. Column and page breaks count
      // only in the main story, and any other type adds nothing.
      if (type == vNone || type == vTextWrapping) Special(scLineBreak);
      else if (type == vColumn && body) Special(scColumnBreak);
      else if (type == vPage && body) Special(scPageBreak);
      return;
    }
    case elNoBreakHyphen:
      if (!collecting) Special(scNbHyphen);
      return;
    case elSoftHyphen:
      if (!collecting) Special(scOptHyphen);
      return;
    case elFootnoteRef:
    case elEndnoteRef:
      if (!collecting && cur_.Note) Special(scNoteMark);
      return;
    case elFootnoteReference:
    case elEndnoteReference: {
      if (collecting) return;
      std::u16string mark;
      // When customMarkFollows is on, the next w:t is taken as the note's mark and is not read as
      // text again.
      if (IsOn(A(c, "customMarkFollows")) && next && El(*next) == elT) {
        mark = std::u16string(next->Text());
        skipNext = true;
      }
      NoteReference(c, El(c) == elEndnoteReference, mark);
      return;
    }
    case elSym:
      if (!collecting) Symbol(c);
      return;
    case elPgNum:
      if (!collecting) PageNumber();
      return;
    case elDrawing:
      if (collecting) return;
      Drawing(c);
      TextBoxes(c);
      return;
    case elPict:
    case elObject:
      if (collecting) return;
      VmlPicture(c);
      TextBoxes(c);
      return;
    case elDel:
    case elMoveFrom:
      context_.TrackedChanges = true;
      return;
    default: break;
  }
  if (c.LocalName() == "AlternateContent") {
    if (const TXML* a = Alternative(c)) {
      // Each level keeps its own skip flag, so a skip inside the alternative cannot cross out of
      // it.
      bool skip = false;
      for (const TXML* x = a->FirstChild(); x; x = x->NextSibling()) RunChild(*x, x->NextSibling(), skip);
    }
    return;
  }
  // Wrappers inside a run (ruby text, content controls) hold runs or run content.
  bool skip = false;
  for (const TXML* x = c.FirstChild(); x; x = x->NextSibling()) {
    if (El(*x) == elR) {
      // A nested run replaces runFormat_, so it is saved and restored, and the wrapper's later
      // siblings keep the outer run's format.
      TCharFormat saved = runFormat_;
      Run(*x);
      SetRunFormat(saved);
    } else {
      RunChild(*x, x->NextSibling(), skip);
    }
  }
}

void TDocxReader::Sync() {
  // The run format is pushed to the builder only when content is about to be written, so runs with
  // no content change nothing. page_ then follows the font's character set for Text.
  if (!formatPending_) return;
  formatPending_ = false;
  B().SetFormat(runFormat_);
  page_ = codepage::DecodingPage(FontManager().Charset(B().Format().Font));
}

void TDocxReader::Special(uint8_t code) {
  Sync();
  B().Special(code);
}

int32_t TDocxReader::CodePageFont(int32_t font, int codePage) {
  // The font sits in the high 32 bits and the code page in the low ones. A -1 result is cached as
  // well, so a lookup that fails is not tried again.
  uint64_t key = uint64_t(uint32_t(font)) << 32 | uint32_t(codePage);
  auto it = pageFonts_.find(key);
  if (it != pageFonts_.end()) return it->second;
  TFontManager& fm = FontManager();
  int32_t other = -1;
  int charset = codepage::ToCharset(codePage);
  if (charset >= 0 && font >= 0 && font < fm.Count()) other = fm.SameFamily(fm.Font(font).FontId, charset);
  pageFonts_.emplace(key, other);
  return other;
}

void TDocxReader::Text(std::u16string_view text) {
  if (auto* t = CollectTarget()) {
    t->append(text);
    return;
  }
  if (text.empty()) return;
  Sync();
  TParBuilder& b = B();
  bytes_.clear();
  // bytes_ is flushed before every special or tag, so the output keeps the characters in their
  // order.
  auto flush = [&] {
    if (!bytes_.empty()) b.Text(bytes_);
    bytes_.clear();
  };
  for (char16_t ch : text) {
    if (ch < 0x80) {
      // ASCII below 0x20 is dropped, except tab, which becomes a tab special.
      if (ch >= 0x20) {
        bytes_ += char(ch);
      } else if (ch == '\t') {
        flush();
        b.Special(scTab);
      }
      continue;
    }
    uint8_t special = 0;
    switch (ch) {
      // 0x96 and 0x97 are treated as en and em dashes as well.
      case 0x96:
      case 0x2013: special = scEnDash; break;
      case 0x97:
      case 0x2014: special = scEmDash; break;
      case 0xA0: special = scNbSpace; break;
      case 0x2002: special = scEnSpace; break;
      case 0x2003: special = scEmSpace; break;
      case 0x2005: special = scQuarterSpace; break;
      default: break;
    }
    if (special) {
      flush();
      b.Special(special);
      continue;
    }
    bool surrogate = ch >= 0xD800 && ch <= 0xDFFF;
    int byte = surrogate ? -1 : codepage::Encode(page_, ch);
    // Only results of 0x20 or above count as encoded; anything lower, including a negative result,
    // means the page lacks the character.
    if (byte >= 0x20) {
      bytes_ += char(byte);
      continue;
    }
    flush();
    // Another code page that holds it: the same family in that character set.
    int page = surrogate ? 0 : codepage::FindPageFor(ch, page_);
    int32_t font = page ? CodePageFont(b.Format().Font, page) : -1;
    if (font < 0) {
      b.CharTag(tkUnicode, ch);
      continue;
    }
    // The switched font and its page stay in effect for the rest of this text, so following
    // characters from the same page need no further switch.
    b.SetAttr(caFont, font);
    page_ = codepage::DecodingPage(FontManager().Charset(font));
    byte = codepage::Encode(page_, ch);
    if (byte >= 0x20)
      bytes_ += char(byte);
    else
      b.CharTag(tkUnicode, ch);
  }
  flush();
}

void TDocxReader::Symbol(const TXML& c) {
  std::u16string_view hex = A(c, "char").value_or(u"");
  uint32_t code = 0;
  for (char16_t h : hex) {
    int d = h >= '0' && h <= '9' ? h - '0' : (h | 0x20) >= 'a' && (h | 0x20) <= 'f' ? (h | 0x20) - 'a' + 10 : -1;
    // A non-hex digit, or a fifth digit once the code is past 0xFFF, drops the whole symbol, so
    // the code never goes above 0xFFFF; "F0B7" gives 0xF0B7.
    if (d < 0 || code > 0xFFF) return;
    code = code << 4 | uint32_t(d);
  }
  if (code < 0x20 || (code >= 0xD800 && code <= 0xDFFF)) return;
  Sync();
  // The symbol's font is set only around this one character and the previous font comes back after
  // it.
  int32_t saved = B().Format().Font;
  if (auto font = A(c, "font"); font && !font->empty())
    B().SetAttr(caFont, FontManager().Register(Utf16ToUtf8(*font), 1));
  B().CharTag(tkUnicode, code);
  B().SetAttr(caFont, saved);
}

void TDocxReader::PageNumber() {
  TOpenField f;
  f.Collecting = false;
  if (!StartField(u"PAGE", f)) return;
  // The field's result is the fixed text "1".
  Text(u"1");
  CloseField(f);
}

// ---------------------------------------------------------------- fields

std::u16string* TDocxReader::CollectTarget() {
  // The innermost field that is collecting receives the text. A field that is showing its result
  // stops the search. A field that was begun inside an instruction and has finished its own
  // instruction passes its result outward, into the enclosing instruction.
  for (auto it = cur_.Fields.rbegin(); it != cur_.Fields.rend(); ++it) {
    if (it->Collecting) return &it->Instruction;
    if (!it->InInstruction) return nullptr;
  }
  return nullptr;
}

bool TDocxReader::InToc() const {
  for (const TOpenField& f : cur_.Fields)
    if (f.Field && f.Field->FieldType == ftToc) return true;
  return false;
}

bool TDocxReader::StartField(std::u16string_view instruction, TOpenField& f) {
  std::string code = Utf16ToUtf8(Trimmed(instruction));
  int type = FieldTypeOfInstruction(code);
  // Nothing is emitted for an unknown type, so its result remains in the text with no field around
  // it.
  if (type < 0) return false;  // unknown: the result stays plain text
  f.Field = NewRange(rkField);
  f.Field->FieldType = uint8_t(type);
  f.Field->Text = code;
  Sync();
  B().RangeTag(tkRangeStart, f.Field->Handle());
  // The paragraph and character count let CloseField tell whether the result is empty.
  f.StartPar = &B().Current();
  f.StartChars = f.StartPar->CharCount();
  return true;
}

void TDocxReader::FinishInstruction(TOpenField& f) {
  f.Collecting = false;
  // A field begun inside another's instruction is never started; its instruction is thrown away.
  if (!f.InInstruction) StartField(f.Instruction, f);
  f.Instruction.clear();
}

void TDocxReader::CloseField(TOpenField& f) {
  if (f.Collecting) FinishInstruction(f);
  if (!f.Field) return;
  TParBuilder& b = B();
  // A field whose result is empty gets one space, so its range holds something. A field with no
  // separate is still collecting when it closes, so it is started here and ends up with just that
  // space.
  if (&b.Current() == f.StartPar && b.Current().CharCount() == f.StartChars) {
    Sync();
    b.Text(" ");
  }
  EndRangeAt(Out(), f.Field->Handle());
}

void TDocxReader::FieldChar(const TXML& c) {
  switch (AValue(c, "fldCharType")) {
    case vBegin: {
      TOpenField f;
      f.InInstruction = CollectTarget() != nullptr;
      cur_.Fields.push_back(std::move(f));
      break;
    }
    case vSeparate:
      // FieldFloor hides the fields that an element opened, so a stray separate or end inside its
      // content cannot finish or close them.
      if (cur_.Fields.size() > cur_.FieldFloor && cur_.Fields.back().Collecting) FinishInstruction(cur_.Fields.back());
      break;
    case vEnd:
      if (cur_.Fields.size() > cur_.FieldFloor) {
        CloseField(cur_.Fields.back());
        cur_.Fields.pop_back();
      }
      break;
    default: break;
  }
}

void TDocxReader::SimpleField(const TXML& node) {
  // Inside an instruction the whole element is ignored, its content included.
  if (CollectTarget()) return;
  TOpenField f;
  f.Collecting = false;
  if (!StartField(A(node, "instr").value_or(u""), f)) {
    for (const TXML& c : node.Children()) Inline(c);
    return;
  }
  FieldAround(node, f);
}

void TDocxReader::FieldAround(const TXML& node, const TOpenField& field) {
  // A field that is an element holds its result: complex fields begun
  // inside it end with it, and their ends cannot close it.
  size_t at = cur_.Fields.size();
  cur_.Fields.push_back(field);
  size_t floor = cur_.FieldFloor;
  // Setting the floor above the element's field keeps fldChar ends from popping it. Everything
  // from `at` upward is closed once the children are read, and then the outer floor is restored.
  cur_.FieldFloor = at + 1;
  for (const TXML& c : node.Children()) Inline(c);
  while (cur_.Fields.size() > at) {
    CloseField(cur_.Fields.back());
    cur_.Fields.pop_back();
  }
  cur_.FieldFloor = floor;
}

void TDocxReader::Hyperlink(const TXML& node) {
  if (CollectTarget()) return;
  THyperlinkCode code;
  if (auto id = node.Attr("r:id"))
    if (const TRelationship* rel = pkg_.Relationships(cur_.Part).Find(*id)) code.Target = rel->Target;
  code.Bookmark = AText(node, "anchor");
  code.Tip = AText(node, "tooltip");
  TOpenField f;
  f.Collecting = false;
  // A link with neither a target nor an anchor is read as plain content.
  if (code.Target.empty() && code.Bookmark.empty()) {
    for (const TXML& c : node.Children()) Inline(c);
    return;
  }
  std::u16string instruction = Utf8ToUtf16(ComposeHyperlink(code));
  if (!StartField(instruction, f)) return;
  FieldAround(node, f);
}

// ---------------------------------------------------------------- bookmarks

void TDocxReader::EndRangeAt(TOut& out, uint32_t handle) {
  TParBuilder& b = out.Builder;
  // When the current paragraph is still empty, the end tag goes into the paragraph that just
  // ended, so the range does not reach into the new one.
  if (b.CurrentEmpty() && out.LastEnded)
    InsertBeforeEnd(*out.LastEnded, tkRangeEnd, handle);
  else
    b.RangeTag(tkRangeEnd, handle);
}

void TDocxReader::BookmarkStart(const TXML& node) {
  // Headers and footers, and instructions, get no bookmarks. A bookmark needs a name and an id
  // that is not in use.
  if (cur_.Header || CollectTarget()) return;
  std::string name = AText(node, "name");
  auto id = A(node, "id");
  if (name.empty() || !id || bookmarkIds_.count(std::u16string(*id))) return;
  std::string key = name;
  for (char& ch : key) ch = char(std::tolower(uint8_t(ch)));
  // Names are unique regardless of ASCII case, so "Intro" after "intro" is dropped.
  if (!bookmarkNames_.insert(key).second) return;
  TField* f = NewRange(rkBookmark);
  f->Text = name;
  B().RangeTag(tkRangeStart, f->Handle());
  bookmarkIds_.emplace(std::u16string(*id), TPendingBookmark{f, cur_.Out});
}

void TDocxReader::BookmarkEnd(const TXML& node) {
  auto id = A(node, "id");
  if (!id) return;
  auto it = bookmarkIds_.find(std::u16string(*id));
  // An end in another story is left: the bookmark ends with its own story.
  if (it == bookmarkIds_.end() || it->second.Out != cur_.Out) return;
  B().RangeTag(tkRangeEnd, it->second.Field->Handle());
  bookmarkIds_.erase(it);
}

void TDocxReader::CloseBookmarksOf(TOut* out) {
  // erase returns the next iterator, so the loop steps forward only when nothing was erased.
  for (auto it = bookmarkIds_.begin(); it != bookmarkIds_.end();) {
    if (it->second.Out != out) {
      ++it;
      continue;
    }
    EndRangeAt(*out, it->second.Field->Handle());
    it = bookmarkIds_.erase(it);
  }
}

// ---------------------------------------------------------------- notes, headers and footers

std::vector<std::unique_ptr<TPar>> TDocxReader::ReadStory(const TXML& container, const std::string& part,
                                                          int story, TField* range, bool note) {
  // Reads a note, header or footer into its own output and builder, with the caller's frame and
  // run format saved and restored around it. The range tags wrap the story, and any fields and
  // bookmarks still open at the end are closed here so that none of them leaks into the caller's
  // story.
  TFrame saved = std::move(cur_);
  TCharFormat savedFormat = runFormat_;
  outs_.push_back(std::make_unique<TOut>(&doc_, story));
  TOut* out = outs_.back().get();
  cur_ = TFrame();
  cur_.Out = out;
  cur_.Note = note;
  // Because of this, headers and footers take no bookmarks and no note references.
  cur_.Header = !note;
  EnterPart(part, Root(container));
  SetRunFormat(StyleBase(0).Char);
  out->Builder.RangeTag(tkRangeStart, range->Handle());
  for (const TXML& c : container.Children()) Walk(c);
  while (!cur_.Fields.empty()) {
    CloseField(cur_.Fields.back());
    cur_.Fields.pop_back();
  }
  CloseBookmarksOf(out);
  // An empty note gets a space so that its text is not empty.
  if (note && out->Builder.Finished() == 0 && out->Builder.CurrentEmpty()) Text(u" ");
  EndRangeAt(*out, range->Handle());
  auto pars = out->Builder.Take(StyleBase(0).Par);
  cur_ = std::move(saved);
  runFormat_ = savedFormat;
  // Marking the format pending makes the caller's next content set the restored format again on
  // its builder.
  formatPending_ = true;
  if (cur_.Out) page_ = codepage::DecodingPage(FontManager().Charset(B().Format().Font));
  return pars;
}

void TDocxReader::NoteReference(const TXML& node, bool endnote, std::u16string_view customMark) {
  // Only the main body takes notes. An id that is missing or unknown still gives a note, read from
  // an empty node, so it holds just a space.
  if (cur_.Out != main_ || cur_.Note || cur_.Header) return;
  auto id = A(node, "id");
  const auto& byId = endnote ? endnoteById_ : footnoteById_;
  auto it = id ? byId.find(std::u16string(*id)) : byId.end();
  TField* ref = NewRange(rkNoteRef);
  TField* text = NewRange(rkNoteText);
  ref->Partner = text->Handle();
  text->Partner = ref->Handle();
  ref->Endnote = text->Endnote = endnote;
  Sync();
  B().RangeTag(tkRangeStart, ref->Handle());
  if (!customMark.empty()) {
    ref->CustomMark = text->CustomMark = Utf16ToUtf8(customMark);
    Text(customMark);
  } else {
    B().Special(scNoteMark);
  }
  B().RangeTag(tkRangeEnd, ref->Handle());
  int story = endnote ? stEndnotes : stFootnotes;
  const TXML& container = it != byId.end() ? *it->second : TXML::EmptyNode();
  auto pars = ReadStory(container, endnote ? endnotesPart_ : footnotesPart_, story, text, true);
  auto& list = context_.Stories[story];
  for (auto& p : pars) list.push_back(std::move(p));
}

void TDocxReader::HeaderReference(const TXML& node, bool footer, TSection& s) {
  int slot;
  switch (AValue(node, "type")) {
    case vEven: slot = footer ? hfEvenFooter : hfEvenHeader; break;
    case vFirst: slot = footer ? hfFirstFooter : hfFirstHeader; break;
    default: slot = footer ? hfFooter : hfHeader; break;
  }
  auto id = node.Attr("r:id");
  const TRelationship* rel = id ? pkg_.Relationships(cur_.Part).Find(*id) : nullptr;
  if (!rel || rel->Member.empty()) return;
  // A part that has already been read is reused by its range handle, so a header shared by several
  // sections is read once.
  if (auto known = headerParts_.find(rel->Member); known != headerParts_.end()) {
    s.HeaderFooter[size_t(slot)] = known->second;
    return;
  }
  TXMLDoc tree = pkg_.ReadXml(rel->Member);
  if (!tree.Root()) return;
  TField* range = NewRange(rkKind5);
  auto pars = ReadStory(tree.Root(), rel->Member, stHeadersFooters, range, false);
  auto& list = context_.Stories[stHeadersFooters];
  for (auto& p : pars) list.push_back(std::move(p));
  s.HeaderFooter[size_t(slot)] = range->Handle();
  headerParts_.emplace(rel->Member, range->Handle());
}

// ---------------------------------------------------------------- pictures

namespace {
const TXML& ChildNamed(const TXML& node, std::string_view local) {
  for (const TXML& c : node.Children())
    if (c.LocalName() == local) return c;
  // Returning the empty node lets chains of lookups go on past a missing element and end with
  // nothing found.
  return TXML::EmptyNode();
}

// A VML length ("72pt", "1.5in") in EMU; 0 when it cannot be read.
int64_t VmlLength(std::string_view v) {
  while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
  while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
  // The last two characters are the unit. Only "in" is scaled, by 72, and any other unit is taken
  // as points: "1.5in" gives 108 points, which is 1371600 EMU, and "72pt" gives 914400. A value
  // that is not positive or is over 1e6 gives 0.
  if (v.size() < 2) return 0;
  std::string_view unit = v.substr(v.size() - 2);
  double n = 0;
  auto r = std::from_chars(v.data(), v.data() + v.size() - 2, n);
  if (r.ec != std::errc() || !(n > 0) || n > 1e6) return 0;
  if (unit == "in") n *= 72;
  return int64_t(n * 12700);
}
}  // namespace

uint32_t TDocxReader::LoadPicture(const std::string& member, int64_t cx, int64_t cy, bool lock) {
  TMemory data;
  try {
    // A failed read and a data error both leave the data empty, which ends in a placeholder or
    // nothing.
    if (!pkg_.ReadBytes(member, data)) data.Clear();
  } catch (const TDataError&) {
    data.Clear();
  }
  std::unique_ptr<TDocPicture> picture;
  if (!data.Empty()) {
    int kind = PictureKindOfSignature(data.Bytes().first(std::min(data.Size(), kSignatureBytes)));
    if (kind == pkUnknown) kind = PictureKindOfName(member);
    try {
      picture = LoadPictureData(doc_, kind, std::move(data), 96);
    } catch (const TError&) {
    } catch (const std::bad_alloc&) {
    }
  }
  // A picture that is missing or cannot be read keeps its place on the page.
  if (!picture) {
    // A picture that cannot be loaded and has no size is dropped. Otherwise the placeholder is
    // sized at cx / 635, capped at 31680.
    if (cx <= 0 || cy <= 0) return 0;
    picture = NewPlaceholderPicture(doc_, int32_t(std::min<int64_t>(cx / 635, 31680)),
                                    int32_t(std::min<int64_t>(cy / 635, 31680)));
  }
  auto scale = [](int64_t emu, int32_t natural) {
    if (emu <= 0 || natural <= 0) return int32_t(100);
    // The scale is emu * 1440 / (natural * 9144), clamped to 1..1000: cx 1828800 with a Width of
    // 1440 gives 200, and a missing size gives 100.
    return int32_t(std::clamp<int64_t>(emu * 1440 / (int64_t(natural) * 9144), 1, 1000));
  };
  picture->ScaleX = scale(cx, picture->Width);
  picture->ScaleY = scale(cy, picture->Height);
  picture->LockAspectRatio = lock;
  return RegisterObject(doc_, std::move(picture))->Handle();
}

void TDocxReader::InsertPicture(const TRelationship* rel, int64_t cx, int64_t cy, bool lock) {
  if (!rel) return;
  if (rel->External) {
    // A linked picture is never fetched: the link is kept as a field.
    std::u16string target = Utf8ToUtf16(rel->Target);
    // Each "%20" in the target becomes a space before the target is quoted into the instruction.
    for (size_t at; (at = target.find(u"%20")) != std::u16string::npos;) target.replace(at, 3, u" ");
    TOpenField f;
    f.Collecting = false;
    if (!StartField(u"INCLUDEPICTURE \"" + target + u"\"", f)) return;
    CloseField(f);
    return;
  }
  // A handle of 0 means nothing was loaded, and no tag is written.
  if (uint32_t handle = LoadPicture(rel->Member, cx, cy, lock)) {
    Sync();
    B().CharTag(tkPicture, handle);
  }
}

// Text boxes inside a drawing or a VML shape, in document order; of markup
// with a fallback only one form, so that no box is read twice.
void TDocxReader::TextBoxes(const TXML& node) {
  // Text and comment nodes are skipped, every other element is searched in depth, and each text
  // box found is queued for its paragraph to read.
  for (const TXML& c : node.Children()) {
    if (c.IsContent() || c.IsComment()) continue;
    if (c.LocalName() == "txbxContent") {
      cur_.Boxes.push_back(&c);
    } else if (c.LocalName() == "AlternateContent") {
      if (const TXML* a = Alternative(c)) TextBoxes(*a);
    } else {
      TextBoxes(c);
    }
  }
}

void TDocxReader::Drawing(const TXML& c) {
  // An inline frame is preferred wherever it appears; otherwise the first anchor is used.
  const TXML* frame = nullptr;
  for (const TXML& x : c.Children()) {
    if (x.LocalName() == "inline") {
      frame = &x;
      break;
    }
    if (!frame && x.LocalName() == "anchor") frame = &x;
  }
  if (!frame) return;
  const TXML& extent = ChildNamed(*frame, "extent");
  const TXML& pic = ChildNamed(ChildNamed(ChildNamed(*frame, "graphic"), "graphicData"), "pic");
  const TXML& blip = ChildNamed(ChildNamed(pic, "blipFill"), "blip");
  auto id = blip.Attr("r:embed");
  // An embedded picture is tried before a linked one.
  if (!id || id->empty()) id = blip.Attr("r:link");
  if (!id) return;
  const TXML& locks = ChildNamed(ChildNamed(ChildNamed(pic, "nvPicPr"), "cNvPicPr"), "picLocks");
  bool lock = IsOn(locks.Attr("noChangeAspect"));
  InsertPicture(pkg_.Relationships(cur_.Part).Find(*id), extent.AttrInt("cx", 0), extent.AttrInt("cy", 0), lock);
}

// Returns the loaded picture's handle, or 0. rel is set whenever an image id is found, so when an
// external link returns 0, the caller can still keep the link.
uint32_t TDocxReader::VmlShape(const TXML& pict, const TRelationship** rel) {
  const TXML* shape = &pict.Child("v:shape");
  if (!shape->Exists()) shape = &pict.Child("v:rect");
  *rel = nullptr;
  if (!shape->Exists()) return 0;
  int64_t cx = 0, cy = 0;
  std::string style = shape->AttrText("style");
  // The test `start <= size` lets the last item be read without a trailing ';', and end + 1 then
  // moves start past the size, which ends the loop.
  for (size_t start = 0; start <= style.size();) {
    size_t end = style.find(';', start);
    if (end == std::string::npos) end = style.size();
    std::string_view item = std::string_view(style).substr(start, end - start);
    size_t colon = item.find(':');
    if (colon != std::string_view::npos) {
      std::string_view name = item.substr(0, colon);
      while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
      while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
      if (name == "width") cx = VmlLength(item.substr(colon + 1));
      if (name == "height") cy = VmlLength(item.substr(colon + 1));
    }
    start = end + 1;
  }
  auto id = shape->Child("v:imagedata").Attr("r:id");
  if (!id) return 0;
  *rel = pkg_.Relationships(cur_.Part).Find(*id);
  bool lock = shape->Child("o:lock").AttrText("aspectratio") == "t";
  if (!*rel || (*rel)->External) return 0;
  return LoadPicture((*rel)->Member, cx, cy, lock);
}

// A picture that loaded becomes a picture tag. An external link becomes an INCLUDEPICTURE field
// through InsertPicture, and anything else adds nothing.
void TDocxReader::VmlPicture(const TXML& c) {
  const TRelationship* rel = nullptr;
  if (uint32_t handle = VmlShape(c, &rel)) {
    Sync();
    B().CharTag(tkPicture, handle);
  } else if (rel && rel->External) {
    InsertPicture(rel, 0, 0, false);
  }
}

}  // namespace docx
