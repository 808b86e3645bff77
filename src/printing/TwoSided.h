#pragma once
// Two-sided printing: the duplex code remembered per printer, the duplex
// mode of a page and the order of the two manual passes.
#include <cstdint>
#include <string>
#include <vector>

// Three digits: duplex printer, binding (0 book, 1 tablet), manual
// behaviour (bit 0 prints on the front side, bit 1 delivers face up).
struct TDuplexCode {
  int32_t Duplex = 0;
  int32_t Binding = 0;
  int32_t Manual = 0;
};

// A missing or short code reads as "000"; stray characters count as 0.
TDuplexCode ParseDuplexCode(const std::string& text);
std::string DuplexCodeText(const TDuplexCode& code);

// The "PrnDuplexInfoEx" list: printer name, code, name, code ... True and the
// code when `printer` has an entry.
bool FindDuplexCode(const std::vector<std::string>& list, const std::string& printer, TDuplexCode& code);
// Replaces the printer's entry with `code` and moves it to the front.
void StoreDuplexCode(std::vector<std::string>& list, const std::string& printer, const TDuplexCode& code);

enum TDuplexMode : int32_t { dmSimplex = 1, dmVertical = 2, dmHorizontal = 3 };
// Long edge (vertical) for book binding on portrait pages or tablet binding
// on landscape ones, short edge otherwise; simplex unless a duplex printer
// prints two-sided.
TDuplexMode DuplexModeFor(const TDuplexCode& code, bool twoSided, bool landscape);

// A sheet side: the page slots it holds (-1 = empty), or the empty page.
using TSheetSide = std::vector<int32_t>;

struct TPassOrder {
  std::vector<TSheetSide> Pass[2];
  int32_t Sheets = 0;  // sheets the job needs, copies included
};

// The two manual passes for `sides` (numbered from 0: even ones are fronts)
// on a printer with manual behaviour `manual` (digit 3). An odd number of
// sides gets one empty page in pass 1. Collated copies repeat each pass's
// sequence; uncollated ones repeat each side in a row.
TPassOrder ManualPassOrder(const std::vector<TSheetSide>& sides, int32_t manual, int32_t copies, bool collate);

// Consecutive groups of `perSide` entries of `pages`, the last one padded with -1.
std::vector<TSheetSide> GroupSides(const std::vector<int32_t>& pages, int32_t perSide);
