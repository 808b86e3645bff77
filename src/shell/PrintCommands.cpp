/*
 * Prints a document or exports it to PDF, and registers both as commands. PrintDocument lays out
 * the pages, shows the print dialog, prepares a QPrinter, plans the job, checks the plan against
 * the printer's printable area, then runs it page by page. The main window is disabled during the
 * run, and a cancellable progress dialog is shown. ExportPdfWithDialog asks for a file name and
 * hands the export to ExportPdf.
 */
#include "shell/PrintCommands.h"

#include <QApplication>
#include <QPrinter>
#include <QProgressDialog>

#include "base/Errors.h"
#include "base/Format.h"
#include "base/Prompt.h"
#include "commands/CommandManager.h"
#include "editing/FieldActions.h"
#include "layout/DocLayout.h"
#include "model/Document.h"
#include "painting/PrintDevice.h"
#include "platform/FileDialogs.h"
#include "platform/PrintTargets.h"
#include "printing/DocumentPages.h"
#include "settings/Options.h"
#include "settings/OptionsHolder.h"
#include "shell/PrintForm.h"
#include "shell/TwoSidedForms.h"

namespace {
constexpr int kPrintCommand = 280;
constexpr int kExportPdfCommand = 285;

const char kMarginsForOptions[] =
    "One or more of your document page margins are too small for the current printing options. Fragments of your "
    "document might not print if you print it as is with the current printing options.\r\rClick \"Yes\" if you "
    "want Korvelin to print your document with additional scaling so that none of it gets cut off. Note that the "
    "page text and graphics will print with a slightly smaller size.\r\rClick \"No\" if you still want to print "
    "your document as is. Please bear in mind that some portions of your document might not print correctly."
    "\r\rClick \"Cancel\" if you want to abort printing, and adjust your document margins manually.";
const char kMarginsOfSection[] =
    "The margins of section %d are set outside the printable area of your printer. Fragments of your document "
    "might not print correctly if you print it as is.\r\rClick \"Yes\" if you want Korvelin to print your document "
    "with additional scaling so that none of it gets cut off. Note that the page text and graphics will print with "
    "a slightly smaller size.\r\rClick \"No\" if you still want to print your document as is. Please bear in mind "
    "that some portions of your document might not print correctly.\r\rClick \"Cancel\" if you want to abort "
    "printing, and adjust your document margins manually.";
const char kBookletLandscape[] =
    "Sorry but Landscape mode documents cannot be printed as booklets.\r\rTo print this document as a booklet, "
    "please change its orientation to Portrait.\rIf this document already has Portrait page orientation, please "
    "try to print again with a different number of pages per sheet side.";

// Returns every page from the first page touched by any selected range to the last, gaps included:
// ranges on pages 2 and 5 give 2, 3, 4 and 5. A bare caret or no selection gives an empty list.
std::vector<int32_t> SelectionPages(TDoc& doc) {
  std::vector<int32_t> pages;
  if (doc.Selection.Count() == 0 || doc.Selection.IsCaret()) return pages;
  TDocLayout& layout = DocLayout(doc);
  int32_t first = INT32_MAX, last = -1;
  for (int i = 0; i < doc.Selection.Count(); ++i) {
    const TRange& r = doc.Selection.Range(i);
    first = std::min(first, layout.PageOfPosition(r.Start));
    last = std::max(last, layout.PageOfPosition(r.End));
  }
  // Clamps first to 0 in case the layout returns a negative page.
  for (int32_t p = std::max(0, first); p <= last; ++p) pages.push_back(p);
  return pages;
}

// Restores the window when the job ends, however it ends.
struct TWindowDisabled {
  QWidget* Window;
  explicit TWindowDisabled(QWidget* w) : Window(w) {
    if (Window) Window->setEnabled(false);
  }
  ~TWindowDisabled() {
    if (Window) Window->setEnabled(true);
  }
};
}  // namespace

