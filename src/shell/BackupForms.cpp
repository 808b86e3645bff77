/*
 * Two dialogs, and the commands that open them. TBackupsForm lists the store's documents and, for
 * the current one, its copies. Each change of document reloads shown_ and the tree together, and
 * every action takes its copy from shown_, then refreshes both lists. Opening, closing and
 * reopening documents is left to three callbacks, which WireBackupCommands points at the
 * dispatcher. TBackupOptionsForm loads the backup options into its controls and writes them back
 * only on OK.
 */
#include "shell/BackupForms.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "base/Format.h"
#include "base/Prompt.h"
#include "commands/CommandManager.h"
#include "formats/DocOptions.h"
#include "model/Document.h"
#include "settings/OptionsHolder.h"
#include "shell/BackupFlows.h"
#include "shell/DocDispatcher.h"

namespace fs = std::filesystem;

namespace {
// The length is passed, so the conversion does not depend on a closing zero byte.
QString Qs(const std::string& s) { return QString::fromUtf8(s.data(), int(s.size())); }
}  // namespace

TBackupsForm::TBackupsForm(QWidget* parent, TBackupSettings settings)
    : QDialog(parent),
      store_(std::move(settings)),
      docs_(new QListWidget(this)),
      copies_(new QTreeWidget(this)),
      open_(new QPushButton("&Open", this)),
      restore_(new QPushButton("&Restore...", this)),
      delete_(new QPushButton("&Delete", this)) {
  setWindowTitle("View Backups");
  docs_->setObjectName("documents");
  copies_->setObjectName("copies");
  copies_->setHeaderLabels({"Backup copy", "Date", "Size"});
  copies_->setRootIsDecorated(false);
  // The name column takes the spare width; date and size take their contents' width.
  copies_->header()->setStretchLastSection(false);
  copies_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  copies_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  copies_->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
  auto* docsLabel = new QLabel("&Documents:", this);
  docsLabel->setBuddy(docs_);
  auto* copiesLabel = new QLabel("&Copies:", this);
  copiesLabel->setBuddy(copies_);
  auto* folder = new QLabel(Qs(store_.Settings().Folder.string()), this);
  folder->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto* lists = new QVBoxLayout;
  lists->addWidget(docsLabel);
  lists->addWidget(docs_, 1);
  lists->addWidget(copiesLabel);
  lists->addWidget(copies_, 2);
  auto* buttons = new QVBoxLayout;
  auto* close = new QPushButton("Close", this);
  for (QPushButton* b : {open_, restore_, delete_}) buttons->addWidget(b);
  buttons->addStretch(1);
  buttons->addWidget(close);
  auto* row = new QHBoxLayout;
  row->addLayout(lists, 1);
  row->addLayout(buttons);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(folder);
  layout->addLayout(row);

  // A change of current document reloads the copy list.
  connect(docs_, &QListWidget::currentRowChanged, this, [this] { ShowCopies(); });
  // The three buttons work on one copy, so they are enabled only while one is selected.
  connect(copies_, &QTreeWidget::currentItemChanged, this, [this] {
    bool any = Selected() != nullptr;
    open_->setEnabled(any);
    restore_->setEnabled(any);
    delete_->setEnabled(any);
  });
  connect(copies_, &QTreeWidget::itemActivated, this, [this] { OpenSelected(); });
  connect(open_, &QPushButton::clicked, this, [this] { OpenSelected(); });
  connect(restore_, &QPushButton::clicked, this, [this] { RestoreSelected(); });
  connect(delete_, &QPushButton::clicked, this, [this] { DeleteSelected(); });
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  resize(640, 440);
  // Fills both lists as soon as the dialog is built.
  Refresh();
}

