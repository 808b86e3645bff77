/*
 * Keeps one document's page list together with the bookkeeping that lets pagination resume and
 * lets edits avoid it. Character formats are interned into small ids. Note numbers and formats are
 * stored per reference, and note texts and header/footer ranges are found through an index of
 * range tags, rebuilt on demand. When a simple paragraph's placed lines go away, LinesGone records
 * where they sat as a gap. SettleGaps later lays that paragraph out again and, if every line keeps
 * its height, returns the lines to the same page slots.
 */
#include "layout/DocLayout.h"

#include <algorithm>
#include <cstring>

#include "base/Utf8.h"
#include "layout/LineBuilder.h"
#include "model/Fields.h"
#include "model/Fonts.h"
#include "model/NumberFormat.h"
#include "model/Sections.h"

namespace {

// Mixes 8 bytes at a time by xor, multiply and shift, then folds the remaining 0 to 7 bytes one by
// one; h seeds it, so calls chain over several values.
uint64_t HashBytes(uint64_t h, const void* data, size_t n) {
  const auto* p = static_cast<const uint8_t*>(data);
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t v;
    std::memcpy(&v, p + i, 8);
    h = (h ^ v) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
  }
  for (; i < n; ++i) {
    h ^= p[i];
    h *= 1099511628211ull;
  }
  return h;
}

template <class T>
uint64_t HashValue(uint64_t h, const T& v) {
  // Hashes the raw bytes of v; InternFormat still compares with ==, so the hash only narrows the
  // search.
  return HashBytes(h, &v, sizeof(v));
}

// Gaps worth keeping for putting a paragraph back in place; beyond this many
// the pages are simply rebuilt.
constexpr size_t kMaxGaps = 64;

}  // namespace

TDocLayout::TDocLayout(TDoc& doc) : Doc(doc), resolution_(FontManager().Resolution()) {}

TDocLayout::~TDocLayout() {
  // Lines outlive the pages: they let go of them, and their paragraphs of us.
  for (auto& page : Pages)
    for (TLine* l : page->Lines)
      if (l && l->Page == page.get()) {
        l->Page = nullptr;
        if (TParLayout* pl = ParLayoutOf(*l->Par)) pl->Owner = nullptr;
      }
  // Paragraphs not shown on any page still hold layouts; each one is cut loose so none refers to
  // this object once it is gone.
  for (auto& p : Doc.Paragraphs)
    if (TParLayout* pl = ParLayoutOf(*p)) pl->Owner = nullptr;
}

TDocLayout& DocLayout(TDoc& doc) {
  // Made on first call; the static_cast relies on doc.Pages only ever holding a TDocLayout.
  if (!doc.Pages) doc.Pages = std::make_unique<TDocLayout>(doc);
  auto& dl = static_cast<TDocLayout&>(*doc.Pages);
  // Hyphenation follows the document's own settings.
  dl.Options.AutoHyphenation = doc.Settings.HyphenateAuto;
  // Copied on every call, so a change in the document's settings reaches Options, and Stamp, the
  // next time the layout is asked for.
  dl.Options.HyphenateCaps = doc.Settings.HyphenateCaps;
  dl.Options.HyphenationZone = doc.Settings.HyphenationZone;
  dl.Options.HyphenLimit = doc.Settings.ConsecutiveHyphens;
  return dl;
}

TDocLayout* FindDocLayout(const TDoc& doc) { return static_cast<TDocLayout*>(doc.Pages.get()); }

int32_t TDocLayout::InternFormat(const TCharFormat& format) {
  // Consecutive lines often repeat a format, so the last id is checked before any hashing.
  if (lastFormat_ >= 0 && formats_[size_t(lastFormat_)] == format) return lastFormat_;
  uint64_t h = HashValue(1469598103934665603ull, format);
  auto range = formatIndex_.equal_range(h);
  for (auto it = range.first; it != range.second; ++it)
    if (formats_[size_t(it->second)] == format) return lastFormat_ = it->second;
  // Ids are indices into formats_, which only grows (DropAllLayout leaves it), so an id stays
  // valid. Example: a first format gets 0, a different one 1, the first again 0.
  formats_.push_back(format);
  int32_t id = int32_t(formats_.size()) - 1;
  formatIndex_.emplace(h, id);
  return lastFormat_ = id;
}

