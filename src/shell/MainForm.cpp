#include "shell/MainForm.h"

#include <QCloseEvent>
#include <QMdiArea>

#include "shell/Version.h"

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent), area_(new QMdiArea(this)) {
  setWindowTitle(QString::fromUtf8(kApplicationTitle));
  setCentralWidget(area_);
  resize(1024, 768);
}

void TMainForm::closeEvent(QCloseEvent* event) {
  event->accept();
}
