/*
 * Builds the Print dialog and turns its settings into a TPrintRequest. The dialog starts from two
 * sources: the global options (two-sided, booklet size, cut lines, collate) and a per-run
 * TRemembered record (printer, subset, order, copies, zoom, paper). Every control that affects
 * another is connected to Refresh, which re-derives enabled states and labels. Toggling booklets
 * saves the two-sided and zoom choices and later restores them. accept() checks the duplex
 * settings, the page range and the paper in that order, then fills request_ and writes the choices
 * back to both sources. The two free functions convert Qt's paper sizes from points to twips
 * (times 20).
 */
#include "shell/PrintForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageSize>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <charconv>
#include <cmath>

#include "base/Format.h"
#include "base/Prompt.h"
#include "settings/Encodings.h"
#include "settings/Options.h"
#include "settings/OptionsHolder.h"
#include "shell/TwoSidedForms.h"

namespace {
// What the dialog remembers for the rest of the run besides the settings.
struct TRemembered {
  // Index into the "Pr&int:" combo; the constructor clamps it to 0..2 before use.
  int32_t Subset = 0;
  bool Reverse = false;
  int32_t Copies = 1;
  // Pages per sheet chosen outside booklet mode; it seeds savedZoom_ on the next opening.
  int32_t Zoom = 1;
  // Paper and Printer hold display names matched with findText, so a name no longer listed falls
  // back to the first entry or to the default printer.
  std::string Paper;
  std::string Printer;
};
// A function-local static, so every TPrintForm in the run shares one record; nothing here is
// written to the options.
TRemembered& Remembered() {
  static TRemembered r;
  return r;
}

// kZoomChoices and kZoomNames are parallel arrays: FillZoom pairs them by index and stores the
// number as the item's data.
constexpr int32_t kZoomChoices[] = {1, 2, 4, 6, 8, 16};
const char* const kZoomNames[] = {"1 page", "2 pages", "4 pages", "6 pages", "8 pages", "16 pages"};

// The predefined papers of "Actual paper si&ze:".
constexpr QPageSize::PageSizeId kPapers[] = {
    QPageSize::Letter,   QPageSize::LetterSmall, QPageSize::Tabloid,   QPageSize::Ledger,    QPageSize::Legal,
    QPageSize::Statement, QPageSize::Executive,  QPageSize::A3,        QPageSize::A4,        QPageSize::A4Small,
    QPageSize::A5,       QPageSize::B4,          QPageSize::B5,        QPageSize::Folio,     QPageSize::Quarto,
    QPageSize::Imperial10x14, QPageSize::Note,   QPageSize::Envelope9, QPageSize::Envelope10, QPageSize::Envelope11,
    QPageSize::Envelope12, QPageSize::Envelope14, QPageSize::EnvelopeDL, QPageSize::EnvelopeC5, QPageSize::EnvelopeC3,
    QPageSize::EnvelopeC4, QPageSize::EnvelopeC6, QPageSize::EnvelopeC65, QPageSize::EnvelopeB4,
    QPageSize::EnvelopeB5, QPageSize::EnvelopeB6, QPageSize::EnvelopeItalian, QPageSize::EnvelopeMonarch,
    QPageSize::EnvelopePersonal, QPageSize::FanFoldUS};

}  // namespace

const char kPrintToFile[] = "Print to File (PDF)";

// Sizes are in twips, and QPageSize sizes are upright, so the smaller side is compared as the
// width. A landscape A4 of about 16840 x 11900 twips is swapped to 11900 x 16840 and then matches
// A4 (about 595 x 842 points).
bool IsStandardPaper(double width, double height) {
  if (width > height) std::swap(width, height);
  for (auto id : kPapers) {
    QSizeF points = QPageSize(id).size(QPageSize::Point);
    // Within a millimetre (57 twips) either way.
    if (std::abs(points.width() * 20 - width) < 57 && std::abs(points.height() * 20 - height) < 57) return true;
  }
  return false;
}

// Compares the exact Qt display name, the same text the paper combo shows. The size is returned
// upright in twips; on false, width and height are left untouched.
bool PaperSizeByName(const std::string& name, double& width, double& height) {
  for (auto id : kPapers) {
    QPageSize size(id);
    if (size.name().toStdString() != name) continue;
    QSizeF points = size.size(QPageSize::Point);
    width = points.width() * 20;
    height = points.height() * 20;
    return true;
  }
  return false;
}