const TCharFormat& TDocLayout::FormatOf(int32_t id) const {
  // -1, or any id never handed out, gives the default format.
  if (id < 0 || size_t(id) >= formats_.size()) return DefaultCharFormat();
  return formats_[size_t(id)];
}

int32_t TDocLayout::NoteNumber(uint32_t ref) const {
  auto it = noteNumbers_.find(ref);
  return it == noteNumbers_.end() ? 1 : it->second;
}

std::u16string TDocLayout::NoteMarkText(uint32_t ref) const {
  const TField* f = FieldOf(ref);
  if (!f || f->Kind != rkNoteRef) return u"?";
  // A custom mark wins; otherwise the stored number in the stored format, Arabic when none was
  // set, and 1 when no number was set.
  if (!f->CustomMark.empty()) return Utf8ToUtf16(f->CustomMark);
  int32_t format = nfArabic;
  auto fmt = noteFormats_.find(ref);
  if (fmt != noteFormats_.end()) format = fmt->second;
  return Utf8ToUtf16(NoteNumberText(NoteNumber(ref), format));
}

void TDocLayout::SetNoteNumber(uint32_t ref, int32_t number, int32_t format) {
  noteNumbers_[ref] = number;
  noteFormats_[ref] = format;
}

void TDocLayout::RebuildRangeIndex() {
  ranges_.clear();
  for (int32_t i = Doc.StoryFirst(stFootnotes); i < Doc.ParCount(); ++i) {
    const TPar& p = *Doc.Par(i);
    TStreamScanner s(p.Content);
    TStreamItem it;
    while (s.Next(it)) {
      if (!it.IsTag || (it.Kind != tkRangeStart && it.Kind != tkRangeEnd)) continue;
      TRangeEntry& e = ranges_[it.Value];
      if (it.Kind == tkRangeStart) {
        // The scan runs forward, so First keeps the earliest start tag and Last ends on the latest
        // end tag.
        if (e.First < 0) e.First = i;
      } else {
        e.Last = i;
      }
    }
  }
  rangesBuilt_ = true;
}

// A cached entry holds only while its first paragraph still carries the start tag; inserting or
// removing paragraphs shifts indices and fails this test.
bool TDocLayout::CheckRange(uint32_t handle, const TRangeEntry& e) const {
  if (e.First < 0 || e.First >= Doc.ParCount()) return false;
  const TPar& p = *Doc.Par(e.First);
  TStreamScanner s(p.Content);
  TStreamItem it;
  while (s.Next(it))
    if (it.IsTag && it.Kind == tkRangeStart && it.Value == handle) return true;
  return false;
}

bool TDocLayout::StoryRange(uint32_t range, int32_t& first, int32_t& last) {
  auto find = [&]() -> const TRangeEntry* {
    auto it = ranges_.find(range);
    return it == ranges_.end() ? nullptr : &it->second;
  };
  // Before the first build, or when the cached entry fails the check, the index is rebuilt once
  // and its answer taken.
  const TRangeEntry* e = rangesBuilt_ ? find() : nullptr;
  if (!e || !CheckRange(range, *e)) {
    RebuildRangeIndex();
    e = find();
    if (!e || e->First < 0) return false;
  }
  first = e->First;
  int32_t story = Doc.Story(first);
  int32_t storyLast = Doc.StoryLast(story);
  // A missing end tag, one before the start, or one past the story's end leaves a single
  // paragraph. Example: First 120, Last 118 gives 120 to 120.
  last = e->Last >= first && e->Last <= storyLast ? e->Last : first;
  return true;
}

bool TDocLayout::NoteTextRange(uint32_t noteText, int32_t& first, int32_t& last) {
  if (!StoryRange(noteText, first, last)) return false;
  int story = Doc.Story(first);
  return story == stFootnotes || story == stEndnotes;
}

int32_t TDocLayout::SectionOfPar(int32_t par) {
  if (Doc.Story(par) == stMain) return Doc.SectionIndexOf(par);
  // Paragraphs outside the main story are laid out with the last section.
  return int32_t(Doc.Sections.size()) - 1;
}

