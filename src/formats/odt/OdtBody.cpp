// The ODT reader: the body, element by element.
#include <algorithm>

#include "base/Errors.h"
#include "base/Utf8.h"
#include "formats/odt/OdtNames.h"
#include "formats/odt/OdtReaderCore.h"
#include "formats/odt/OdtValues.h"
#include "formats/zip/PackagePath.h"
#include "model/Document.h"
#include "model/FieldCode.h"
#include "model/FieldTypes.h"
#include "model/AutoLists.h"
#include "model/Objects.h"
#include "model/PictureFiles.h"
#include "model/Styles.h"
#include "model/Tabs.h"
#include "model/Tags.h"
#include "pictures/PictureInfo.h"

namespace odt {
namespace {
// Caps the blanks of one text:s: a count of 5000 gives 1000 blanks.
constexpr int kMaxSpaces = 1000;   // text:c of one element
// Bookmark names are cut to 40 bytes, and names that agree in those bytes count as one bookmark.
constexpr size_t kMaxBookmarkName = 40;

int NameOf(const TXML& node) { return OdtName(node.Name()); }

// Parts of the text that the plain flow leaves out: tracked changes, comments,
// alternative texts, templates of indexes, declarations.
bool Skipped(std::string_view name) {
  static constexpr std::string_view kSkipped[] = {
      "office:annotation", "office:annotation-end", "office:forms", "svg:desc", "svg:title",
      "text:alphabetical-index-source", "text:bibliography-source", "text:illustration-index-source",
      "text:index-title-template", "text:note-citation", "text:object-index-source",
      "text:sequence-decls", "text:table-index-source", "text:table-of-content-source",
      "text:tracked-changes", "text:user-field-decls", "text:user-index-source", "text:variable-decls",
      "text:dde-connection-decls", "text:soft-page-break", "draw:contour-polygon", "office:event-listeners"};
  return std::find(std::begin(kSkipped), std::end(kSkipped), name) != std::end(kSkipped);
}
}  // namespace

// The field is owned by doc_.Ranges; the returned pointer refers to that entry.
TField* TOdtReader::NewRange(uint8_t kind) {
  auto f = std::make_unique<TField>();
  f->Kind = kind;
  TField* raw = f.get();
  doc_.Ranges.push_back(std::move(f));
  return raw;
}

// ---------------------------------------------------------------- blocks

void TOdtReader::Walk(const TXML& node) {
  // Character data between blocks is dropped; it becomes text only inside a paragraph.
  if (node.IsContent()) {
    if (parDepth_ > 0) Text(node.Text());
    return;
  }
  if (Skipped(node.Name())) return;
  switch (NameOf(node)) {
    case Nm<"text:p">(): Paragraph(node, false); return;
    case Nm<"text:h">(): Paragraph(node, true); return;
    case Nm<"text:list">(): List(node); return;
    // Stands for a list nested level deep on top of any enclosing lists. It pushes level copies of
    // one entry and pops them afterwards, so level 3 at top level gives three entries and list
    // level 2 in Paragraph.
    case Nm<"text:numbered-paragraph">(): {
      TListNesting n;
      // Without its own style it takes the enclosing list's style, or none.
      n.Style = node.Attr("text:style-name").value_or(lists_.empty() ? u"" : lists_.back().Style);
      int level = std::clamp(IntOr(node.Attr("text:level"), 1), 1, kListLevels);
      for (int i = 0; i < level; ++i) lists_.push_back(n);
      Children(node);
      lists_.resize(lists_.size() - size_t(level));
      return;
    }
    case Nm<"text:section">(): Section(node); return;
    case Nm<"table:table">(): {
      // A table whose style breaks before it sets a pending master page, so the next paragraph can
      // start a new section.
      if (TOdtStyle* s = FindStyle(node.Attr("table:style-name").value_or(u""), fmTable); s && s->BreakBefore)
        pendingMaster_ = u"Standard";
      Children(node);
      return;
    }
    case Nm<"text:table-of-content">(): Toc(node); return;
    default:
      // Unknown elements are read as inline content inside a paragraph and walked for blocks
      // outside one.
      if (parDepth_ > 0) Inline(node);
      else Children(node);
      return;
  }
}

// Paragraphs end one step late. Paragraph leaves its format in PendingEnd, and the next block
// writes it here with a section handle. A zero argument uses PendingSection, which Section sets
// when it closes.
void TOdtReader::FlushEnd(uint32_t section) {
  TOut& o = Out();
  if (!o.PendingEnd) return;
  uint32_t s = section ? section : o.PendingSection;
  o.Builder.EndParagraph(*o.PendingEnd, s);
  o.PendingEnd.reset();
  o.PendingSection = 0;
}

// Keeps run_ in step with the builder's format so spans can save and restore it.
void TOdtReader::SetRun(const TCharFormat& f) {
  run_ = f;
  B().SetFormat(f);
}

void TOdtReader::Paragraph(const TXML& p, bool heading) {
  // A paragraph inside a paragraph (a text box in a frame) joins its text.
  if (parDepth_ > 0) {
    if (!B().CurrentEmpty()) Text(u" ");
    ++parDepth_;
    for (const TXML& c : p.Children()) Inline(c);
    --parDepth_;
    return;
  }
  TOdtStyle* style = FindStyle(p.Attr("text:style-name").value_or(u""), fmParagraph);
  TStyleList& sheet = *doc_.StyleList;
  // Plain paragraphs get outline level 9. Headings map text:outline-level 1..10 to 0..9, so level
  // 2 gives 1.
  int32_t outline = 9;
  if (heading) outline = std::clamp(IntOr(p.Attr("text:outline-level"), 1), 1, 10) - 1;
  TCharFormat cf = style ? style->ResolvedChar : defaultPar_.ResolvedChar;
  TParFormat pf = style ? style->ResolvedPar : defaultPar_.ResolvedPar;
  pf.Style = style ? style->CommonIndex : 0;
  // A heading without a style uses the style "Heading N", which is added when the sheet lacks it;
  // level 10 shares Heading 9.
  if (heading && !style) {
    std::string name = "Heading " + std::to_string(std::min(outline + 1, 9));
    int32_t index = sheet.Find(name);
    if (index < 0) {
      TStyle s;
      s.Name = name;
      s.BaseStyle = 0;
      s.OutlineLevel = std::min(outline, 8);
      index = sheet.Add(s);
    }
    pf.Style = index;
  }
  pf.OutlineLevel = std::min(outline, 9);

  // A new master page starts a section.
  std::u16string master = style ? style->ResolvedMaster : u"";
  // A master from a preceding table applies only when the style names none, and it is cleared here
  // whether or not it is used.
  if (master.empty() && !pendingMaster_.empty()) master = pendingMaster_;
  pendingMaster_.clear();
  bool newSection = false;
  // Only the main story, outside headers and notes, changes sections. The first master met before
  // any paragraph is applied to the initial section.
  if (!master.empty() && out_ == main_ && !inHeader_ && !inNote_) {
    if (main_->PendingEnd || main_->Builder.Finished() > 0) {
      TSection& last = *doc_.Sections.back();
      // The previous paragraph is ended into the old section before the new one is added.
      FlushEnd(last.Handle());
      auto next = std::make_unique<TSection>(&doc_);
      next->CopySettingsFrom(last);
      // The new section copies the last one's settings but starts from a default layout, which the
      // master page then fills.
      next->Layout = TSectionLayout();
      doc_.Sections.push_back(std::move(next));
      newSection = true;
    }
    if (newSection || currentMaster_.empty()) ApplyMasterPage(master, *doc_.Sections.back());
    currentMaster_ = master;
  }
  // Ends the previous paragraph now that this paragraph's section is settled.
  FlushEnd();

  // The list nesting gives the number.
  if (!lists_.empty()) {
    // The list level is the nesting depth minus one, capped at the last level: three nested lists
    // give level 2.
    int level = std::min(int(lists_.size()) - 1, kListLevels - 1);
    TListNesting& item = lists_.back();
    // Headers get no number. Only the first paragraph of an item gets AutoList; later ones get the
    // list's left indent and no first-line indent.
    uint32_t handle = item.Header ? 0 : ListHandle(level);
    // With no handle, the list's indents are looked up through the outermost list.
    const TAutoList* list = ListOf(handle ? handle : lists_.front().Handle);
    if (list) {
      const TListLevel& l = list->Levels[size_t(level)];
      if (l.ParDelta.LeftIndent != kUndefined) pf.LeftIndent = l.ParDelta.LeftIndent;
      if (l.ParDelta.FirstIndent != kUndefined) pf.FirstIndent = item.FirstPar && handle ? l.ParDelta.FirstIndent : 0;
    }
    if (handle && item.FirstPar) {
      pf.AutoList = int32_t(handle);
      pf.ListLevel = level;
    } else {
      pf.AutoList = 0;
      pf.ListLevel = 0;
    }
    item.FirstPar = false;
  } else {
    pf.AutoList = 0;
    pf.ListLevel = 0;
  }
  // Undefined indents become zero so the tab positions below add a real number.
  if (pf.LeftIndent == kUndefined) pf.LeftIndent = 0;
  if (pf.FirstIndent == kUndefined) pf.FirstIndent = 0;
  std::vector<uint32_t> tabs = style ? style->ResolvedTabs : defaultPar_.Tabs;
  if (!tabs.empty()) {
    TTabTable table;
    for (uint32_t t : tabs) {
      // Stops count from the indent unless the document says otherwise.
      int32_t pos = TabPos(t) + (tabsRelative_ ? pf.LeftIndent : 0);
      // Stops outside 0..kTabLimit are dropped, and an empty table means no tab table (-1).
      if (pos >= 0 && pos <= kTabLimit) table.Add(MakeTab(pos, TabKind(t), TabLeader(t)));
    }
    table.Sort();
    pf.TabTable = table.Empty() ? -1 : TabManager().Intern(table);
  } else {
    pf.TabTable = -1;
  }

  SetRun(cf);
  lastSpace_ = true;
  ++parDepth_;
  for (const TXML& c : p.Children()) Inline(c);
  --parDepth_;
  run_ = cf;
  // The paragraph is not ended here: FlushEnd ends it when the next paragraph, section, index or
  // story end comes.
  Out().PendingEnd = pf;
}

// ---------------------------------------------------------------- lists

uint32_t TOdtReader::ListHandle(int level) {
  TListNesting& top = lists_.front();
  // The outermost entry holds the list for the whole nest. It is made on first use as a copy of
  // the list style named by the innermost entry that has one.
  if (top.Handle == 0) {
    std::u16string style;
    for (auto it = lists_.rbegin(); it != lists_.rend() && style.empty(); ++it) style = it->Style;
    auto def = listStyles_.find(style);
    // An unknown list style gives handle 0, so the paragraph gets no number.
    if (def == listStyles_.end()) return 0;
    auto list = std::make_unique<TAutoList>();
    CopyListContents(*list, *def->second);
    list->Name = def->second->Name;
    top.Handle = list->Handle();
    doc_.AutoLists.push_back(std::move(list));
    // lastList_ records the list for each style so text:continue-numbering can find it.
    lastList_[style] = top.Handle;
  }
  // A start value on an item begins the count anew there.
  TListNesting& item = lists_.back();
  // A start value copies the current list with that level's StartAt set, clamped to 0..32767.
  // Every lastList_ entry for the old list moves to the copy so later continuations count on from
  // here. The value is used only once.
  if (item.StartValue >= 0 && item.FirstPar) {
    if (TAutoList* current = ListOf(top.Handle)) {
      auto list = std::make_unique<TAutoList>();
      CopyListContents(*list, *current);
      list->Name = current->Name;
      list->Levels[size_t(level)].StartAt = std::clamp(item.StartValue, 0, 32767);
      top.Handle = list->Handle();
      doc_.AutoLists.push_back(std::move(list));
      for (auto& [k, v] : lastList_)
        if (v == uint32_t(current->Handle())) v = top.Handle;
    }
    item.StartValue = -1;
  }
  return top.Handle;
}

void TOdtReader::List(const TXML& node) {
  TListNesting n;
  n.Style = node.Attr("text:style-name").value_or(lists_.empty() ? u"" : lists_.back().Style);
  // Only an outermost list can continue another: by id through listIds_, or with
  // continue-numbering through the last list of the same style.
  if (lists_.empty()) {
    // A list that continues another takes over its count.
    if (auto id = node.Attr("text:continue-list")) {
      if (auto it = listIds_.find(std::u16string(*id)); it != listIds_.end()) n.Handle = it->second;
    } else if (node.Attr("text:continue-numbering") == u"true") {
      if (auto it = lastList_.find(n.Style); it != lastList_.end()) n.Handle = it->second;
    }
  }
  // Nesting deeper than 64 drops the list along with its content.
  if (lists_.size() >= 64) return;
  lists_.push_back(n);
  for (const TXML& c : node.Children()) {
    switch (NameOf(c)) {
      case Nm<"text:list-item">(): ListItem(c, false); break;
      case Nm<"text:list-header">(): ListItem(c, true); break;
      default: Walk(c); break;
    }
  }
  uint32_t handle = lists_.front().Handle;
  // A top-level list with an xml:id is recorded, with the list made or replaced while reading its
  // items, so a later list can continue it.
  if (lists_.size() == 1 && handle) {
    if (auto id = node.Attr("xml:id")) listIds_[std::u16string(*id)] = handle;
  }
  if (lists_.size() > 1 && handle) lists_.front().Handle = handle;
  lists_.pop_back();
}

void TOdtReader::ListItem(const TXML& node, bool header) {
  TListNesting& n = lists_.back();
  // Each item resets the entry so its first paragraph carries the number; a header never takes a
  // start value.
  n.Header = header;
  n.FirstPar = true;
  n.StartValue = header ? -1 : IntOr(node.Attr("text:start-value"), -1);
  for (const TXML& c : node.Children()) {
    if (NameOf(c) == Nm<"text:list">()) {
      // An item holding only a nested list shows no number of its own.
      lists_.back().FirstPar = false;
      List(c);
    } else {
      Walk(c);
    }
  }
}

// ---------------------------------------------------------------- sections, tables of contents

void TOdtReader::Section(const TXML& node) {
  // Sections are made only at the top of the main story. Nested sections, headers, notes and a
  // nonzero SourceKind just read their content into the current section.
  if (out_ != main_ || inSection_ || inHeader_ || inNote_ || context_.Options.SourceKind != 0) {
    Children(node);
    return;
  }
  TSectionLayout layout;
  if (TOdtStyle* s = FindStyle(node.Attr("text:style-name").value_or(u""), fmSection); s && s->Node)
    ReadColumns(s->Node->Child("style:section-properties"), layout);
  layout.BreakKind = 0;
  TSection* section = doc_.Sections.back().get();
  // If the current section already has text, the pending paragraph is ended into it and a copy
  // takes the new layout; otherwise the current section is reused.
  if (main_->PendingEnd || main_->Builder.Finished() > 0) {
    FlushEnd(section->Handle());
    auto next = std::make_unique<TSection>(&doc_);
    next->CopySettingsFrom(*section);
    section = next.get();
    doc_.Sections.push_back(std::move(next));
  }
  TSectionLayout before = section->Layout;
  section->Layout = layout;
  inSection_ = true;
  Children(node);
  inSection_ = false;
  // What follows is a section of its own, laid out as before this one.
  if (main_->PendingEnd) {
    // The section's last paragraph is ended into it later, through PendingSection. With no
    // paragraph pending, following content stays in this section.
    main_->PendingSection = section->Handle();
    auto next = std::make_unique<TSection>(&doc_);
    next->CopySettingsFrom(*section);
    next->Layout = before;
    next->Layout.BreakKind = 0;
    doc_.Sections.push_back(std::move(next));
  }
}

void TOdtReader::Toc(const TXML& node) {
  // Outline levels come from the source element, default 9 and clamped to 1..9: 3 gives TOC \o
  // "1-3" \h. An unknown instruction type falls back to 0.
  int levels = std::clamp(IntOr(node.Child("text:table-of-content-source").Attr("text:outline-level"), 9), 1, 9);
  std::string code = "TOC \\o \"1-" + std::to_string(levels) + "\" \\h";
  TField* f = NewRange(rkField);
  f->FieldType = uint8_t(std::max(0, FieldTypeOfInstruction(code)));
  f->Text = code;
  // The previous paragraph is ended first so the range start is not added to it.
  FlushEnd();
  B().RangeTag(tkRangeStart, f->Handle());
  // Set by a title or any element. An index body with only character data gets one blank so the
  // range is not empty.
  bool any = false;
  for (const TXML& c : node.Child("text:index-body").Children()) {
    if (NameOf(c) == Nm<"text:index-title">()) {
      Children(c);
      any = true;
      continue;
    }
    Walk(c);
    any |= !c.IsContent();
  }
  if (!any) Text(u" ");
  B().RangeTag(tkRangeEnd, f->Handle());
}

// ---------------------------------------------------------------- inline content

void TOdtReader::Text(std::u16string_view text) {
  // Blanks, tabs and line ends in character data are one space, none at the
  // start of a paragraph.
  std::u16string out;
  out.reserve(text.size());
  for (char16_t ch : text) {
    if (ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r') {
      // lastSpace_ carries over between calls, so blanks split across elements still collapse: "a
      // " then " b" gives "a b".
      if (!lastSpace_) out += u' ';
      lastSpace_ = true;
      continue;
    }
    lastSpace_ = false;
    out += ch;
  }
  Wide(out);
}

// Characters with a special code, and control characters below 0x20, split the text. Each piece
// before them goes out whole, specials are written as their code and control characters are
// dropped: "a", U+2013, "b" gives "a", an en dash special, then "b".
void TOdtReader::Wide(std::u16string_view text) {
  TParBuilder& b = B();
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    uint8_t special = 0;
    switch (text[i]) {
      case 0x2013: special = scEnDash; break;
      case 0x2014: special = scEmDash; break;
      case 0xA0: special = scNbSpace; break;
      case 0x2002: special = scEnSpace; break;
      case 0x2003: special = scEmSpace; break;
      case 0x2005: special = scQuarterSpace; break;
      case 0xAD: special = scOptHyphen; break;
      case 0x2011: special = scNbHyphen; break;
      default: break;
    }
    if (!special && text[i] >= 0x20) continue;
    if (i > start) b.Wide(text.substr(start, i - start));
    if (special) b.Special(special);
    start = i + 1;
  }
  if (start < text.size()) b.Wide(text.substr(start));
}

