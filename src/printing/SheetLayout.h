#pragma once
// How document pages sit on a sheet of paper: the pages-per-sheet grid and
// its orientation, the cell of each page slot, and the extra shrinking that
// keeps the text inside the printable area. Lengths are in any one unit
// (the job uses twips).
#include <cstdint>
#include <vector>

struct TSheetGrid {
  int32_t Columns = 1, Rows = 1;
  bool Landscape = false;  // the sheet is turned
  double Scale = 1;        // document page -> cell
};

// The pages-per-sheet choices of the dialog: 1, 2, 4, 6, 8 and 16; booklets
// offer 2, 4, 8 and 16 per sheet side.
bool ValidPagesPerSheet(int32_t pagesPerSheet, bool booklet);

// The grid for `pagesPerSheet` pages of at most pageW x pageH on a sheet of
// sheetW x sheetH given upright: both sheet orientations (upright first) and
// every candidate grid, the largest scale winning, the first on ties.
TSheetGrid ChooseSheetGrid(int32_t pagesPerSheet, int64_t pageW, int64_t pageH, int64_t sheetW, int64_t sheetH);

struct TBox {
  double Left = 0, Top = 0, Right = 0, Bottom = 0;
  double Width() const { return Right - Left; }
  double Height() const { return Bottom - Top; }
};

// The cell of page slot `slot` on a sheet of sheetW x sheetH (as turned) for
// `grid`: column = (slot mod n) mod columns, row = (slot mod n) div columns.
TBox SheetCell(const TSheetGrid& grid, int32_t slot, double sheetW, double sheetH);

// The largest factor e <= 1 such that `content`, shrunk by e around the
// centre of `cell`, lies inside `printable` (all in sheet coordinates).
// 1 when it already does; never below 0.05.
double ExtraScaleFor(const TBox& cell, const TBox& content, const TBox& printable);

// Booklets: the sheet sides of a list of `count` pages cut into booklets of
// `bookletSize` pages (a multiple of 4; 0 is one booklet of everything). Each
// side is a pair of positions in the list, -1 where the booklet runs past
// the last page.
std::vector<std::vector<int32_t>> BookletSides(int32_t count, int32_t bookletSize);
