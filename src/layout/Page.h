#pragma once
// TPage: one page of the document's page list, and the state pagination
// carries from one page to the next.
#include <cstdint>
#include <vector>

#include "layout/Line.h"

class TDocLayout;

// A note paragraph that still has lines to place on the next page. Paragraph
// indexes count from the start of the note's story, so they survive changes
// of the stories before it.
struct TContinuation {
  int32_t Par = 0;        // paragraph in the note's story
  int32_t Char = 0;       // first character of its first unplaced line
  int32_t Par2 = 0;       // the paragraph again
  int32_t CharCount = 0;  // characters of the paragraph
  int32_t Reserved[4] = {0, 0, 0, 0};
  bool operator==(const TContinuation& o) const { return Par == o.Par && Char == o.Char && CharCount == o.CharCount; }
};

// Stages of the text flow: the main text, then endnotes placed after a
// section (in print layout), then the notes that follow the main text.
enum TFlowStage : int32_t { fsBody = 0, fsSectionNotes = 1, fsEndNotes = 2, fsDone = 3 };

// The next line to place: a body paragraph (Item = its index) or the Item-th
// paragraph of a note stage's list; Line = its next line.
struct TFlowPos {
  int32_t Stage = fsBody;
  int32_t Item = 0;
  int32_t Line = 0;
  int32_t Section = 0;  // fsSectionNotes: the section whose notes are placed
  bool operator==(const TFlowPos&) const = default;
};

// What pagination carries from the end of one page to the start of the next.
struct TPageState {
  TFlowPos Pos;
  std::vector<TContinuation> Footnotes, Endnotes;
  int32_t FootnoteNumber = 0;   // the last automatic numbers given
  int32_t EndnoteNumber = 0;
  int32_t FootnoteSection = -1; // section of the last numbered footnote
  int32_t FootnotePage = -1;    // page of the last numbered footnote
  int32_t EndnoteSection = -1;
  int32_t LastSection = -1;     // section of the last body line placed
  bool HardBreak = false;       // the page starts after a page break or section start
  int32_t EndnotesFrom = 0;     // first section whose endnotes are not placed yet
  bool operator==(const TPageState&) const = default;
};

// Header and footer kinds.
enum THeaderFooterKind : int32_t {
  hkEvenHeader = 0, hkOddHeader = 1, hkEvenFooter = 2, hkOddFooter = 3, hkFirstHeader = 4, hkFirstFooter = 5
};

class TPage {
 public:
  int32_t Column = -1;
  TDocLayout* Context = nullptr;
  std::vector<TLine*> Lines;          // body lines of all columns, then footnote, then endnote lines
  std::vector<TLine*> BodyLines;
  std::vector<TLine*> FootnoteLines;
  std::vector<TLine*> EndnoteLines;
  int32_t Index = 0;
  // Geometry, reference pixels.
  int32_t Width = 0, Height = 0, Orientation = 0;
  int32_t UsedHeight = 0, ContentHeight = 0;
  int32_t HeaderHeight = 0, FooterHeight = 0;
  uint32_t HeaderStory = 0, FooterStory = 0;  // range objects of the header and footer shown
  int32_t HeaderSlot = hkOddHeader, FooterSlot = hkOddFooter;  // the slots they were chosen by
  int32_t TopMargin = 0, BottomMargin = 0, LeftMargin = 0, TextWidth = 0;
  int32_t TextTop = 0, TextBottom = 0;        // the body area
  int32_t Section = 0;                        // section whose page format the page has
  std::vector<TContinuation> FootnoteContinuations, EndnoteContinuations;
  int32_t WhiteSpaceCrop = 0;

  // Pagination bookkeeping.
  TPageState Start;                  // where the page began
  TLine* FirstFlowLine = nullptr;    // the first line of the text flow placed on it
  TPar* FirstPar = nullptr;          // first and last body paragraph with lines on it
  TPar* LastPar = nullptr;
  int32_t FirstParIndex = -1, LastParIndex = -1;  // their indexes when built
  TPar* NextPar = nullptr;           // the paragraph after LastPar when built (text may flow onto the page)
  int32_t Number = 1;                // page number (the sections' restarts applied)
  int32_t NumberFormat = 0;
  int32_t Holes = 0;                 // list slots whose line went away
  bool Listed = false;               // in the document's page list (not an old page being replaced)
  bool Blank = false;                // left empty for an even or odd section start

  // Removes `line` from the lists (its slot stays, empty).
  void Unlink(TLine* line);
};

// Where a line stood on its page, to put a paragraph laid out again back in place.
struct TLineOnPageInfo {
  TPage* Page = nullptr;
  int32_t PageIndex = -1;
  int32_t Top = 0;
  int32_t Column = -1;
  bool FullRedraw = false;
  int32_t Height = 0;
  int32_t CharCount = 0;
  int32_t IndexInLines = -1, IndexInFootnotes = -1, IndexInEndnotes = -1;
  int32_t IndexInBody = -1;
  int32_t Collapsed = 0, ExtraAbove1 = 0, ExtraAbove2 = 0;
  bool FirstFlow = false;
};
