// Pagination: stacks the lines of the paragraphs into columns and pages,
// with headers, footers and notes, and keeps the page list current as the
// document changes.
#include <algorithm>
#include <climits>

#include "base/Format.h"
#include "layout/DocLayout.h"
#include "layout/Limits.h"
#include "layout/LineBuilder.h"
#include "layout/PageFields.h"
#include "layout/Units.h"
#include "model/Fields.h"
#include "model/Fonts.h"
#include "model/Sections.h"

namespace {

// Added as ExtraAbove1 of the first note line on a page.
constexpr int32_t kSeparatorSpace = 18;  // above the first note line of a page
// Once this many attempts fail, the page is built with the rules off, which stops further retries.
constexpr int kMaxAttempts = 8;          // rebuilds of one page for keep and widow rules
constexpr int32_t kMinBodyHeight = 20;   // pixels, whatever the margins say
// Pixels by which each balancing trial lowers the column height.
constexpr int32_t kBalanceStep = 5;
// Upper bound, in twips, on the text width when draft view wraps to the window.
constexpr int32_t kMaxDraftWidth = 31680;

// Format flags count as off when they are 0 or kUndefined.
bool On(int32_t v) { return v != 0 && v != kUndefined; }

struct TColumnBox {
  int32_t Width;  // twips
  int32_t X;      // twips from the left margin
};

// feStopped means the column reached a stop set by an earlier attempt; feRetry means the rules
// want the page built again.
enum TFillEnd { feFull, feColumnBreak, fePageBreak, feSectionEnd, feTextEnd, feStopped, feRetry };

// Used is the height, in pixels, that the column's lines take.
struct TFillResult {
  int32_t Used = 0;
  TFillEnd Why = feFull;
};

}  // namespace

// Builds pages one at a time for TDocLayout. Per-page scratch state is reset at each Build, while
// stops_ lasts through all the rebuild attempts of one page.
class TPaginator {
 public:
  explicit TPaginator(TDocLayout& l)
      : L_(l), doc_(l.Doc), print_(l.PrintLayout()),
        env_{l.Resolution(), l.PrintLayout(), l.Options.DraftWrapToWindow, &l} {}

  std::unique_ptr<TPage> BuildPage(const TPageState& start, int32_t index, TPageState& end);
  // The line at `pos`, laying its paragraph out when it has none (null at the end).
  TLine* LineAt(const TFlowPos& pos);
  TPar* ParAt(const TFlowPos& pos);
  int32_t ParIndexAt(const TFlowPos& pos);
  int32_t ColumnWidthFor(int32_t section);
  // Steps over the rest of the paragraph at the flow position.
  void SkipParagraph(TPageState& s);

 private:
  // The box one column fill works in: pixel top and bottom on the page, and a width in twips for
  // laying out its lines.
  struct TFill {
    int32_t Top = 0, Bottom = 0;
    int32_t WidthTw = 0;
    int32_t Column = 0;
    int32_t Section = 0;
    bool Occupied = false;   // something stands above in this column (a block or notes)
    bool HardTop = false;    // the column starts after a hard break
    // The fill's sequence number on the page, which matches stops_ entries across attempts.
    int FillNo = 0;
  };

  void Build(TPage& page, TPageState& state, int32_t index, bool rules, bool& retry);
  TFillResult FillColumn(TPage& page, TPageState& state, const TFill& f, bool rules, bool& retry);
  void Release(TPage& page);
  int32_t Px(int64_t twips) const { return TwipsToPixels(twips, env_.Resolution); }

  // Flow.
  int32_t BodyLast() const { return doc_.StoryLast(stMain); }
  int32_t FlowSection(const TPageState& s);
  const std::vector<int32_t>& StageList(const TFlowPos& pos);
  void EnterStage(TPageState& s, int32_t stage, int32_t section);
  void Advance(TPageState& s);
  bool LastOfSection(int32_t par) const;
  void EndnoteParagraphs(int32_t fromSection, int32_t toSection, std::vector<int32_t>& out);
  bool SectionPlacesEndnotes(int32_t section) const;

  // Paragraphs.
  void ResolveSpacing(const TPar& par, int32_t& before, int32_t& after);
  TParLayout& EnsureLaidOut(TPar& par, int32_t widthTw);
  void NumberNotes(TPar& par, TPageState& s, int32_t pageIndex, int32_t widthTw);

  // Page parts.
  std::vector<TColumnBox> Columns(int32_t section, int32_t textWidth) const;
  int32_t TextWidthOf(int32_t section) const;
  uint32_t HeaderFooterRange(int32_t section, int slot) const;
  int32_t StoryHeight(uint32_t range, int32_t widthTw, int32_t pageHeight);
 public:
  // The lines of a header or footer for page `pageIndex`, tops from the story's top.
  std::vector<TLine*> StoryLines(uint32_t range, int32_t section, int32_t pageIndex, int32_t pageHeight);
  int32_t ColumnOffset(int32_t section, int32_t column) const;

 private:
  void PlaceLine(TPage& page, TLine& line, int32_t column, int32_t top, int32_t collapsed, bool flow);
  bool PlaceNotes(TPage& page, TPageState& s, const TLine& line, int32_t room, bool force, int32_t widthTw);
  void PlaceContinuations(TPage& page, TPageState& s, int32_t room, int32_t widthTw);
  int32_t NoteLineHeight(TLine& line, bool first);

  TDocLayout& L_;
  TDoc& doc_;
  bool print_;
  TLineEnv env_;
  std::vector<std::pair<int, TFlowPos>> stops_;  // (fill number, where that fill must stop)
  std::vector<TLine*> refNotes_;  // note lines placed under their references on the page being built
  // Height of the footnote lines on the page so far; every column's room is reduced by it.
  int32_t notesH_ = 0;
  // A body line is on the page already, so a page-break-before paragraph has to start a new page.
  bool bodyOnPage_ = false;
  int fillNo_ = 0;
  // The page being built; NumberNotes and StoryHeight use it.
  int32_t pageIndex_ = 0;
};

// ---------------------------------------------------------------- flow

TPar* TPaginator::ParAt(const TFlowPos& pos) {
  int32_t i = ParIndexAt(pos);
  return i < 0 ? nullptr : doc_.Par(i);
}

int32_t TPaginator::ParIndexAt(const TFlowPos& pos) {
  // Body positions are paragraph indexes up to the main story's end; note stages index into
  // StageList, and an entry out of range gives -1.
  if (pos.Stage == fsBody) return pos.Item >= 0 && pos.Item <= BodyLast() ? pos.Item : -1;
  if (pos.Stage == fsDone) return -1;
  const std::vector<int32_t>& list = StageList(pos);
  if (pos.Item < 0 || size_t(pos.Item) >= list.size()) return -1;
  int32_t i = list[size_t(pos.Item)];
  return i >= 0 && i < doc_.ParCount() ? i : -1;
}

bool TPaginator::LastOfSection(int32_t par) const {
  for (const TSectionRange& r : doc_.SectionRanges)
    if (r.Last == par) return true;
  // The main story's last paragraph counts even when no section range ends there.
  return par == BodyLast();
}

int32_t TPaginator::FlowSection(const TPageState& s) {
  if (s.Pos.Stage == fsBody && s.Pos.Item <= BodyLast()) return std::max(0, doc_.SectionIndexOf(s.Pos.Item));
  if (s.Pos.Stage == fsSectionNotes) return std::clamp<int32_t>(s.Pos.Section, 0, int32_t(doc_.Sections.size()) - 1);
  // Past the body and section notes, the last section is used.
  return int32_t(doc_.Sections.size()) - 1;
}

bool TPaginator::SectionPlacesEndnotes(int32_t section) const {
  const TSection& s = *doc_.Sections[size_t(section)];
  // Only sections with endnote position 0 place endnotes after them. A section that suppresses
  // them leaves them to a later one, unless it is the last section.
  if (s.Endnotes.Position != 0) return false;
  return !s.Page.SuppressEndnotes || section + 1 == int32_t(doc_.Sections.size());
}

