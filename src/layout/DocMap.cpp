/*
 * Builds the heading list for the document map and performs the map's edits on the document.
 * Rebuild scans the main story for paragraphs with outline level 0..8 and carries fold and mark
 * flags over by paragraph index. VisibleRows, CurrentFor, ClipboardText and ToggleCollapsed all
 * work from the same Par-ordered Items and the same folding rule. Block turns an item into a
 * paragraph range, which the move, delete and select edits use. MoveHeadings, ChangeHeadingLevels,
 * HeadingsToBodyText and DeleteHeadings each wrap their changes in one acSteps operation through
 * RunSteps, while SelectHeadings only sets the selection.
 */
#include "layout/DocMap.h"

#include <algorithm>
#include <functional>
#include <map>

#include "editing/Editor.h"
#include "editing/History.h"
#include "editing/Operation.h"
#include "editing/ParOps.h"
#include "editing/Perform.h"
#include "editing/PostActions.h"
#include "editing/StyleActions.h"
#include "model/Paragraph.h"
#include "model/StyleNames.h"
#include "model/Styles.h"
#include "model/Tags.h"

// Out-of-range sizes are clamped to the table's ends, so -3 gives 16 points and 7 gives 8.
int DocMapFontPoints(int32_t fontSize) {
  static constexpr int kPoints[] = {16, 14, 11, 9, 8};
  return kPoints[std::clamp(fontSize, 0, 4)];
}

namespace {
std::u16string HeadingText(TPar& par) {
  const std::u16string& wide = par.WideText();
  std::u16string text;
  // n caps how far the source is read, and the text.size() check stops output at kDocMapTextLimit
  // units.
  const size_t n = std::min(wide.size(), kDocMapTextLimit + 1);
  text.reserve(n);
  for (size_t i = 0; i < n && text.size() < kDocMapTextLimit; ++i) {
    // Leaves out the paragraph's final unit when IsEndChar accepts its end character, so the mark
    // does not show in the heading.
    if (i + 1 == wide.size() && IsEndChar(par.EndChar())) break;
    char16_t c = wide[i];
    // Units below 0x20, such as tabs, become spaces so the heading stays on one line; trailing
    // spaces are trimmed afterwards.
    text.push_back(c < 0x20 ? u' ' : c);
  }
  while (!text.empty() && text.back() == u' ') text.pop_back();
  return text;
}
}  // namespace

// Old items are keyed by paragraph index, so a heading keeps Collapsed and Selected only when it
// is still at the same index and level; a paragraph inserted above it shifts the index and the
// flags are lost.
bool TDocMapList::Rebuild(TDoc& doc) {
  std::vector<TDocMapItem> items;
  const int32_t last = doc.StoryLast(stMain);
  std::map<int32_t, const TDocMapItem*> old;
  for (const TDocMapItem& it : Items) old.emplace(it.Par, &it);
  // Stops at the main story's last paragraph or at ParCount, whichever comes first.
  for (int32_t pi = 0; pi <= last && pi < doc.ParCount(); ++pi) {
    TPar& par = *doc.Par(pi);
    const int32_t level = par.Format.OutlineLevel;
    // Level 9 and any other value outside 0..8 marks body text, which gets no item.
    if (level < 0 || level >= 9) continue;
    TDocMapItem item;
    item.Par = pi, item.Level = level, item.Text = HeadingText(par);
    if (auto o = old.find(pi); o != old.end() && o->second->Level == level)
      item.Collapsed = o->second->Collapsed, item.Selected = o->second->Selected;
    items.push_back(std::move(item));
  }
  auto same = [](const TDocMapItem& a, const TDocMapItem& b) {
    return a.Par == b.Par && a.Level == b.Level && a.Text == b.Text && a.Collapsed == b.Collapsed &&
           a.Selected == b.Selected;
  };
  // When the new list matches element for element, Items is left untouched and false reports that
  // nothing changed.
  if (std::equal(items.begin(), items.end(), Items.begin(), Items.end(), same)) return false;
  Items = std::move(items);
  // Anchor and Current are reset only when out of range; an index still in range may now name a
  // different heading.
  if (Anchor >= int32_t(Items.size())) Anchor = -1;
  if (Current >= int32_t(Items.size())) Current = -1;
  return true;
}

