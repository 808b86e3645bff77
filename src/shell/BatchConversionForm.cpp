/*
 * Gathers a batch conversion request in a dialog, then runs it with a progress window and a
 * report. The source is either a folder, with or without sub-folders, or a list of files picked by
 * hand. accept() keeps the dialog open until Check() finds the inputs usable, and Request() then
 * turns the controls into a TBatchRequest. RunBatchConversion plans the items against the files
 * already on disk and runs them. Its progress callback keeps the window responsive and passes on
 * Cancel, and the report text is shown at the end.
 */
#include "shell/BatchConversionForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <system_error>

#include "base/Prompt.h"
#include "formats/FormatCodes.h"
#include "shell/BatchConvert.h"

namespace fs = std::filesystem;

namespace {
// Trimmed, so spaces typed around a path are dropped before it is checked or used.
fs::path PathOf(const QString& s) { return fs::path(s.trimmed().toStdString()); }

QString Chosen(const QString& folder) { return QDir::toNativeSeparators(folder); }
}  // namespace

TBatchConversionForm::TBatchConversionForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Batch Conversion");
  auto* layout = new QVBoxLayout(this);

  FromFolder = new QRadioButton("Documents in a &folder:", this);
  FromFolder->setChecked(true);
  layout->addWidget(FromFolder);
  auto* folderRow = new QHBoxLayout;
  Folder = new QLineEdit(this);
  auto* browse = new QPushButton("&Browse...", this);
  folderRow->addWidget(Folder);
  folderRow->addWidget(browse);
  layout->addLayout(folderRow);
  SubFolders = new QCheckBox("Include &sub-folders", this);
  SubFolders->setChecked(true);
  layout->addWidget(SubFolders);

  FromFiles = new QRadioButton("&Chosen documents:", this);
  layout->addWidget(FromFiles);
  auto* filesRow = new QHBoxLayout;
  Files = new QListWidget(this);
  Files->setMinimumHeight(90);
  auto* filesButtons = new QVBoxLayout;
  auto* add = new QPushButton("&Add...", this);
  auto* remove = new QPushButton("&Remove", this);
  filesButtons->addWidget(add);
  filesButtons->addWidget(remove);
  filesButtons->addStretch();
  filesRow->addWidget(Files);
  filesRow->addLayout(filesButtons);
  layout->addLayout(filesRow);

  auto* form = new QFormLayout;
  Format = new QComboBox(this);
  // Each item holds its format code as data; TargetFormat reads it back.
  for (int code : BatchTargetFormats()) Format->addItem(kFormatInfo[code].DisplayName, code);
  auto* formatLabel = new QLabel("F&ormat:", this);
  formatLabel->setBuddy(Format);
  form->addRow(formatLabel, Format);
  auto* targetRow = new QHBoxLayout;
  Target = new QLineEdit(this);
  auto* browseTarget = new QPushButton("Bro&wse...", this);
  targetRow->addWidget(Target);
  targetRow->addWidget(browseTarget);
  auto* targetLabel = new QLabel("&Target folder:", this);
  targetLabel->setBuddy(Target);
  form->addRow(targetLabel, targetRow);
  layout->addLayout(form);
  Overwrite = new QCheckBox("O&verwrite existing files (else they are skipped)", this);
  layout->addWidget(Overwrite);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
  QPushButton* convert = buttons->addButton("Convert", QDialogButtonBox::AcceptRole);
  convert->setDefault(true);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // Enables only the controls of the chosen source; it is called once below so the first state
  // matches FromFolder being checked.
  auto sync = [this, browse, add, remove] {
    bool folder = FromFolder->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(Folder), static_cast<QWidget*>(browse), static_cast<QWidget*>(SubFolders)})
      w->setEnabled(folder);
    for (QWidget* w : {static_cast<QWidget*>(Files), static_cast<QWidget*>(add), static_cast<QWidget*>(remove)})
      w->setEnabled(!folder);
  };
  // Only FromFolder is connected: the two radio buttons share a parent, so they exclude each
  // other, and choosing FromFiles also toggles FromFolder.
  connect(FromFolder, &QRadioButton::toggled, this, sync);
  sync();
  connect(browse, &QPushButton::clicked, this, [this] {
    QString d = QFileDialog::getExistingDirectory(this, "Batch Conversion", Folder->text());
    if (!d.isEmpty()) Folder->setText(Chosen(d));
  });
  connect(browseTarget, &QPushButton::clicked, this, [this] {
    QString d = QFileDialog::getExistingDirectory(this, "Target folder", Target->text());
    if (!d.isEmpty()) Target->setText(Chosen(d));
  });
  connect(add, &QPushButton::clicked, this, [this] {
    QStringList files = QFileDialog::getOpenFileNames(
        this, "Batch Conversion", {}, "All Document Types (*.rtf *.doc *.docx *.odt *.cod *.wri *.txt)");
    for (const QString& f : files)
      if (Files->findItems(f, Qt::MatchExactly).isEmpty()) Files->addItem(f);
  });
  // Deleting the items also takes them out of the list.
  connect(remove, &QPushButton::clicked, this, [this] { qDeleteAll(Files->selectedItems()); });
  Files->setSelectionMode(QAbstractItemView::ExtendedSelection);
  Folder->setFocus();
  resize(520, 420);
}

