#pragma once
// TBatchConversionForm: documents in a folder (with its sub-folders) or chosen
// one by one, converted to one format into a target folder.
#include <QDialog>

#include "formats/BatchPlan.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QRadioButton;

class TBatchConversionForm : public QDialog {
  Q_OBJECT
 public:
  explicit TBatchConversionForm(QWidget* parent);

  QRadioButton* FromFolder;
  QLineEdit* Folder;
  QCheckBox* SubFolders;
  QRadioButton* FromFiles;
  QListWidget* Files;
  QComboBox* Format;
  QLineEdit* Target;
  QCheckBox* Overwrite;

  int TargetFormat() const;
  // The sources and the plan's settings; "" when complete, else what is missing.
  std::string Check() const;
  TBatchRequest Request() const;

 protected:
  void accept() override;
};

// Command 233: the dialog, the conversion with progress and cancel, the report.
void RunBatchConversion(QWidget* parent);