void TDocLayout::LinesGone(TParLayout& layout) {
  // Only paragraphs without breaks, fields, objects, note references or mark numbers, outside
  // headers and footers, get a gap; SettleGaps refuses the same kinds after laying them out again.
  // At most kMaxGaps are kept.
  bool eligible = !layout.HeaderFooter && !layout.HasBreaks && !layout.HasFields && !layout.HasObjects &&
                  layout.NoteRefs.empty() && layout.MarkNumbers.empty() && layout.Par &&
                  gaps_.size() < kMaxGaps && !layout.Lines.empty();
  if (eligible) {
    TGap gap;
    gap.Par = layout.Par;
    gap.Index = layout.Par->Index;
    gap.Width = layout.Width;
    gap.SpaceBefore = layout.SpaceBefore;
    gap.SpaceAfter = layout.SpaceAfter;
    gap.Format = layout.Par->Format;
    for (const auto& l : layout.Lines) {
      TLineOnPageInfo info;
      TPage* page = l->Page;
      if (!page) {
        // One line off its page drops the whole gap, since the paragraph could not be put back in
        // full.
        eligible = false;
        break;
      }
      info.Page = page;
      info.PageIndex = page->Index;
      info.Top = l->Top;
      info.Column = l->Column;
      info.FullRedraw = l->FullRedraw;
      info.Height = l->Height;
      info.CharCount = l->CharCount;
      info.IndexInLines = l->IndexOnPage;
      // The line's slot in each of the page's lists is kept, -1 when absent, so SettleGaps can
      // refill exactly those slots.
      auto indexIn = [&](const std::vector<TLine*>& list) {
        auto it = std::find(list.begin(), list.end(), l.get());
        return it == list.end() ? -1 : int32_t(it - list.begin());
      };
      info.IndexInBody = indexIn(page->BodyLines);
      info.IndexInFootnotes = indexIn(page->FootnoteLines);
      info.IndexInEndnotes = indexIn(page->EndnoteLines);
      info.Collapsed = l->Collapsed;
      info.ExtraAbove1 = l->ExtraAbove1;
      info.ExtraAbove2 = l->ExtraAbove2;
      info.FirstFlow = page->FirstFlowLine == l.get();
      gap.Lines.push_back(info);
    }
    if (eligible) gaps_.push_back(std::move(gap));
  }
  for (const auto& l : layout.Lines)
    if (l->Page) l->Page->Unlink(l.get());
}

void TDocLayout::SettleGaps() {
  if (gaps_.empty()) return;
  // Moved out first, so any gap recorded during this loop goes to a fresh gaps_ instead of the
  // list being walked.
  std::vector<TGap> gaps = std::move(gaps_);
  gaps_.clear();
  TLineEnv env{resolution_, PrintLayout(), Options.DraftWrapToWindow, this};
  for (TGap& g : gaps) {
    // The paragraph must still sit at the same index, not be laid out yet, and keep its paragraph
    // format.
    if (g.Index < 0 || g.Index >= Doc.ParCount() || Doc.Par(g.Index) != g.Par) continue;
    TPar& par = *g.Par;
    if (par.Layout || !(par.Format == g.Format)) continue;
    bool pagesAlive = true;
    for (const TLineOnPageInfo& info : g.Lines) {
      // Compared before it is looked at: the page may have gone.
      bool listed = info.PageIndex >= 0 && info.PageIndex < PageCount() && Pages[size_t(info.PageIndex)].get() == info.Page;
      // Each page must still be in Pages at its old index and still have a hole; otherwise
      // pagination fills the gap.
      if (!listed || info.Page->Holes <= 0) pagesAlive = false;
    }
    if (!pagesAlive) continue;
    LayOutParagraph(par, 0, g.Width, env, g.SpaceBefore, g.SpaceAfter);
    TParLayout& pl = *ParLayoutOf(par);
    bool same = !pl.HasBreaks && !pl.HasFields && !pl.HasObjects && pl.NoteRefs.empty() &&
                pl.MarkNumbers.empty() && pl.Lines.size() == g.Lines.size();
    for (size_t i = 0; same && i < pl.Lines.size(); ++i) {
      const TLine& l = *pl.Lines[i];
      const TLineOnPageInfo& info = g.Lines[i];
      // The recorded height included the extra space above. Example: a new height of 240 plus
      // extras 60 and 0 must equal a recorded 300.
      int32_t height = l.Height + info.ExtraAbove1 + info.ExtraAbove2;
      same = height == info.Height && l.FullRedraw == info.FullRedraw;
    }
    // A paragraph that changed stays laid out but off the pages; its holes remain for pagination.
    if (!same) continue;
    for (size_t i = 0; i < pl.Lines.size(); ++i) {
      TLine& l = *pl.Lines[i];
      const TLineOnPageInfo& info = g.Lines[i];
      TPage& page = *info.Page;
      l.Page = &page;
      l.Top = info.Top;
      l.Column = info.Column;
      l.Collapsed = info.Collapsed;
      l.ExtraAbove1 = info.ExtraAbove1;
      l.ExtraAbove2 = info.ExtraAbove2;
      l.UpdateHeight();
      l.IndexOnPage = info.IndexInLines;
      auto put = [&](std::vector<TLine*>& list, int32_t index) {
        // A slot is filled only if it exists and is still empty, so a line placed there meanwhile
        // is kept.
        if (index >= 0 && size_t(index) < list.size() && !list[size_t(index)]) list[size_t(index)] = &l;
      };
      put(page.Lines, info.IndexInLines);
      put(page.BodyLines, info.IndexInBody);
      put(page.FootnoteLines, info.IndexInFootnotes);
      put(page.EndnoteLines, info.IndexInEndnotes);
      if (info.FirstFlow) page.FirstFlowLine = &l;
      // Each line put back closes one hole on its page and one in the total.
      --page.Holes;
      --holeTotal_;
      Doc.RelayoutList.emplace_back(par.Index, int32_t(i));
    }
    ++Counters.InPlace;
  }
}

