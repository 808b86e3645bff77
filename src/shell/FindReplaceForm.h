#pragma once
// TFindReplaceForm: "Find / Replace", the non-modal dialog kept on top of the
// main window: the find and replace boxes with their histories and special
// symbol menus, the options, the scope choice, and the actions. The search
// itself is TFindReplace (proofing).
#include <QDialog>
#include <QPointer>

#include "proofing/FindReplace.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabBar;
class QToolButton;
class QWidget;
class TDocForm;
class TMainForm;

class TFindReplaceForm : public QDialog {
  Q_OBJECT
 public:
  explicit TFindReplaceForm(TMainForm& main);

  TFindReplace& State() { return state_; }
  // Commands 3640 / 3641: shows the dialog on a page (0 find, 1 replace).
  void Open(int page);
  // 3645, 3646, 3647, 3648.
  void FindNextCommand();
  void ReplaceNextCommand();
  void RepeatCommand();
  void ReplaceAllCommand();

  void SetPage(int page);
  int Page() const;
  void SetExpanded(bool expanded);
  bool Expanded() const { return state_.Expanded; }
  // Runs an action with the dialog's current contents (0 find next, 1
  // replace, 2 find and select all, 3 replace all).
  void Run(int action);

 protected:
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  TDocForm* Form() const;
  void ReadControls();
  void FillHistories();
  void RefreshScope();
  void StoreSettings();
  QToolButton* SymbolButton(QComboBox* box, bool forReplace);

  TMainForm& main_;
  TFindReplace state_;
  QTabBar* tabs_;
  QComboBox* find_;
  QComboBox* replace_;
  QLabel* replaceLabel_;
  QToolButton* findSymbols_;
  QToolButton* replaceSymbols_;
  QWidget* options_;
  QCheckBox* matchCase_;
  QCheckBox* wholeWords_;
  QComboBox* direction_;
  QLabel* scopeLabel_;
  QWidget* scopeChoice_;
  QRadioButton* scopeSelection_;
  QRadioButton* scopeDocument_;
  QPushButton* findNext_;
  QPushButton* findAll_;
  QPushButton* replaceOne_;
  QPushButton* replaceAll_;
  QPushButton* more_;
};

// The dialog of the main window, created on first use and kept.
TFindReplaceForm& FindReplaceForm(TMainForm& main);
// The dialog when it was created, else null.
TFindReplaceForm* ExistingFindReplaceForm();
