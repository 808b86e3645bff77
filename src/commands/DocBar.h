#pragma once
// The document bar without the window: where its buttons and scroll arrows
// stand for an alignment, size and number of documents, captions that fit
// their buttons, the arrows' scrolling, the rows an edge drag asks for, and
// the slot a dragged button would drop into.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// "DocBarAlign".
enum : int { daTop = 1, daBottom = 2, daLeft = 3, daRight = 4 };

struct TBarRect {
  int X = 0, Y = 0, W = 0, H = 0;
  bool operator==(const TBarRect&) const = default;
  bool Empty() const { return W <= 0 || H <= 0; }
};

struct TDocBarInput {
  int Align = daBottom;
  int Rows = 1;          // "DocBarRows" (top and bottom bars)
  int Count = 0;         // documents
  int Width = 0, Height = 0;  // the bar's client size (Height of a side bar only)
  int ButtonHeight = 22;
  int Active = -1;
  int First = 0;         // first visible before the layout
  bool KeepActive = false;  // scroll so that the active button shows
};

struct TDocBarLayout {
  int BarHeight = 0;      // top and bottom bars
  int Inset = 0;          // a: 3 at the bottom, else 5
  int First = 0;
  int Slots = 1;          // per row (top/bottom) or visible rows (sides)
  int Visible = 0;        // buttons shown
  int RowOffset = 0;
  int ButtonWidth = 0;
  bool Arrows = false;
  bool PrevEnabled = false, NextEnabled = false;
  TBarRect Prev, Next;    // left/up and right/down arrows
  std::vector<TBarRect> Buttons;  // one per document; empty when hidden
};

bool Horizontal(int align);
int DocBarInset(int align);
TDocBarLayout LayoutDocBar(const TDocBarInput& in);

// The first visible button after an arrow click (-1 back, +1 on).
int ScrollDocBar(const TDocBarLayout& layout, int count, int direction);

// The caption a button of `width` shows; `measure` gives a text's width.
std::string FitDocBarCaption(const std::string& name, int width, const std::function<int(const std::string&)>& measure);

// "DocBarRows" after an edge drag ending `distance` pixels from the bar's outer edge.
int DocBarRowsForDrag(int distance, int buttonHeight);

// The insertion slot (0..count) under a point of the bar, from the laid-out buttons.
int DocBarDropSlot(const TDocBarLayout& layout, int align, int x, int y, int buttonHeight);
// True when dropping button `from` at `slot` changes the order; the new index.
bool DocBarMoves(int from, int slot, int* newIndex);
// True when a point is more than 10 pixels outside a bar of this size.
bool FarOutsideDocBar(int x, int y, int width, int height);
