/*
 * Plans a print job as sheets and then drives them. PlanPrintJob filters the page list and picks
 * one frame for the whole job: each page on its own paper, or a pages-per-sheet grid on a shared
 * sheet. It groups pages into sheet sides for booklet, two-sided or one-sided printing, orders the
 * sides into one or two passes, and makes each side a TPrintSheet of placed pages. CheckMargins
 * measures a plan against a device's printable area to give the extra scale for another plan.
 * RunPrintPlan sends every sheet to the device, with progress and pass callbacks.
 */
#include "printing/PrintJob.h"

#include <algorithm>

namespace {
// Geometry shared by every sheet of a plan. PlanPrintJob computes it once, and MakeSheet reads it
// for each side.
struct TSheetFrame {
  bool OwnPage = false;  // one page per sheet at its own size
  TSheetGrid Grid;
  double Width = 0, Height = 0;  // as turned
};

// In own-page mode the sheet takes its page's paper, and the page is inset by (1 - e)/2 of its
// size so that it shrinks by e about its own centre. For example, e = 0.9 on a width of 12240
// gives X = 612. In grid mode the scaled page is offset the same way from its cell's top-left, at
// scale Grid.Scale * e.
TPrintSheet MakeSheet(const TSheetSide& side, const TSheetFrame& frame, const std::vector<TPrintPage>& document,
                      const TPrintOptions& options, double e) {
  TPrintSheet sheet;
  sheet.CutLines = options.Booklets && options.CutLines;
  sheet.Columns = frame.Grid.Columns;
  sheet.Rows = frame.Grid.Rows;
  if (frame.OwnPage) {
    for (int32_t p : side)
      if (p >= 0) {
        const TPrintPage& page = document[size_t(p)];
        sheet.Width = page.Width;
        sheet.Height = page.Height;
        sheet.Landscape = page.Landscape;
        sheet.Pages.push_back({p, page.Width * (1 - e) / 2, page.Height * (1 - e) / 2, e});
      }
    if (sheet.Pages.empty() && !document.empty()) {
      // The empty page of a two-sided job takes the first page's paper.
      sheet.Width = document.front().Width;
      sheet.Height = document.front().Height;
      sheet.Landscape = document.front().Landscape;
    }
  } else {
    sheet.Width = frame.Width;
    sheet.Height = frame.Height;
    sheet.Landscape = frame.Grid.Landscape;
    for (size_t slot = 0; slot < side.size(); ++slot) {
      if (side[slot] < 0) continue;
      const TPrintPage& page = document[size_t(side[slot])];
      const TBox cell = SheetCell(frame.Grid, int32_t(slot), frame.Width, frame.Height);
      const double s = frame.Grid.Scale;
      sheet.Pages.push_back({side[slot], cell.Left + page.Width * s * (1 - e) / 2,
                             cell.Top + page.Height * s * (1 - e) / 2, s * e});
    }
  }
  // effective.TwoSided is already false for a one-page job that is not a booklet, so such sheets
  // go out simplex.
  sheet.Duplex = DuplexModeFor(options.Duplex, options.TwoSided || options.Booklets, sheet.Landscape);
  return sheet;
}
}  // namespace

