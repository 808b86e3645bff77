/*
 * Builds the two password dialogs and a prompter that runs them modally. The open dialog asks once
 * and offers to try the password on all encrypted documents. The save dialog asks twice, enables
 * OK only when both entries match and are not empty, and may start filled with a suggested
 * password. Take moves the typed text out of a line edit into a TSecret and clears the field.
 */
#include "shell/PasswordForms.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstring>

namespace {
// Moves a field's text into guarded memory and wipes the copies on the way.
TSecret TakeText(QLineEdit* edit) {
  // The UTF-8 copy is zeroed after it is copied into the secret, and the edit is cleared, so the
  // field no longer shows the text.
  QByteArray bytes = edit->text().toUtf8();
  TSecret s(std::string_view(bytes.constData(), size_t(bytes.size())));
  std::memset(bytes.data(), 0, size_t(bytes.size()));
  edit->clear();
  return s;
}

QLineEdit* PasswordEdit(QWidget* parent) {
  auto* e = new QLineEdit(parent);
  e->setEchoMode(QLineEdit::Password);
  // Wide enough for about 30 average characters.
  e->setMinimumWidth(e->fontMetrics().averageCharWidth() * 30);
  return e;
}

// The label's mnemonic moves focus to its edit.
QLabel* Buddy(const char* text, QWidget* edit, QWidget* parent) {
  auto* l = new QLabel(QString::fromUtf8(text), parent);
  l->setBuddy(edit);
  return l;
}
}  // namespace

TPasswordOpenForm::TPasswordOpenForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Specify Password"));
  auto* layout = new QVBoxLayout(this);
  Password = PasswordEdit(this);
  layout->addWidget(Buddy("This document is password-protected. Specify &password:", Password, this));
  layout->addWidget(Password);
  ForAll = new QCheckBox(QStringLiteral("Try opening &all encrypted documents with this password."), this);
  layout->addWidget(ForAll);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  Password->setFocus();
}

// Call after exec has returned; the field is empty afterwards.
TSecret TPasswordOpenForm::Take() { return TakeText(Password); }

TPasswordSaveForm::TPasswordSaveForm(const TSecret& suggested, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Specify Password"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout();
  Password = PasswordEdit(this);
  Again = PasswordEdit(this);
  form->addRow(Buddy("&Enter password:", Password, this), Password);
  form->addRow(Buddy("&Re-enter password:", Again, this), Again);
  layout->addLayout(form);
  layout->addWidget(new QLabel(QStringLiteral("Passwords are case sensitive."), this));
  Suggest = new QCheckBox(QStringLiteral("&Suggest this password when creating other encrypted documents."), this);
  layout->addWidget(Suggest);
  Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(Buttons);
  connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(Password, &QLineEdit::textChanged, this, [this] { Check(); });
  connect(Again, &QLineEdit::textChanged, this, [this] { Check(); });
  // A suggested password fills both fields and ticks Suggest, so the user can accept it with OK.
  if (!suggested.Empty()) {
    QString text = QString::fromUtf8(suggested.View().data(), qsizetype(suggested.Size()));
    Password->setText(text);
    Again->setText(text);
    Suggest->setChecked(true);
  }
  // Run once by hand because setText above may already have fired the signals, and with no
  // suggestion OK must start disabled.
  Check();
  Password->setFocus();
}

void TPasswordSaveForm::Check() {
  // Not empty, and typed the same twice.
  bool ok = !Password->text().isEmpty() && Password->text() == Again->text();
  Buttons->button(QDialogButtonBox::Ok)->setEnabled(ok);
}

TSecret TPasswordSaveForm::Take() {
  // Both fields end up empty; only the first one's text is returned.
  Again->clear();
  return TakeText(Password);
}

// The document name is not shown. On Cancel this returns false and leaves password and
// rememberForAll unchanged.
bool TQtPasswordPrompter::AskOpen(const std::string&, TSecret& password, bool& rememberForAll) {
  TPasswordOpenForm form;
  if (form.exec() != QDialog::Accepted) return false;
  rememberForAll = form.ForAll->isChecked();
  password = form.Take();
  return true;
}

bool TQtPasswordPrompter::AskSave(const std::string&, const TSecret& suggested, TSecret& password, bool& suggest) {
  TPasswordSaveForm form(suggested);
  if (form.exec() != QDialog::Accepted) return false;
  suggest = form.Suggest->isChecked();
  password = form.Take();
  // Cancel or an empty password both count as no password.
  return !password.Empty();
}
