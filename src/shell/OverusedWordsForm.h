#pragma once
// TOverusedWordsForm: "Overused Words", kept on top and not modal: the word
// frequencies of the active document and its overlong sentences.
#include <QDialog>

#include "proofing/WordFrequencies.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QSpinBox;
class QTabWidget;
class TDocForm;
class TMainForm;

class TOverusedWordsForm : public QDialog {
  Q_OBJECT
 public:
  explicit TOverusedWordsForm(TMainForm& main);
  void Open();
  // Frequencies: builds the list of the active document again.
  void Refresh();
  int RowCount() const;
  // Selects the occurrences of a row: all, or the one after / before the caret.
  void SelectOccurrences(int row, int which);  // 0 all, 1 next, -1 previous
  QString ClipboardText() const;
  // Overlong sentences: the next or previous one; false when there is none.
  bool NextSentence(bool backward);

 private:
  TDocForm* Form() const;
  void ShowList();

  TMainForm& main_;
  std::vector<TFrequencyEntry> all_, list_;
  QTabWidget* tabs_;
  QListWidget* list_view_;
  QCheckBox* numerals_;
  QCheckBox* phrases_;
  QCheckBox* alpha_;
  QSpinBox* sentSize_;
  QLabel* sentenceInfo_;
};

TOverusedWordsForm& OverusedWordsForm(TMainForm& main);
TOverusedWordsForm* ExistingOverusedWordsForm();