// Appends in text order the note paragraphs of each endnote whose reference ends in the body
// paragraphs of the given sections; the span is clamped to the section list and the main story.
void TPaginator::EndnoteParagraphs(int32_t fromSection, int32_t toSection, std::vector<int32_t>& out) {
  if (doc_.SectionRanges.empty()) return;
  fromSection = std::clamp<int32_t>(fromSection, 0, int32_t(doc_.SectionRanges.size()) - 1);
  toSection = std::clamp<int32_t>(toSection, 0, int32_t(doc_.SectionRanges.size()) - 1);
  int32_t first = doc_.SectionRanges[size_t(fromSection)].First;
  int32_t last = std::min(doc_.SectionRanges[size_t(toSection)].Last, BodyLast());
  for (int32_t i = std::max(0, first); i <= last; ++i) {
    const TPar& p = *doc_.Par(i);
    TStreamScanner sc(p.Content);
    TStreamItem it;
    while (sc.Next(it)) {
      if (!it.IsTag || it.Kind != tkRangeEnd) continue;
      const TField* f = FieldOf(it.Value);
      if (!f || f->Kind != rkNoteRef || !f->Endnote) continue;
      int32_t a, b;
      if (!L_.NoteTextRange(f->Partner, a, b)) continue;
      for (int32_t k = a; k <= b; ++k) out.push_back(k);
    }
  }
}

const std::vector<int32_t>& TPaginator::StageList(const TFlowPos& pos) {
  // The list is cached in the layout under a key made of the stage and, for section notes, the
  // section: stage 1 with section 3 gives 65539. Paginate resets the key to -1.
  int32_t key = pos.Stage * 65536 + (pos.Stage == fsSectionNotes ? pos.Section : 0);
  if (L_.stageListKey_ == key) return L_.stageList_;
  std::vector<int32_t>& list = L_.stageList_;
  list.clear();
  L_.stageListKey_ = key;
  if (pos.Stage == fsSectionNotes) {
    int32_t from = pos.Section;
    // The span reaches back over preceding sections that suppressed their endnotes, so their notes
    // are placed here.
    while (from > 0 && doc_.Sections[size_t(from - 1)]->Endnotes.Position == 0 &&
           doc_.Sections[size_t(from - 1)]->Page.SuppressEndnotes)
      --from;
    EndnoteParagraphs(from, pos.Section, list);
  } else if (pos.Stage == fsEndNotes) {
    if (!print_) {
      // Outside print layout, every paragraph from the footnote story's first to the endnote
      // story's last follows the text.
      for (int32_t i = doc_.StoryFirst(stFootnotes); i <= doc_.StoryLast(stEndnotes); ++i) list.push_back(i);
    } else {
      bool anyAtSection = false;
      for (const auto& s : doc_.Sections) anyAtSection = anyAtSection || s->Endnotes.Position == 0;
      if (!anyAtSection) {
        for (int32_t i = doc_.StoryFirst(stEndnotes); i <= doc_.StoryLast(stEndnotes); ++i) list.push_back(i);
      } else {
        // Sections that place their own endnotes have done so.
        int32_t from = 0;
        // Only sections after the last one that places its own endnotes are left for the end.
        for (int32_t s = 0; s < int32_t(doc_.Sections.size()); ++s)
          if (SectionPlacesEndnotes(s)) from = s + 1;
        if (from < int32_t(doc_.Sections.size())) EndnoteParagraphs(from, int32_t(doc_.Sections.size()) - 1, list);
      }
    }
  }
  return list;
}

void TPaginator::EnterStage(TPageState& s, int32_t stage, int32_t section) {
  s.Pos.Stage = stage;
  s.Pos.Item = 0;
  s.Pos.Line = 0;
  s.Pos.Section = section;
  if (stage == fsDone) return;
  // An empty stage is passed over: section notes lead to the next section's body, or after the
  // last section to the end notes; empty end notes finish the flow.
  if (StageList(s.Pos).empty()) {
    if (stage == fsSectionNotes && section + 1 < int32_t(doc_.SectionRanges.size())) {
      s.Pos = TFlowPos{fsBody, doc_.SectionRanges[size_t(section) + 1].First, 0, 0};
    } else if (stage == fsSectionNotes) {
      EnterStage(s, fsEndNotes, 0);
    } else {
      s.Pos = TFlowPos{fsDone, 0, 0, 0};
    }
  }
}

void TPaginator::Advance(TPageState& s) {
  TFlowPos& p = s.Pos;
  TPar* par = ParAt(p);
  // A paragraph with no layout counts as one line, so Advance still moves past it.
  int32_t count = 1;
  if (par)
    if (const TParLayout* pl = ParLayoutOf(*par)) count = std::max<int32_t>(1, int32_t(pl->Lines.size()));
  if (++p.Line < count) return;
  p.Line = 0;
  if (p.Stage == fsBody) {
    int32_t done = p.Item++;
    // In print layout, the last paragraph of a section that places endnotes leads into those
    // notes, and EndnotesFrom moves past that section.
    if (print_ && LastOfSection(done)) {
      int32_t sec = doc_.SectionIndexOf(done);
      if (sec >= 0 && SectionPlacesEndnotes(sec)) {
        s.EndnotesFrom = sec + 1;
        EnterStage(s, fsSectionNotes, sec);
        return;
      }
    }
    // After the main story's last paragraph the end notes follow.
    if (done >= BodyLast()) EnterStage(s, fsEndNotes, 0);
    return;
  }
  if (p.Stage == fsDone) return;
  ++p.Item;
  if (size_t(p.Item) < StageList(p).size()) return;
  if (p.Stage == fsSectionNotes) {
    int32_t next = p.Section + 1;
    // After section notes, the body resumes at the next section's first paragraph if that lies in
    // the main story.
    if (next < int32_t(doc_.SectionRanges.size()) && doc_.SectionRanges[size_t(next)].First <= BodyLast())
      p = TFlowPos{fsBody, doc_.SectionRanges[size_t(next)].First, 0, 0};
    else
      EnterStage(s, fsEndNotes, 0);
    return;
  }
  p = TFlowPos{fsDone, 0, 0, 0};
}

void TPaginator::SkipParagraph(TPageState& s) {
  TPar* par = ParAt(s.Pos);
  const TParLayout* pl = par ? ParLayoutOf(*par) : nullptr;
  // Setting Line to the last line makes Advance move on to the next item from whatever line the
  // position was on.
  s.Pos.Line = pl && !pl->Lines.empty() ? int32_t(pl->Lines.size()) - 1 : 0;
  Advance(s);
}

// ---------------------------------------------------------------- paragraphs

void TPaginator::ResolveSpacing(const TPar& par, int32_t& before, int32_t& after) {
  before = par.Format.SpaceBefore;
  after = par.Format.SpaceAfter;
  int32_t i = par.Index;
  // A paragraph not found at its own index gets plain auto spacing of 280 twips on both sides.
  if (i < 0 || i >= doc_.ParCount() || doc_.Par(i) != &par) {
    before = std::clamp(before == kAutoSpace ? 280 : before, 0, kMaxLayoutTwips);
    after = std::clamp(after == kAutoSpace ? 280 : after, 0, kMaxLayoutTwips);
    return;
  }
  int story = doc_.Story(i);
  int32_t first = doc_.StoryFirst(story), last = doc_.StoryLast(story);
  // True when both paragraphs lie in the story and carry the same defined, nonzero AutoList.
  auto sameList = [&](int32_t a, int32_t b) {
    if (a < first || b > last) return false;
    int32_t la = doc_.Par(a)->Format.AutoList, lb = doc_.Par(b)->Format.AutoList;
    return la != 0 && la != kUndefined && la == lb;
  };
  // Auto spacing is 280 twips, except at the story's edges and between items of one list, where it
  // is 0.
  if (before == kAutoSpace) before = (i == first || sameList(i - 1, i)) ? 0 : 280;
  if (after == kAutoSpace) after = (i == last || sameList(i, i + 1)) ? 0 : 280;
  before = before == kUndefined ? 0 : std::clamp(before, 0, kMaxLayoutTwips);
  after = after == kUndefined ? 0 : std::clamp(after, 0, kMaxLayoutTwips);
}