void TBackupsForm::Refresh() {
  // Row and text are kept so the selection survives: the same name is chosen again first.
  // Otherwise the old row is clamped, so if row 2 of 3 disappears, row 1 is chosen.
  int row = docs_->currentRow();
  QString current = docs_->currentItem() ? docs_->currentItem()->text() : QString();
  documents_ = store_.Documents();
  // Signals are off while the list is rebuilt, so ShowCopies runs once, below, and not on each
  // change.
  docs_->blockSignals(true);
  docs_->clear();
  for (const std::string& d : documents_) docs_->addItem(Qs(d));
  docs_->blockSignals(false);
  auto found = docs_->findItems(current, Qt::MatchExactly);
  if (!found.isEmpty())
    docs_->setCurrentItem(found.front());
  else if (docs_->count() > 0)
    docs_->setCurrentRow(std::clamp(row, 0, docs_->count() - 1));
  ShowCopies();
}

void TBackupsForm::ShowCopies() {
  copies_->clear();
  int row = docs_->currentRow();
  // With no current document, the copy list is empty.
  shown_ = row >= 0 && size_t(row) < documents_.size() ? store_.CopiesOf(documents_[size_t(row)])
                                                        : std::vector<TBackupCopy>{};
  QLocale locale;
  for (const TBackupCopy& c : shown_) {
    auto* item = new QTreeWidgetItem(copies_);
    item->setText(0, Qs(c.Path.filename().string()));
    // The copy time is read as seconds since the epoch and shown in the locale's short format.
    item->setText(1, locale.toString(QDateTime::fromSecsSinceEpoch(c.Time), QLocale::ShortFormat));
    item->setText(2, locale.formattedDataSize(qint64(c.Size)));
    item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
  }
  // The first copy in the store's order is selected, which also sets the buttons.
  if (copies_->topLevelItemCount() > 0) copies_->setCurrentItem(copies_->topLevelItem(0));
  bool any = Selected() != nullptr;
  open_->setEnabled(any);
  restore_->setEnabled(any);
  delete_->setEnabled(any);
}

const TBackupCopy* TBackupsForm::Selected() const {
  // The tree row is an index into shown_, because items are added in shown_'s order and the tree
  // is not sorted.
  int i = copies_->currentItem() ? copies_->indexOfTopLevelItem(copies_->currentItem()) : -1;
  return i >= 0 && size_t(i) < shown_.size() ? &shown_[size_t(i)] : nullptr;
}

void TBackupsForm::OpenSelected() {
  const TBackupCopy* c = Selected();
  if (!c || !OpenCopy) return;
  fs::path p = c->Path;
  accept();
  OpenCopy(p);
}

void TBackupsForm::RestoreSelected() {
  const TBackupCopy* c = Selected();
  if (!c) return;
  // Copied, because Refresh rebuilds shown_ and would leave c pointing into freed memory.
  TBackupCopy copy = *c;
  TPromptAnswer a = Ask(Format("Replace \"%s\" with its backup copy of %s?\r\rThe present file is kept as a new "
                               "backup copy.",
                               copy.Document, BackupStamp(copy.Time)),
                        TPromptButtons::YesNo, TPromptAnswer::No, TPromptIcon::Question);
  if (a != TPromptAnswer::Yes) return;
  fs::path document = copy.Document;
  // A false answer, for example a refused close, stops before any file changes.
  if (BeforeRestore && !BeforeRestore(document)) return;
  try {
    // A failure is shown, but the lists are still reread and AfterRestore still runs.
    store_.Restore(copy, BackupNow());
  } catch (const std::exception& e) {
    ShowMessage(e.what(), TPromptIcon::Error);
  }
  Refresh();
  if (AfterRestore) AfterRestore(document);
}

void TBackupsForm::DeleteSelected() {
  const TBackupCopy* c = Selected();
  if (!c) return;
  // Copied for the same reason as in RestoreSelected: Refresh rebuilds shown_.
  TBackupCopy copy = *c;
  if (Ask(Format("Delete the backup copy \"%s\"?", copy.Path.filename().string()), TPromptButtons::YesNo,
          TPromptAnswer::No, TPromptIcon::Question) != TPromptAnswer::Yes)
    return;
  store_.Remove(copy);
  Refresh();
}