// levels acts as a maximum level: with 2, items at levels 0..2 are shown. A shown collapsed item
// hides each following deeper item until one at its level or shallower ends the fold. Rows come
// out ascending, which the binary_search calls in CurrentFor and ToggleCollapsed need.
std::vector<int32_t> TDocMapList::VisibleRows(int32_t levels) const {
  std::vector<int32_t> rows;
  int32_t foldLevel = -1;  // items deeper than this are inside a collapsed branch
  for (int32_t i = 0; i < int32_t(Items.size()); ++i) {
    const TDocMapItem& it = Items[size_t(i)];
    if (foldLevel >= 0) {
      if (it.Level > foldLevel) continue;
      foldLevel = -1;
    }
    if (it.Level > levels) continue;
    rows.push_back(i);
    if (it.Collapsed) foldLevel = it.Level;
  }
  return rows;
}

// upper_bound finds the first heading after caretPar, so i is the last one at or before it. If
// that one is hidden, the loop steps back to ancestors until one is shown. Example: levels [0,1,2]
// with item 1 collapsed and the caret in item 2's text: item 2 is hidden, the walk stops at item 1
// (level 1 < 2), which is shown, so 1 is returned. -1 means the caret precedes every heading.
int32_t TDocMapList::CurrentFor(int32_t caretPar, int32_t levels) const {
  auto at = std::upper_bound(Items.begin(), Items.end(), caretPar,
                             [](int32_t par, const TDocMapItem& it) { return par < it.Par; });
  if (at == Items.begin()) return -1;
  int32_t i = int32_t(at - Items.begin()) - 1;
  const std::vector<int32_t> rows = VisibleRows(levels);
  auto shown = [&](int32_t k) { return std::binary_search(rows.begin(), rows.end(), k); };
  // Walk back to ancestors (smaller levels) until one is shown.
  int32_t level = Items[size_t(i)].Level;
  while (i >= 0 && !shown(i)) {
    level = std::min(level, Items[size_t(i)].Level);
    --i;
    while (i >= 0 && Items[size_t(i)].Level >= level) --i;
  }
  return i;
}

// An item has children exactly when the next item is deeper; the last item never does.
bool TDocMapList::HasChildren(int32_t item) const {
  return item >= 0 && item + 1 < int32_t(Items.size()) && Items[size_t(item) + 1].Level > Items[size_t(item)].Level;
}

// rowsShown below 1 counts as 1. Example: FirstRow 0, rowsShown 10, row 15 gives FirstRow 6,
// making row 15 the last shown row.
void TDocMapList::ScrollIntoView(int32_t row, int32_t rowsShown) {
  rowsShown = std::max(1, rowsShown);
  if (row < 0) return;
  if (row < FirstRow) FirstRow = row;
  else if (row >= FirstRow + rowsShown) FirstRow = row - rowsShown + 1;
}

int32_t TDocMapList::MarkedCount() const {
  return int32_t(std::count_if(Items.begin(), Items.end(), [](const TDocMapItem& it) { return it.Selected; }));
}

// Ctrl wins over Shift. A Shift-click marks exactly the range from the anchor to item and keeps
// the anchor, so further Shift-clicks extend from the same point; Shift without a valid anchor
// acts as a plain click.
void TDocMapList::Click(int32_t item, bool ctrl, bool shift) {
  if (item < 0 || item >= int32_t(Items.size())) return;
  if (ctrl) {
    Items[size_t(item)].Selected ^= 1;
    Anchor = item;
    return;
  }
  if (shift && Anchor >= 0 && Anchor < int32_t(Items.size())) {
    const int32_t a = std::min(Anchor, item), b = std::max(Anchor, item);
    for (int32_t i = 0; i < int32_t(Items.size()); ++i) Items[size_t(i)].Selected = i >= a && i <= b;
    return;
  }
  for (TDocMapItem& it : Items) it.Selected = 0;
  Items[size_t(item)].Selected = 1;
  Anchor = item;
}

