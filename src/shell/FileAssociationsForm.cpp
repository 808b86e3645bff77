/*
 * Lists each document type with the application that opens it now and a check box; on OK, makes
 * this program the default for the newly checked types. The constructor calls the query once per
 * type, in AssociationTypes order, and Chosen later pairs tree rows with that same list by index.
 * Types this program already opens are checked and locked, and Chosen leaves them out.
 */
#include "shell/FileAssociationsForm.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "base/Prompt.h"
#include "shell/AssociateFiles.h"

namespace {
// Text for the third column: "(none)" for an empty name, the program's own name for its desktop
// file, and otherwise the name without ".desktop", e.g. "viewer.desktop" gives "viewer".
QString OpensWith(const std::string& desktopFile) {
  if (desktopFile.empty()) return "(none)";
  if (desktopFile == kDesktopFileName) return "Korvelin";
  QString name = QString::fromStdString(desktopFile);
  if (name.endsWith(".desktop")) name.chop(8);
  return name;
}
}  // namespace

TFileAssociationsForm::TFileAssociationsForm(QWidget* parent, const TQuery& query)
    : QDialog(parent), tree_(new QTreeWidget(this)) {
  setWindowTitle("File Associations");
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel("&Open these document types with Korvelin (for your user account):", this);
  label->setBuddy(tree_);
  layout->addWidget(label);
  tree_->setColumnCount(3);
  tree_->setHeaderLabels({"Document type", "Extension", "Opens now with"});
  tree_->setRootIsDecorated(false);
  tree_->setAllColumnsShowFocus(true);
  for (const TAssociationType& t : AssociationTypes()) {
    auto* item = new QTreeWidgetItem(tree_);
    std::string current = query(t);
    bool ours = current == kDesktopFileName;
    item->setText(0, QString::fromUtf8(t.Name));
    item->setText(1, QString(".") + t.Extension);
    item->setText(2, OpensWith(current));
    item->setCheckState(0, ours ? Qt::Checked : Qt::Unchecked);
    // Marks the row as already ours, so Chosen skips it even though it is checked.
    item->setData(0, Qt::UserRole, ours);
    // The desktop has no "undo a default": a type that is ours stays ours here.
    if (ours) item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
  }
  tree_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  tree_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  if (tree_->topLevelItemCount() > 0) tree_->setCurrentItem(tree_->topLevelItem(0));
  layout->addWidget(tree_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  resize(560, 320);
}

// Row i stands for types[i]; the bound on types.size() keeps the index in range.
std::vector<const TAssociationType*> TFileAssociationsForm::Chosen() const {
  std::vector<const TAssociationType*> result;
  const auto& types = AssociationTypes();
  for (int i = 0; i < tree_->topLevelItemCount() && size_t(i) < types.size(); ++i) {
    QTreeWidgetItem* item = tree_->topLevelItem(i);
    if (item->checkState(0) == Qt::Checked && !item->data(0, Qt::UserRole).toBool()) result.push_back(&types[size_t(i)]);
  }
  return result;
}

void ShowFileAssociations(QWidget* parent) {
  // Asking xdg-mime takes a moment per type.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  TFileAssociationsForm form(parent, [](const TAssociationType& t) { return CurrentDefaultApplication(t); });
  // The cursor is restored before exec, so the wait cursor covers only the queries run in the
  // constructor.
  QApplication::restoreOverrideCursor();
  if (form.exec() != QDialog::Accepted) return;
  std::vector<const TAssociationType*> chosen = form.Chosen();
  // Cancel, or no newly checked type, changes nothing and shows no message.
  if (chosen.empty()) return;
  AssociateFiles(chosen);
  ShowMessage("Korvelin now opens the chosen document types.");
}