TParLayout& TPaginator::EnsureLaidOut(TPar& par, int32_t widthTw) {
  int32_t before, after;
  ResolveSpacing(par, before, after);
  TParLayout* pl = ParLayoutOf(par);
  // The layout is redone when it is missing or empty, or was made for another width, resolution or
  // view, or is flagged HeaderFooter.
  bool stale = !pl || !pl->LaidOut || pl->Lines.empty() || pl->Width != widthTw || pl->Resolution != env_.Resolution ||
               pl->Draft == print_ || pl->HeaderFooter;
  // Note marks measured with numbers that have changed since also force a new layout.
  if (!stale)
    for (const auto& [ref, n] : pl->MarkNumbers)
      if (L_.NoteNumber(ref) != n) stale = true;
  if (stale) {
    LayOutParagraph(par, 0, widthTw, env_, before, after);
    pl = ParLayoutOf(par);
  } else if (pl->SpaceBefore != before || pl->SpaceAfter != after) {
    SetParagraphSpacing(par, before, after);
  }
  return *pl;
}

// Numbers each automatically numbered note reference in the paragraph, continuing from the
// counters in s, which carry from page to page.
void TPaginator::NumberNotes(TPar& par, TPageState& s, int32_t pageIndex, int32_t widthTw) {
  TParLayout* pl = ParLayoutOf(par);
  if (!pl || pl->NoteRefs.empty()) return;
  int32_t sec = std::max(0, doc_.SectionIndexOf(par.Index));
  const TSection& section = *doc_.Sections[size_t(sec)];
  for (const auto& [ref, offset] : pl->NoteRefs) {
    const TField* f = FieldOf(ref);
    // References with a custom mark take no number and do not advance the counters.
    if (!f || !f->CustomMark.empty()) continue;
    int32_t number, format;
    if (f->Endnote) {
      const TNoteSettings& n = section.Endnotes;
      // In print layout, endnotes restart at Start when Restart is 1 and the section changes;
      // footnotes also restart on a new page when it is 2. The first numbered note takes Start.
      bool restart = print_ && n.Restart == 1 && s.EndnoteSection != sec;
      number = (s.EndnoteSection < 0 || restart) ? n.Start : s.EndnoteNumber + 1;
      format = n.NumberFormat;
      s.EndnoteNumber = number;
      s.EndnoteSection = sec;
    } else {
      const TNoteSettings& n = section.Footnotes;
      bool restart = print_ && ((n.Restart == 1 && s.FootnoteSection != sec) || (n.Restart == 2 && s.FootnotePage != pageIndex));
      number = (s.FootnoteSection < 0 || restart) ? n.Start : s.FootnoteNumber + 1;
      format = n.NumberFormat;
      s.FootnoteNumber = number;
      s.FootnoteSection = sec;
      s.FootnotePage = pageIndex;
    }
    L_.SetNoteNumber(ref, number, format);
  }
  // Marks measured with other numbers are measured again.
  for (const auto& [ref, n] : pl->MarkNumbers)
    if (L_.NoteNumber(ref) != n) {
      // One new layout measures all marks again, so the loop stops there.
      EnsureLaidOut(par, widthTw);
      break;
    }
}

TLine* TPaginator::LineAt(const TFlowPos& pos) {
  TPar* par = ParAt(pos);
  if (!par) return nullptr;
  TParLayout* pl = ParLayoutOf(*par);
  // Null when the paragraph has no current lines or the line index is out of range; callers lay
  // the paragraph out first.
  if (!pl || pl->Lines.empty() || !pl->LaidOut) return nullptr;
  if (pos.Line < 0 || size_t(pos.Line) >= pl->Lines.size()) return nullptr;
  return pl->Lines[size_t(pos.Line)].get();
}

// ---------------------------------------------------------------- page parts

int32_t TPaginator::TextWidthOf(int32_t section) const {
  const TPageBlock pb = LayoutPageBlock(doc_.Sections[size_t(section)]->Page);
  // Paper width minus the side margins, in twips.
  int32_t tw = pb.PaperWidth - pb.LeftMargin - pb.RightMargin;
  if (!print_ && L_.Options.DraftWrapToWindow && L_.Options.WindowWidth > 0) {
    // In draft view wrapping to the window, the window width less a margin scaled by screen dpi is
    // used: at 96 dpi the margin is 56 pixels, at 192 dpi 112.
    int32_t margin = 2 * 28 * std::max(1, L_.Options.ScreenDpi) / 96;
    int32_t px = std::max(1, L_.Options.WindowWidth - margin);
    tw = std::min(kMaxDraftWidth, PixelsToTwips(px, env_.Resolution));
  }
  // The width is never below 144 twips.
  return std::max(tw, 144);
}

std::vector<TColumnBox> TPaginator::Columns(int32_t section, int32_t textWidth) const {
  const TSectionLayout& sl = doc_.Sections[size_t(section)]->Layout;
  // Draft view always has a single column.
  int32_t n = print_ ? std::clamp<int32_t>(sl.ColumnCount, 1, kMaxColumns) : 1;
  std::vector<TColumnBox> cols;
  if (n == 1) {
    cols.push_back({textWidth, 0});
    return cols;
  }
  bool equal = On(sl.EqualColumns);
  if (!equal) {
    int64_t sum = 0;
    for (int32_t i = 0; i < n; ++i) {
      // A column width of 0 or less, or a total of 0 or less, falls back to equal columns.
      if (sl.Columns[size_t(i)].Width <= 0) equal = true;
      sum += int64_t(sl.Columns[size_t(i)].Width) + (i + 1 < n ? std::max(0, sl.Columns[size_t(i)].SpaceAfter) : 0);
    }
    if (sum <= 0) equal = true;
  }
  if (equal) {
    int32_t gap = std::clamp(sl.ColumnSpacing, 0, kMaxLayoutTwips);
    // E.g. 9000 twips, 3 columns and a 720 gap give width 2520 at x 0, 3240 and 6480. If a column
    // would be narrower than 144 twips, the gaps are dropped.
    int32_t w = (textWidth - (n - 1) * gap) / n;
    if (w < 144) {
      gap = 0;
      w = std::max(144, textWidth / n);
    }
    for (int32_t i = 0; i < n; ++i) cols.push_back({w, i * (w + gap)});
    return cols;
  }
  // Explicit columns stand side by side from x 0; each width is clamped and followed by its own
  // space after.
  int32_t x = 0;
  for (int32_t i = 0; i < n; ++i) {
    int32_t w = std::clamp(sl.Columns[size_t(i)].Width, 144, kMaxLayoutTwips);
    cols.push_back({w, x});
    x += w + std::clamp(sl.Columns[size_t(i)].SpaceAfter, 0, kMaxLayoutTwips);
  }
  return cols;
}

int32_t TPaginator::ColumnWidthFor(int32_t section) {
  // The first column's width serves as the layout width.
  return Columns(section, TextWidthOf(section)).front().Width;
}

uint32_t TPaginator::HeaderFooterRange(int32_t section, int slot) const {
  // Walks back to the nearest section with a live range in this slot, so a section without its own
  // header shows an earlier one; 0 when none is found.
  for (int32_t s = section; s >= 0; --s) {
    uint32_t h = doc_.Sections[size_t(s)]->HeaderFooter[size_t(slot)];
    if (h && FieldOf(h)) return h;
  }
  return 0;
}

