#pragma once
// TGoToForm: "Go To" – moves the caret to a page, section, paragraph, line,
// bookmark or note of the active document; kept on top and not modal.
#include <QDialog>
#include <QPointer>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TDocForm;

class TGoToForm : public QDialog {
  Q_OBJECT
 public:
  explicit TGoToForm(QWidget* parent);
  void SetForm(TDocForm* form);
  void Refresh();

 protected:
  void changeEvent(QEvent* event) override;

 private:
  int Target() const;  // 0 page ... 6 endnote
  int CurrentItem();
  int ItemCount();
  void Go(bool previous);
  void MoveTo(int item, bool backwards);
  void FillBookmarks();

  QPointer<TDocForm> form_;
  QComboBox* targets_;
  QLabel* prompt_;
  QLineEdit* number_;
  QPushButton* previous_;
  QPushButton* go_;
  QComboBox* bookmarks_;
  QLabel* sortLabel_;
  class QRadioButton* byName_;
  class QRadioButton* byLocation_;
};

void ShowGoTo(QWidget* parent, TDocForm& form);
