#pragma once
// The password dialogs of encrypted documents, and the prompter that shows
// them for the open and save paths.
#include <QDialog>

#include "formats/encrypt/EncryptionManager.h"

class QCheckBox;
class QDialogButtonBox;
class QLineEdit;

// Asks for the password of a document being opened.
class TPasswordOpenForm : public QDialog {
 public:
  explicit TPasswordOpenForm(QWidget* parent = nullptr);
  QLineEdit* Password;
  QCheckBox* ForAll;
  // The password typed, moved into guarded memory (the field is cleared).
  TSecret Take();
};

// Asks twice for the password a document is saved with.
class TPasswordSaveForm : public QDialog {
 public:
  explicit TPasswordSaveForm(const TSecret& suggested, QWidget* parent = nullptr);
  QLineEdit* Password;
  QLineEdit* Again;
  QCheckBox* Suggest;
  QDialogButtonBox* Buttons;
  TSecret Take();

 private:
  void Check();
};

class TQtPasswordPrompter : public TPasswordPrompter {
 public:
  bool AskOpen(const std::string& name, TSecret& password, bool& rememberForAll) override;
  bool AskSave(const std::string& name, const TSecret& suggested, TSecret& password, bool& suggest) override;
};