int32_t TPaginator::StoryHeight(uint32_t range, int32_t widthTw, int32_t pageHeight) {
  int32_t first, last;
  if (!L_.StoryRange(range, first, last) || doc_.Story(first) != stHeadersFooters) return 0;
  // Page numbers and the like show this page's values; equal texts share a height.
  UpdatePageFields(L_, first, last, pageIndex_);
  // The key mixes the range, the width and every content byte of the story into one hash, so any
  // change in them gives a new entry.
  uint64_t key = 1469598103934665603ull ^ (uint64_t(range) << 32 | uint32_t(widthTw));
  for (int32_t i = first; i <= last; ++i) {
    const TMemory& c = doc_.Par(i)->Content;
    for (size_t k = 0; k < c.Size(); ++k) key = (key ^ c[k]) * 1099511628211ull;
  }
  auto cached = L_.headerHeights_.find(key);
  if (cached != L_.headerHeights_.end()) return cached->second;
  int32_t height = 0;
  // Measuring stops once the height passes 80% of the page height: a 1000-pixel page stops after
  // the line that takes it past 800.
  int32_t cap = pageHeight * 8 / 10;
  int32_t prevAfter = -1;
  for (int32_t i = first; i <= last && height <= cap; ++i) {
    TPar& par = *doc_.Par(i);
    int32_t before, after;
    ResolveSpacing(par, before, after);
    TParLayout* pl = ParLayoutOf(par);
    // A layout made for the body, for another width or resolution, or with other spacing is made
    // again here and then flagged HeaderFooter.
    if (!pl || !pl->LaidOut || pl->Width != widthTw || pl->Resolution != env_.Resolution || !pl->HeaderFooter ||
        pl->SpaceBefore != before || pl->SpaceAfter != after) {
      // Laying out again is not a change of the story.
      if (pl) pl->HeaderFooter = false;
      LayOutParagraph(par, 0, widthTw, env_, before, after);
      pl = ParLayoutOf(par);
      pl->HeaderFooter = true;
    }
    for (const auto& l : pl->Lines) {
      if (height > cap) break;
      int32_t collapsed = 0;
      // A paragraph's first line gives up the overlap of its space before with the space after of
      // the paragraph above.
      if (l->LineIndex == 0 && prevAfter >= 0) collapsed = std::min(prevAfter, l->SpaceBefore);
      height += l->Height - collapsed;
    }
    prevAfter = pl->Lines.empty() ? 0 : pl->Lines.back()->SpaceAfter;
  }
  L_.headerHeights_[key] = height;
  return height;
}

std::vector<TLine*> TPaginator::StoryLines(uint32_t range, int32_t section, int32_t pageIndex,
                                          int32_t pageHeight) {
  std::vector<TLine*> lines;
  if (section < 0 || size_t(section) >= doc_.Sections.size()) return lines;
  pageIndex_ = pageIndex;
  // StoryHeight is called first to update this page's fields and lay the story out; the lines are
  // then stacked from 0 with the same collapsing.
  StoryHeight(range, TextWidthOf(section), pageHeight);
  int32_t first, last;
  if (!L_.StoryRange(range, first, last) || doc_.Story(first) != stHeadersFooters) return lines;
  int32_t top = 0, prevAfter = -1;
  for (int32_t i = first; i <= last; ++i) {
    TParLayout* pl = ParLayoutOf(*doc_.Par(i));
    if (!pl) continue;
    for (const auto& l : pl->Lines) {
      int32_t collapsed = 0;
      if (l->LineIndex == 0 && prevAfter >= 0) collapsed = std::min(prevAfter, l->SpaceBefore);
      l->Top = top - collapsed;
      l->Collapsed = collapsed;
      l->Column = 0;
      top = l->Top + l->Height;
      lines.push_back(l.get());
    }
    prevAfter = pl->Lines.empty() ? 0 : pl->Lines.back()->SpaceAfter;
  }
  return lines;
}

int32_t TPaginator::ColumnOffset(int32_t section, int32_t column) const {
  if (section < 0 || size_t(section) >= doc_.Sections.size()) return 0;
  std::vector<TColumnBox> cols = Columns(section, TextWidthOf(section));
  if (column < 0 || size_t(column) >= cols.size()) return 0;
  return cols[size_t(column)].X;
}

int32_t TPaginator::NoteLineHeight(TLine& line, bool first) {
  // Only the first note line on a page gets the separator space above it.
  line.ExtraAbove1 = first ? kSeparatorSpace : 0;
  line.ExtraAbove2 = 0;
  line.UpdateHeight();
  return line.Height;
}

void TPaginator::PlaceLine(TPage& page, TLine& line, int32_t column, int32_t top, int32_t collapsed, bool flow) {
  // A line belongs to one page at a time, so it is unlinked from any other page first. Note lines
  // (flow false) get only their geometry here.
  if (line.Page && line.Page != &page) line.Page->Unlink(&line);
  line.Page = &page;
  line.Column = column;
  line.Top = top;
  line.Collapsed = collapsed;
  if (!flow) return;
  if (!page.FirstFlowLine) page.FirstFlowLine = &line;
  int story = doc_.Story(line.Par->Index);
  if (story == stMain) {
    page.BodyLines.push_back(&line);
    if (!page.FirstPar) {
      page.FirstPar = line.Par;
      page.FirstParIndex = line.Par->Index;
    }
    page.LastPar = line.Par;
    page.LastParIndex = line.Par->Index;
    // NextPar records the paragraph that followed, so Intact notices a paragraph put in or taken
    // out after the page's text.
    page.NextPar = line.Par->Index + 1 < doc_.ParCount() ? doc_.Par(line.Par->Index + 1) : nullptr;
    bodyOnPage_ = true;
  } else if (story == stFootnotes) {
    page.FootnoteLines.push_back(&line);
  } else {
    page.EndnoteLines.push_back(&line);
  }
}

// Plans the footnote lines that `line` refers to into `room`. A line that does not fit, and
// everything after it, is carried to the next page as a continuation; force lets the first planned
// line in even when it does not fit.
bool TPaginator::PlaceNotes(TPage& page, TPageState& s, const TLine& line, int32_t room, bool force,
                            int32_t widthTw) {
  const TParLayout* pl = ParLayoutOf(*line.Par);
  if (!pl) return true;
  int32_t from = line.StreamStart, to = line.StreamStart + line.StreamLength;
  std::vector<TLine*> planned;
  std::vector<TContinuation> rest;
  // Once earlier footnotes are continuing, new ones cannot go ahead of them, so they are carried
  // as well.
  bool overflow = !s.Footnotes.empty();
  int32_t storyFirst = doc_.StoryFirst(stFootnotes);
  for (const auto& [ref, offset] : pl->NoteRefs) {
    if (offset < from || offset >= to) continue;
    const TField* f = FieldOf(ref);
    if (!f || f->Endnote) continue;
    int32_t first, last;
    if (!L_.NoteTextRange(f->Partner, first, last) || doc_.Story(first) != stFootnotes) continue;
    for (int32_t i = first; i <= last; ++i) {
      TPar& np = *doc_.Par(i);
      TParLayout& nl = EnsureLaidOut(np, widthTw);
      for (const auto& nlp : nl.Lines) {
        TLine& l = *nlp;
        if (!overflow) {
          bool firstOnPage = notesH_ == 0 && planned.empty();
          int32_t h = NoteLineHeight(l, firstOnPage);
          if (h <= room || (force && planned.empty())) {
            room -= h;
            planned.push_back(&l);
            continue;
          }
          overflow = true;
        }
        // The rest of this paragraph, and whole paragraphs after it, continue on the next page.
        TContinuation c;
        // Paragraph indexes are taken relative to the footnote story's first paragraph.
        c.Par = c.Par2 = i - storyFirst;
        c.Char = l.FirstChar;
        c.CharCount = np.CharCount();
        rest.push_back(c);
        break;
      }
    }
  }
  // When nothing fits and no notes are pending, false makes FillColumn end the column before this
  // line, so the reference moves on together with its note.
  if (planned.empty() && !rest.empty() && s.Footnotes.empty() && !force) return false;
  for (TLine* l : planned) {
    PlaceLine(page, *l, 0, 0, 0, false);
    notesH_ += l->Height;
    refNotes_.push_back(l);
  }
  for (const TContinuation& c : rest) s.Footnotes.push_back(c);
  return true;
}

// Places carried footnote lines before any body text on the new page and carries again what still
// does not fit. While no note line is on the page, a line goes in regardless of room, so each page
// takes some of them.
void TPaginator::PlaceContinuations(TPage& page, TPageState& s, int32_t room, int32_t widthTw) {
  if (s.Footnotes.empty()) return;
  std::vector<TContinuation> carried = std::move(s.Footnotes);
  s.Footnotes.clear();
  int32_t storyFirst = doc_.StoryFirst(stFootnotes);
  int32_t storyLast = doc_.StoryLast(stFootnotes);
  bool full = false;
  for (const TContinuation& c : carried) {
    int32_t i = storyFirst + c.Par;
    if (i < storyFirst || i > storyLast) continue;
    TPar& np = *doc_.Par(i);
    TParLayout& nl = EnsureLaidOut(np, widthTw);
    // The line that holds the continuation's first character.
    size_t k = 0;
    while (k + 1 < nl.Lines.size() && nl.Lines[k + 1]->FirstChar <= c.Char) ++k;
    for (; k < nl.Lines.size(); ++k) {
      TLine& l = *nl.Lines[k];
      if (!full) {
        int32_t h = NoteLineHeight(l, refNotes_.empty());
        if (h <= room || refNotes_.empty()) {
          room -= h;
          PlaceLine(page, l, 0, 0, 0, false);
          notesH_ += h;
          refNotes_.push_back(&l);
          continue;
        }
        full = true;
      }
      // The continuation keeps its paragraph and restarts at the first line that was not placed.
      TContinuation rest = c;
      rest.Char = l.FirstChar;
      s.Footnotes.push_back(rest);
      break;
    }
  }
}

