/*
 * Tests the print planner from end to end. Each case builds a plan with PlanPrintJob from a page
 * list, synthetic Letter pages and a set of options, then RunPrintPlan replays that plan onto a
 * recording device whose log turns sheets and pages into a short string. The pass-instruction
 * callback writes its pass number and sheet count into the same log, which shows where a two-pass
 * job stops between passes. Further tests check where pages are placed on a sheet, the shrink
 * factor that CheckMargins reports, and how a callback that returns false ends the run.
 */
#include <gtest/gtest.h>

#include <string>

#include "printing/PrintJob.h"

namespace {
// Twips are 1/1440 inch, so 8.5 in gives 12240 and 11 in gives 15840.
constexpr double kW = 12240, kH = 15840;  // Letter, twips

// Every page gets the same size; landscape swaps width and height, and the content box is inset
// 1440 twips (one inch) from each edge.
std::vector<TPrintPage> Document(int32_t count, bool landscape = false) {
  std::vector<TPrintPage> pages;
  for (int32_t i = 0; i < count; ++i) {
    TPrintPage p;
    p.Width = landscape ? kH : kW;
    p.Height = landscape ? kW : kH;
    p.Landscape = landscape;
    p.Content = TBox{1440, 1440, p.Width - 1440, p.Height - 1440};
    pages.push_back(p);
  }
  return pages;
}

// Page indices 0 to count-1, so the whole document is selected.
std::vector<int32_t> All(int32_t count) {
  std::vector<int32_t> v;
  for (int32_t i = 0; i < count; ++i) v.push_back(i);
  return v;
}

// Writes what reaches the device: "[" a sheet, page numbers (1-based), "]".
class TRecorder : public TPrintDevice {
 public:
  std::string Log;
  bool StartSheet(const TPrintSheet& sheet) override {
    Log += sheet.Landscape ? "[L" : "[";
    return true;
  }
  // Only the zero-based page index is logged, shifted to 1-based; position and scale are ignored.
  void DrawPage(int32_t page, double, double, double) override { Log += std::to_string(page + 1); }
  bool EndSheet() override {
    Log += "]";
    return true;
  }
};

// Each pass instruction shows up in the log as "|pass:sheets|" ahead of that pass's sheets.
// EXPECT_TRUE lets a failed run fail the calling test while its log is still returned for
// comparison.
std::string Printed(const TPrintPlan& plan, std::vector<int32_t>* passes = nullptr) {
  TRecorder device;
  TPrintCallbacks callbacks;
  callbacks.PassInstruction = [&](int32_t pass, int32_t sheets) {
    device.Log += "|" + std::to_string(pass) + ":" + std::to_string(sheets) + "|";
    if (passes) passes->push_back(pass);
    return true;
  };
  EXPECT_TRUE(RunPrintPlan(plan, device, callbacks));
  return device.Log;
}
}  // namespace

TEST(PrintJob, SheetsOfTheJob) {
  struct TCase {
    const char* Name;
    int32_t Pages;
    TPrintOptions Options;
    std::string Expected;
  };
  TPrintOptions copies;
  copies.Copies = 2;
  copies.Collate = false;
  TPrintOptions fourUp;
  fourUp.PagesPerSheet = 4;
  TPrintOptions twoUp;
  twoUp.PagesPerSheet = 2;
  TPrintOptions manual;
  manual.TwoSided = true;
  // In the expected log below, code "001" splits the job into two passes with an instruction
  // before each, while "100" prints every page on its own side with one trailing empty sheet and
  // no instructions.
  manual.Duplex = ParseDuplexCode("001");
  TPrintOptions duplex;
  duplex.TwoSided = true;
  duplex.Duplex = ParseDuplexCode("100");
  TPrintOptions booklet;
  booklet.Booklets = true;
  booklet.Duplex = ParseDuplexCode("001");
  // Traces: 3 pages with 2 uncollated copies repeat each page at once; 9 pages four-up give sheets
  // of 4, 4 and 1; two-up turns the sheet to landscape; the 8-page booklet pairs 8-1 and 6-3 in
  // pass 0 and 4-5 and 2-7 in pass 1.
  const TCase cases[] = {
      {"copies", 3, copies, "[1][1][2][2][3][3]"},
      {"four up", 9, fourUp, "[1234][5678][9]"},
      {"two up", 3, twoUp, "[L12][L3]"},
      {"manual", 5, manual, "|0:3|[1][3][5][]|1:3|[4][2]"},
      {"duplex", 3, duplex, "[1][2][3][]"},
      {"booklet", 8, booklet, "|0:2|[L81][L63]|1:2|[L45][L27]"},
  };
  for (const auto& c : cases) {
    TPrintPlan plan;
    ASSERT_EQ(PlanPrintJob(All(c.Pages), Document(c.Pages), c.Options, 1, plan), prOk) << c.Name;
    EXPECT_EQ(Printed(plan), c.Expected) << c.Name;
  }
  // One page asked two-sided prints once, without passes.
  TPrintPlan plan;
  ASSERT_EQ(PlanPrintJob({0}, Document(1), manual, 1, plan), prOk);
  EXPECT_EQ(Printed(plan), "[1]");
}

