/*
 * Builds a table of contents as one series of steps in the current operation.
 * TableOfContentsAction scans the paragraphs after the insertion point and keeps those whose style
 * resolves to an included outline level. It uses EnsureDocumentStyle to make sure the entry and
 * title styles exist, and gives each heading a _Toc bookmark when page numbers are wanted. It then
 * removes any old table around the caret and assembles a fragment of tagged paragraphs inside a
 * TOC field and a covering bookmark, with one PAGEREF field per entry. Last, it inserts that
 * fragment at the start of one paragraph; every change goes through ApplySubOperation.
 */
#include "editing/TocActions.h"

#include <algorithm>
#include <map>

#include "base/CodePages.h"
#include "base/Prompt.h"
#include "base/Utf8.h"
#include "editing/Editor.h"
#include "editing/FieldOps.h"
#include "editing/History.h"
#include "editing/InsDel.h"
#include "editing/ListOps.h"
#include "editing/PostActions.h"
#include "model/Bookmarks.h"
#include "model/FieldCode.h"
#include "model/FieldResults.h"
#include "model/FieldTypes.h"
#include "model/Fields.h"
#include "model/Sections.h"
#include "model/StyleManager.h"
#include "model/StyleNames.h"
#include "model/StyleResolve.h"
#include "model/Styles.h"
#include "model/Tabs.h"
#include "model/Tags.h"

namespace {
// A heading found by the scan: its paragraph index and its entry level (the style's outline level
// plus one), which is used as the index into entryStyle.
struct THeading {
  int32_t Par;
  int32_t Level;  // 1-based
};

// The heading's text as an entry shows it: no mark, tabs as blanks.
std::u16string EntryText(TPar& p) {
  const std::u16string& w = p.WideText();
  std::u16string out;
  // The last unit of WideText is skipped as the paragraph mark, and an empty string yields no
  // characters; for example, "A\tB" plus its mark becomes "A B".
  const size_t n = w.empty() ? 0 : w.size() - 1;
  for (size_t i = 0; i < n; ++i) {
    char16_t c = w[i];
    if (c == u'\t') c = u' ';
    if (c < 32) continue;
    out += c;
  }
  return out;
}

// A bookmark spanning exactly the heading's text, or a new "_Toc" one.
std::string HeadingBookmark(TDoc& doc, int32_t par) {
  // end is the position of the paragraph mark, so a span from (par, 0) to (par, end) covers all
  // the text but not the mark.
  const int32_t end = doc.Par(par)->CharCount() - 1;
  for (const TFieldSpan& s : FieldSpans(doc, par, par)) {
    const TField* f = FieldOf(s.Field);
    // An existing bookmark is reused only if its name starts with "_Toc", it begins at the
    // paragraph start and it ends at the mark, so building again over the same headings finds the
    // bookmarks made before.
    if (f && f->Kind == rkBookmark && f->Text.rfind("_Toc", 0) == 0 && s.Start == TPosition(par, 0) &&
        s.End == TPosition(par, end))
      return f->Text;
  }
  auto bookmark = std::make_unique<TField>();
  bookmark->Kind = rkBookmark;
  bookmark->Text = NumberedBookmarkName(doc, "_Toc");
  // The name is copied here because the field is moved into the operation on the next line.
  std::string name = bookmark->Text;
  ApplySubOperation(
      doc, std::make_unique<TInsDelFieldOperation>(doc, std::move(bookmark), TPosition(par, 0),
                                                   TPosition(par, end), TInsDelFieldOperation::mkBoth));
  return name;
}

void AppendText(TMemory& out, std::u16string_view text) {
  for (char16_t c : text) {
    // A unit that code page 1252 maps to a byte of 32 or more is written as that byte; any result
    // below 32 goes in as a tkUnicode tag instead, and that includes the -1 forced for surrogate
    // halves.
    const int b = (c >= 0xD800 && c <= 0xDFFF) ? -1 : codepage::Encode(1252, c);
    if (b >= 32)
      out.Append8(uint8_t(b));
    else
      AppendTag(out, tkUnicode, c);
  }
}
}  // namespace

// Returns the present index at once. Otherwise it clones the sheet, lets the style manager add the
// built-in style to the clone, renumbers the clone and swaps it in through a restyle step. When
// EnsureStyle fails, it returns -1 before anything is recorded.
int32_t EnsureDocumentStyle(TDoc& doc, int32_t styleId) {
  const int32_t have = doc.StyleList->FindId(styleId);
  if (have >= 0) return have;
  auto sheet = doc.StyleList->Clone(&doc);
  const int32_t index = StyleManager().EnsureStyle(*sheet, styleId);
  if (index < 0) return -1;
  sheet->Renumber();
  ApplySubOperation(doc,
                    std::make_unique<TFormatStyleListOperation>(doc, std::move(sheet), TFormatStyleListInfo{},
                                                                TFormatStyleListOperation::TRestyle()));
  return index;
}

