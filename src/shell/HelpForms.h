#pragma once
// The Help menu: the manual and the index of commands in a help window (or
// the system browser), tips, and the About box with the licences.
#include <QDialog>
#include <QString>

class QTextBrowser;
class QLabel;
class TCommandMenus;

// The manual page, and the index of commands built from the main menu.
QString ManualHtml();
QString CommandIndexPage();

class THelpForm : public QDialog {
  Q_OBJECT
 public:
  explicit THelpForm(QWidget* parent);
  // "" the manual, "index.html" the index, "#name" a part of the manual.
  void ShowPage(const QString& page);
  QTextBrowser* Browser() const { return browser_; }

 private:
  QTextBrowser* browser_;
};

class TTipsForm : public QDialog {
  Q_OBJECT
 public:
  explicit TTipsForm(QWidget* parent, int first = 0);
  void Next();
  QString Tip() const;

 private:
  QLabel* text_;
  int index_;
};

// The About box text: version, the libraries and the data with their licences.
QString AboutHtml();

// Registers the Help menu's commands (100000-101220).
void WireHelpCommands(QWidget* main);
