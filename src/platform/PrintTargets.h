#pragma once
// The paper side of printing: a paged Qt device (a CUPS printer through
// QPrinter, or a PDF written to memory) set up sheet by sheet. Sizes are in
// twips; coordinates on a sheet run from the paper's edge.
#include <QIODevice>
#include <QPagedPaintDevice>
#include <QRectF>
#include <filesystem>
#include <memory>
#include <string>

class QPdfWriter;
class QPrinter;

class TSheetTarget {
 public:
  virtual ~TSheetTarget() = default;
  virtual QPagedPaintDevice& Device() = 0;
  // The paper of the next sheet (as turned) and its duplex mode (1, 2, 3).
  virtual void SetSheet(double width, double height, bool landscape, int duplex) = 0;
  // The part of such a sheet the device can print on.
  virtual QRectF Printable(double width, double height, bool landscape) = 0;
  // Device pixels per inch.
  virtual int Resolution() = 0;
};

class TAtomicFile;

// A PDF file, written atomically: the document's page sizes, real text with
// embedded fonts.
class TPdfTarget : public TSheetTarget {
 public:
  TPdfTarget(const std::filesystem::path& file, const std::string& title);
  ~TPdfTarget() override;
  QPagedPaintDevice& Device() override;
  void SetSheet(double width, double height, bool landscape, int duplex) override;
  QRectF Printable(double width, double height, bool) override { return {0, 0, width, height}; }
  int Resolution() override;
  // Replaces the file once the painter has ended; throws TError on failure.
  void Commit();

 private:
  std::unique_ptr<TAtomicFile> file_;
  std::unique_ptr<QIODevice> output_;
  std::unique_ptr<QPdfWriter> writer_;
};

// A printer (a CUPS queue, or Qt's own PDF output) in full-page mode.
class TPrinterTarget : public TSheetTarget {
 public:
  explicit TPrinterTarget(QPrinter& printer);
  QPagedPaintDevice& Device() override;
  void SetSheet(double width, double height, bool landscape, int duplex) override;
  QRectF Printable(double width, double height, bool landscape) override;
  int Resolution() override;

 private:
  QPrinter& printer_;
};