void TDocLayout::ListPage(TPage& page, bool listed) {
  if (page.Listed == listed) return;
  page.Listed = listed;
  // holeTotal_ counts the holes of listed pages only: listing adds the page's holes, unlisting
  // removes them, and a repeated call changes nothing.
  holeTotal_ += listed ? page.Holes : -page.Holes;
}

int32_t TDocLayout::FirstGapPage() const {
  if (holeTotal_ <= 0) return -1;
  for (const auto& p : Pages)
    if (p->Holes > 0) return p->Index;
  return -1;
}

bool TDocLayout::ReformatParagraph(int32_t par, int32_t firstLine) {
  (void)firstLine;
  if (par < 0 || par >= Doc.ParCount()) return false;
  TPar& p = *Doc.Par(par);
  const TParLayout* pl = ParLayoutOf(p);
  // Header/footer paragraphs and ones not laid out are only marked and left to pagination.
  if (!pl || pl->HeaderFooter) {
    MarkNotLaidOut(p);
    return false;
  }
  size_t before = size_t(Counters.InPlace);
  MarkNotLaidOut(p);
  SettleGaps();
  // True when SettleGaps put back at least one paragraph.
  return size_t(Counters.InPlace) > before;
}

void TDocLayout::DropPagesFrom(int32_t index) {
  index = std::clamp<int32_t>(index, 0, PageCount());
  // Stale pages start at staleFrom_. Cutting exactly there restores the continuation saved for
  // them; cutting later keeps endState_ and leaves the earlier stale pages marked. Example with 10
  // pages and staleFrom_ 6: index 6 takes staleState_, index 8 keeps endState_.
  if (staleFrom_ < PageCount() && index >= staleFrom_) {
    // Old pages go; where the text continues is known already.
    if (index == staleFrom_) {
      endState_ = staleState_;
      staleFrom_ = INT32_MAX;
    }
  } else {
    // Otherwise the text resumes where the first dropped page started, for example Pages[3]->Start
    // for index 3; dropping nothing leaves endState_ as it is.
    if (index < PageCount()) endState_ = Pages[size_t(index)]->Start;
    staleFrom_ = INT32_MAX;
  }
  for (size_t i = size_t(index); i < Pages.size(); ++i) {
    TPage* page = Pages[i].get();
    // Unlisted first, so its holes leave holeTotal_ before the page is freed.
    ListPage(*page, false);
    for (TLine* l : page->Lines)
      if (l && l->Page == page) {
        l->Page = nullptr;
        l->Column = -1;
      }
  }
  Pages.resize(size_t(index));
  // Gaps point at pages that may have just gone, so every one is dropped.
  gaps_.clear();
  PaginatedToEnd = false;
  verifiedTo_ = std::min(verifiedTo_, index);
}

void TDocLayout::DropAllLayout() {
  DropPagesFrom(0);
  endState_ = TPageState();
  // With no pages, pagination starts from a default state marked as after a hard break.
  endState_.HardBreak = true;
  for (auto& p : Doc.Paragraphs) {
    MarkNotLaidOut(*p);
    if (p->NumberPar) MarkNotLaidOut(*p->NumberPar);
  }
  gaps_.clear();
  noteNumbers_.clear();
  noteFormats_.clear();
  headerHeights_.clear();
  rangesBuilt_ = false;
  // Read again, so a changed font resolution reaches Stamp and new layouts.
  resolution_ = FontManager().Resolution();
}

