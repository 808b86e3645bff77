#pragma once
// The layout of one document, hung on TDoc::Pages: the page list, what
// pagination needs to resume, and the services lines and pages share
// (interned formats, note numbers, note text ranges).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "layout/Page.h"
#include "model/Document.h"
#include "model/Pagination.h"

// View settings that change layout (the window and the options set them).
struct TLayoutOptions {
  bool HideWhiteSpace = false;
  bool DraftWrapToWindow = false;
  int32_t WindowWidth = 0;       // client width in pixels, for the draft wrap width
  int32_t ScreenDpi = 96;
  bool AutoHyphenation = false;  // the document's automatic hyphenation
  int32_t HyphenLimit = 0;       // consecutive hyphenated lines, 0 = no limit
  int32_t HyphenationZone = 0;   // twips, 0 = none
  bool HyphenateCaps = true;
  bool operator==(const TLayoutOptions&) const = default;
};

// A line and the page that shows it.
struct TLinePlace {
  TLine* Line = nullptr;
  TPage* Page = nullptr;
};

// Page numbering of a page: its number and the section's number format.
struct TPageNumber {
  int32_t Number = 1;
  int32_t Format = 0;  // the section's PageNumberFormat
};

class TDocLayout : public TPagination {
 public:
  explicit TDocLayout(TDoc& doc);
  ~TDocLayout() override;
  TDocLayout(const TDocLayout&) = delete;
  TDocLayout& operator=(const TDocLayout&) = delete;

  TDoc& Doc;
  std::vector<std::unique_ptr<TPage>> Pages;
  bool PaginatedToEnd = false;
  TLayoutOptions Options;
  bool Background = false;  // a background slice is running
  // Shows "Creating pages: %d" while a long pagination runs (the status bar).
  std::function<void(const std::string&)> Progress;

  int32_t PageCount() const override { return int32_t(Pages.size()); }
  // What fields and note numbers ask of the pages.
  bool Complete() const override { return PaginatedToEnd; }
  int32_t PageOfPosition(const TPosition& pos) const override;
  int32_t SectionOfPage(int32_t page) const override;
  int32_t Resolution() const { return resolution_; }
  bool PrintLayout() const { return Doc.ViewMode == 0 || Doc.InPreview; }

  // Pagination (Paginate.cpp).
  // Rebuilds pages from `from` until at least `to` pages exist and no note
  // continuation is pending, or the text ends; to = INT32_MAX: to the end.
  void Paginate(int32_t from, int32_t to);
  void PaginateAll() { Paginate(PageCount(), INT32_MAX); }
  // The line that shows `pos` and its page, paginating forward in growing
  // batches as far as needed. The page is null for text that no page shows.
  TLinePlace EnsurePosition(const TPosition& pos);
  // After an edit of paragraph `par` from line `firstLine`: put it back in
  // place when its lines keep their count and heights; else the next
  // pagination rebuilds from its page. True when done in place.
  bool ReformatParagraph(int32_t par, int32_t firstLine);
  // Marks every paragraph not laid out and frees all pages.
  void DropAllLayout();
  // True while pages from an earlier run wait to be rebuilt.
  bool HasStalePages() const { return staleFrom_ < PageCount(); }
  // The first page that is not built for the text as it is now.
  int32_t FirstUnbuiltPage() const { return HasStalePages() ? staleFrom_ : PageCount(); }
  // Frees pages from `index` on.
  void DropPagesFrom(int32_t index);
  // The first page that shows a line of paragraph `par` (or of the nearest
  // paragraph before it that has one), -1 when none.
  int32_t PageOfParagraph(int32_t par) const;
  // Pages at scroll positions: `y` in pixels from the top of the first page,
  // pages stacked with `gap` pixels between them.
  int32_t PageAtOffset(int64_t y, int32_t gap) const;
  // Puts back paragraphs whose lines went away while on pages when they lay
  // out the same; the rest stay gaps for the next pagination.
  void SettleGaps();
  // The first page with a gap, or -1.
  int32_t FirstGapPage() const;

  // For painting: the lines of header or footer `range` as page `pageIndex`
  // shows them (its page fields updated), tops from the story's top.
  std::vector<TLine*> HeaderFooterLines(uint32_t range, int32_t pageIndex);
  // The left edge of `column` of `section`, twips from the left margin.
  int32_t ColumnOffset(int32_t section, int32_t column);