void TOdtReader::Inline(const TXML& node) {
  if (node.IsContent()) {
    Text(node.Text());
    return;
  }
  if (Skipped(node.Name())) return;
  auto field = [&](const char* code) { Field(node, Utf8ToUtf16(code)); };
  auto date = [&](const char* type) {
    std::u16string pic = DatePicture(node.Attr("style:data-style-name").value_or(u""));
    std::u16string code = Utf8ToUtf16(type);
    if (!pic.empty()) code += u" \\@ \"" + pic + u"\"";
    Field(node, code);
  };
  switch (NameOf(node)) {
    case Nm<"text:span">(): {
      // The span's format is applied on top of the current run and restored afterwards, so nested
      // spans stack.
      TCharFormat saved = run_;
      TCharFormat f = run_;
      if (TOdtStyle* s = FindStyle(node.Attr("text:style-name").value_or(u""), fmText)) {
        TCharFormat own = s->ResolvedChar;
        // A negative size in the span style is a percentage of the surrounding size, kept within
        // 2..3276: -50 on 24 gives 12.
        if (s->Char.Size != kUndefined && s->Char.Size < 0) own.Size = std::clamp(run_.Size * -s->Char.Size / 100, 2, 3276);
        f.Apply(own);
      }
      SetRun(f);
      for (const TXML& c : node.Children()) Inline(c);
      SetRun(saved);
      return;
    }
    case Nm<"text:s">(): {
      // The blanks are written as given, without collapsing, and count as a blank so following
      // character data adds none.
      int n = std::clamp(IntOr(node.Attr("text:c"), 1), 1, kMaxSpaces);
      B().Wide(std::u16string(size_t(n), u' '));
      lastSpace_ = true;
      return;
    }
    case Nm<"text:tab">():
      B().Special(scTab);
      lastSpace_ = true;
      return;
    case Nm<"text:line-break">():
      B().Special(scLineBreak);
      lastSpace_ = true;
      return;
    case Nm<"text:a">():
    case Nm<"draw:a">(): Hyperlink(node); return;
    case Nm<"text:bookmark">(): Bookmark(node, 0); return;
    case Nm<"text:bookmark-start">(): Bookmark(node, 1); return;
    case Nm<"text:bookmark-end">(): Bookmark(node, 2); return;
    case Nm<"text:note">(): Note(node); return;
    case Nm<"draw:frame">(): Frame(node); return;
    case Nm<"text:date">(): date("DATE"); return;
    case Nm<"text:time">(): date("TIME"); return;
    case Nm<"text:creation-date">():
    case Nm<"text:creation-time">(): date("CREATEDATE"); return;
    case Nm<"text:modification-date">():
    case Nm<"text:modification-time">(): date("SAVEDATE"); return;
    case Nm<"text:print-date">():
    case Nm<"text:print-time">(): date("PRINTDATE"); return;
    case Nm<"text:page-number">(): field("PAGE"); return;
    case Nm<"text:page-count">(): field("NUMPAGES"); return;
    case Nm<"text:word-count">(): field("NUMWORDS"); return;
    case Nm<"text:character-count">(): field("NUMCHARS"); return;
    case Nm<"text:title">(): field("TITLE"); return;
    case Nm<"text:subject">(): field("SUBJECT"); return;
    case Nm<"text:description">(): field("COMMENTS"); return;
    case Nm<"text:initial-creator">(): field("AUTHOR"); return;
    case Nm<"text:creator">(): field("LASTSAVEDBY"); return;
    case Nm<"text:keywords">(): field("KEYWORDS"); return;
    case Nm<"text:file-name">(): field(node.Attr("text:display") == u"full" ? "FILENAME \\p" : "FILENAME"); return;
    case Nm<"text:chapter">(): {
      int level = std::clamp(IntOr(node.Attr("text:outline-level"), 1), 1, 9);
      field(("STYLEREF \"Heading " + std::to_string(level) + "\"").c_str());
      return;
    }
    // A paragraph met here joins the current one through Paragraph's nested case, and the heading
    // flag is dropped.
    case Nm<"text:p">():
    case Nm<"text:h">(): Paragraph(node, false); return;
    default:
      // Other elements are walked, so blocks inside them are still read.
      for (const TXML& c : node.Children()) Walk(c);
      return;
  }
}

