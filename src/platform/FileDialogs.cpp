/*
 * Puts the file dialog interface on top of QFileDialog. Prepare turns the request's filters into
 * Qt name filters and sets title, chosen filter, folder and file; Open and Save run the dialog
 * modally, and TakeFilter writes the user's filter back into FilterIndex only once the dialog was
 * accepted.
 */
#include "platform/FileDialogs.h"

#include <QFileDialog>
#include <QStringList>

namespace {
// "Name|*.a;*.b" as Qt writes it: "Name (*.a *.b)".
QString QtFilter(const std::string& filter) {
  // Example: "Pictures (*.png)|*.png;*.jpg" gives the name "Pictures (*.png)", cut at " (" to
  // "Pictures", and returns "Pictures (*.png *.jpg)"; without a bar the whole entry is the name
  // and the pattern is "*".
  size_t bar = filter.find('|');
  QString name = QString::fromStdString(filter.substr(0, bar));
  QString patterns = bar == std::string::npos ? "*" : QString::fromStdString(filter.substr(bar + 1));
  patterns.replace(';', ' ');
  int paren = name.indexOf(" (");
  if (paren >= 0) name = name.left(paren);
  return name + " (" + patterns + ")";
}

QStringList QtFilters(const TFileDialogRequest& r) {
  QStringList out;
  for (const auto& f : r.Filters) out << QtFilter(f);
  return out;
}

void Prepare(QFileDialog& dialog, const TFileDialogRequest& r) {
  dialog.setWindowTitle(QString::fromStdString(r.Title));
  QStringList filters = QtFilters(r);
  dialog.setNameFilters(filters);
  // A FilterIndex outside 1 to the number of filters leaves Qt's default choice.
  if (r.FilterIndex >= 1 && r.FilterIndex <= filters.size()) dialog.selectNameFilter(filters[r.FilterIndex - 1]);
  if (!r.Folder.empty()) dialog.setDirectory(QString::fromStdString(r.Folder));
  if (!r.FileName.empty()) dialog.selectFile(QString::fromStdString(r.FileName));
}

void TakeFilter(const QFileDialog& dialog, TFileDialogRequest& r) {
  // Rebuilds the same list Prepare gave Qt, so the chosen filter's text is found at its position;
  // when it is not found, FilterIndex stays as it was.
  int i = QtFilters(r).indexOf(dialog.selectedNameFilter());
  if (i >= 0) r.FilterIndex = i + 1;
}
}  // namespace

std::vector<std::string> TQtFileDialogs::Open(TFileDialogRequest& request) {
  QFileDialog dialog(parent_);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(request.Multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  Prepare(dialog, request);
  std::vector<std::string> out;
  // A cancelled dialog returns an empty list and leaves FilterIndex unchanged.
  if (dialog.exec() != QDialog::Accepted) return out;
  TakeFilter(dialog, request);
  for (const QString& f : dialog.selectedFiles()) out.push_back(f.toStdString());
  return out;
}

std::string TQtFileDialogs::Save(TFileDialogRequest& request) {
  QFileDialog dialog(parent_);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  Prepare(dialog, request);
  // Also gives "" when accepted with no file, so a non-empty result always names one.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  TakeFilter(dialog, request);
  return dialog.selectedFiles().first().toStdString();
}