// ---------------------------------------------------------------- columns

TFillResult TPaginator::FillColumn(TPage& page, TPageState& s, const TFill& f, bool rules, bool& retry) {
  TFillResult r;
  // The column's full height; footnotes on the page reduce the room available by notesH_.
  const int32_t limit = f.Bottom - f.Top;
  int32_t used = 0;
  bool bodyHere = false;  // lines placed in this column
  TFlowPos colStart = s.Pos;
  int32_t parFirstHere = -1;  // first line of the current paragraph placed in this column
  int32_t prevAfter = -1;     // space after of the paragraph above in this column and section
  const TFlowPos* stop = nullptr;
  // An earlier attempt may have set where this fill has to stop.
  for (const auto& st : stops_)
    if (st.first == f.FillNo) stop = &st.second;

  for (;;) {
    if (stop && s.Pos == *stop) {
      r.Why = feStopped;
      break;
    }
    if (s.Pos.Stage == fsDone) {
      r.Why = feTextEnd;
      break;
    }
    TPar* par = ParAt(s.Pos);
    // A position with no paragraph is stepped over.
    if (!par) {
      Advance(s);
      if (s.Pos.Stage == fsDone) {
        r.Why = feTextEnd;
        break;
      }
      continue;
    }
    bool body = s.Pos.Stage == fsBody;
    if (s.Pos.Line == 0) {
      // At a paragraph's first line, a new section ends the column. A page-break-before ends it
      // only when body text is already on the page, so a break at the page's top does not leave a
      // blank page.
      if (body && doc_.SectionIndexOf(par->Index) != f.Section) {
        r.Why = feSectionEnd;
        break;
      }
      if (body && On(par->Format.PageBreakBefore) && bodyOnPage_) {
        r.Why = fePageBreak;
        break;
      }
      EnsureLaidOut(*par, f.WidthTw);
      // Body notes are numbered as their paragraphs are reached, in flow order.
      if (body) NumberNotes(*par, s, pageIndex_, f.WidthTw);
      parFirstHere = -1;
    }
    TLine* line = LineAt(s.Pos);
    if (!line) {
      // A paragraph whose lines changed under us: take it from its start.
      EnsureLaidOut(*par, f.WidthTw);
      line = LineAt(s.Pos);
      if (!line) {
        SkipParagraph(s);
        continue;
      }
    }
    // Space before that overlaps the space after above, or that the top of a column hides.
    int32_t collapsed = 0;
    // At the top of an empty column the space before is dropped, unless the column follows a hard
    // break or the paragraph breaks the page. Below another paragraph the overlap is dropped:
    // after 12 and before 18 collapse 12.
    if (line->SpaceBefore > 0) {
      if (!bodyHere && !f.Occupied) {
        bool hard = f.HardTop || (body && On(par->Format.PageBreakBefore));
        if (!hard) collapsed = line->SpaceBefore;
      } else if (prevAfter >= 0) {
        collapsed = std::min(prevAfter, line->SpaceBefore);
      }
    }
    // Extras set while the line was placed as a note line are cleared.
    line->ExtraAbove1 = line->ExtraAbove2 = 0;
    line->UpdateHeight();
    int32_t need = line->Height - collapsed;
    bool occupied = bodyHere || f.Occupied;
    // In an empty column the line is placed even when it is too tall, so the fill moves forward.
    if (occupied && used + need > limit - notesH_) {
      if (line->LoneBreak) {
        need = 0;  // a lone break goes at the bottom
      } else {
        r.Why = feFull;
        break;
      }
    }
    bool hasNotes = false;
    // Footnote references bring their notes onto the page only in print layout.
    if (print_ && body && line->FootnoteRef) {
      const TParLayout* pl = ParLayoutOf(*par);
      for (const auto& nr : pl->NoteRefs)
        if (nr.second >= line->StreamStart && nr.second < line->StreamStart + line->StreamLength) hasNotes = true;
    }
    if (hasNotes) {
      // The room left for notes once this line is in.
      int32_t room = limit - notesH_ - used - need;
      if (!PlaceNotes(page, s, *line, room, !occupied, f.WidthTw)) {
        r.Why = feFull;
        break;
      }
    }
    PlaceLine(page, *line, f.Column, f.Top + used - collapsed, collapsed, true);
    if (parFirstHere < 0) parFirstHere = s.Pos.Line;
    used += need;
    bodyHere = true;
    uint8_t last = line->LastCharCode();
    // Read before Advance moves the position.
    bool lastLine = size_t(s.Pos.Line) + 1 >= ParLayoutOf(*par)->Lines.size();
    Advance(s);
    if (lastLine) prevAfter = line->SpaceAfter;
    // A page or column break character at the end of the line ends the column.
    if (last == scPageBreak) {
      r.Why = fePageBreak;
      break;
    }
    if (last == scColumnBreak) {
      r.Why = feColumnBreak;
      break;
    }
  }
  r.Used = used;
  // The rules apply only when the column filled up and this attempt still uses them.
  if (r.Why != feFull || !rules) return r;

  // The column is full at s.Pos: keep-together, widow and orphan control and
  // keep-with-next may end it earlier.
  TFlowPos end = s.Pos;
  TFlowPos want = end;
  TPar* par = ParAt(end);
  if (par && end.Stage == fsBody) {
    const TParLayout* pl = ParLayoutOf(*par);
    int32_t n = pl ? int32_t(pl->Lines.size()) : 0;
    int32_t k = end.Line;
    // startedHere means the paragraph's first line is in this column and the paragraph is not
    // finished; placedHere counts its lines here.
    bool startedHere = parFirstHere == 0 && k > 0;
    int32_t placedHere = parFirstHere >= 0 ? k - parFirstHere : 0;
    // othersBefore means something stands above the paragraph in this column, so moving it on
    // leaves the column with content.
    bool othersBefore = startedHere ? !(colStart.Stage == fsBody && colStart.Item == end.Item && colStart.Line == 0)
                                    : false;
    othersBefore = othersBefore || f.Occupied;
    const TLine* lastPlaced = k > 0 && pl ? pl->Lines[size_t(k) - 1].get() : nullptr;
    bool lastIsBreak = lastPlaced && lastPlaced->EndsWithBreak();
    // Keep-together moves a paragraph that was begun here but not finished, whole, to the next
    // column.
    if (On(par->Format.KeepTogether) && startedHere && othersBefore && k < n) {
      want = TFlowPos{fsBody, end.Item, 0, 0};
    } else if (On(par->Format.WidowControl) && !lastIsBreak && k > 0) {
      if (startedHere && placedHere == 1 && othersBefore) {
        want = TFlowPos{fsBody, end.Item, 0, 0};
      } else if (k == n - 1) {
        if (startedHere && placedHere == 2 && n == 3 && othersBefore)
          want = TFlowPos{fsBody, end.Item, 0, 0};
        else if (placedHere >= 3)
          want = TFlowPos{fsBody, end.Item, k - 1, 0};
      }
    }
    // A chain of keep-with-next paragraphs goes with the paragraph that follows it.
    if (print_ && want.Line == 0) {
      // Walks back over preceding keep-with-next paragraphs, stopping at a section end or at the
      // column's first paragraph.
      int32_t c = want.Item;
      int32_t chain = -1;
      int32_t lowest = colStart.Stage == fsBody ? colStart.Item : want.Item;
      while (c - 1 >= lowest) {
        const TPar& prev = *doc_.Par(c - 1);
        if (!On(prev.Format.KeepWithNext) || LastOfSection(c - 1)) break;
        chain = c - 1;
        --c;
      }
      // The chain stays put when it already opens an empty column, began in an earlier column, or
      // starts with a page break.
      bool atTop = chain == colStart.Item && colStart.Line == 0 && !f.Occupied;
      bool beganEarlier = chain == colStart.Item && colStart.Line > 0;
      if (chain >= 0 && !atTop && !beganEarlier && !On(doc_.Par(chain)->Format.PageBreakBefore))
        want = TFlowPos{fsBody, chain, 0, 0};
    }
  }
  if (!(want == end)) {
    // No stop is set when it would leave an empty column with nothing in it.
    bool progress = !(want == colStart) || f.Occupied;
    if (progress) {
      // The stop is keyed by FillNo; the rebuilt page numbers its fills the same way, so this fill
      // then ends at want.
      stops_.emplace_back(f.FillNo, want);
      retry = true;
      r.Why = feRetry;
    }
  }
  return r;
}

