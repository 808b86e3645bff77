#pragma once
// The print job without its devices: from the options of the Print dialog
// and the document's page sizes to the sheets of each pass, every page
// placed on its sheet in twips, then those sheets driven through a device.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "printing/PageList.h"
#include "printing/SheetLayout.h"
#include "printing/TwoSided.h"

// A document page as the job sees it, in twips.
struct TPrintPage {
  double Width = 0, Height = 0;
  bool Landscape = false;
  TBox Content;  // the text area (margins), from the page's top-left
  int32_t Section = 0;
};

struct TPrintOptions {
  TPrintSubset Subset = psAllPages;
  bool Reverse = false;
  int32_t Copies = 1;
  bool Collate = true;
  bool TwoSided = false;
  TDuplexCode Duplex;
  bool Booklets = false;
  int32_t BookletSize = 0;  // pages per booklet, 0 = "Max"
  bool CutLines = false;
  int32_t PagesPerSheet = 1;
  // The paper loaded, twips upright; 0 x 0 = "Same as document page size".
  double PaperWidth = 0, PaperHeight = 0;
};

struct TPlacedPage {
  int32_t Page = 0;  // document page index
  double X = 0, Y = 0;  // its top-left on the sheet, twips
  double Scale = 1;     // document twips -> sheet twips
};

struct TPrintSheet {
  double Width = 0, Height = 0;  // as turned, twips
  bool Landscape = false;
  TDuplexMode Duplex = dmSimplex;
  std::vector<TPlacedPage> Pages;  // empty for the empty page
  bool CutLines = false;
  int32_t Columns = 1, Rows = 1;
};

struct TPrintPlan {
  std::vector<TPrintSheet> Passes[2];  // the second only for manual two-sided jobs
  bool Manual = false;                 // two passes with instructions between them
  int32_t Sheets = 0;                  // paper sheets the manual job needs
  int32_t PageCount = 0;               // pages drawn, for the progress bar
};

enum TPlanResult : int32_t { prOk = 0, prBookletLandscape = 1, prNothing = 2 };

// Lays out the job. `pages` is the page list (0-based indexes into
// `document`), already subset and reversed. `extraScale` (<= 1) shrinks each
// page around its cell's centre.
TPlanResult PlanPrintJob(const std::vector<int32_t>& pages, const std::vector<TPrintPage>& document,
                         const TPrintOptions& options, double extraScale, TPrintPlan& plan);

// The extra scaling factor of the margin check: the smallest over the placed
// pages of the factor that keeps their text areas inside the printable part
// of their sheets, and the first page whose factor is below 1 (-1 if none).
// `printable` gives the printable box of a sheet of w x h twips (as turned).
struct TMarginCheck {
  double Scale = 1;
  int32_t FirstPage = -1;
};
TMarginCheck CheckMargins(const TPrintPlan& plan, const std::vector<TPrintPage>& document,
                          const std::function<TBox(const TPrintSheet&)>& printable);

// The device a plan is printed on: a printer, a PDF file, a test recorder.
class TPrintDevice {
 public:
  virtual ~TPrintDevice() = default;
  virtual bool StartSheet(const TPrintSheet& sheet) = 0;
  // Draws document page `page` with its top-left at x, y (twips on the sheet) at `scale`.
  virtual void DrawPage(int32_t page, double x, double y, double scale) = 0;
  virtual void DrawCutLines(const TPrintSheet&) {}
  virtual bool EndSheet() = 0;
};

struct TPrintCallbacks {
  // Before pass 0 and pass 1 of a manual job: false cancels it.
  std::function<bool(int32_t pass, int32_t sheets)> PassInstruction;
  // After each page drawn: false cancels the job (Esc).
  std::function<bool(int32_t done, int32_t total)> Progress;
};

// Drives the plan through the device. False when cancelled or when the device failed.
bool RunPrintPlan(const TPrintPlan& plan, TPrintDevice& device, const TPrintCallbacks& callbacks);
