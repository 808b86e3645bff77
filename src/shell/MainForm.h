#pragma once
// The main window: holds one child window per open document.
#include <QMainWindow>

class QMdiArea;

class TMainForm : public QMainWindow {
  Q_OBJECT
 public:
  explicit TMainForm(QWidget* parent = nullptr);
  QMdiArea* Area() const { return area_; }
  // Closes without questions (switch "sd").
  void SetCloseWithoutQuestions(bool value) { closeWithoutQuestions_ = value; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QMdiArea* area_;
  bool closeWithoutQuestions_ = false;
};
