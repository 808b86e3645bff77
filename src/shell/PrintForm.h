#pragma once
// The Print dialog: printer, page range, subset and order, two-sided
// printing, booklets, copies, pages per sheet and the paper loaded.
#include <QDialog>
#include <string>
#include <vector>

#include "printing/PrintJob.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

enum TPrintRange : int32_t { prAll = 0, prCurrent = 1, prSelection = 2, prPages = 3 };

struct TPrintRequest {
  std::string Printer;
  TPrintRange Range = prAll;
  std::vector<int32_t> Pages;  // the page list (0-based), subset and order applied
  TPrintOptions Options;
  std::string PaperName;       // empty for the document's own
};

class TPrintForm : public QDialog {
  Q_OBJECT
 public:
  // `pageCount` pages, the caret on `currentPage` (-1 in an envelope page),
  // the selection's pages when there is one.
  // `standardPaper`: the document's paper is one of the predefined sizes.
  TPrintForm(QWidget* parent, int32_t pageCount, int32_t currentPage, std::vector<int32_t> selectionPages,
             bool standardPaper);
  const TPrintRequest& Request() const { return request_; }

 protected:
  void accept() override;

 private:
  void Refresh();
  void BookletsToggled(bool on);
  void FillZoom(bool booklet);
  int32_t PagesPerSheet() const;
  bool EditDuplexCode();

  int32_t pageCount_, currentPage_;
  std::vector<int32_t> selectionPages_;
  bool standardPaper_;
  TPrintRequest request_;
  QComboBox* printer_;
  QRadioButton *all_, *current_, *selection_, *pages_;
  QLineEdit* range_;
  QCheckBox* reverse_;
  QComboBox* subset_;
  QCheckBox* twoSided_;
  QPushButton* options_;
  QCheckBox* booklets_;
  QComboBox* bookletSize_;
  QCheckBox* cutLines_;
  QLineEdit* copies_;
  QCheckBox* collate_;
  QLabel* zoomLabel_;
  QComboBox* zoom_;
  QComboBox* paper_;
  bool savedTwoSided_ = false;
  int32_t savedZoom_ = 1;
};

// The printer entry that writes a PDF file instead.
extern const char kPrintToFile[];

// The paper sizes of "Actual paper si&ze:" (upright, twips), by name.
bool PaperSizeByName(const std::string& name, double& width, double& height);
// A paper of w x h twips (either way round) is one of them, within a millimetre.
bool IsStandardPaper(double width, double height);
