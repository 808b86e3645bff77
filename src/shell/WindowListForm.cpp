/*
 * Shows a modal list of the open documents and returns the one picked. The constructor fills the
 * list and docs_ in the same order, skipping the active document in partner mode, so a list row
 * indexes docs_ directly; Chosen reads that index back after exec.
 */
#include "shell/WindowListForm.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QListWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "model/Document.h"
#include "shell/DocDispatcher.h"
#include "shell/DocForm.h"

TWindowListForm::TWindowListForm(QWidget* parent, TDocDispatcher& d, TDoc* active, bool partner)
    : QDialog(parent), list_(new QListWidget(this)) {
  setWindowTitle(partner ? "View Side by Side With ..." : "Activate Window");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  resize(420, 300);
  // activeIndex is the active document's position in OpenDocs; in partner mode that document is
  // left out, so the row selects the one after it, and the min clamps to the last row. Without an
  // active document row 0 is selected.
  int activeIndex = 0;
  const auto& open = d.OpenDocs();
  for (size_t i = 0; i < open.size(); ++i) {
    if (open[i] == active) activeIndex = int(i);
    if (partner && open[i] == active) continue;
    docs_.push_back(open[i]);
    TDocForm* f = TDocForm::Of(*open[i]);
    // A document without a form is shown by its file name.
    QString caption = f ? f->Caption() : QString::fromStdString(open[i]->FileName.filename().string());
    // Long names shortened in the middle, like a path.
    caption = QFontMetrics(list_->font()).elidedText(caption, Qt::ElideMiddle, 380);
    list_->addItem(caption);
  }
  if (list_->count() > 0) list_->setCurrentRow(std::min(activeIndex, list_->count() - 1));
}

// Null with no selection or an empty list.
TDoc* TWindowListForm::Chosen() const {
  int row = list_->currentRow();
  return row >= 0 && size_t(row) < docs_.size() ? docs_[size_t(row)] : nullptr;
}

// Null on cancel as well.
TDoc* ChooseWindow(QWidget* parent, TDocDispatcher& dispatcher, bool partner) {
  TWindowListForm form(parent, dispatcher, dispatcher.ActiveDoc(), partner);
  if (form.exec() != QDialog::Accepted) return nullptr;
  return form.Chosen();
}