void TOdtReader::Field(const TXML& node, std::u16string_view instruction) {
  std::string code = Utf16ToUtf8(instruction);
  int type = FieldTypeOfInstruction(code);
  // An instruction of unknown type makes no field, and the content is read as plain text.
  if (type < 0) {
    for (const TXML& c : node.Children()) Inline(c);
    return;
  }
  TField* f = NewRange(rkField);
  f->FieldType = uint8_t(type);
  f->Text = code;
  B().RangeTag(tkRangeStart, f->Handle());
  TPar* start = &B().Current();
  int32_t chars = start->CharCount();
  for (const TXML& c : node.Children()) Inline(c);
  // If the content added nothing to the same paragraph, one blank gives the field a result to
  // hold.
  if (&B().Current() == start && start->CharCount() == chars) B().Wide(u" ");
  B().RangeTag(tkRangeEnd, f->Handle());
}

// Splits href at the first '#': "doc.odt#top" gives target "doc.odt" and bookmark "top". An href
// with neither part is read as plain text.
void TOdtReader::Hyperlink(const TXML& node) {
  std::string href = node.AttrText("xlink:href");
  THyperlinkCode code;
  size_t hash = href.find('#');
  code.Target = href.substr(0, hash);
  if (hash != std::string::npos) code.Bookmark = href.substr(hash + 1);
  if (code.Target.empty() && code.Bookmark.empty()) {
    for (const TXML& c : node.Children()) Inline(c);
    return;
  }
  Field(node, Utf8ToUtf16(ComposeHyperlink(code)));
}