// Detaches the lines a failed attempt placed, so the next attempt places them afresh.
void TPaginator::Release(TPage& page) {
  auto release = [&](std::vector<TLine*>& list) {
    for (TLine* l : list)
      if (l && l->Page == &page) {
        l->Page = nullptr;
        l->Column = -1;
      }
  };
  release(page.BodyLines);
  release(page.FootnoteLines);
  release(page.EndnoteLines);
  release(refNotes_);
}

// ---------------------------------------------------------------- pages

void TPaginator::Build(TPage& page, TPageState& s, int32_t index, bool rules, bool& retry) {
  page.Index = index;
  page.Context = &L_;
  // Start is the state the page began with; Paginate compares it to recognise an old page it can
  // keep.
  page.Start = s;
  pageIndex_ = index;
  refNotes_.clear();
  notesH_ = 0;
  bodyOnPage_ = false;
  fillNo_ = 0;

  int32_t sec = FlowSection(s);
  // A section that starts on this page gives the page its format; a run of
  // sections joined by continuous breaks has the format of its first one.
  bool startsSection = s.Pos.Stage == fsBody && s.Pos.Line == 0 && size_t(sec) < doc_.SectionRanges.size() &&
                       s.Pos.Item == doc_.SectionRanges[size_t(sec)].First;
  int32_t run = sec;
  if (!startsSection)
    while (run > 0 && doc_.Sections[size_t(run)]->Layout.BreakKind == bkContinuous) --run;
  page.Section = run;
  const TSection& section = *doc_.Sections[size_t(run)];
  const TPageBlock pb = LayoutPageBlock(section.Page);
  int32_t textWidth = TextWidthOf(run);
  // In draft view the page is the text width plus the margins, not the paper width.
  page.Width = print_ ? Px(pb.PaperWidth) : Px(int64_t(textWidth) + pb.LeftMargin + pb.RightMargin);
  page.Height = Px(pb.PaperHeight);
  page.Orientation = pb.Landscape;
  page.TopMargin = Px(std::max(0, pb.TopMargin));
  page.BottomMargin = Px(std::max(0, pb.BottomMargin));
  page.LeftMargin = Px(std::max(0, pb.LeftMargin));
  page.TextWidth = Px(textWidth);

  // Page number.
  const TSection& numbering = *doc_.Sections[size_t(sec)];
  // The first page, or a page past the list's end, starts from the section's PageNumberStart (1
  // when it is negative). Any other page follows the previous one, unless a section with a start
  // begins on it.
  if (index == 0 || L_.Pages.empty() || size_t(index) > L_.Pages.size()) {
    page.Number = numbering.PageNumberStart >= 0 ? numbering.PageNumberStart : 1;
  } else {
    const TPage& prev = *L_.Pages[size_t(index) - 1];
    page.Number = startsSection && numbering.PageNumberStart >= 0 ? numbering.PageNumberStart : prev.Number + 1;
  }
  page.NumberFormat = numbering.PageNumberFormat;
  // From here on PageNumberOf answers for this page; BuildPage clears it.
  L_.building_ = &page;

  // An even or odd section start on the wrong side leaves this page empty.
  bool blank = false;
  // Only between sections in print layout: an even-page section reaching index 2, the third page,
  // leaves that page blank and begins at index 3.
  if (print_ && startsSection && s.LastSection >= 0 && s.LastSection != sec) {
    int32_t kind = doc_.Sections[size_t(sec)]->Layout.BreakKind;
    blank = (kind == bkEvenPage && index % 2 == 0) || (kind == bkOddPage && index % 2 == 1);
  }

  // Headers and footers.
  if (print_) {
    int header = hkOddHeader, footer = hkOddFooter;
    // A first-page header is used only on the page that starts the section; otherwise facing pages
    // take the even slots at odd indexes.
    if (section.Page.DifferentFirstPage && startsSection) {
      header = hkFirstHeader;
      footer = hkFirstFooter;
    } else if (section.Page.FacingPages && index % 2 == 1) {
      header = hkEvenHeader;
      footer = hkEvenFooter;
    }
    page.HeaderStory = HeaderFooterRange(run, header);
    page.FooterStory = HeaderFooterRange(run, footer);
    page.HeaderSlot = header, page.FooterSlot = footer;
    if (page.HeaderStory) {
      int32_t h = StoryHeight(page.HeaderStory, textWidth, page.Height);
      // Only the part of the header that reaches below the top margin counts: distance 48, story
      // 40 and margin 96 give 0.
      page.HeaderHeight = std::max(0, Px(std::max(0, pb.HeaderDistance)) + h - page.TopMargin);
    }
    if (page.FooterStory) {
      int32_t h = StoryHeight(page.FooterStory, textWidth, page.Height);
      page.FooterHeight = std::max(0, Px(std::max(0, pb.FooterDistance)) + h - page.BottomMargin);
    }
  }
  page.TextTop = page.TopMargin + page.HeaderHeight;
  page.TextBottom = page.Height - page.BottomMargin - page.FooterHeight;
  // The body area keeps at least kMinBodyHeight even when the header and footer would overlap it.
  if (page.TextBottom - page.TextTop < kMinBodyHeight) page.TextBottom = page.TextTop + kMinBodyHeight;

  // A blank page ends here and marks the next page as starting after a hard break.
  if (blank) {
    page.Blank = true;
    s.LastSection = sec;
    s.HardBreak = true;
    return;
  }

  std::vector<TColumnBox> firstCols = Columns(sec, textWidth);
  // Carried footnotes go first, so their height is reserved before any body line.
  if (print_) PlaceContinuations(page, s, page.TextBottom - page.TextTop, firstCols.front().Width);

  int32_t blockTop = page.TextTop;
  int32_t bodyBottom = page.TextTop;
  bool hardTop = s.HardBreak;
  bool pageEnded = false;
  // Each pass fills one block of columns; a continuous section break starts a new block below the
  // last one on the same page.
  while (!pageEnded) {
    if (s.Pos.Stage == fsDone) break;
    int32_t bsec = FlowSection(s);
    std::vector<TColumnBox> cols = Columns(bsec, TextWidthOf(bsec));
    TPageState blockStart = s;
    // These marks let a balancing trial be undone.
    size_t bodyMark = page.BodyLines.size(), footMark = page.FootnoteLines.size(), endMark = page.EndnoteLines.size();
    size_t noteMark = refNotes_.size();
    int32_t notesMark = notesH_;
    int fillMark = fillNo_;
    // Fills the block's columns left to right, with a height cap (0 for none). A column break or a
    // full column moves to the next column, and any other end stops the block.
    auto fillBlock = [&](int32_t height, int32_t& tallest, TFillEnd& why) {
      tallest = 0;
      why = feTextEnd;
      for (size_t c = 0; c < cols.size(); ++c) {
        TFill f;
        f.Top = blockTop;
        f.Bottom = height > 0 ? std::min(page.TextBottom, blockTop + height) : page.TextBottom;
        f.WidthTw = cols[c].Width;
        f.Column = int32_t(c);
        f.Section = bsec;
        f.Occupied = blockTop > page.TextTop;
        // Only the first column inherits hardTop; later columns count as after a hard break, so
        // the space before at their top is kept.
        f.HardTop = c == 0 ? hardTop : true;
        f.FillNo = fillNo_++;
        TFillResult r = FillColumn(page, s, f, rules, retry);
        tallest = std::max(tallest, r.Used);
        why = r.Why;
        // A retry abandons the page; BuildPage builds it again with the new stop.
        if (retry) return;
        if (why == feColumnBreak || why == feFull) {
          if (c + 1 < cols.size()) continue;
          break;
        }
        break;  // page break, section end, text end, stopped
      }
    };
    int32_t tallest;
    TFillEnd why;
    fillBlock(0, tallest, why);
    if (retry) return;
    // Columns before a continuous section break are balanced.
    bool nextContinuous = false;
    if (why == feSectionEnd) {
      int32_t next = FlowSection(s);
      nextContinuous = doc_.Sections[size_t(next)]->Layout.BreakKind == bkContinuous;
      // With footnote position 1, which puts note lines at the text area's bottom, the block is
      // not balanced or continued below.
      if (nextContinuous && print_ && !refNotes_.empty() && doc_.Sections[size_t(bsec)]->Footnotes.Position == 1)
        nextContinuous = false;
    }
    // Balancing tries caps lowered by kBalanceStep from the natural height, and keeps the one
    // whose tallest column is lowest while still reaching the section end. E.g. a natural height
    // of 300 tries 295, 290 and so on.
    if (print_ && cols.size() > 1 && why == feSectionEnd && nextContinuous) {
      auto rewind = [&]() {
        auto drop = [&](std::vector<TLine*>& list, size_t mark) {
          for (size_t i = mark; i < list.size(); ++i)
            if (list[i] && list[i]->Page == &page) list[i]->Page = nullptr;
          list.resize(mark);
        };
        drop(page.BodyLines, bodyMark);
        drop(page.FootnoteLines, footMark);
        drop(page.EndnoteLines, endMark);
        drop(refNotes_, noteMark);
        notesH_ = notesMark;
        s = blockStart;
        fillNo_ = fillMark;
      };
      int32_t best = tallest, bestHeight = tallest;
      for (int32_t h = tallest - kBalanceStep; h > 0; h -= kBalanceStep) {
        rewind();
        int32_t t;
        TFillEnd w;
        fillBlock(h, t, w);
        if (retry) return;
        if (w != feSectionEnd) break;
        if (t <= best) {
          best = t;
          bestHeight = h;
        }
      }
      rewind();
      fillBlock(bestHeight, tallest, why);
      if (retry) return;
    }
    bodyBottom = blockTop + tallest;
    switch (why) {
      case feSectionEnd: {
        s.LastSection = bsec;
        // A continuous next section goes on below on the same page, without a hard top.
        if (nextContinuous) {
          blockTop = bodyBottom;
          hardTop = false;
          continue;
        }
        s.HardBreak = true;
        pageEnded = true;
        break;
      }
      case fePageBreak:
      case feColumnBreak:
        s.HardBreak = true;
        pageEnded = true;
        break;
      default:
        // The page is full, the text has ended or a stop was met: the next page does not follow a
        // hard break.
        s.HardBreak = false;
        pageEnded = true;
        break;
    }
  }
  // LastSection follows the flow: the section of the last paragraph passed, or of a paragraph
  // split across the page.
  if (s.Pos.Stage == fsBody && s.Pos.Item > 0) s.LastSection = std::max(0, doc_.SectionIndexOf(s.Pos.Item - 1));
  if (s.Pos.Stage == fsBody && s.Pos.Line > 0) s.LastSection = std::max(0, doc_.SectionIndexOf(s.Pos.Item));

  // Note lines under the body text, or at the bottom of the text area.
  if (!refNotes_.empty()) {
    int32_t top = bodyBottom;
    // Notes stack under the body text; with footnote position 1 they end at the text area's bottom
    // instead.
    if (print_ && doc_.Sections[size_t(sec)]->Footnotes.Position == 1) top = page.TextBottom - notesH_;
    for (TLine* l : refNotes_) {
      l->Top = top;
      top += l->Height;
      // Note lines join FootnoteLines only now, continuations first, in the order they were
      // placed.
      page.FootnoteLines.push_back(l);
    }
  }
  page.UsedHeight = bodyBottom - page.TextTop + notesH_;
  page.ContentHeight = page.TextBottom - page.TextTop;
  page.FootnoteContinuations = s.Footnotes;
  page.EndnoteContinuations = s.Endnotes;
}

