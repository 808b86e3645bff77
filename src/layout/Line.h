#pragma once
// TLine: one laid-out line of a paragraph. Horizontal positions are in layout
// units (1/8 pixel at the reference resolution); heights and tops in whole
// reference pixels. Lines belong to their paragraph's layout; a page only
// lists them.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "model/Formats.h"
#include "model/Paragraph.h"

class TPage;
class TField;
class TDocLayout;

class TLine {
 public:
  int32_t ScreenStartX = 0;         // reference pixels, set by screen fitting
  int32_t TextAscent = 0;           // largest ascent of the non-blank characters
  std::vector<int32_t> ScreenWidths;  // screen pixels per character at FittedKey
  int32_t FittedKey = kUndefined;   // (Z2 << 16) | Z of ScreenWidths
  TPar* Par = nullptr;
  int32_t StartFormat = 0;          // interned format in force at the first character
  int32_t AvailableWidth = 0;       // layout units
  int32_t Column = -1;              // column on its page, -1 when not placed
  int32_t Ascent = 0, Descent = 0;  // reference pixels
  int32_t RawAscent = 0;            // layout units
  int32_t StreamStart = 0, StreamLength = 0;
  int32_t ExtraAbove1 = 0, ExtraAbove2 = 0;
  int32_t Height = 0;               // spacing + space before/after + extras
  int32_t Top = 0;                  // on its page
  int32_t Collapsed = 0;            // part of the space before that overlaps the space after above
  int32_t FirstChar = 0, CharCount = 0;
  TPage* Page = nullptr;
  int32_t LineIndex = 0;
  int32_t IndexOnPage = -1;
  TField* FootnoteRef = nullptr;
  TField* EndnoteRef = nullptr;
  bool FullRedraw = false;
  bool Hyphenated = false;
  bool Painted = false;
  std::vector<int32_t> Positions;  // CharCount + 1 boundaries

  // What the height is made of (pixels), so pagination can change a part.
  int32_t SpacingHeight = 0;
  int32_t SpaceBefore = 0;
  int32_t SpaceAfter = 0;
  // The line holds only a page or column break (or starts with one).
  bool LoneBreak = false;

  int32_t EndChar() const { return FirstChar + CharCount; }
  int32_t StartX() const { return Positions.empty() ? 0 : Positions.front(); }
  int32_t EndX() const { return Positions.empty() ? 0 : Positions.back(); }
  // The character that ends the line (a break or the paragraph's end), or 0.
  uint8_t LastCharCode() const;
  bool EndsWithBreak() const;  // page, column or section break
  void UpdateHeight() { Height = SpacingHeight + SpaceBefore + ExtraAbove1 + ExtraAbove2 + SpaceAfter; }
  int32_t HeightWithoutExtras() const { return Height - ExtraAbove1 - ExtraAbove2; }
};

// The layout of one paragraph, hung on TPar::Layout. When it goes away while
// its lines are on pages, those pages keep a gap in their lists and remember
// where the lines stood, so the paragraph can be put back in place or the
// pages rebuilt from there.
class TParLayout : public TParCache {
 public:
  TParLayout() = default;
  ~TParLayout() override;

  std::vector<std::unique_ptr<TLine>> Lines;
  int32_t Width = 0;         // column width (twips) the lines were made for
  int32_t Resolution = 0;
  bool Draft = false;
  int32_t SpaceBefore = 0;   // resolved values (twips) the heights hold
  int32_t SpaceAfter = 0;
  bool LaidOut = false;
  bool HeaderFooter = false;  // laid out for a header or footer (not placed on pages)
  // What the paragraph holds that reaches beyond it.
  bool HasBreaks = false;     // page, column or section breaks
  bool HasFields = false;     // range objects other than note references
  bool HasObjects = false;
  // Note references in text order: (handle, stream offset of their end).
  std::vector<std::pair<uint32_t, int32_t>> NoteRefs;
  // Automatic note marks measured: (reference handle, the number used).
  std::vector<std::pair<uint32_t, int32_t>> MarkNumbers;
  TDocLayout* Owner = nullptr;
  TPar* Par = nullptr;
};

// The layout of a paragraph, or null when it has none.
inline TParLayout* ParLayoutOf(const TPar& par) { return static_cast<TParLayout*>(par.Layout.get()); }
// True when the paragraph has lines for its current content.
inline bool IsLaidOut(const TPar& par) {
  const TParLayout* l = ParLayoutOf(par);
  return l && l->LaidOut && !l->Lines.empty();
}