void TOdtReader::Bookmark(const TXML& node, int kind) {
  // Bookmarks in headers and footers are ignored.
  if (inHeader_) return;
  std::string name = node.AttrText("text:name").substr(0, kMaxBookmarkName);
  if (name.empty()) return;
  std::u16string key = Utf8ToUtf16(name);
  // Kind 0 is a point, 1 a start and 2 an end. An end closes the range only while its start is
  // open; the map then holds null, so a second end is ignored.
  if (kind == 2) {
    auto it = bookmarks_.find(key);
    if (it == bookmarks_.end() || !it->second) return;
    B().RangeTag(tkRangeEnd, it->second->Handle());
    it->second = nullptr;
    return;
  }
  // A name seen before, open or closed, starts nothing, so the first bookmark of a name is kept.
  if (bookmarks_.count(key)) return;
  TField* f = NewRange(rkBookmark);
  f->Text = name;
  B().RangeTag(tkRangeStart, f->Handle());
  if (kind == 0) {
    B().RangeTag(tkRangeEnd, f->Handle());
    bookmarks_[key] = nullptr;
  } else {
    bookmarks_[key] = f;
    // Open bookmarks are listed with their output so CloseBookmarks can end them when that story
    // finishes.
    openBookmarks_.push_back({f, out_});
  }
}

