/*
 * Shows the clipboard formats as a list, one row per choice in the order given, and reports the
 * MIME type of the chosen row; the caller runs exec and pastes.
 */
#include "shell/PasteSpecialForm.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TPasteSpecialForm::TPasteSpecialForm(std::vector<TPasteChoice> choices, QWidget* parent)
    : QDialog(parent), choices_(std::move(choices)) {
  setWindowTitle("Paste Special");
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel("&As:", this);
  list_ = new QListWidget(this);
  label->setBuddy(list_);
  for (const TPasteChoice& c : choices_) list_->addItem(QString::fromStdString(c.Caption));
  // The first format is preselected and OK is disabled when there are no choices, so accept always
  // has a row when any exist.
  if (!choices_.empty()) list_->setCurrentRow(0);
  list_->setMinimumWidth(fontMetrics().averageCharWidth() * 36);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setEnabled(!choices_.empty());
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Double-clicking or pressing Enter on a row accepts like OK.
  connect(list_, &QListWidget::itemActivated, this, &QDialog::accept);
  layout->addWidget(label);
  layout->addWidget(list_);
  layout->addWidget(buttons);
  list_->setFocus();
}

std::string TPasteSpecialForm::Chosen() const {
  const int row = list_->currentRow();
  // Empty when no row is current.
  return row >= 0 && row < int(choices_.size()) ? choices_[size_t(row)].Mime : std::string();
}