TPrintForm::TPrintForm(QWidget* parent, int32_t pageCount, int32_t currentPage, std::vector<int32_t> selectionPages,
                       bool standardPaper)
    : QDialog(parent),
      pageCount_(pageCount),
      currentPage_(currentPage),
      selectionPages_(std::move(selectionPages)),
      standardPaper_(standardPaper) {
  setWindowTitle("Print");
  const TOptions& o = OptionsHolder().Options;
  const TRemembered& r = Remembered();
  auto* layout = new QVBoxLayout(this);

  auto* printerRow = new QHBoxLayout;
  auto* printerLabel = new QLabel("&Name:", this);
  printer_ = new QComboBox(this);
  printerLabel->setBuddy(printer_);
  // The installed printers come first, with the print-to-file entry last. The remembered printer
  // is tried first, then the system default; if neither is found, max(0, -1) selects the first
  // entry.
  for (const QString& name : QPrinterInfo::availablePrinterNames()) printer_->addItem(name);
  printer_->addItem(kPrintToFile);
  int at = printer_->findText(QString::fromStdString(r.Printer));
  if (at < 0) at = printer_->findText(QPrinterInfo::defaultPrinterName());
  printer_->setCurrentIndex(std::max(0, at));
  printerRow->addWidget(printerLabel);
  printerRow->addWidget(printer_, 1);
  layout->addLayout(printerRow);

  auto* rangeBox = new QGroupBox("Page range", this);
  auto* rangeGrid = new QGridLayout(rangeBox);
  all_ = new QRadioButton(QString::fromStdString(Format("&All pages (%d)", pageCount)), rangeBox);
  // The label is 1-based; a currentPage of -1 still reads "1", but the button is disabled.
  current_ = new QRadioButton(QString::fromStdString(Format("Curr&ent page (%d)", std::max(1, currentPage + 1))),
                              rangeBox);
  current_->setEnabled(currentPage >= 0);
  selection_ = new QRadioButton("&Selection", rangeBox);
  selection_->setEnabled(!selectionPages_.empty());
  pages_ = new QRadioButton("Pa&ges:", rangeBox);
  range_ = new QLineEdit(rangeBox);
  auto* hint = new QLabel("Enter page numbers and/or page ranges separated by commas. For example, 1,3,7-14", rangeBox);
  hint->setWordWrap(true);
  hint->setMinimumWidth(360);
  hint->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::MinimumExpanding);
  all_->setChecked(true);
  rangeGrid->addWidget(all_, 0, 0, 1, 2);
  rangeGrid->addWidget(current_, 1, 0, 1, 2);
  rangeGrid->addWidget(selection_, 2, 0, 1, 2);
  rangeGrid->addWidget(pages_, 3, 0);
  rangeGrid->addWidget(range_, 3, 1);
  rangeGrid->addWidget(hint, 4, 0, 1, 2);
  reverse_ = new QCheckBox("Re&verse page order (... 3, 2, 1)", rangeBox);
  reverse_->setChecked(r.Reverse);
  rangeGrid->addWidget(reverse_, 5, 0, 1, 2);
  auto* subsetLabel = new QLabel("Pr&int:", rangeBox);
  subset_ = new QComboBox(rangeBox);
  subset_->addItems({"All pages in range", "Odd pages only", "Even pages only"});
  subset_->setCurrentIndex(std::clamp(r.Subset, 0, 2));
  subsetLabel->setBuddy(subset_);
  rangeGrid->addWidget(subsetLabel, 6, 0);
  rangeGrid->addWidget(subset_, 6, 1);
  layout->addWidget(rangeBox);
  // Typing a range selects the Pages button, so accept() reads the text that was just typed.
  connect(range_, &QLineEdit::textEdited, this, [this] { pages_->setChecked(true); });

  auto* sides = new QGroupBox("Two-sided printing and booklets", this);
  auto* sidesGrid = new QGridLayout(sides);
  twoSided_ = new QCheckBox("T&wo-sided printing", sides);
  twoSided_->setChecked(o.TwoSided);
  options_ = new QPushButton("Op&tions...", sides);
  booklets_ = new QCheckBox("Print &booklets:", sides);
  bookletSize_ = new QComboBox(sides);
  // Sizes 4 to 64 in steps of 4 fill indices 0..15, and "Max" sits at 16. A stored 12 maps to
  // index 2. Any value outside 4..64, including the INT32_MAX that accept() stores for Max,
  // selects Max.
  for (int n = 4; n <= 64; n += 4) bookletSize_->addItem(QString::number(n));
  bookletSize_->addItem("Max");
  bookletSize_->setCurrentIndex(o.BookletSize >= 4 && o.BookletSize <= 64 ? o.BookletSize / 4 - 1
                                                                           : bookletSize_->count() - 1);
  cutLines_ = new QCheckBox("Print c&ut lines", sides);
  cutLines_->setChecked(o.CutGrid);
  sidesGrid->addWidget(twoSided_, 0, 0);
  sidesGrid->addWidget(options_, 0, 1);
  sidesGrid->addWidget(booklets_, 1, 0);
  sidesGrid->addWidget(bookletSize_, 1, 1);
  sidesGrid->addWidget(cutLines_, 2, 0, 1, 2);
  layout->addWidget(sides);

  auto* copiesBox = new QGroupBox("Copies", this);
  auto* copiesGrid = new QGridLayout(copiesBox);
  auto* copiesLabel = new QLabel("Number of &copies:", copiesBox);
  copies_ = new QLineEdit(QString::number(std::max(1, r.Copies)), copiesBox);
  copiesLabel->setBuddy(copies_);
  collate_ = new QCheckBox("C&ollate", copiesBox);
  collate_->setChecked(o.Collate);
  copiesGrid->addWidget(copiesLabel, 0, 0);
  copiesGrid->addWidget(copies_, 0, 1);
  copiesGrid->addWidget(collate_, 1, 0, 1, 2);
  layout->addWidget(copiesBox);

  auto* zoomBox = new QGroupBox("Zoom", this);
  auto* zoomGrid = new QGridLayout(zoomBox);
  zoomLabel_ = new QLabel("Pages per s&heet:", zoomBox);
  zoom_ = new QComboBox(zoomBox);
  zoomLabel_->setBuddy(zoom_);
  auto* paperLabel = new QLabel("Actual paper si&ze:", zoomBox);
  paper_ = new QComboBox(zoomBox);
  paperLabel->setBuddy(paper_);
  paper_->addItem("Same as document page size");
  for (auto id : kPapers) paper_->addItem(QPageSize(id).name());
  paper_->setCurrentIndex(std::max(0, paper_->findText(QString::fromStdString(r.Paper))));
  zoomGrid->addWidget(zoomLabel_, 0, 0);
  zoomGrid->addWidget(zoom_, 0, 1);
  zoomGrid->addWidget(paperLabel, 1, 0);
  zoomGrid->addWidget(paper_, 1, 1);
  layout->addWidget(zoomBox);
  // This must come before FillZoom, because an empty zoom_ makes FillZoom take its kept value from
  // savedZoom_.
  savedZoom_ = r.Zoom;
  FillZoom(false);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &TPrintForm::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &TPrintForm::reject);

  connect(booklets_, &QCheckBox::toggled, this, [this](bool on) { BookletsToggled(on); });
  connect(twoSided_, &QCheckBox::toggled, this, [this] { Refresh(); });
  connect(zoom_, &QComboBox::currentIndexChanged, this, [this] { Refresh(); });
  connect(copies_, &QLineEdit::textChanged, this, [this] { Refresh(); });
  for (QRadioButton* b : {all_, current_, selection_, pages_}) connect(b, &QRadioButton::toggled, this, [this] { Refresh(); });
  connect(options_, &QPushButton::clicked, this, [this] { EditDuplexCode(); });
  // Sets the initial enabled states and labels, since FillZoom blocks signals and the setChecked
  // calls above run before any connection exists.
  Refresh();
}