void TOdtReader::Note(const TXML& node) {
  // Notes come only from the main story. A note inside a note, header or other story is dropped
  // with its content.
  if (out_ != main_ || inNote_ || inHeader_) return;
  bool endnote = node.Attr("text:note-class") == u"endnote";
  TField* ref = NewRange(rkNoteRef);
  TField* text = NewRange(rkNoteText);
  ref->Partner = text->Handle();
  text->Partner = ref->Handle();
  // The two ranges point at each other through Partner. The reference range holds the citation,
  // and the text range wraps the body read as its own story.
  ref->Endnote = text->Endnote = endnote;
  B().RangeTag(tkRangeStart, ref->Handle());
  std::string label = node.Child("text:note-citation").AttrText("text:label");
  if (!label.empty()) {
    // A label of up to 10 bytes is written as text in place of the automatic note mark.
    ref->CustomMark = text->CustomMark = label.substr(0, 10);
    Wide(Utf8ToUtf16(ref->CustomMark));
  } else {
    B().Special(scNoteMark);
  }
  B().RangeTag(tkRangeEnd, ref->Handle());
  int story = endnote ? stEndnotes : stFootnotes;
  auto pars = ReadStory(node.Child("text:note-body"), story, text, true);
  for (auto& p : pars) context_.Stories[story].push_back(std::move(p));
}