int TBatchConversionForm::TargetFormat() const { return Format->currentData().toInt(); }

std::string TBatchConversionForm::Check() const {
  std::error_code ec;
  if (FromFolder->isChecked()) {
    fs::path folder = PathOf(Folder->text());
    // A source folder must be absolute and an existing folder.
    if (folder.empty() || !folder.is_absolute() || !fs::is_directory(folder, ec))
      return "Choose the folder holding the documents.";
  } else if (Files->count() == 0) {
    return "Add the documents to convert.";
  }
  fs::path target = PathOf(Target->text());
  // The target only has to be absolute; it is not checked for existence.
  if (target.empty() || !target.is_absolute()) return "Choose the target folder.";
  // An empty string means every check passed.
  return {};
}

TBatchRequest TBatchConversionForm::Request() const {
  TBatchRequest r;
  // Normalised, e.g. "/a/b/../c/" becomes "/a/c/", before it goes into the request and to
  // CollectBatchSources.
  r.TargetFolder = PathOf(Target->text()).lexically_normal();
  r.Extension = kFormatInfo[TargetFormat()].Extension;
  r.Overwrite = Overwrite->isChecked();
  if (FromFolder->isChecked()) {
    r.Sources = CollectBatchSources(PathOf(Folder->text()), SubFolders->isChecked(), r.TargetFolder);
  } else {
    for (int i = 0; i < Files->count(); ++i) r.Sources.push_back({PathOf(Files->item(i)->text()), {}});
  }
  return r;
}

void TBatchConversionForm::accept() {
  // Reached through the Convert button's accepted signal; on a failed check the dialog stays open
  // with its inputs kept.
  std::string missing = Check();
  if (!missing.empty()) {
    ShowMessage(missing, TPromptIcon::Warning);
    return;
  }
  QDialog::accept();
}

void RunBatchConversion(QWidget* parent) {
  TBatchConversionForm form(parent);
  if (form.exec() != QDialog::Accepted) return;
  TBatchRequest request = form.Request();
  std::vector<TBatchItem> items =
      PlanBatch(request, [](const fs::path& p) { std::error_code ec; return fs::exists(p, ec); });
  // The range is the number of planned items; with a zero minimum duration the window appears at
  // once.
  QProgressDialog progress("Converting...", "Cancel", 0, int(items.size()), parent);
  progress.setWindowTitle("Batch Conversion");
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(0);
  // The callback moves the bar, shows the current file name when one is given, and handles events
  // so Cancel can be clicked. Returning false tells RunBatch to stop.
  TBatchReport report = RunBatch(items, form.TargetFormat(), [&](size_t done, size_t total, const std::string& file) {
    progress.setValue(int(done));
    if (!file.empty()) progress.setLabelText(QString::fromStdString(fs::path(file).filename().string()));
    QApplication::processEvents();
    return !progress.wasCanceled();
  });
  progress.close();

  // The report is shown even after Cancel, for the items already processed.
  QDialog result(parent);
  result.setWindowTitle("Batch Conversion Report");
  auto* layout = new QVBoxLayout(&result);
  auto* text = new QPlainTextEdit(QString::fromStdString(report.Text()), &result);
  text->setReadOnly(true);
  layout->addWidget(text);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &result);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &result, &QDialog::reject);
  layout->addWidget(buttons);
  result.resize(560, 360);
  text->setFocus();
  result.exec();
}