int32_t TPrintForm::PagesPerSheet() const {
  bool ok = false;
  // The item data is the number from kZoomChoices; missing or non-positive data counts as 1.
  int n = zoom_->currentData().toInt(&ok);
  return ok && n > 0 ? n : 1;
}

void TPrintForm::FillZoom(bool booklet) {
  // On a refill the current choice is kept; on the first fill, zoom_ is empty and savedZoom_ is
  // used.
  const int32_t keep = zoom_->count() ? PagesPerSheet() : savedZoom_;
  // Stops clear() and addItem() from firing currentIndexChanged into Refresh while the list is
  // half rebuilt; callers refresh afterwards.
  QSignalBlocker block(zoom_);
  zoom_->clear();
  for (size_t i = 0; i < std::size(kZoomChoices); ++i)
    if (ValidPagesPerSheet(kZoomChoices[i], booklet)) zoom_->addItem(kZoomNames[i], kZoomChoices[i]);
  int at = zoom_->findData(keep);
  // If the kept value is not offered in the new mode, the first item is selected.
  zoom_->setCurrentIndex(at >= 0 ? at : 0);
}

void TPrintForm::BookletsToggled(bool on) {
  if (on) {
    // The user's own choices are saved so that turning booklets off restores them. Booklet mode
    // forces two-sided on, and Refresh then disables that box.
    savedTwoSided_ = twoSided_->isChecked();
    savedZoom_ = PagesPerSheet();
    twoSided_->setChecked(true);
    FillZoom(true);
  } else {
    twoSided_->setChecked(savedTwoSided_);
    FillZoom(false);
    int at = zoom_->findData(savedZoom_);
    // The saved zoom may not be offered outside booklet mode; the first item then stays selected.
    if (at >= 0) zoom_->setCurrentIndex(at);
  }
  Refresh();
}