// Saves the reading state of the current story, reads the container into a fresh output wrapped in
// the given range, then restores that state. The caller appends the returned paragraphs.
std::vector<std::unique_ptr<TPar>> TOdtReader::ReadStory(const TXML& container, int story, TField* range,
                                                         bool note) {
  TOut* savedOut = out_;
  TCharFormat savedRun = run_;
  auto savedLists = std::move(lists_);
  lists_.clear();
  int savedDepth = parDepth_;
  bool savedSpace = lastSpace_;
  parDepth_ = 0;
  outs_.push_back(std::make_unique<TOut>(&doc_, story));
  out_ = outs_.back().get();
  (note ? inNote_ : inHeader_) = true;
  // The story starts from the default paragraph's character format, not from the text around it.
  SetRun(defaultPar_.ResolvedChar);
  B().RangeTag(tkRangeStart, range->Handle());
  Children(container);
  // An empty story gets one blank so its range has content.
  if (!Out().PendingEnd && B().Finished() == 0 && B().CurrentEmpty()) Wide(u" ");
  // Bookmarks still open in this story are ended inside its range, before the range end.
  CloseBookmarks(out_);
  B().RangeTag(tkRangeEnd, range->Handle());
  // Ends the last paragraph and takes all paragraphs, passing the default paragraph format to
  // Take.
  FlushEnd();
  auto pars = B().Take(defaultPar_.ResolvedPar);
  (note ? inNote_ : inHeader_) = false;
  out_ = savedOut;
  lists_ = std::move(savedLists);
  parDepth_ = savedDepth;
  lastSpace_ = savedSpace;
  run_ = savedRun;
  if (out_) B().SetFormat(run_);
  return pars;
}