TEST(PrintJob, BookletsNeedEvenColumns) {
  TPrintOptions booklet;
  booklet.Booklets = true;
  TPrintPlan plan;
  EXPECT_EQ(PlanPrintJob(All(4), Document(4, true), booklet, 1, plan), prBookletLandscape);
  EXPECT_EQ(PlanPrintJob({}, Document(4), booklet, 1, plan), prNothing);
}

TEST(PrintJob, PlacementAndMarginCheck) {
  TPrintOptions fourUp;
  fourUp.PagesPerSheet = 4;
  TPrintPlan plan;
  ASSERT_EQ(PlanPrintJob(All(4), Document(4), fourUp, 1, plan), prOk);
  // The first sheet of the first pass.
  const TPrintSheet& sheet = plan.Passes[0][0];
  ASSERT_EQ(sheet.Pages.size(), 4u);
  // Four Letter pages on a Letter sheet form a 2 x 2 grid at half size, so page 4 starts at the
  // centre of the sheet.
  EXPECT_DOUBLE_EQ(sheet.Pages[0].Scale, 0.5);
  EXPECT_DOUBLE_EQ(sheet.Pages[3].X, kW / 2);
  EXPECT_DOUBLE_EQ(sheet.Pages[3].Y, kH / 2);
  // A quarter-inch unprintable edge keeps the inch margins of 1-up pages;
  // at 4 up the outer half-inch margins are still outside it.
  auto edge = [](double inset) {
    return [inset](const TPrintSheet& s) { return TBox{inset, inset, s.Width - inset, s.Height - inset}; };
  };
  // At half scale the one-inch margins shrink to 720 twips. An inset of 360 stays inside them, but
  // 1000 cuts into them, so the factor drops below 1 and page 0 is named first.
  EXPECT_EQ(CheckMargins(plan, Document(4), edge(360)).Scale, 1);
  TMarginCheck tight = CheckMargins(plan, Document(4), edge(1000));
  EXPECT_LT(tight.Scale, 1);
  EXPECT_EQ(tight.FirstPage, 0);
  // Planned again with the factor, every page fits.
  ASSERT_EQ(PlanPrintJob(All(4), Document(4), fourUp, tight.Scale, plan), prOk);
  EXPECT_NEAR(CheckMargins(plan, Document(4), edge(1000)).Scale, 1, 1e-9);
}

TEST(PrintJob, CancellingStopsTheJob) {
  TPrintOptions manual;
  manual.TwoSided = true;
  TPrintPlan plan;
  // These options leave Duplex at its default; with four pages the first pass sends pages 3 and 1.
  ASSERT_EQ(PlanPrintJob(All(4), Document(4), manual, 1, plan), prOk);
  TRecorder device;
  TPrintCallbacks callbacks;
  // Agreeing only to pass 0 refuses pass 1, so RunPrintPlan returns false after the first pass's
  // sheets.
  callbacks.PassInstruction = [](int32_t pass, int32_t) { return pass == 0; };
  EXPECT_FALSE(RunPrintPlan(plan, device, callbacks));
  EXPECT_EQ(device.Log, "[3][1]");
  TRecorder second;
  callbacks.PassInstruction = nullptr;
  // With no pass callback, Progress stops the run once two sheets are done, which gives the same
  // two sheets as the refusal above.
  callbacks.Progress = [](int32_t done, int32_t) { return done < 2; };
  EXPECT_FALSE(RunPrintPlan(plan, second, callbacks));
  EXPECT_EQ(second.Log, "[3][1]");
}