// Collapsing with exactly one mark unmarks that item when the fold now hides it; with several
// marks or none, no mark changes.
void TDocMapList::ToggleCollapsed(int32_t item, int32_t levels) {
  if (!HasChildren(item)) return;
  TDocMapItem& it = Items[size_t(item)];
  it.Collapsed ^= 1;
  if (it.Collapsed && MarkedCount() == 1) {
    const std::vector<int32_t> rows = VisibleRows(levels);
    for (int32_t i = 0; i < int32_t(Items.size()); ++i)
      if (Items[size_t(i)].Selected && !std::binary_search(rows.begin(), rows.end(), i))
        Items[size_t(i)].Selected = 0;
  }
}

// Only items with children take the collapsed flag; collapsing all also unmarks every item below
// level 0.
void TDocMapList::SetAllCollapsed(bool collapsed) {
  for (int32_t i = 0; i < int32_t(Items.size()); ++i)
    Items[size_t(i)].Collapsed = collapsed && HasChildren(i);
  if (collapsed)
    for (TDocMapItem& it : Items)
      if (it.Level > 0) it.Selected = 0;
}

// Indexes come out ascending; with nothing marked it falls back to Current when in range, else
// returns an empty list.
std::vector<int32_t> TDocMapList::Chosen() const {
  std::vector<int32_t> out;
  for (int32_t i = 0; i < int32_t(Items.size()); ++i)
    if (Items[size_t(i)].Selected) out.push_back(i);
  if (out.empty() && Current >= 0 && Current < int32_t(Items.size())) out.push_back(Current);
  return out;
}

// Each shown heading is indented by one tab per level, so a level-2 heading starts with two tabs.
std::u16string TDocMapList::ClipboardText(int32_t levels) const {
  std::u16string text;
  for (int32_t i : VisibleRows(levels)) {
    if (!text.empty()) text += u"\r\n";
    text.append(size_t(Items[size_t(i)].Level), u'\t');
    text += Items[size_t(i)].Text;
  }
  return text.empty() ? std::u16string(kNoHeadingText) : text;
}

// item must index Items; callers check it with Valid. The block ends just before the next item at
// the same or a shallower level, or at the main story's end. Example: headings at paragraphs 3
// (level 0), 5 (level 1), 9 (level 0) give item 0 [3,8] and item 1 [5,8]; max keeps last at least
// first.
std::pair<int32_t, int32_t> TDocMapList::Block(const TDoc& doc, int32_t item) const {
  const int32_t first = Items[size_t(item)].Par;
  int32_t last = doc.StoryLast(stMain);
  for (size_t k = size_t(item) + 1; k < Items.size(); ++k)
    if (Items[k].Level <= Items[size_t(item)].Level) {
      last = Items[k].Par - 1;
      break;
    }
  return {first, std::max(first, last)};
}

// --- edits ---

namespace {
// Adapts a callable to TActionSteps so PerformOperation can run arbitrary edit code as one
// operation.
class TLambdaSteps : public TActionSteps {
 public:
  explicit TLambdaSteps(std::function<void(TDoc&)> f) : f_(std::move(f)) {}
  void Run(TDoc& doc) override { f_(doc); }

