/*
 * Provides the Help menu. A help window shows either the manual, read from an embedded resource,
 * or a command index generated from the configured main menu together with each command's hint.
 * Clicked links are handled by the dialog itself, and the manual can also be written to a
 * temporary file and opened in the system browser. A tips dialog cycles through the non-blank
 * lines of another resource, and WireHelpCommands registers all Help commands with the command
 * manager, sharing one lazily created help window.
 */
#include "shell/HelpForms.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QtGlobal>
#include <memory>

#include "base/TempFolder.h"
#include "commands/CommandIndex.h"
#include "commands/CommandManager.h"
#include "settings/OptionsHolder.h"
#include "shell/Version.h"

std::string_view HelpResource(std::string_view name);

namespace {
// The explicit length means the resource needs no terminating zero.
QString Qv(std::string_view s) { return QString::fromUtf8(s.data(), int(s.size())); }

// Re-reads and splits the tips resource on every call, trimming each line and dropping blank ones.
QStringList Tips() {
  QStringList out;
  for (const QString& line : Qv(HelpResource("TIPS")).split('\n'))
    if (!line.trimmed().isEmpty()) out << line.trimmed();
  return out;
}
}  // namespace

QString ManualHtml() { return Qv(HelpResource("MANUAL")); }

// The index follows the main menu as configured in the options; each command's hint is passed in
// through the lambda.
QString CommandIndexPage() {
  TCommandManager& m = CommandManager();
  std::string html = CommandIndexHtml(BuildMainMenu(OptionsHolder().Options.MainMenu),
                                      [&m](int32_t id) { return m.Hint(id, true); });
  return QString::fromStdString(html);
}

// setOpenLinks(false) stops the browser from following links by itself; each click arrives at the
// anchorClicked handler below, which decides what to show.
THelpForm::THelpForm(QWidget* parent) : QDialog(parent), browser_(new QTextBrowser(this)) {
  setWindowTitle("Korvelin Help");
  browser_->setOpenLinks(false);
  auto* contents = new QPushButton("&Contents", this);
  auto* index = new QPushButton("&Index of Commands", this);
  auto* external = new QPushButton("Open in &Browser", this);
  auto* close = new QPushButton("Close", this);
  auto* row = new QHBoxLayout;
  for (QPushButton* b : {contents, index, external}) row->addWidget(b);
  row->addStretch(1);
  row->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(browser_, 1);
  layout->addLayout(row);
  connect(contents, &QPushButton::clicked, this, [this] { ShowPage(""); });
  connect(index, &QPushButton::clicked, this, [this] { ShowPage("index.html"); });
  connect(close, &QPushButton::clicked, this, &QDialog::close);
  connect(browser_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
    // Only the manual's own pages open here; nothing is fetched.
    QString s = url.toString();
    // Any other link is ignored.
    if (s == "index.html" || s.startsWith('#') || s.isEmpty()) ShowPage(s);
  });
  connect(external, &QPushButton::clicked, this, [] {
    // The system browser gets a copy of the manual in the private temporary folder.
    std::filesystem::path p = NewTempPath("manual", ".html");
    QFile f(QString::fromStdString(p.string()));
    if (f.open(QIODevice::WriteOnly)) {
      f.write(ManualHtml().toUtf8());
      f.close();
      QDesktopServices::openUrl(QUrl::fromLocalFile(f.fileName()));
    }
  });
  resize(760, 600);
  ShowPage("");
}

// Any page other than "index.html" reloads the manual, and "#name" then scrolls to the anchor
// name; other strings show the manual from its top.
void THelpForm::ShowPage(const QString& page) {
  if (page == "index.html") {
    browser_->setHtml(CommandIndexPage());
    return;
  }
  browser_->setHtml(ManualHtml());
  if (page.startsWith('#')) browser_->scrollToAnchor(page.mid(1));
}