// Each listed bookmark of this output is ended only while bookmarks_ still points at it. The entry
// is nulled either way so it is not handled again.
void TOdtReader::CloseBookmarks(TOut* out) {
  for (auto& b : openBookmarks_) {
    if (b.Out != out || !b.Field) continue;
    auto it = bookmarks_.find(Utf8ToUtf16(b.Field->Text));
    if (it != bookmarks_.end() && it->second == b.Field) {
      out->Builder.RangeTag(tkRangeEnd, b.Field->Handle());
      it->second = nullptr;
    }
    b.Field = nullptr;
  }
}

// Hidden headers and footers, and a nonzero SourceKind, produce nothing. The slot gets the handle
// of the range that wraps the story.
void TOdtReader::HeaderFooter(const TXML& node, TSection& s, int slot) {
  if (context_.Options.SourceKind != 0 || node.Attr("style:display") == u"false") return;
  TField* range = NewRange(rkKind5);
  bool saved = readingStylesFile_;
  readingStylesFile_ = true;
  auto pars = ReadStory(node, stHeadersFooters, range, false);
  readingStylesFile_ = saved;
  for (auto& p : pars) context_.Stories[stHeadersFooters].push_back(std::move(p));
  s.HeaderFooter[size_t(slot)] = range->Handle();
}