 private:
  std::function<void(TDoc&)> f_;
};

// kind travels with the steps in TActionArgs; the steps object is local to this call.
void RunSteps(TDoc& doc, int kind, std::function<void(TDoc&)> f) {
  TLambdaSteps steps(std::move(f));
  PerformOperation(doc, acSteps, TActionArgs(static_cast<TActionSteps*>(&steps), int32_t(kind)));
}

// An item is usable only when it indexes Items and its paragraph still exists in doc.
bool Valid(const TDoc& doc, const TDocMapList& map, int32_t item) {
  return item >= 0 && item < int32_t(map.Items.size()) && map.Items[size_t(item)].Par < doc.ParCount();
}

// The range ends at offset CharCount()-1 of the last paragraph, or 0 when that would be negative.
TRange ParRange(const TDoc& doc, int32_t first, int32_t last) {
  return TRange(TPosition(first, 0), TPosition(last, std::max(0, doc.Par(last)->CharCount() - 1)));
}

// Whole paragraphs with their marks where a paragraph follows in the main text.
TRange SelectionRange(const TDoc& doc, int32_t first, int32_t last) {
  // Ending at the start of the next paragraph takes in the last paragraph's mark; the main story's
  // last paragraph has no next one in that story, so ParRange is used.
  if (last < doc.StoryLast(stMain)) return TRange(TPosition(first, 0), TPosition(last + 1, 0));
  return ParRange(doc, first, last);
}

// The style a heading of `level` takes when it has a built-in heading style, else -1.
int32_t HeadingStyleFor(const TDoc& doc, int32_t par, int32_t level) {
  if (!doc.StyleList) return -1;
  const TStyle* s = doc.StyleList->Style(doc.Par(par)->Format.Style);
  // Only paragraphs whose style has one of the nine ids from siHeading1 get a style change; others
  // keep their style and only the outline level changes.
  if (!s || s->StyleId < siHeading1 || s->StyleId >= siHeading1 + 9) return -1;
  if (level >= 9) return 0;
  return doc.StyleList->FindId(siHeading1 + level);
}

// The heading style is applied first; then a format from Undefined() with only OutlineLevel set
// changes the level.
void SetLevel(TDoc& doc, int32_t par, int32_t level) {
  const int32_t style = HeadingStyleFor(doc, par, level);
  if (style >= 0) ApplyStyleToParagraphs(doc, style, par, par);
  TParFormat change = TParFormat::Undefined();
  change.OutlineLevel = level;
  ApplyParChange(doc, ParRange(doc, par, par), change);
}
}  // namespace

// When item is marked, the run grows outward while neighbouring items are marked, and last becomes
// the furthest block end among them.
bool MoveHeadings(TDoc& doc, const TDocMapList& map, int32_t item, int32_t before) {
  if (!Valid(doc, map, item) || before < 0 || before > int32_t(map.Items.size())) return false;
  // Adjacent marked blocks move together when the dragged one is among them.
  int32_t from = item, to = item;
  if (map.Items[size_t(item)].Selected) {
    while (from > 0 && map.Items[size_t(from) - 1].Selected) --from;
    while (to + 1 < int32_t(map.Items.size()) && map.Items[size_t(to) + 1].Selected) ++to;
  }
  const int32_t first = map.Items[size_t(from)].Par;
  int32_t last = first;
  for (int32_t k = from; k <= to; ++k) last = std::max(last, map.Block(doc, k).second);
  const int32_t storyLast = doc.StoryLast(stMain);
  // target is a paragraph index: that of item before, or one past the main story when before
  // equals Items.size().
  const int32_t target = before == int32_t(map.Items.size()) ? storyLast + 1 : map.Items[size_t(before)].Par;
  // A drop inside the moved block (or just after it) changes nothing.
  if (target >= first && target <= last + 1) return false;
  // A span containing a section break is not moved.
  for (int32_t pi = first; pi <= last; ++pi)
    if (doc.Par(pi)->EndChar() == ccSectionBreak) return false;
  // The main text must not end in a section break afterwards.
  if (last == storyLast && first > 0 && doc.Par(first - 1)->EndChar() == ccSectionBreak) return false;
  const int32_t count = last - first + 1;
  RunSteps(doc, okMoveParagraphs, [&](TDoc& d) {
    ApplySubOperation(d, std::make_unique<TMoveParsOperation>(d, first, count, target, stMain, stMain));
    // The caret goes to where the moved block starts afterwards. Example: first 10, count 5,
    // target 30: paragraphs 10..14 leave first, so the block starts at 25; a target of 4 stays 4.
    const int32_t at = target > first ? target - count : target;
    TCompoundFragment sel;
    sel.Set(TRange(TPosition(at, 0), TPosition(at, 0)));
    SetPostSelection(d, sel, TPosition(at, 0));
  });
  return true;
}