void PrintDocument(QWidget* window, TDoc& doc) {
  // Fields are refreshed before pagination so the page list reflects their current values.
  if (OptionsHolder().Options.UpdFlds) RefreshAutomaticFields(doc);
  const std::vector<TPrintPage> pages = DocumentPrintPages(doc);
  if (pages.empty()) return;
  TDocLayout& layout = DocLayout(doc);
  const int32_t current = layout.PageOfPosition(doc.Caret);
  const TPrintPage& last = pages.back();
  // The caret's page, the selection's pages and whether the last page's paper is a standard size
  // let the dialog offer those page ranges.
  TPrintForm form(window, int32_t(pages.size()), current, SelectionPages(doc), IsStandardPaper(last.Width, last.Height));
  if (form.exec() != QDialog::Accepted) return;
  const TPrintRequest& request = form.Request();

  QPrinter printer(QPrinter::HighResolution);
  // Printing to a file goes to PDF through a save dialog whose default name is the document stem,
  // or "Document", plus ".pdf"; an empty printer name leaves QPrinter on its default printer.
  if (request.Printer == kPrintToFile) {
    TFileDialogRequest ask;
    ask.Title = "Print to File";
    ask.Filters = {"PDF files (*.pdf)|*.pdf"};
    ask.FileName = (doc.FileName.empty() ? std::string("Document") : doc.FileName.stem().string()) + ".pdf";
    if (doc.FileName.has_parent_path()) ask.Folder = doc.FileName.parent_path().string();
    TQtFileDialogs dialogs(window);
    std::string file = dialogs.Save(ask);
    if (file.empty()) return;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(file));
  } else if (!request.Printer.empty()) {
    printer.setPrinterName(QString::fromStdString(request.Printer));
  }
  if (!printer.isValid()) {
    ShowMessage("Cannot initialize printer.", TPromptIcon::Error);
    return;
  }
  printer.setDocName(QString::fromStdString(doc.FileName.filename().string()));
  TPrinterTarget target(printer);
  TPrintPlan plan;
  // Planned at scale 1 first; the margin check below decides whether the plan is made again with a
  // smaller scale.
  TPlanResult planned = PlanPrintJob(request.Pages, pages, request.Options, 1, plan);
  if (planned == prBookletLandscape) {
    ShowMessage(kBookletLandscape, TPromptIcon::Warning);
    return;
  }
  // Any other failure to plan ends the job without a message.
  if (planned != prOk) return;
  TMarginCheck margins = CheckMargins(plan, pages, [&](const TPrintSheet& sheet) {
    QRectF r = target.Printable(sheet.Width, sheet.Height, sheet.Landscape);
    return TBox{r.left(), r.top(), r.right(), r.bottom()};
  });
  // A scale below 1 means some page content falls outside the printable area of its sheet.
  if (margins.Scale < 1) {
    // With several pages per sheet or a named paper the general text is shown; otherwise the text
    // names the first page's section, counted from 1.
    const bool options = request.Options.PagesPerSheet > 1 || !request.PaperName.empty();
    const std::string text =
        options ? std::string(kMarginsForOptions)
                : Format(kMarginsOfSection, pages[size_t(margins.FirstPage)].Section + 1);
    // Cancel is the default; Yes plans again at the scale the check returned, No prints as
    // planned, and any other answer aborts.
    switch (Ask(text, TPromptButtons::YesNoCancel, TPromptAnswer::Cancel, TPromptIcon::Warning)) {
      case TPromptAnswer::Yes: PlanPrintJob(request.Pages, pages, request.Options, margins.Scale, plan); break;
      case TPromptAnswer::No: break;
      default: return;
    }
  }

  // Created after all dialogs, so they run with the window still enabled.
  TWindowDisabled disabled(window);
  // At least 1, so a zero page count does not give a 0 to 0 range.
  QProgressDialog progress("Printing...", "Cancel", 0, std::max(1, plan.PageCount), window);
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(0);
  TPaintPrintDevice device(doc, target);
  TPrintCallbacks callbacks;
  callbacks.PassInstruction = [&](int32_t pass, int32_t sheets) {
    return ShowPassInstruction(window, request.Printer, sheets, pass, request.Options.Duplex);
  };
  callbacks.Progress = [&](int32_t done, int32_t) {
    progress.setValue(done);
    // Lets the Cancel button be handled during the run; returning false stops RunPrintPlan.
    QApplication::processEvents();
    return !progress.wasCanceled();
  };
  const bool finished = RunPrintPlan(plan, device, callbacks);
  // A device error is reported only when the run was not cancelled.
  if (!device.Finish() && finished) ShowMessage("Cannot initialize printer.", TPromptIcon::Error);
}

void ExportPdfWithDialog(QWidget* window, TDoc& doc) {
  TFileDialogRequest request;
  request.Title = "Export to PDF";
  request.Filters = {"PDF files (*.pdf)|*.pdf"};
  std::filesystem::path name = doc.FileName.empty() ? std::filesystem::path("Document") : doc.FileName;
  request.Folder = name.has_parent_path() ? name.parent_path().string() : std::string();
  request.FileName = name.stem().string() + ".pdf";
  TQtFileDialogs dialogs(window);
  std::string file = dialogs.Save(request);
  if (file.empty()) return;
  // Adds ".pdf" when the chosen name has no extension.
  if (std::filesystem::path(file).extension().empty()) file += ".pdf";
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    ExportPdf(doc, file);
  } catch (const std::exception& e) {
    // The wait cursor is restored on both the error and the success path.
    QApplication::restoreOverrideCursor();
    ShowMessage(e.what(), TPromptIcon::Error);
    return;
  }
  QApplication::restoreOverrideCursor();
}

void WirePrintCommands(QWidget* window) {
  TCommandManager& m = CommandManager();
  // Both commands are enabled only while a document is current; each handler checks again when it
  // runs.
  auto enabled = [] { return CommandManager().Document() != nullptr; };
  m.Register(kPrintCommand, [window] {
    if (TDoc* doc = CommandManager().Document()) PrintDocument(window, *doc);
  }, enabled);
  m.Register(kExportPdfCommand, [window] {
    if (TDoc* doc = CommandManager().Document()) ExportPdfWithDialog(window, *doc);
  }, enabled);
}
