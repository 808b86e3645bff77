/*
 * Shows questions and messages as modal Qt message boxes, titled with the application name and
 * parented to the active window. Ask maps each button set to pairs of an answer and a standard Qt
 * button, makes the safe default's button the default one, and maps the pressed button back to an
 * answer. Message shows a single OK button. Text passes through DisplayText before it is shown.
 */
#include "platform/QtPrompter.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {
QMessageBox::Icon ToIcon(TPromptIcon icon) {
  switch (icon) {
    case TPromptIcon::Information: return QMessageBox::Information;
    case TPromptIcon::Warning: return QMessageBox::Warning;
    case TPromptIcon::Error: return QMessageBox::Critical;
    case TPromptIcon::Question: return QMessageBox::Question;
    // Any other icon value shows no icon.
    default: return QMessageBox::NoIcon;
  }
}

QString ToText(std::string_view text) {
  return QString::fromStdString(DisplayText(text));
}
}  // namespace

TPromptAnswer TQtPrompter::Ask(std::string_view text, TPromptIcon icon, TPromptButtons buttons,
                               TPromptAnswer safeDefault) {
  QMessageBox box(ToIcon(icon), QApplication::applicationName(), ToText(text), QMessageBox::NoButton,
                  QApplication::activeWindow());
  struct TButton {
    TPromptAnswer answer;
    QMessageBox::StandardButton standard;
    const char* custom;
  };
  std::vector<TButton> list;
  switch (buttons) {
    case TPromptButtons::OK: list = {{TPromptAnswer::OK, QMessageBox::Ok, nullptr}}; break;
    case TPromptButtons::OKCancel:
      list = {{TPromptAnswer::OK, QMessageBox::Ok, nullptr}, {TPromptAnswer::Cancel, QMessageBox::Cancel, nullptr}};
      break;
    case TPromptButtons::YesNo:
      list = {{TPromptAnswer::Yes, QMessageBox::Yes, nullptr}, {TPromptAnswer::No, QMessageBox::No, nullptr}};
      break;
    case TPromptButtons::YesNoCancel:
      list = {{TPromptAnswer::Yes, QMessageBox::Yes, nullptr},
              {TPromptAnswer::No, QMessageBox::No, nullptr},
              {TPromptAnswer::Cancel, QMessageBox::Cancel, nullptr}};
      break;
    case TPromptButtons::RetryCancel:
      list = {{TPromptAnswer::Retry, QMessageBox::Retry, nullptr},
              {TPromptAnswer::Cancel, QMessageBox::Cancel, nullptr}};
      break;
    case TPromptButtons::YesNoAllCancel:
      list = {{TPromptAnswer::Yes, QMessageBox::Yes, nullptr},
              {TPromptAnswer::No, QMessageBox::No, nullptr},
              {TPromptAnswer::YesToAll, QMessageBox::YesToAll, nullptr},
              {TPromptAnswer::NoToAll, QMessageBox::NoToAll, nullptr},
              {TPromptAnswer::Cancel, QMessageBox::Cancel, nullptr}};
      break;
    case TPromptButtons::AbortRetryIgnore:
      list = {{TPromptAnswer::Abort, QMessageBox::Abort, nullptr},
              {TPromptAnswer::Retry, QMessageBox::Retry, nullptr},
              {TPromptAnswer::Ignore, QMessageBox::Ignore, nullptr}};
      break;
  }
  // The buttons are passed to Qt as one mask, and Qt arranges them by its own platform rules
  // rather than by the order of the list.
  QMessageBox::StandardButtons mask;
  for (const auto& b : list) mask |= b.standard;
  box.setStandardButtons(mask);
  // If safeDefault is not among the buttons, no default button is set here.
  for (const auto& b : list)
    if (b.answer == safeDefault) box.setDefaultButton(b.standard);
  // A result that matches none of the listed buttons makes Ask return safeDefault.
  int result = box.exec();
  for (const auto& b : list)
    if (b.standard == result) return b.answer;
  return safeDefault;
}

void TQtPrompter::Message(std::string_view text, TPromptIcon icon) {
  QMessageBox box(ToIcon(icon), QApplication::applicationName(), ToText(text), QMessageBox::Ok,
                  QApplication::activeWindow());
  box.exec();
}