  // Page numbers (PageFields.cpp).
  TPageNumber PageNumberOf(int32_t pageIndex) const;
  std::string PageNumberText(int32_t pageIndex) const;
  // The page pagination is making (its header and footer fields ask for it).
  const TPage* PageBeingBuilt() const { return building_; }
  // The page that shows bookmark `name`, or -1.
  int32_t PageOfBookmark(const std::string& name);

  // Interned character formats (line start formats).
  int32_t InternFormat(const TCharFormat& format);
  const TCharFormat& FormatOf(int32_t id) const;

  // Notes.
  // The text shown for the mark of note reference `ref` (UTF-16); "?" when
  // the note cannot be found.
  std::u16string NoteMarkText(uint32_t ref) const;
  int32_t NoteNumber(uint32_t ref) const;
  // Numbers automatic note marks show, with the section's note number format.
  void SetNoteNumber(uint32_t ref, int32_t number, int32_t format);
  // The paragraphs of a note's text (first, last); false when not found.
  bool NoteTextRange(uint32_t noteText, int32_t& first, int32_t& last);
  // The paragraphs of a header or footer range object.
  bool StoryRange(uint32_t range, int32_t& first, int32_t& last);
  // The section a paragraph of any story belongs to for layout.
  int32_t SectionOfPar(int32_t par);

  // Counts gaps in listed pages (pages call it).
  void NoteHoles(int32_t n) { holeTotal_ += n; }
  // Puts a page into the list, or takes it out.
  void ListPage(TPage& page, bool listed);
  // Called by a paragraph layout whose placed lines go away.
  void LinesGone(TParLayout& layout);
  // A header or footer paragraph changed: heights per page are stale.
  void HeaderFooterChanged() { ++headerGeneration_; headerHeights_.clear(); }

  // Counters for tests and benchmarks.
  struct TCounters {
    int64_t ParagraphsLaidOut = 0;
    int64_t PagesBuilt = 0;
    int64_t PagesKept = 0;  // old pages taken over when pagination met them again
    int64_t InPlace = 0;
  } Counters;

 private:
  friend class TPaginator;
  struct TGap {
    TPar* Par;
    int32_t Index;
    int32_t Width;
    int32_t SpaceBefore, SpaceAfter;
    TParFormat Format;
    bool Eligible;
    std::vector<TLineOnPageInfo> Lines;
  };
  struct TRangeEntry {
    int32_t First = -1, Last = -1;
  };
  void RebuildRangeIndex();
  bool CheckRange(uint32_t handle, const TRangeEntry& e) const;
  uint64_t Stamp() const;

  int32_t resolution_ = 96;
  int64_t holeTotal_ = 0;  // gaps in the listed pages
  int32_t verifiedTo_ = 0;  // pages before this one are known to fit the text
  // Pages from this one on were left by a run that stopped early: they are
  // old, and the text continues at staleState_ after the page before.
  const TPage* building_ = nullptr;  // the page pagination is making
  int32_t staleFrom_ = INT32_MAX;
  TPageState staleState_;
  bool staleComplete_ = false;  // those old pages reached the end of the text
  std::vector<TCharFormat> formats_;
  std::unordered_multimap<uint64_t, int32_t> formatIndex_;
  int32_t lastFormat_ = -1;
  std::unordered_map<uint32_t, int32_t> noteNumbers_;
  std::unordered_map<uint32_t, int32_t> noteFormats_;
  std::unordered_map<uint32_t, TRangeEntry> ranges_;  // note texts and header/footer ranges
  bool rangesBuilt_ = false;
  std::vector<TGap> gaps_;
  TPageState endState_;   // where the text continues after the last page
  uint64_t pagesStamp_ = 0;  // settings the pages were built with
  int64_t headerGeneration_ = 0;
  std::unordered_map<uint64_t, int32_t> headerHeights_;  // (range, width) -> content height
  std::vector<int32_t> stageList_;   // paragraphs of the current note stage
  int32_t stageListKey_ = -1;
};

// The document's layout, made on first use.
TDocLayout& DocLayout(TDoc& doc);
// The layout if the document has one.
TDocLayout* FindDocLayout(const TDoc& doc);