void TPrintForm::Refresh() {
  const bool booklet = booklets_->isChecked();
  twoSided_->setEnabled(!booklet);
  bookletSize_->setEnabled(booklet);
  cutLines_->setEnabled(booklet);
  zoomLabel_->setText(twoSided_->isChecked() ? "Pages per s&heet side:" : "Pages per s&heet:");
  int64_t copies = 1;
  const std::string text = copies_->text().toStdString();
  // copies stays 1 unless the text begins with digits; anything after the digits is ignored.
  std::from_chars(text.data(), text.data() + text.size(), copies);
  // True when only one page will print, so there is nothing to collate unless several copies are
  // printed.
  const bool onePage = pageCount_ <= 1 || current_->isChecked() ||
                       (selection_->isChecked() && selectionPages_.size() == 1);
  // With several pages per sheet, collate is forced on and locked. Otherwise it is offered only
  // for multi-page output or more than one copy.
  if (PagesPerSheet() > 1) {
    collate_->setChecked(true);
    collate_->setEnabled(false);
  } else {
    collate_->setEnabled(!onePage || copies > 1);
  }
}

bool TPrintForm::EditDuplexCode() {
  const std::string printer = printer_->currentText().toStdString();
  // PrnDuplexInfoEx is a list with one entry per printer. The wizard starts from the current
  // printer's stored code, if there is one. On confirmation the entry is stored and the whole list
  // is joined back into the option. A cancelled wizard returns false and leaves the option as it
  // was.
  std::vector<std::string> list = SplitList(OptionsHolder().Options.PrnDuplexInfoEx);
  TDuplexCode code;
  FindDuplexCode(list, printer, code);
  if (!RunDuplexWizard(this, printer, code)) return false;
  StoreDuplexCode(list, printer, code);
  OptionsHolder().Options.PrnDuplexInfoEx = JoinList(list);
  return true;
}