void ChangeHeadingLevels(TDoc& doc, const TDocMapList& map, const std::vector<int32_t>& items, int32_t delta) {
  std::vector<std::pair<int32_t, int32_t>> changes;
  for (int32_t i : items)
    if (Valid(doc, map, i)) {
      // Levels are clamped to 0..8, so delta -1 on a level-0 heading changes nothing and the item
      // is skipped; no operation runs when no item changes.
      const int32_t level = std::clamp(map.Items[size_t(i)].Level + delta, 0, 8);
      if (level != map.Items[size_t(i)].Level) changes.emplace_back(map.Items[size_t(i)].Par, level);
    }
  if (changes.empty()) return;
  RunSteps(doc, okFormatParagraph, [&](TDoc& d) {
    for (auto [par, level] : changes) SetLevel(d, par, level);
  });
}

void HeadingsToBodyText(TDoc& doc, const TDocMapList& map, const std::vector<int32_t>& items) {
  std::vector<int32_t> pars;
  for (int32_t i : items)
    if (Valid(doc, map, i)) pars.push_back(map.Items[size_t(i)].Par);
  if (pars.empty()) return;
  RunSteps(doc, okFormatParagraph, [&](TDoc& d) {
    // Level 9 makes each paragraph body text, so it drops out of the map at the next Rebuild.
    for (int32_t par : pars) SetLevel(d, par, 9);
  });
}

void DeleteHeadings(TDoc& doc, const TDocMapList& map, const std::vector<int32_t>& items, bool withBody) {
  // Paragraph spans, merged, deleted from the end so the earlier ones keep their indexes.
  std::vector<std::pair<int32_t, int32_t>> spans;
  for (int32_t i : items)
    if (Valid(doc, map, i))
      spans.push_back(withBody ? map.Block(doc, i) : std::pair{map.Items[size_t(i)].Par, map.Items[size_t(i)].Par});
  if (spans.empty()) return;
  std::sort(spans.begin(), spans.end());
  std::vector<std::pair<int32_t, int32_t>> merged;
  // Sorted spans that overlap or touch are merged: [3,5] and [6,8] become [3,8], so a nested
  // marked heading inside a block is not deleted twice.
  for (auto s : spans)
    if (!merged.empty() && s.first <= merged.back().second + 1) merged.back().second = std::max(merged.back().second, s.second);
    else merged.push_back(s);
  const int32_t storyLast = doc.StoryLast(stMain);
  RunSteps(doc, okDeleteText, [&](TDoc& d) {
    // The caret goes to the start of the first span.
    TPosition caret(merged.front().first, 0);
    for (auto it = merged.rbegin(); it != merged.rend(); ++it) {
      auto [first, last] = *it;
      // Spans before the main story's last paragraph are deleted through the start of the next
      // paragraph, taking their marks along.
      if (last < storyLast) {
        DeleteRange(d, TPosition(first, 0), TPosition(last + 1, 0), 0);
      } else {
        // The last paragraph keeps its mark; what is left of it is body text.
        DeleteRange(d, TPosition(first, 0), TPosition(last, d.Par(last)->CharCount() - 1), 0);
        // SetLevel 9 turns the surviving paragraph into body text.
        SetLevel(d, first, 9);
      }
    }
    // Pulled back to the main story's new last paragraph when deletion left fewer paragraphs.
    caret.Par = std::min(caret.Par, d.StoryLast(stMain));
    TCompoundFragment sel;
    sel.Set(TRange(caret, caret));
    SetPostSelection(d, sel, caret);
  });
}

// Not an operation: it writes doc.Selection and doc.Caret directly. Each valid item adds a range,
// the fragment is normalized, and the caret goes to the end of its last range.
void SelectHeadings(TDoc& doc, const TDocMapList& map, const std::vector<int32_t>& items, bool withBody) {
  TCompoundFragment sel;
  bool any = false;
  for (int32_t i : items) {
    if (!Valid(doc, map, i)) continue;
    auto [first, last] = withBody ? map.Block(doc, i) : std::pair{map.Items[size_t(i)].Par, map.Items[size_t(i)].Par};
    const TRange r = SelectionRange(doc, first, last);
    if (!any) sel.Set(r);
    else sel.Add(r);
    any = true;
  }
  if (!any) return;
  sel.Normalize();
  doc.Selection = sel;
  doc.Caret = sel.Last().End;
}