// --- options ---

TBackupOptionsForm::TBackupOptionsForm(QWidget* parent)
    : QDialog(parent),
      Create(new QCheckBox("Create &backup files", this)),
      Folder(new QLineEdit(this)),
      MaxFiles(new QSpinBox(this)),
      SepFolders(new QCheckBox("&Separate folder for each document", this)),
      MaxAmount(new QSpinBox(this)) {
  setWindowTitle("Backup Options");
  const TOptions& o = OptionsHolder().Options;
  Create->setChecked(o.CreateBackup);
  // The field shows the folder in effect, default included, so OK stores that path even when the
  // option was empty.
  Folder->setText(Qs(BackupSettingsFromOptions().Folder.string()));
  // 0 reads "No limit"; at most 9 copies are kept.
  MaxFiles->setRange(0, 9);
  MaxFiles->setSpecialValueText("No limit");
  MaxFiles->setValue(o.Backup_MaxFiles);
  SepFolders->setChecked(o.Backup_SepFolders);
  // The limit is at least 1 MB.
  MaxAmount->setRange(1, INT32_MAX);
  MaxAmount->setSuffix(" MB");
  MaxAmount->setValue(o.Backup_MaxAmount);

  auto* browse = new QPushButton("Bro&wse...", this);
  connect(browse, &QPushButton::clicked, this, [this] {
    QString dir = QFileDialog::getExistingDirectory(this, "Backup Folder", Folder->text());
    if (!dir.isEmpty()) Folder->setText(dir);
  });
  auto* folderRow = new QHBoxLayout;
  folderRow->addWidget(Folder, 1);
  folderRow->addWidget(browse);
  auto* form = new QFormLayout;
  form->addRow(Create);
  form->addRow("Backup &folder:", folderRow);
  form->addRow("&Copies kept per document:", MaxFiles);
  form->addRow(SepFolders);
  form->addRow("Folder size &limit:", MaxAmount);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    Store();
    accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
}

void TBackupOptionsForm::Store() {
  TOptions& o = OptionsHolder().Options;
  o.CreateBackup = Create->isChecked();
  // Surrounding spaces are trimmed; an empty field brings back the default folder.
  o.BackupFolder = Folder->text().trimmed().toStdString();
  o.Backup_MaxFiles = MaxFiles->value();
  o.Backup_SepFolders = SepFolders->isChecked();
  o.Backup_MaxAmount = MaxAmount->value();
}

// --- commands ---

void WireBackupCommands(QWidget* main, TDocDispatcher& dispatcher) {
  TCommandManager& m = CommandManager();
  // One lambda serves both command 123 and the dispatcher, so both open the same dialog.
  auto options = [main] {
    TBackupOptionsForm form(main);
    form.exec();
  };
  dispatcher.ShowBackupOptions = options;
  m.Register(123, options);
  // The dispatcher is captured by reference, so it must outlive these registrations.
  m.Register(122, [main, &dispatcher] {
    TBackupsForm form(main, BackupSettingsFromOptions());
    form.OpenCopy = [&dispatcher](const fs::path& p) {
      TDocOpeningOptions o;
      o.ReadOnly = true;
      dispatcher.OpenDoc(p, o);
    };
    form.BeforeRestore = [&dispatcher](const fs::path& p) {
      TDoc* open = dispatcher.FindOpen(p);
      // A document that is not open allows the restore; an open one allows it only if closing
      // succeeds.
      return !open || dispatcher.CloseDoc(*open);
    };
    // The document is opened by name after every restore attempt, whether or not it was open
    // before.
    form.AfterRestore = [&dispatcher](const fs::path& p) { dispatcher.OpenByName(p); };
    form.exec();
  });
  m.Register(235, [] {
    // Does nothing with no current document; the result is not used.
    if (TDoc* doc = CommandManager().Document()) SaveToBackups(*doc);
  });
}