// ---------------------------------------------------------------- pictures

void TOdtReader::Frame(const TXML& node) {
  const TXML& image = node.Child("draw:image");
  auto width = node.Attr("svg:width");
  auto height = node.Attr("svg:height");
  // A picture needs a draw:image and both sizes; a missing or unreadable package member leaves
  // data empty.
  if (image && width && height) {
    auto member = ResolvePackageTarget("", image.AttrText("xlink:href"));
    TMemory data;
    if (member) {
      try {
        if (!zip_.Read(*member, data)) data.Clear();
      } catch (const TDataError&) {
        data.Clear();
      }
    }
    // Frame sizes are clamped to 0..31680.
    int32_t cx = std::clamp(LengthOr(*width, 0), 0, 31680);
    int32_t cy = std::clamp(LengthOr(*height, 0), 0, 31680);
    std::unique_ptr<TDocPicture> picture;
    if (!data.Empty()) {
      // The kind is read from the leading bytes, or from the member name when those are not
      // recognised.
      int kind = PictureKindOfSignature(data.Bytes().first(std::min(data.Size(), kSignatureBytes)));
      if (kind == pkUnknown) kind = PictureKindOfName(*member);
      try {
        // Load failures are swallowed so that a placeholder can stand in.
        picture = LoadPictureData(doc_, kind, std::move(data), 96);
      } catch (const TError&) {
      } catch (const std::bad_alloc&) {
      }
    }
    // A placeholder is made only when both frame sizes are positive.
    if (!picture && cx > 0 && cy > 0) picture = NewPlaceholderPicture(doc_, cx, cy);
    if (picture) {
      // The scale is the frame size against the picture's own size, in percent within 1..1000:
      // 1440 against 2880 gives 50. A size of zero or less keeps 100.
      auto scale = [](int32_t size, int32_t natural) {
        if (size <= 0 || natural <= 0) return int32_t(100);
        return int32_t(std::clamp<int64_t>(int64_t(size) * 100 / natural, 1, 1000));
      };
      picture->ScaleX = scale(cx, picture->Width);
      picture->ScaleY = scale(cy, picture->Height);
      B().CharTag(tkPicture, RegisterObject(doc_, std::move(picture))->Handle());
      lastSpace_ = false;
    }
  }
  // Text boxes are read too, and their paragraphs join the current one through Paragraph's nested
  // case.
  for (const TXML& c : node.Children())
    if (c.Name() == "draw:text-box") Children(c);
}

}  // namespace odt