// Each early return below keeps the dialog open without touching request_, the options or the
// remembered values; only the final QDialog::accept() closes it.
void TPrintForm::accept() {
  const std::string printer = printer_->currentText().toStdString();
  // Booklets imply two-sided printing even though the two-sided box reflects only its own state.
  const bool twoSided = twoSided_->isChecked() || booklets_->isChecked();
  TDuplexCode code;
  if (twoSided && !FindDuplexCode(SplitList(OptionsHolder().Options.PrnDuplexInfoEx), printer, code)) {
    ShowMessage(Format("The Two-Sided Printing options are printer-dependent. These have not been defined for "
                       "\"%s\" yet.\rPlease click on OK to specify adequate settings for your printer.\rKorvelin "
                       "will memorize them once and for all.",
                       printer),
                TPromptIcon::Information);
    // Cancelling the wizard keeps the dialog open. Otherwise the lookup is repeated so that code
    // holds what the wizard just stored.
    if (!EditDuplexCode()) return;
    FindDuplexCode(SplitList(OptionsHolder().Options.PrnDuplexInfoEx), printer, code);
  }
  std::vector<TPageRangeItem> ranges;
  if (pages_->isChecked()) {
    // Ranges here are 1-based and checked against pageCount_.
    if (!ParsePageRanges(range_->text().toStdString(), pageCount_, ranges)) {
      ShowMessage("Page range is invalid.", TPromptIcon::Warning);
      range_->setFocus();
      range_->selectAll();
      return;
    }
  } else if (current_->isChecked() && currentPage_ >= 0) {
    // Converts the 0-based page to a 1-based single-page range: currentPage_ 4 becomes {5, 5}.
    ranges.push_back({currentPage_ + 1, currentPage_ + 1});
  } else if (selection_->isChecked() && !selectionPages_.empty()) {
    for (int32_t p : selectionPages_) ranges.push_back({p + 1, p + 1});
  } else {
    // This also catches Current or Selection when their data is missing. max(1, ...) turns an
    // empty document into {1, 1}.
    ranges.push_back({1, std::max(1, pageCount_)});
  }
  const int32_t paperIndex = paper_->currentIndex();
  // The warning appears only for two-sided output on the document's own paper size (index 0) when
  // that size is not predefined. "No" opens the paper list and keeps the dialog open; "Ignore"
  // continues.
  if (twoSided && paperIndex == 0 && !standardPaper_) {
    QMessageBox box(QMessageBox::Warning, windowTitle(),
                    QString::fromStdString(DisplayText(
                        "Korvelin has detected potential problems regarding the page size specified for this "
                        "document. In order to print documents properly in two-sided mode, Korvelin needs to know "
                        "the size of the paper sheets actually loaded in your printer tray.\r\rIf the format of the "
                        "paper sheets in your printer tray and the document page size match, please click "
                        "\"Ignore\".\r\rIf the format of the paper sheets in your printer tray and the document page "
                        "size do not match, please click \"No\" to specify the size of the paper sheets actually "
                        "loaded in your printer tray.")),
                    QMessageBox::Ignore | QMessageBox::No, this);
    if (box.exec() == QMessageBox::No) {
      paper_->setFocus();
      paper_->showPopup();
      return;
    }
  }
  // Cleared first so that nothing from an earlier accept() survives a field that is left unset
  // below.
  request_ = TPrintRequest{};
  request_.Printer = printer;
  request_.Range = pages_->isChecked() ? prPages : current_->isChecked() ? prCurrent
                   : selection_->isChecked() ? prSelection : prAll;
  // BuildPageList applies the subset and the reverse order to the 1-based ranges and yields the
  // 0-based list the header describes.
  request_.Pages = BuildPageList(ranges, TPrintSubset(subset_->currentIndex()), reverse_->isChecked());
  TPrintOptions& p = request_.Options;
  p.Subset = TPrintSubset(subset_->currentIndex());
  p.Reverse = reverse_->isChecked();
  int64_t copies = 1;
  const std::string text = copies_->text().trimmed().toStdString();
  // The text is trimmed here, unlike in Refresh. A non-number or a value below 1 gives 1, and the
  // result is capped at 9999: " 25 " gives 25, "0" gives 1, "123456" gives 9999.
  auto parsed = std::from_chars(text.data(), text.data() + text.size(), copies);
  if (parsed.ec != std::errc() || copies < 1) copies = 1;
  p.Copies = int32_t(std::min<int64_t>(copies, 9999));
  p.Collate = collate_->isChecked();
  p.TwoSided = twoSided_->isChecked();
  p.Duplex = code;
  p.Booklets = booklets_->isChecked();
  // The last index ("Max") becomes 0; otherwise the size is (index + 1) * 4, so index 2 gives 12.
  p.BookletSize = bookletSize_->currentIndex() == bookletSize_->count() - 1 ? 0 : (bookletSize_->currentIndex() + 1) * 4;
  p.CutLines = cutLines_->isChecked();
  p.PagesPerSheet = PagesPerSheet();
  // At index 0, PaperName stays empty and the paper size keeps the values TPrintOptions starts
  // with.
  if (paperIndex > 0) {
    request_.PaperName = paper_->currentText().toStdString();
    PaperSizeByName(request_.PaperName, p.PaperWidth, p.PaperHeight);
  }
  TOptions& o = OptionsHolder().Options;
  o.TwoSided = booklets_->isChecked() ? savedTwoSided_ : twoSided_->isChecked();
  o.Collate = p.Collate;
  // Max is stored as INT32_MAX, which the constructor maps back to "Max" because it lies outside
  // 4..64.
  o.BookletSize = p.BookletSize == 0 ? INT32_MAX : p.BookletSize;
  o.CutGrid = p.CutLines;
  TRemembered& r = Remembered();
  r.Subset = p.Subset;
  r.Reverse = p.Reverse;
  r.Copies = p.Copies;
  r.Zoom = booklets_->isChecked() ? savedZoom_ : p.PagesPerSheet;
  r.Paper = request_.PaperName;
  r.Printer = printer;
  QDialog::accept();
}
