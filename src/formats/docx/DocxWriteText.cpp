// The DOCX writer: the body, paragraphs and runs, fields, bookmarks, notes,
// headers and footers, and section properties.
#include <algorithm>

#include "base/CodePages.h"
#include "base/Format.h"
#include "base/TextCompare.h"
#include "base/Utf8.h"
#include "formats/docx/DocxNames.h"
#include "formats/docx/DocxWriterCore.h"
#include "model/Fields.h"
#include "model/Fonts.h"
#include "model/Lists.h"
#include "model/Objects.h"
#include "model/Sections.h"
#include "model/StyleResolve.h"
#include "model/Tabs.h"

namespace docx {
namespace {
constexpr const char* kRelTypes = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// Returns null when the handle names no list. Simple lists always use level 0 and other levels are
// clamped.
const TListLevel* LevelOf(int32_t list, int32_t level) {
  const TAutoList* l = ListOf(uint32_t(list));
  if (!l) return nullptr;
  return &l->Levels[size_t(l->Simple ? 0 : std::clamp(level, 0, kListLevels - 1))];
}
}  // namespace

// What reading the paragraph back gives for every attribute it does not
// name: the style, with its list levels' settings taking part, so those are
// always written out.
TParFormat TDocxWriter::ExpectedPar(const TParFormat& f) const {
  // Reproduces the reader's inheritance. The stops of the paragraph's own list level, the style
  // and the style's list level are combined. Attributes either level sets, other than alignment,
  // tab table, list, level and style, are left unexpected.
  TResolvedStyle r = ResolveStyle(*doc_.StyleList, f.Style, roLanguage);
  TParFormat e = r.Par;
  TTabTable tabs;
  const TListLevel* levels[2] = {LevelOf(f.AutoList, f.ListLevel), LevelOf(r.Par.AutoList, r.Par.ListLevel)};
  if (levels[0])
    for (uint32_t t : TabManager().Table(levels[0]->ParDelta.TabTable).Stops) tabs.Add(t);
  for (uint32_t t : TabManager().Table(r.Par.TabTable).Stops) tabs.Add(t);
  if (levels[1])
    for (uint32_t t : TabManager().Table(levels[1]->ParDelta.TabTable).Stops) tabs.Add(t);
  for (const TListLevel* level : levels) {
    if (!level) continue;
    for (int a = 0; a < kParAttrCount; ++a)
      if (a != paAlignment && a != paTabTable && a != paAutoList && a != paListLevel && a != paStyle &&
          level->ParDelta[a] != kUndefined)
        e[a] = kUndefined;
  }
  tabs.Sort();
  // An empty table gives -1, the same value the reader's InternTabs gives.
  e.TabTable = tabs.Empty() ? -1 : TabManager().Intern(tabs);
  return e;
}

// What a run in a note reference style is read against: the style raises it.
TCharFormat TDocxWriter::NoteStyleBase(const TCharFormat& base) {
  TCharFormat f = base;
  // Per the reader's vertAlign mapping, 1 is superscript.
  f.VertPos = 1;
  return f;
}

// ---------------------------------------------------------------- body

void TDocxWriter::Body() {
  TXML& body = document_->Tree.MutableRoot()->AddWChild("body");
  // The default range is the whole main story. RangeOnly replaces it, and then the end is clamped
  // to the last paragraph and the start to the end. Example: an end paragraph of 50 with 10
  // paragraphs becomes 9.
  int32_t last = doc_.StoryParCount[stMain] - 1;
  TRange range(TPosition(0, 0), TPosition(last, doc_.Par(last)->CharCount()));
  if (options_.RangeOnly) range = options_.Range;
  range.End.Par = std::clamp(range.End.Par, 0, last);
  range.Start.Par = std::clamp(range.Start.Par, 0, range.End.Par);
  Paragraphs(body, range.Start.Par, range.End.Par, range.Start.Char, range.End.Char, false);
  // The body's closing section properties are written only when the range reaches at least the
  // last paragraph's final character.
  if (range.End.Par == last && range.End.Char >= doc_.Par(last)->CharCount() - 1)
    if (TSection* s = doc_.SectionOf(last)) SectionProps(body.AddWChild("sectPr"), *s);
}

void TDocxWriter::Paragraphs(TXML& parent, int32_t first, int32_t last, int32_t fromChar, int32_t toChar,
                             bool notes) {
  // Fields are balanced within what is written: an end whose start lies
  // outside is left out, a start whose end lies outside is ended here.
  std::vector<uint32_t> saved = std::move(openFields_);
  openFields_.clear();
  for (int32_t i = first; i <= last && i < doc_.ParCount(); ++i) {
    TPar& p = *doc_.Par(i);
    // Only the first paragraph starts at fromChar and only the last is cut at toChar, so a single
    // paragraph gets both limits.
    Paragraph(parent, p, i == first ? fromChar : 0, i == last ? std::min(toChar, p.CharCount()) : p.CharCount(),
              notes);
  }
  if (!openFields_.empty()) {
    TXML* par = const_cast<TXML*>(parent.LastChild());
    if (!par || !par->IsW("p")) par = &parent.AddWChild("p");
    TXML& run = par->AddWChild("r");
    // Each unbalanced begin gets its own "end" fldChar, in one run on the last paragraph or on a
    // new one.
    for (size_t i = 0; i < openFields_.size(); ++i) run.AddWChild("fldChar").AddWAttr("fldCharType", "end");
  }
  openFields_ = std::move(saved);
}

TXML& TDocxWriter::RunFor(TParOut& o, const TCharFormat& f) {
  // A run is reused while the format is identical. Otherwise buffered text is flushed and a new
  // run gets properties relative to o.Base.
  if (o.Run && o.RunFormat == f) return *o.Run;
  EndRun(o);
  o.Run = &o.Par->AddWChild("r");
  RunProps(*o.Run, f, o.Base);
  o.RunFormat = f;
  return *o.Run;
}

void TDocxWriter::FlushText(TParOut& o) {
  if (o.Text.empty() || !o.Run) return;
  // Consecutive characters build up in o.Text and land in one <w:t>.
  o.Run->AddWChild("t").SetText(std::u16string_view(o.Text));
  o.Text.clear();
}

// Must precede any non-run child of the paragraph so that buffered text stays ahead of it.
void TDocxWriter::EndRun(TParOut& o) {
  FlushText(o);
  o.Run = nullptr;
}

void TDocxWriter::Paragraph(TXML& parent, TPar& p, int32_t from, int32_t to, bool notes) {
  TParOut o;
  o.Par = &parent.AddWChild("p");
  o.NoteText = notes;
  o.Endnote = writingEndnote_;
  // Added first so it stays the paragraph's first child. It receives the mark's run properties and
  // any sectPr at the end, and is removed if still empty.
  TXML& pPr = o.Par->AddWChild("pPr");
  ParProps(pPr, p.Format, ExpectedPar(p.Format), false);
  o.Base = RunBase(p.Format.Style);

  const TFontManager& fm = FontManager();
  TCharFormat cur = DefaultCharFormat();
  cur.CharStyle = -1;
  TCharFormat mark = cur;
  // Byte text is decoded with the code page of the current font's charset, updated at each font
  // change.
  int page = codepage::DecodingPage(fm.Charset(cur.Font));
  uint32_t sectionBreak = 0;
  int32_t index = 0;
  TStreamScanner s(p.Content);
  TStreamItem it;
  auto element = [&](std::string_view local) -> TXML& {
    RunFor(o, cur);
    FlushText(o);
    return o.Run->AddWChild(local);
  };
  auto text = [&](char16_t c) {
    RunFor(o, cur);
    o.Text += c;
  };
  auto pendingNote = [&] {
    if (TField* ref = o.PendingNote) {
      o.PendingNote = nullptr;
      Note(o, *ref, cur);
    }
  };
  while (s.Next(it)) {
    // A deferred note reference is written before the next content, after the format tags at its
    // position, so it takes the format current there.
    if (!it.IsTag || IsCharTag(it.Kind)) pendingNote();
    if (!it.IsTag) {
      int32_t n = int32_t(it.Length);
      // `index` counts text bytes plus one per character tag. Example: index 10, a run of 8, from
      // 12, to 15 gives bytes 2 to 4. While NoteRef is 1 the reference's own text is skipped.
      int32_t a = std::max(from - index, 0), b = std::min(to - index, n);
      if (a < b && o.NoteRef != 1) {
        RunFor(o, cur);
        codepage::DecodeRun(page, std::string_view(reinterpret_cast<const char*>(p.Content.Data() + it.Offset) + a,
                                                   size_t(b - a)),
                            o.Text);
      }
      index += n;
      continue;
    }
    if (IsFormatTag(it.Kind)) {
      // Character-style tags are ignored, so cur.CharStyle stays -1.
      if (it.Kind == caCharStyle) continue;
      ApplyTag(cur, it.Kind, it.Value);
      if (it.Kind == caFont) page = codepage::DecodingPage(fm.Charset(cur.Font));
      continue;
    }
    if (IsRangeTag(it.Kind)) {
      // The range check includes `to`, so ranges ending at the cut are still written.
      if (index < from || index > to) continue;
      if (it.Kind == tkRangeStart)
        RangeStart(o, it.Value, cur);
      else
        RangeEnd(o, it.Value, cur);
      continue;
    }
    if (!IsCharTag(it.Kind)) continue;
    bool inside = index >= from && index < to;
    ++index;
    if (!inside) continue;
    // A section break writes nothing inline. It sets the mark format and adds a sectPr to this
    // paragraph's pPr.
    if (it.Kind == tkSectionBreak) {
      mark = cur;
      sectionBreak = it.Value;
      continue;
    }
    // An automatic reference (1) skips everything in its range. A custom mark (2) keeps only
    // Unicode characters, which follow the reference as its mark text.
    if (o.NoteRef == 1 || (o.NoteRef == 2 && it.Kind != tkUnicode)) continue;
    switch (it.Kind) {
      case tkUnicode: text(char16_t(it.Value)); break;
      case tkPicture:
      case tkOleObject: Picture(o, it.Value, it.Kind, cur); break;
      case tkSpecial:
        switch (it.Value) {
          case scParMark: mark = cur; break;
          case scTab: element("tab"); break;
          case scLineBreak: element("br").AddWAttr("type", "textWrapping"); break;
          case scColumnBreak: element("br").AddWAttr("type", "column"); break;
          case scPageBreak: element("br").AddWAttr("type", "page"); break;
          case scNbHyphen: element("noBreakHyphen"); break;
          case scOptHyphen: element("softHyphen"); break;
          case scNbSpace: text(u'\u00A0'); break;
          case scEmDash: text(u'\u2014'); break;
          case scEnDash: text(u'\u2013'); break;
          case scEnSpace: text(u'\u2002'); break;
          case scEmSpace: text(u'\u2003'); break;
          case scQuarterSpace: text(u'\u2005'); break;
          case scNoteMark:
            // Note marks are written only in note text; in the body they are dropped.
            if (o.NoteText) {
              EndRun(o);
              TXML& r = o.Par->AddWChild("r");
              RunProps(r, cur, NoteStyleBase(o.Base), (o.Endnote ? endnoteStyle_ : footnoteStyle_).c_str());
              r.AddWChild(o.Endnote ? "endnoteRef" : "footnoteRef");
            }
            break;
          default: break;
        }
        break;
      default: break;
    }
  }
  EndRun(o);
  RunProps(pPr, mark, o.Base);
  if (sectionBreak)
    if (TSection* sec = HandleAs<TSection>(sectionBreak)) SectionProps(pPr.AddWChild("sectPr"), *sec);
  if (!pPr.FirstChild()) o.Par->RemoveChild(pPr);
}

// ---------------------------------------------------------------- range objects

void TDocxWriter::RangeStart(TParOut& o, uint32_t handle, const TCharFormat& f) {
  TField* r = FieldOf(handle);
  if (!r) return;
  switch (r->Kind) {
    case rkField: {
      TXML& run = RunFor(o, f);
      FlushText(o);
      // Recorded so RangeEnd writes an end only for fields begun in this call. The instruction is
      // padded with a space on each side.
      openFields_.push_back(handle);
      run.AddWChild("fldChar").AddWAttr("fldCharType", "begin");
      run.AddWChild("instrText").SetText(std::string_view(" " + r->Text + " "));
      run.AddWChild("fldChar").AddWAttr("fldCharType", "separate");
      break;
    }
    case rkBookmark:
      EndRun(o);
      o.Par->AddWChild("bookmarkStart").AddWAttr("id", rangeIds_[handle]).AddWAttr("name", r->Text);
      break;
    case rkNoteRef:
      // Note references are deferred, and only in the main document part outside note text.
      if (!o.NoteText && current_ == document_) o.PendingNote = r;
      break;
    default: break;
  }
}

void TDocxWriter::RangeEnd(TParOut& o, uint32_t handle, const TCharFormat& f) {
  TField* r = FieldOf(handle);
  if (!r) return;
  switch (r->Kind) {
    case rkField: {
      auto open = std::find(openFields_.begin(), openFields_.end(), handle);
      // An end whose begin lies outside what is written is left out.
      if (open == openFields_.end()) break;
      openFields_.erase(open);
      TXML& run = RunFor(o, f);
      FlushText(o);
      run.AddWChild("fldChar").AddWAttr("fldCharType", "end");
      break;
    }
    case rkBookmark:
      EndRun(o);
      o.Par->AddWChild("bookmarkEnd").AddWAttr("id", rangeIds_[handle]);
      break;
    case rkNoteRef:
      // A reference whose range held no content is written at its end.
      if (o.PendingNote == r) {
        o.PendingNote = nullptr;
        Note(o, *r, f);
      }
      // Ending the run keeps following text out of the custom mark's run.
      if (o.NoteRef) {
        EndRun(o);
        o.NoteRef = 0;
      }
      break;
    default: break;
  }
}

void TDocxWriter::Note(TParOut& o, TField& ref, const TCharFormat& f) {
  TField* text = FieldOf(ref.Partner);
  // Either the reference or its partner field can make it an endnote. `part` aliases the member,
  // so the first note creates the part once.
  bool endnote = ref.Endnote || (text && text->Endnote);
  TWrittenPart*& part = endnote ? endnotes_ : footnotes_;
  const char* kind = endnote ? "endnote" : "footnote";
  if (!part) {
    std::string name = endnote ? "endnotes" : "footnotes";
    part = &NewPart("word/" + name + ".xml", "w:" + name, std::string(kWordType) + name + "+xml");
    Relate(*document_, std::string(kRelTypes) + name, name + ".xml");
    TXML& root = *part->Tree.MutableRoot();
    DocumentNamespaces(root);
    // Each new notes part starts with separator and continuation-separator notes with ids 0 and 1.
    for (int id = 0; id < 2; ++id) {
      TXML& n = root.AddWChild(kind).AddWAttr("type", id ? "continuationSeparator" : "separator").AddWAttr("id", id);
      TXML& p = n.AddWChild("p");
      p.AddWChild("pPr").AddWChild("spacing").AddWAttr("after", 0).AddWAttr("line", 240).AddWAttr("lineRule",
                                                                                                  "auto");
      p.AddWChild("r").AddWChild(id ? "continuationSeparator" : "separator");
    }
  }
  int id = noteCounter_++;
  EndRun(o);
  o.Run = &o.Par->AddWChild("r");
  RunProps(*o.Run, f, NoteStyleBase(o.Base), (endnote ? endnoteStyle_ : footnoteStyle_).c_str());
  o.RunFormat = f;
  TXML& e = o.Run->AddWChild(endnote ? "endnoteReference" : "footnoteReference");
  if (!ref.CustomMark.empty()) e.AddWAttr("customMarkFollows", "1");
  e.AddWAttr("id", id);
  // 1 makes Paragraph skip the reference's text; 2 keeps the characters as the custom mark.
  o.NoteRef = ref.CustomMark.empty() ? 1 : 2;

  TXML& note = part->Tree.MutableRoot()->AddWChild(kind).AddWAttr("id", id);
  TWrittenPart* saved = current_;
  bool savedEndnote = writingEndnote_;
  // current_ and writingEndnote_ are switched so that relationships and note marks written inside
  // belong to the notes part. Both are restored afterwards.
  current_ = part;
  writingEndnote_ = endnote;
  if (text) {
    auto span = spans_.find(text->Handle());
    if (span != spans_.end() && span->second.First >= 0 && span->second.Last >= span->second.First)
      Paragraphs(note, span->second.First, span->second.Last, 0, INT32_MAX, true);
  }
  // A note with no paragraphs still gets an empty one.
  if (!note.FirstChild()) note.AddWChild("p");
  current_ = saved;
  writingEndnote_ = savedEndnote;
}

// ---------------------------------------------------------------- sections

void TDocxWriter::HeadersFooters(TXML& sectPr, const TSection& s) {
  // This order is the order of the references in sectPr.
  static const int kSlots[] = {hfEvenHeader, hfHeader, hfFirstHeader, hfEvenFooter, hfFooter, hfFirstFooter};
  for (int slot : kSlots) {
    uint32_t handle = s.HeaderFooter[size_t(slot)];
    if (!handle) continue;
    bool footer = slot == hfEvenFooter || slot == hfFooter || slot == hfFirstFooter;
    auto known = headerParts_.find(handle);
    // Each header or footer story is written once and cached by handle. A story whose paragraphs
    // each hold at most one character is cached as empty and never referenced.
    if (known == headerParts_.end()) {
      std::string member;
      auto span = spans_.find(handle);
      bool empty = true;
      if (span != spans_.end() && span->second.First >= 0)
        for (int32_t i = span->second.First; i <= span->second.Last && i < doc_.ParCount(); ++i)
          empty &= doc_.Par(i)->CharCount() <= 1;
      if (!empty) {
        // Counters rise per written part, giving header1.xml, header2.xml, and so on.
        std::string name = Format("%s%d.xml", footer ? "footer" : "header", footer ? ++footerCounter_ : ++headerCounter_);
        member = "word/" + name;
        TWrittenPart& part = NewPart(member, footer ? "w:ftr" : "w:hdr",
                                     std::string(kWordType) + (footer ? "footer+xml" : "header+xml"));
        DocumentNamespaces(*part.Tree.MutableRoot());
        TWrittenPart* saved = current_;
        current_ = &part;
        Paragraphs(*part.Tree.MutableRoot(), span->second.First, span->second.Last, 0, INT32_MAX, false);
        current_ = saved;
      }
      known = headerParts_.emplace(handle, member).first;
    }
    if (known->second.empty()) continue;
    // substr(5) drops "word/", so the target is relative to the document part.
    std::string id = Relate(*document_, std::string(kRelTypes) + (footer ? "footer" : "header"),
                            known->second.substr(5));
    const char* type = slot == hfEvenHeader || slot == hfEvenFooter     ? "even"
                       : slot == hfFirstHeader || slot == hfFirstFooter ? "first"
                                                                        : "default";
    sectPr.AddWChild(footer ? "footerReference" : "headerReference").AddWAttr("type", type).AddAttr("r:id", id);
  }
}

void TDocxWriter::NoteProps(TXML& parent, const char* name, const TNoteSettings& n, bool footnote) {
  TXML& pr = parent.AddWChild(name);
  // Only non-default positions are written: 1 or 2 for footnotes, 0 or 3 for endnotes.
  if (footnote && (n.Position == 1 || n.Position == 2))
    pr.AddWChild("pos").AddWAttr("val", n.Position == 2 ? "beneathText" : "pageBottom");
  if (!footnote && (n.Position == 0 || n.Position == 3))
    pr.AddWChild("pos").AddWAttr("val", n.Position == 0 ? "sectEnd" : "docEnd");
  const char* fmt = "decimal";
  switch (n.NumberFormat) {
    case nfUpperRoman: fmt = "upperRoman"; break;
    case nfLowerRoman: fmt = "lowerRoman"; break;
    case nfUpperLetter: fmt = "upperLetter"; break;
    case nfLowerLetter: fmt = "lowerLetter"; break;
    case nfSymbols: fmt = "chicago"; break;
    default: break;
  }
  pr.AddWChild("numFmt").AddWAttr("val", fmt);
  pr.AddWChild("numStart").AddWAttr("val", n.Start);
  // Endnotes cannot restart per page, so a stored 2 is written as "eachSect".
  int restart = std::clamp(n.Restart, 0, footnote ? 2 : 1);
  pr.AddWChild("numRestart").AddWAttr("val", restart == 2 ? "eachPage" : restart == 1 ? "eachSect" : "continuous");
}

void TDocxWriter::SectionProps(TXML& sectPr, const TSection& s) {
  HeadersFooters(sectPr, s);
  NoteProps(sectPr, "footnotePr", s.Footnotes, true);
  NoteProps(sectPr, "endnotePr", s.Endnotes, false);
  static const char* const kStarts[] = {"continuous", "nextPage", "evenPage", "oddPage"};
  // The break kind is clamped to 0..3 and used as an index into kStarts.
  if (s.Layout.BreakKind != bkNewPage)
    sectPr.AddWChild("type").AddWAttr("val", kStarts[std::clamp(s.Layout.BreakKind, 0, 3)]);
  const TPageBlock& page = s.Page;
  TXML& size = sectPr.AddWChild("pgSz").AddWAttr("w", page.PaperWidth).AddWAttr("h", page.PaperHeight);
  if (page.Landscape) size.AddWAttr("orient", "landscape");
  sectPr.AddWChild("pgMar")
      .AddWAttr("top", page.TopMargin)
      .AddWAttr("right", page.RightMargin)
      .AddWAttr("bottom", page.BottomMargin)
      .AddWAttr("left", page.LeftMargin)
      .AddWAttr("header", page.HeaderDistance)
      .AddWAttr("footer", page.FooterDistance)
      .AddWAttr("gutter", 0);
  if (s.PageNumberFormat != 0 || s.PageNumberStart != -1) {
    static const char* const kFormats[] = {"decimal", "lowerLetter", "upperLetter", "lowerRoman", "upperRoman"};
    TXML& n = sectPr.AddWChild("pgNumType");
    // Formats above 4 are written as the last table entry.
    if (s.PageNumberFormat != 0) n.AddWAttr("fmt", kFormats[std::min<int>(s.PageNumberFormat, 4)]);
    if (s.PageNumberStart != -1) n.AddWAttr("start", s.PageNumberStart);
  }
  const TSectionLayout& l = s.Layout;
  TXML& cols = sectPr.AddWChild("cols");
  int count = std::clamp(l.ColumnCount, 1, kMaxColumns);
  bool unequal = !l.EqualColumns && count > 1;
  if (unequal) cols.AddWAttr("equalWidth", "0");
  if (l.LineBetweenColumns) cols.AddWAttr("sep", "1");
  cols.AddWAttr("space", l.ColumnSpacing);
  // "num" appears only for two or more columns. Unequal columns list each width, and the last
  // column's spacing is omitted.
  if (count > 1) cols.AddWAttr("num", count);
  if (unequal) {
    for (int i = 0; i < count; ++i) {
      TXML& col = cols.AddWChild("col").AddWAttr("w", l.Columns[size_t(i)].Width);
      if (i + 1 < count) col.AddWAttr("space", l.Columns[size_t(i)].SpaceAfter);
    }
  }
  if (page.SuppressEndnotes) sectPr.AddWChild("noEndnote");
  if (page.DifferentFirstPage) sectPr.AddWChild("titlePg");
}

// ---------------------------------------------------------------- pictures

std::string TDocxWriter::Media(TDocObject& object) {
  // Cached by object handle, so an image shared by several drawings is stored once. An empty name
  // is cached too, and makes Picture skip the object.
  auto known = media_.find(object.Handle());
  if (known != media_.end()) return known->second;
  TDocObjectImage& image = *object.Image;
  std::string ext;
  TMemory data;
  // Preference order: JPEG data, then the metafile as wmf or emf, otherwise PNG. AddDefault
  // registers each extension's content type.
  if (!image.Jpeg().Empty()) {
    ext = "jpeg";
    data = image.Jpeg();
    AddDefault("jpeg", "image/jpeg");
  } else if (image.ImageKind == ikMetafile) {
    if (const TMemory* bits = image.Metafile()) data = *bits;
    ext = image.OldStyleMetafile() ? "wmf" : "emf";
    AddDefault(ext, image.OldStyleMetafile() ? "image/x-wmf" : "image/x-emf");
  } else {
    data = image.PngData();
    ext = "png";
    AddDefault("png", "image/png");
  }
  std::string name;
  if (!data.Empty()) {
    // The counter rises only when a file is actually stored.
    name = Format("media/image%d.%s", ++imageCounter_, ext);
    files_.emplace_back("word/" + name, std::move(data));
  }
  media_.emplace(object.Handle(), name);
  return name;
}

void TDocxWriter::Picture(TParOut& o, uint32_t handle, uint8_t kind, const TCharFormat& f) {
  TDocObject* object = TagObject(doc_, kind, handle);
  if (!object || object->Image->Empty()) return;
  std::string name = Media(*object);
  if (name.empty()) return;
  // Related from the part being written, so pictures in headers and notes get their own
  // relationships.
  std::string id = Relate(*current_, std::string(kRelTypes) + "image", name);
  // Dimensions are clamped to 1..126720 before scaling. Example: 1440 gives 914400.
  int64_t cx = std::clamp<int64_t>(object->ShownWidth(), 1, 31680 * 4) * 635;
  int64_t cy = std::clamp<int64_t>(object->ShownHeight(), 1, 31680 * 4) * 635;
  // Every drawing of the package has an id of its own.
  uint32_t drawing = ++drawingId_;
  TXML& run = RunFor(o, f);
  FlushText(o);
  TXML& inl = run.AddWChild("drawing").AddChild("wp:inline");
  inl.AddChild("wp:extent").AddAttr("cx", cx).AddAttr("cy", cy);
  inl.AddChild("wp:docPr").AddAttr("id", drawing).AddAttr("name", Format("Picture %d", int64_t(drawing)));
  TXML& data = inl.AddChild("a:graphic")
                   .AddAttr("xmlns:a", kDrawingNamespace)
                   .AddChild("a:graphicData")
                   .AddAttr("uri", kPictureNamespace);
  TXML& pic = data.AddChild("pic:pic").AddAttr("xmlns:pic", kPictureNamespace);
  TXML& nv = pic.AddChild("pic:nvPicPr");
  nv.AddChild("pic:cNvPr").AddAttr("id", 0).AddAttr("name", "");
  nv.AddChild("pic:cNvPicPr").AddChild("a:picLocks").AddAttr("noChangeAspect", object->LockAspectRatio ? "1" : "0");
  TXML& fill = pic.AddChild("pic:blipFill");
  fill.AddChild("a:blip").AddAttr("r:embed", id);
  fill.AddChild("a:srcRect");
  fill.AddChild("a:stretch").AddChild("a:fillRect");
  TXML& sp = pic.AddChild("pic:spPr").AddAttr("bwMode", "auto");
  TXML& xfrm = sp.AddChild("a:xfrm");
  xfrm.AddChild("a:off").AddAttr("x", 0).AddAttr("y", 0);
  xfrm.AddChild("a:ext").AddAttr("cx", cx).AddAttr("cy", cy);
  sp.AddChild("a:prstGeom").AddAttr("prst", "rect").AddChild("a:avLst");
  sp.AddChild("a:noFill");
}

}  // namespace docx
