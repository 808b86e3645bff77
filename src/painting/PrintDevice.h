#pragma once
// Prints a job's sheets onto a Qt paged device: each document page drawn by
// the page painter at the highest zoom, then scaled onto the sheet, so text
// stays text and pictures keep their pixels.
#include <QPainter>
#include <filesystem>

#include "painting/PagePainter.h"
#include "printing/PrintJob.h"

class TSheetTarget;

class TPaintPrintDevice : public TPrintDevice {
 public:
  TPaintPrintDevice(TDoc& doc, TSheetTarget& target);
  bool StartSheet(const TPrintSheet& sheet) override;
  void DrawPage(int32_t page, double x, double y, double scale) override;
  void DrawCutLines(const TPrintSheet& sheet) override;
  bool EndSheet() override;
  // Ends the device's document; false when it could not be written.
  bool Finish();

 private:
  TSheetTarget& target_;
  TPagePainter pages_;
  QPainter painter_;
  bool started_ = false;
  bool failed_ = false;
};

// Exports every page of `doc` at its own paper size as a PDF file, written
// atomically. Throws TError when the file cannot be made.
void ExportPdf(TDoc& doc, const std::filesystem::path& file);