std::unique_ptr<TPage> TPaginator::BuildPage(const TPageState& start, int32_t index, TPageState& end) {
  // stops_ is cleared once per page, so stops found by failed attempts apply to the later ones.
  stops_.clear();
  for (int attempt = 0;; ++attempt) {
    auto page = std::make_unique<TPage>();
    TPageState s = start;
    bool retry = false;
    // From attempt kMaxAttempts on, the rules are off, so retry stays false.
    Build(*page, s, index, attempt < kMaxAttempts, retry);
    L_.building_ = nullptr;
    if (retry) {
      Release(*page);
      continue;
    }
    // Assemble the lines in placement order.
    page->Lines.clear();
    // IndexOnPage is each line's place in Lines: body lines, then footnote lines, then endnote
    // lines.
    for (auto* list : {&page->BodyLines, &page->FootnoteLines, &page->EndnoteLines})
      for (TLine* l : *list) {
        l->IndexOnPage = int32_t(page->Lines.size());
        page->Lines.push_back(l);
      }
    // Hiding white space moves the lines up so the content begins 5 pixels down. E.g. a top line
    // at 100 with margin 96 gives crop 95, and the top line moves to 5.
    if (L_.Options.HideWhiteSpace && print_ && !page->Lines.empty()) {
      int32_t firstTop = page->Lines.front()->Top;
      for (TLine* l : page->Lines) firstTop = std::min(firstTop, l->Top);
      int32_t crop = std::max(0, std::max(firstTop, page->TopMargin) - 5);
      int32_t bottom = 0;
      for (TLine* l : page->Lines) {
        l->Top -= crop;
        bottom = std::max(bottom, l->Top + l->Height);
      }
      page->WhiteSpaceCrop = crop;
      page->ContentHeight = bottom + 5;
    }
    ++L_.Counters.PagesBuilt;
    end = s;
    return page;
  }
}

// ---------------------------------------------------------------- TDocLayout

namespace {
// Old pages that pagination may take over as they are.
bool Intact(const TDoc& doc, const TPage& p) {
  // A page is kept only if no line has left it and its first and last body paragraphs, and the one
  // after, are the same objects at the same indexes. A page with no body paragraph passes.
  if (p.Holes > 0) return false;
  if (!p.FirstPar) return true;
  if (p.FirstParIndex < 0 || p.FirstParIndex >= doc.ParCount() || doc.Par(p.FirstParIndex) != p.FirstPar) return false;
  if (p.LastParIndex < 0 || p.LastParIndex >= doc.ParCount() || doc.Par(p.LastParIndex) != p.LastPar) return false;
  // A paragraph put in or taken out right after the page's text may change where the page ends.
  TPar* next = p.LastParIndex + 1 < doc.ParCount() ? doc.Par(p.LastParIndex + 1) : nullptr;
  if (next != p.NextPar) return false;
  return p.FirstPar->Index == p.FirstParIndex && p.LastPar->Index == p.LastParIndex;
}

// Detaches the lines that still point at the page, so it can be dropped.
void DiscardPage(TPage& page) {
  for (auto* list : {&page.Lines, &page.BodyLines, &page.FootnoteLines, &page.EndnoteLines})
    for (TLine* l : *list)
      if (l && l->Page == &page) {
        l->Page = nullptr;
        l->Column = -1;
      }
}
}  // namespace

std::vector<TLine*> TDocLayout::HeaderFooterLines(uint32_t range, int32_t pageIndex) {
  if (pageIndex < 0 || pageIndex >= PageCount()) return {};
  const TPage& page = *Pages[size_t(pageIndex)];
  TPaginator p(*this);
  // Uses the listed page's section and height.
  return p.StoryLines(range, page.Section, pageIndex, page.Height);
}

int32_t TDocLayout::ColumnOffset(int32_t section, int32_t column) {
  TPaginator p(*this);
  return p.ColumnOffset(section, column);
}