TPlanResult PlanPrintJob(const std::vector<int32_t>& pages, const std::vector<TPrintPage>& document,
                         const TPrintOptions& options, double extraScale, TPrintPlan& plan) {
  plan = TPrintPlan{};
  std::vector<int32_t> list;
  // Indexes outside the document are dropped. Only when none remain does the plan report
  // prNothing.
  for (int32_t p : pages)
    if (p >= 0 && size_t(p) < document.size()) list.push_back(p);
  if (list.empty()) return prNothing;
  const double e = std::clamp(extraScale, 0.05, 1.0);
  const int32_t copies = std::clamp(options.Copies, 1, 9999);
  // Booklets always put two pages on a side. An unsupported PagesPerSheet falls back to 1.
  const int32_t perSide = options.Booklets ? 2 : ValidPagesPerSheet(options.PagesPerSheet, false)
                                                    ? options.PagesPerSheet : 1;
  const bool paper = options.PaperWidth > 0 && options.PaperHeight > 0;

  TSheetFrame frame;
  frame.OwnPage = perSide == 1 && !paper;
  if (!frame.OwnPage) {
    bool allLandscape = true;
    // Unless every page is landscape, landscape pages are measured upright. The frame then covers
    // the largest page in one orientation: a portrait page of 12240x15840 and a landscape page of
    // 15840x12240 give 12240x15840.
    for (int32_t p : list) allLandscape = allLandscape && document[size_t(p)].Landscape;
    double w = 0, h = 0;
    for (int32_t p : list) {
      const TPrintPage& page = document[size_t(p)];
      double pw = page.Width, ph = page.Height;
      if (!allLandscape && pw > ph) std::swap(pw, ph);
      w = std::max(w, pw);
      h = std::max(h, ph);
    }
    double sw = options.PaperWidth, sh = options.PaperHeight;
    if (!paper) {
      // With no paper chosen, the sheet is the size of the last listed page, made upright below.
      sw = document[size_t(list.back())].Width;
      sh = document[size_t(list.back())].Height;
    }
    if (sw > sh) std::swap(sw, sh);
    frame.Grid = ChooseSheetGrid(perSide, int64_t(w + 0.5), int64_t(h + 0.5), int64_t(sw + 0.5), int64_t(sh + 0.5));
    frame.Width = frame.Grid.Landscape ? sh : sw;
    frame.Height = frame.Grid.Landscape ? sw : sh;
    // A booklet grid needs an even column count. An odd one, such as 1 x 2, ends planning with
    // prBookletLandscape.
    if (options.Booklets && frame.Grid.Columns % 2 != 0) return prBookletLandscape;
  }

  std::vector<TSheetSide> sides;
  const bool twoSided = options.Booklets || (options.TwoSided && list.size() > 1);
  if (options.Booklets) {
    for (const auto& pair : BookletSides(int32_t(list.size()), options.BookletSize)) {
      TSheetSide side;
      // BookletSides gives positions in list. A -1 position becomes an empty slot.
      for (int32_t at : pair) side.push_back(at >= 0 ? list[size_t(at)] : -1);
      sides.push_back(side);
    }
  } else if (twoSided) {
    sides = GroupSides(list, perSide);
  } else {
    // In one-sided jobs the copies are expanded here, and they are collated whenever several pages
    // share a side. Two-sided jobs repeat copies per pass instead.
    sides = GroupSides(CopiesOrder(list, copies, options.Collate || perSide > 1), perSide);
  }

  std::vector<TSheetSide> pass[2];
  if (!twoSided) {
    pass[0] = sides;
  } else if (options.Duplex.Duplex == 1) {
    // The printer turns the sheets itself: sides in order, each copy on sheets of its own.
    for (int32_t c = 0; c < copies; ++c) {
      pass[0].insert(pass[0].end(), sides.begin(), sides.end());
      // An odd number of sides gets the empty page, so the next copy starts on the front of a new
      // sheet.
      if (sides.size() % 2 != 0) pass[0].push_back(TSheetSide{});
    }
  } else {
    TPassOrder order = ManualPassOrder(sides, options.Duplex.Manual, copies, options.Collate);
    pass[0] = std::move(order.Pass[0]);
    pass[1] = std::move(order.Pass[1]);
    plan.Manual = true;
    plan.Sheets = order.Sheets;
  }
  TPrintOptions effective = options;
  effective.TwoSided = twoSided;
  // Pass 1 has sides only in manual jobs. PageCount adds up the placed pages, so each page counts
  // once per copy.
  for (int k = 0; k < 2; ++k)
    for (const auto& side : pass[k]) {
      plan.Passes[k].push_back(MakeSheet(side, frame, document, effective, e));
      plan.PageCount += int32_t(plan.Passes[k].back().Pages.size());
    }
  return prOk;
}

// A placed page's cell is its scaled page box, and its content is the scaled text area at the same
// offset. ExtraScaleFor gives the shrink that fits that content into the printable box. The
// smallest value over all sheets wins: factors of 0.96 and 0.9 give 0.9.
TMarginCheck CheckMargins(const TPrintPlan& plan, const std::vector<TPrintPage>& document,
                          const std::function<TBox(const TPrintSheet&)>& printable) {
  TMarginCheck check;
  for (const auto& pass : plan.Passes)
    for (const auto& sheet : pass) {
      const TBox area = printable(sheet);
      for (const auto& placed : sheet.Pages) {
        const TPrintPage& page = document[size_t(placed.Page)];
        const TBox cell{placed.X, placed.Y, placed.X + page.Width * placed.Scale,
                        placed.Y + page.Height * placed.Scale};
        const TBox content{placed.X + page.Content.Left * placed.Scale, placed.Y + page.Content.Top * placed.Scale,
                           placed.X + page.Content.Right * placed.Scale,
                           placed.Y + page.Content.Bottom * placed.Scale};
        const double e = ExtraScaleFor(cell, content, area);
        // FirstPage is the first page in plan order that needs any shrink, which need not be the
        // page with the smallest factor.
        if (e < 1 && check.FirstPage < 0) check.FirstPage = placed.Page;
        check.Scale = std::min(check.Scale, e);
      }
    }
  return check;
}

// Pass 1 runs only for manual plans, and the instruction callback may cancel before either pass.
// done counts pages across both passes, against PageCount as the total.
bool RunPrintPlan(const TPrintPlan& plan, TPrintDevice& device, const TPrintCallbacks& callbacks) {
  int32_t done = 0;
  for (int k = 0; k < (plan.Manual ? 2 : 1); ++k) {
    if (plan.Manual && callbacks.PassInstruction && !callbacks.PassInstruction(k, plan.Sheets)) return false;
    for (const auto& sheet : plan.Passes[k]) {
      if (!device.StartSheet(sheet)) return false;
      for (const auto& placed : sheet.Pages) {
        device.DrawPage(placed.Page, placed.X, placed.Y, placed.Scale);
        ++done;
        if (callbacks.Progress && !callbacks.Progress(done, plan.PageCount)) {
          // The open sheet is still ended on cancel. Its result is ignored because the job returns
          // false either way.
          device.EndSheet();
          return false;
        }
      }
      if (sheet.CutLines) device.DrawCutLines(sheet);
      if (!device.EndSheet()) return false;
    }
  }
  return true;
}
