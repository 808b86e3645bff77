#pragma once
// The document map without the window: the headings of the main text
// (paragraphs with an outline level below 9), which of them are shown, the
// heading that holds the caret, marks and folding, and the edits the map
// makes (moving a heading with its body text, levels, deleting).
#include <cstdint>
#include <string>
#include <vector>

#include "model/Document.h"

struct TDocMapItem {
  int32_t Par = 0;
  std::u16string Text;  // one line, at most kDocMapTextLimit units
  int32_t Level = 0;    // 0..8
  uint8_t Collapsed = 0, Selected = 0;
};

inline constexpr size_t kDocMapTextLimit = 256;
inline constexpr const char16_t* kNoHeadingText = u"<No heading in document>";

// Geometry of rows, in pixels.
struct TDocMapGeometry {
  static constexpr int kIndent = 22, kLeft = 18, kTop = 5, kFoldBefore = 11, kFoldWidth = 9;
  static int RowHeight(int textHeight) { return textHeight > 11 ? textHeight : 11; }
  static int TextX(int level, int scrollX) { return level * kIndent + kLeft - scrollX; }
  static int RowY(int row, int rowHeight) { return row * rowHeight + kTop; }
};

// Point sizes of the panel font by "DocMap_FntSize" (0..4).
int DocMapFontPoints(int32_t fontSize);

class TDocMapList {
 public:
  std::vector<TDocMapItem> Items;
  int32_t Current = -1;   // item holding the caret (visible), -1: none
  int32_t FirstRow = 0;   // first visible row of the panel
  int32_t Anchor = -1;    // item where a Shift+click range starts

  // Reads the headings of the main text again; folding and marks stay with
  // headings still at the same paragraph and level. True when anything changed.
  bool Rebuild(TDoc& doc);

  // Items shown with `levels` (0 = level 1 only ... 8 = all) and the folds.
  std::vector<int32_t> VisibleRows(int32_t levels) const;
  // The heading at or before `caretPar`, or its nearest shown ancestor; -1 when none.
  int32_t CurrentFor(int32_t caretPar, int32_t levels) const;
  bool HasChildren(int32_t item) const;
  // Moves FirstRow just enough that `row` stands among `rowsShown` rows.
  void ScrollIntoView(int32_t row, int32_t rowsShown);

  // Marks: Ctrl toggles, Shift selects from the anchor, a plain click keeps only this one.
  void Click(int32_t item, bool ctrl, bool shift);
  // Folding one item; hiding the only marked item clears the marks.
  void ToggleCollapsed(int32_t item, int32_t levels);
  void SetAllCollapsed(bool collapsed);
  // The marked items, else the current one (sorted).
  std::vector<int32_t> Chosen() const;

  // Shown headings, a tab per level, CR LF between them (or the empty-map text).
  std::u16string ClipboardText(int32_t levels) const;

  // The paragraphs of a heading with its body text: [first, last] of the main text.
  std::pair<int32_t, int32_t> Block(const TDoc& doc, int32_t item) const;

 private:
  int32_t MarkedCount() const;
};

// Edits, each one undoable operation. Items index the list as built for `doc`.
// Moves the chosen headings' blocks (they must be adjacent in the list order
// of blocks, else only `item`'s block moves) before item `before` (Items.size():
// to the end of the main text). False when nothing moved (a drop inside the block).
bool MoveHeadings(TDoc& doc, const TDocMapList& map, int32_t item, int32_t before);
// Adds `delta` to the levels of the items (clamped to 1..9 levels).
void ChangeHeadingLevels(TDoc& doc, const TDocMapList& map, const std::vector<int32_t>& items, int32_t delta);
// Turns the items into body text.
void HeadingsToBodyText(TDoc& doc, const TDocMapList& map, const std::vector<int32_t>& items);
// Deletes the heading paragraphs (with their body text when asked).
void DeleteHeadings(TDoc& doc, const TDocMapList& map, const std::vector<int32_t>& items, bool withBody);
// Selects the heading paragraphs (or their blocks) in the document.
void SelectHeadings(TDoc& doc, const TDocMapList& map, const std::vector<int32_t>& items, bool withBody);