// The starting index wraps around the number of tips; with a first value of 19723 and 40 tips it
// becomes 3, the fourth tip. With no tips the label stays empty.
TTipsForm::TTipsForm(QWidget* parent, int first) : QDialog(parent), text_(new QLabel(this)), index_(first) {
  setWindowTitle("Korvelin Tips");
  text_->setWordWrap(true);
  text_->setMinimumSize(380, 90);
  text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  auto* title = new QLabel("<b>Did you know...</b>", this);
  auto* next = new QPushButton("&Next Tip", this);
  auto* close = new QPushButton("Close", this);
  close->setDefault(true);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(next);
  row->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(title);
  layout->addWidget(text_, 1);
  layout->addLayout(row);
  connect(next, &QPushButton::clicked, this, &TTipsForm::Next);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  QStringList tips = Tips();
  if (!tips.isEmpty()) index_ %= int(tips.size());
  text_->setText(tips.isEmpty() ? QString() : tips[index_]);
}

void TTipsForm::Next() {
  QStringList tips = Tips();
  if (tips.isEmpty()) return;
  index_ = (index_ + 1) % int(tips.size());
  text_->setText(tips[index_]);
}

QString TTipsForm::Tip() const { return text_->text(); }

// The version number is split into four decimal fields; 20503012 would read 2.5.3.12.
QString AboutHtml() {
  return QString("<h3>%1</h3><p>Version %2</p>"
                 "<p>A word processor for Linux.</p>"
                 "<p><b>Libraries</b><br>"
                 "Qt %3 (LGPL 3)<br>zlib (zlib licence)<br>libjpeg-turbo (IJG and BSD licences)<br>"
                 "libsodium (ISC licence)</p>"
                 "<p><b>Data</b><br>Spelling dictionaries and hyphenation patterns are built from Debian "
                 "packages under their own licences (GPL, LGPL, MPL and others); the list with each licence "
                 "is installed as NOTICE.md beside the program's data.<br>"
                 "Icons: the desktop's icon theme (Breeze, LGPL) and the program's own.</p>")
      .arg(QString::fromUtf8(kApplicationTitle),
           QString("%1.%2.%3.%4")
               .arg(kVersionNumber / 10000000)
               .arg(kVersionNumber / 100000 % 100)
               .arg(kVersionNumber / 1000 % 100)
               .arg(kVersionNumber % 1000),
           QString::fromUtf8(qVersion()));
}

void WireHelpCommands(QWidget* main) {
  TCommandManager& m = CommandManager();
  // All registered commands share this pointer; because the window deletes itself when closed, the
  // QPointer turns null and the next command creates a new window.
  auto help = std::make_shared<QPointer<THelpForm>>();
  auto show = [main, help](const QString& page) {
    if (!*help) {
      *help = new THelpForm(main);
      (*help)->setAttribute(Qt::WA_DeleteOnClose);
    }
    (*help)->ShowPage(page);
    (*help)->show();
    (*help)->raise();
    (*help)->activateWindow();
  };
  m.Register(100000, [show] { show(""); });
  m.Register(100020, [show] { show("index.html"); });
  m.Register(100060, [show] { show("#help"); });
  m.Register(100090, [show] { show("#support"); });
  m.Register(101100, [main] {
    // The count of days since the epoch is the starting index, so the first tip shown changes once
    // a day.
    TTipsForm form(main, int(QDateTime::currentSecsSinceEpoch() / 86400));
    form.exec();
  });
  m.Register(101120, [main] {
    QMessageBox::information(main, "Korvelin on the Web",
                             "Korvelin does not connect to the network. The manual is under Help > Contents.");
  });
  m.Register(101210, [main] {
    QMessageBox::information(main, "Check for Updates",
                             "Korvelin is updated by your system's package manager; it does not check for "
                             "updates itself.");
  });
  m.Register(101220, [main] { QMessageBox::about(main, "About Korvelin", AboutHtml()); });
}