// Builds pages from `from` until page `to` exists or the text ends, reusing old pages when the
// flow meets one unchanged.
void TDocLayout::Paginate(int32_t from, int32_t to) {
  // A change of font resolution throws away every layout.
  if (resolution_ != FontManager().Resolution()) DropAllLayout();
  SettleGaps();
  gaps_.clear();
  stageListKey_ = -1;
  uint64_t stamp = Stamp();
  bool sameSettings = stamp == pagesStamp_;
  // With a changed settings stamp no old page can be kept.
  if (!sameSettings) from = 0;
  int32_t gap = FirstGapPage();
  // Rebuilding starts no later than the first page left with a gap.
  if (gap >= 0) from = std::min(from, gap);
  // Pages left behind by an earlier run are rebuilt before anything after them.
  bool stale = staleFrom_ < PageCount();
  if (stale) from = std::min(from, staleFrom_);
  from = std::clamp<int32_t>(from, 0, PageCount());
  // Pages taken over unchecked are checked as far as asked for.
  if (sameSettings && verifiedTo_ < std::min(PageCount(), staleFrom_)) {
    int32_t until = int32_t(std::min<int64_t>({int64_t(PageCount()), staleFrom_, std::max<int64_t>(to, from + 1)}));
    for (; verifiedTo_ < until; ++verifiedTo_)
      if (!Intact(Doc, *Pages[size_t(verifiedTo_)])) {
        from = std::min(from, verifiedTo_);
        break;
      }
  }
  // Nothing to build: the list already reaches the end, or the pages asked for exist.
  if (from == PageCount() && (PaginatedToEnd || from >= to)) {
    pagesStamp_ = stamp;
    verifiedTo_ = PageCount();
    return;
  }
  TPageState state;
  state.HardBreak = true;
  // Resume where the stale part began, from a page's recorded Start, or from the end state when
  // appending.
  if (stale && from == staleFrom_) state = staleState_;
  else if (from > 0) state = from < PageCount() ? Pages[size_t(from)]->Start : endState_;
  // Pages from `from` on are old: each is replaced as its new page is built,
  // unless pagination meets one again unchanged. The old pages reach the end
  // of the text when the list did, stale part included.
  bool oldComplete = stale ? staleComplete_ : PaginatedToEnd;
  TPageState oldEnd = endState_;
  PaginatedToEnd = false;
  TPaginator pg(*this);
  int32_t index = from;
  // Long runs show their progress, not in the background or in draft view.
  bool progress = Progress && !Background && PrintLayout() && Doc.HeaderFooterEditing < 0 &&
                  int64_t(to) - from >= 10;
  // Removes the pages from i to the end, unlisting them and detaching their lines.
  auto dropFrom = [&](int32_t i) {
    for (size_t j = size_t(i); j < Pages.size(); ++j) {
      ListPage(*Pages[j], false);
      DiscardPage(*Pages[j]);
    }
    Pages.resize(size_t(std::min<int32_t>(i, PageCount())));
  };
  for (;;) {
    // Carried notes keep pagination going past the flow's end or the requested page.
    bool pending = !state.Footnotes.empty() || !state.Endnotes.empty();
    if (state.Pos.Stage == fsDone && !pending) {
      dropFrom(index);
      PaginatedToEnd = true;
      endState_ = state;
      staleFrom_ = INT32_MAX;
      break;
    }
    // Stop at the requested page; the old pages after it are marked stale, along with the state to
    // resume from.
    if (index >= to && !pending) {
      if (index < PageCount()) {
        // The old pages after this one stay until later runs rebuild or meet them.
        if (staleFrom_ >= PageCount() || index >= staleFrom_) staleComplete_ = oldComplete;
        staleFrom_ = index;
        staleState_ = state;
      } else {
        endState_ = state;
        staleFrom_ = INT32_MAX;
      }
      break;
    }
    // Met an old page again as it began: it and the rest stand as they were.
    if (sameSettings && index < PageCount() && Pages[size_t(index)]->Start == state) {
      TPage& old = *Pages[size_t(index)];
      // The old page must also start with the same line, not just the same state, before the rest
      // is kept.
      bool same = old.FirstFlowLine ? old.FirstFlowLine == pg.LineAt(state.Pos) : true;
      // The pages asked for are checked now, the rest when they are asked for.
      int32_t check = int32_t(std::min<int64_t>(PageCount(), std::max<int64_t>(to, index + 1)));
      for (int32_t j = index; same && j < check; ++j) same = Intact(Doc, *Pages[size_t(j)]);
      if (same) {
        Counters.PagesKept += PageCount() - index;
        if (staleFrom_ < PageCount() && index < staleFrom_) {
          // Still before pages left behind earlier: those stay to be rebuilt.
          check = std::min(check, staleFrom_);
        } else {
          staleFrom_ = INT32_MAX;
          endState_ = oldEnd;
          PaginatedToEnd = oldComplete;
        }
        // Only pages up to check count as verified; the later ones are checked when they are asked
        // for.
        verifiedTo_ = check;
        pagesStamp_ = stamp;
        return;
      }
    }
    TPageState next;
    std::unique_ptr<TPage> page = pg.BuildPage(state, index, next);
    // The new page is listed before the old page at its index is unlisted and discarded.
    ListPage(*page, true);
    if (index < PageCount()) {
      ListPage(*Pages[size_t(index)], false);
      DiscardPage(*Pages[size_t(index)]);
      Pages[size_t(index)] = std::move(page);
    } else {
      Pages.push_back(std::move(page));
    }
    state = next;
    ++index;
    if (progress && index - from > 10 && index % 7 == 0) Progress(Format("Creating pages: %d", index));
    // A page that took nothing would come back forever: step over what stopped it.
    if (state == Pages[size_t(index) - 1]->Start && state.Pos.Stage != fsDone) pg.SkipParagraph(state);
  }
  pagesStamp_ = stamp;
  // Pages from staleFrom_ on are left unverified.
  verifiedTo_ = std::min(PageCount(), staleFrom_);
}

// Finds the line holding pos and its page, paginating on demand. The line is the last one whose
// FirstChar is at most pos.Char; an offset before the first line gives the first line.
TLinePlace TDocLayout::EnsurePosition(const TPosition& pos) {
  if (pos.Par < 0 || pos.Par >= Doc.ParCount()) return {};
  TPar& par = *Doc.Par(pos.Par);
  auto find = [&]() -> TLinePlace {
    TParLayout* pl = ParLayoutOf(par);
    if (!pl || !pl->LaidOut || pl->Lines.empty()) return {};
    auto& lines = pl->Lines;
    auto it = std::upper_bound(lines.begin(), lines.end(), pos.Char,
                               [](int32_t c, const std::unique_ptr<TLine>& l) { return c < l->FirstChar; });
    TLine* line = it == lines.begin() ? lines.front().get() : (it - 1)->get();
    return {line, line->Page};
  };
  // Header and footer text is laid out with the last section's column width when needed, and never
  // reports a page.
  if (Doc.Story(pos.Par) == stHeadersFooters) {
    TLinePlace p = find();
    if (!p.Line) {
      TPaginator pg(*this);
      int32_t width = pg.ColumnWidthFor(int32_t(Doc.Sections.size()) - 1);
      TLineEnv env{resolution_, PrintLayout(), Options.DraftWrapToWindow, this};
      LayOutParagraph(par, 0, width, env, 0, 0);
      ParLayoutOf(par)->HeaderFooter = true;
      p = find();
    }
    return {p.Line, nullptr};
  }
  // Pagination runs in batches that double each round, up to 1 << 20 pages, until the line's page
  // is built and verified or the whole text is paginated.
  int32_t batch = 1;
  for (;;) {
    SettleGaps();
    TLinePlace p = find();
    bool current = Stamp() == pagesStamp_ && FirstGapPage() < 0;
    // A placed line counts only while pagination is current and its page is verified.
    if (p.Line && p.Page && current && p.Page->Index < verifiedTo_) return p;
    if ((!p.Line || !p.Page) && PaginatedToEnd && current && verifiedTo_ >= PageCount()) return p;
    int32_t from = FirstUnbuiltPage(), to = from + batch;
    // A line on an unverified page asks pagination to run only up to the page after it.
    if (p.Line && p.Page) from = to = p.Page->Index + 1;
    Paginate(from, to);
    batch = std::min(batch * 2, 1 << 20);
  }
}