bool TocAtCaret(const TDoc& doc, TTocOptions& options) {
  TFieldSpan span;
  if (!FieldAt(doc, doc.Caret, {ftToc}, span)) return false;
  // options is written only when the caret is inside a TOC field; its instruction text alone is
  // parsed.
  options = ParseTocInstruction(FieldOf(span.Field)->Text);
  return true;
}

void TableOfContentsAction(TDoc& doc, const TTocOptions& given) {
  TTocOptions o = given;
  // Out-of-range options are clamped, not rejected: Levels 0 becomes 1, Levels 12 becomes 9, and
  // Leader is kept within 0..3.
  o.Levels = std::clamp(o.Levels, 1, 9);
  o.Leader = std::clamp(o.Leader, 0, 3);
  const int32_t mainLast = doc.StoryLast(stMain);
  TPosition caret = doc.Caret;
  // Paragraphs past mainLast belong to other stories, so the caret must be in the main story.
  if (caret.Par > mainLast || doc.Story(caret.Par) != stMain) {
    ShowMessage("Sorry, but this action is not possible in footnotes/endnotes.");
    return;
  }
  // A table around the caret is built anew in its place.
  TFieldSpan old;
  const bool rebuild = FieldAt(doc, caret, {ftToc}, old);
  // For a rebuild, the new table goes where the old one started and the scan starts after the old
  // one's last paragraph, so the old entries are never read as headings; otherwise the scan starts
  // at the caret's paragraph (skipTo is at - 1).
  const int32_t at = rebuild ? old.Start.Par : caret.Par;
  const int32_t skipTo = rebuild ? old.End.Par : at - 1;

  // Headings from the insertion point to the end, or to the next table.
  std::map<int32_t, int32_t> levels;  // style -> outline level
  std::vector<THeading> headings;
  std::vector<TFieldSpan> tables;
  for (const TFieldSpan& s : FieldSpans(doc, skipTo + 1, mainLast)) {
    const TField* f = FieldOf(s.Field);
    if (f && f->Kind == rkField && f->FieldType == ftToc) tables.push_back(s);
  }
  // The first TOC field after the start bounds the scan, so a later table, and the headings after
  // it, are left alone.
  const int32_t stop = tables.empty() ? mainLast : tables.front().Start.Par - 1;
  for (int32_t pi = skipTo + 1; pi <= stop; ++pi) {
    TPar& p = *doc.Par(pi);
    // A CharCount of 1 or less means the paragraph holds only its mark, so empty paragraphs never
    // become entries.
    if (p.CharCount() <= 1) continue;
    const int32_t style = p.Format.Style;
    auto it = levels.find(style);
    // Outline levels are cached per style id, so ResolveStyle runs once for each distinct style;
    // the cached level is 0-based.
    if (it == levels.end()) it = levels.emplace(style, ResolveStyle(*doc.StyleList, style).Par.OutlineLevel).first;
    if (TocLevelIncluded(it->second, o.Levels)) headings.push_back({pi, it->second + 1});
  }
  if (headings.empty()) {
    ShowMessage("Korvelin found no paragraph associated with \"Heading\" styles in this document.\rThe Table Of "
                "Contents for this document could not be created.\r\rNote: Korvelin scans for \"Heading\" styles "
                "starting from current cursor position\rdown to end of documents, or till another Table Of Contents "
                "is encountered.\rYou might need to re-position the cursor to a proper location,\ror create "
                "\"Heading\" style associations for this document.");
    return;
  }

  // The styles of the entries and the title.
  std::vector<int32_t> entryStyle(10, 0);
  for (const THeading& h : headings)
    if (!entryStyle[size_t(h.Level)]) entryStyle[size_t(h.Level)] = std::max(0, EnsureDocumentStyle(doc, siToc1 + h.Level - 1));
  const int32_t titleStyle = o.ShowTitle ? std::max(0, EnsureDocumentStyle(doc, siTocTitle)) : 0;

  // Bookmarks on the headings (before the table moves them down).
  std::vector<std::string> marks;
  if (o.PageNumbers)
    for (const THeading& h : headings) marks.push_back(HeadingBookmark(doc, h.Par));

  if (rebuild) {
    // The old table goes; the last paragraph mark of the main text stays.
    TFieldSpan now;
    // The old span is found again by its field handle, so the positions used are the current ones
    // after the style and bookmark steps.
    if (FindFieldSpan(doc, old.Field, now)) {
      // When paragraphs follow the table, its whole paragraphs are removed. When the table ends
      // the main text, only its text up to the final mark is deleted, so the story keeps its last
      // paragraph mark.
      if (now.End.Par < mainLast)
        ApplySubOperation(doc,
                          std::make_unique<TInsDelOperation>(doc, TPosition(now.Start.Par, 0),
                                                             TPosition(now.End.Par + 1, 0), stMain, true));
      else
        DeleteRange(doc, TPosition(now.Start.Par, 0), TPosition(now.End.Par, doc.Par(now.End.Par)->CharCount() - 1),
                    eoKeepNotes);
    }
  }

  // The block: the title, one paragraph per heading, inside a TOC field and
  // a bookmark over it all.
  const TSection* section = doc.SectionOf(std::min(at, doc.StoryLast(stMain)));
  // The section of the insertion paragraph gives the text width for the right tab; without a
  // section, 8640 is used.
  const int32_t textWidth = section ? section->Page.TextWidth : 8640;
  auto toc = std::make_unique<TField>();
  toc->Kind = rkField;
  toc->FieldType = ftToc;
  toc->Text = ComposeTocInstruction(o);
  auto mark = std::make_unique<TField>();
  mark->Kind = rkBookmark;
  mark->Text = FreeBookmarkName(doc, "_Table_Of_Contents");
  TFragment f;
  std::vector<uint32_t> pagerefs;
  // Appends one paragraph to the fragment stream in this order: the style's character tags, then
  // (on the first paragraph) the range starts of the bookmark and the TOC field, the text, an
  // optional tab and empty PAGEREF field, (on the last paragraph) the range ends, and finally the
  // mark, separator and format record. The format drops list and table settings and forces outline
  // level 9.
  auto paragraph = [&](int32_t style, const std::u16string& text, bool first, bool last, const std::string& target) {
    const TStyleList& list = *doc.StyleList;
    TParFormat pf = ResolveStyle(list, style, roListIndents).Par;
    pf.Style = style;
    pf.AutoList = 0;
    pf.ListLevel = 0;
    pf.InTable = 0;
    pf.OutlineLevel = 9;
    AppendFormatTags(f.Stream, ResolveStyle(list, style).Char);
    if (first) {
      AppendTag(f.Stream, tkRangeStart, mark->Handle());
      AppendTag(f.Stream, tkRangeStart, toc->Handle());
    }
    AppendText(f.Stream, text);
    if (!target.empty()) {
      if (o.RightAlign) {
        // A right tab is added only when the style's tab table has none. It sits at text width
        // less the right indent, where an undefined or negative indent counts as 0 (for example
        // 8640 - 360 = 8280), and it uses the chosen leader; the new table is interned for this
        // format.
        TTabTable tabs = TabManager().Table(pf.TabTable);
        bool right = false;
        for (uint32_t stop : tabs.Stops) right |= TabKind(stop) == tabRight;
        if (!right) {
          tabs.Add(textWidth - std::max(0, pf.RightIndent == kUndefined ? 0 : pf.RightIndent), tabRight, o.Leader);
          pf.TabTable = TabManager().Intern(tabs);
        }
      }
      AppendTag(f.Stream, tkSpecial, scTab);
      // The PAGEREF field goes in empty, with its start and end tags next to each other; its
      // handle is kept for the history after the insertion.
      auto ref = std::make_unique<TField>();
      ref->Kind = rkField;
      ref->FieldType = ftPageRef;
      ref->Text = "PAGEREF " + target + " \\h";
      AppendTag(f.Stream, tkRangeStart, ref->Handle());
      AppendTag(f.Stream, tkRangeEnd, ref->Handle());
      pagerefs.push_back(ref->Handle());
      f.Objects.push_back(std::move(ref));
    }
    if (last) {
      AppendTag(f.Stream, tkRangeEnd, toc->Handle());
      AppendTag(f.Stream, tkRangeEnd, mark->Handle());
    }
    AppendTag(f.Stream, tkSpecial, scParMark);
    f.Stream.Append8(kParSeparator);
    AppendFormatRecord(f.Stream, pf);
  };
  // The range starts go on the title when it is shown, else on the first entry. The last entry
  // always carries the range ends, and headings is never empty here.
  if (o.ShowTitle) paragraph(titleStyle, Utf8ToUtf16(o.Title), true, false, "");
  for (size_t i = 0; i < headings.size(); ++i)
    paragraph(entryStyle[size_t(headings[i].Level)], EntryText(*doc.Par(headings[i].Par)), i == 0 && !o.ShowTitle,
              i + 1 == headings.size(), o.PageNumbers ? marks[i] : std::string());
  f.Objects.push_back(std::move(toc));
  f.Objects.push_back(std::move(mark));
  // Counted from the finished stream, so the count matches the paragraphs written.
  f.Separators = CountSeparators(f.Stream);
  // The block goes in at the start of paragraph at, which pushes that paragraph and the headings
  // after it down.
  ApplySubOperation(doc,
                    std::make_unique<TInsDelOperation>(doc, std::move(f), TPosition(at, 0), stMain, true));
  auto& made = HistoryOf(doc).NewFields;
  made.insert(made.end(), pagerefs.begin(), pagerefs.end());
  SetPostCaret(doc, TPosition(at, 0));
}
