#pragma once
// The application-wide key filter: in the main and document windows a key is
// a hot key unless the focused widget claims it; dialogs, menus and other
// windows get only the system-wide key (845's). Alt codes are typed here.
#include <QObject>
#include <string>

class QKeyEvent;
class QWidget;

class TKeyFilter : public QObject {
  Q_OBJECT
 public:
  explicit TKeyFilter(QWidget* mainWindow);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool KeyPress(QWidget* target, QKeyEvent* event);
  bool Claimed(QWidget* target, QKeyEvent* event);
  bool SystemWideKey(QKeyEvent* event);
  void FinishAltCode();

  QWidget* main_;
  bool altGr_ = false;
  bool sendingOverride_ = false;
  bool altCode_ = false;
  std::string altDigits_;
};

// A field that records every key it gets as a hot key (Hot Keys dialogs).
bool IsKeyCaptureWidget(const QWidget* widget);