int32_t TDocLayout::PageOfParagraph(int32_t par) const {
  if (par < 0 || par >= Doc.ParCount()) return -1;
  for (const TGap& g : gaps_)
    if (g.Index == par && !g.Lines.empty() && g.Lines.front().Page) return g.Lines.front().Page->Index;
  int32_t storyFirst = Doc.StoryFirst(Doc.Story(par));
  // Walks back within the paragraph's story, at most 4096 paragraphs, to the nearest one with a
  // placed line, and returns the page of its first placed line.
  for (int32_t i = par, steps = 0; i >= storyFirst && steps < 4096; --i, ++steps) {
    const TParLayout* pl = ParLayoutOf(*Doc.Par(i));
    if (!pl) continue;
    for (const auto& l : pl->Lines)
      if (l->Page) return l->Page->Index;
  }
  return -1;
}

int32_t TDocLayout::PageOfPosition(const TPosition& pos) const {
  if (pos.Par < 0 || pos.Par >= Doc.ParCount()) return -1;
  if (const TParLayout* pl = ParLayoutOf(*Doc.Par(pos.Par))) {
    const TLine* shown = nullptr;
    for (const auto& l : pl->Lines) {
      if (!l->Page) continue;
      // Keeps the last placed line that starts at or before pos.Char, or the first placed line
      // when pos lies before all of them. Example: lines at chars 0, 80 and 160 on pages 3, 3 and
      // 4: char 100 gives page 3.
      if (l->FirstChar > pos.Char && shown) break;
      shown = l.get();
    }
    if (shown) return shown->Page->Index;
  }
  return PageOfParagraph(pos.Par);
}

int32_t TDocLayout::SectionOfPage(int32_t page) const {
  if (page < 0 || page >= PageCount()) return -1;
  return Pages[size_t(page)]->Section;
}

int32_t TDocLayout::PageAtOffset(int64_t y, int32_t gap) const {
  int64_t top = 0;
  for (const auto& p : Pages) {
    int64_t bottom = top + p->Height;
    // A point inside a page, or in the gap below it, belongs to that page. Example: pages 1000
    // high with gap 20: y 1010 gives page 0, y 1020 gives page 1. Past the last page the last
    // index is returned, -1 when there are no pages.
    if (y < bottom + gap) return p->Index;
    top = bottom + gap;
  }
  return PageCount() - 1;
}

uint64_t TDocLayout::Stamp() const {
  // A change in any value hashed here changes the result, barring hash collisions.
  uint64_t h = 1469598103934665603ull;
  for (const auto& s : Doc.Sections) {
    h = HashValue(h, s->Layout);
    const TPageBlock& b = s->Page;
    for (int32_t v : {b.PaperWidth, b.PaperHeight, int32_t(b.Landscape), b.LeftMargin, b.RightMargin, b.TopMargin,
                      b.BottomMargin, b.HeaderDistance, b.FooterDistance, int32_t(b.MirrorMargins),
                      int32_t(b.FacingPages), int32_t(b.DifferentFirstPage), int32_t(b.SuppressEndnotes)})
      h = HashValue(h, v);
    h = HashValue(h, s->HeaderFooter);
    h = HashValue(h, s->PageNumberFormat);
    h = HashValue(h, s->PageNumberStart);
    h = HashValue(h, s->Footnotes);
    h = HashValue(h, s->Endnotes);
  }
  h = HashValue(h, Doc.Sections.size());
  h = HashValue(h, Doc.ViewMode);
  h = HashValue(h, Doc.InPreview);
  h = HashValue(h, Doc.DefaultTabWidth);
  const TLayoutOptions& o = Options;
  for (int32_t v : {int32_t(o.HideWhiteSpace), int32_t(o.DraftWrapToWindow), o.WindowWidth, o.ScreenDpi,
                    int32_t(o.AutoHyphenation), o.HyphenLimit, o.HyphenationZone, int32_t(o.HyphenateCaps)})
    h = HashValue(h, v);
  h = HashValue(h, resolution_);
  // headerGeneration_ rises with each header/footer change, so such an edit changes the stamp even
  // when no setting did.
  h = HashValue(h, headerGeneration_);
  return h;
}
