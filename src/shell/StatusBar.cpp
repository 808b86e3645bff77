/*
 * Builds the status bar's panels from a bitmask stored as text in SBarPanels, and refreshes them
 * every 300 ms and after each command. StatusFactsOf gathers the caret's page, line, column,
 * section, language and file size. Refresh turns these facts into text for each panel through
 * StatusPanelText, and adds the per-document writing time and cached character and word counts,
 * keyed by document serial number. A progress bar or message replaces the panels until ShowPanels
 * brings them back, and Refresh does nothing while either shows. Panels answer double clicks with
 * commands and right clicks with menus; Customize edits the mask live.
 */
#include "shell/StatusBar.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

#include "base/Format.h"
#include "commands/CommandManager.h"
#include "commands/CommandRules.h"
#include "commands/Menus.h"
#include "editing/EditOptions.h"
#include "editing/History.h"
#include "layout/DocLayout.h"
#include "layout/Line.h"
#include "layout/Page.h"
#include "layout/Units.h"
#include "model/DocFile.h"
#include "model/Document.h"
#include "model/Language.h"
#include "proofing/Statistics.h"
#include "settings/OptionsHolder.h"
#include "shell/CommandMenus.h"
#include "shell/DocForm.h"
#include "shell/MainForm.h"

namespace {
QString Qs(const std::string& s) { return QString::fromUtf8(s.data(), int(s.size())); }
// kRefresh is the timer period in ms; kCountEvery is the shortest gap between recounts of a
// document whose last count was slow.
constexpr int kRefresh = 300, kCountEvery = 1000;
}  // namespace

TStatusFacts StatusFactsOf(TDoc& doc) {
  TStatusFacts f;
  // View mode 0 is treated as print layout; any other mode gets draft line numbering.
  f.PrintLayout = doc.ViewMode == 0;
  f.Measurements = OptionsHolder().Options.Measurements;
  f.Modified = doc.Modified();
  f.Overwrite = EditOptions().Overwrite;
  f.Selected = !doc.Selection.IsCaret();
  const TPosition caret = doc.Caret;
  // Counts are at least 1 and the current index is clamped into 1..count, so a document without
  // sections or pages shows 1 of 1.
  f.Sections = std::max<int32_t>(1, int32_t(doc.Sections.size()));
  f.Section = std::clamp(doc.SectionIndexOf(caret.Par) + 1, 1, f.Sections);
  TDocLayout& layout = DocLayout(doc);
  f.Pages = std::max(1, layout.PageCount());
  f.Page = std::clamp(layout.PageOfPosition(caret) + 1, 1, f.Pages);
  if (caret.Par >= 0 && caret.Par < int32_t(doc.Paragraphs.size())) {
    const TPar& par = *doc.Paragraphs[size_t(caret.Par)];
    if (TParLayout* pl = ParLayoutOf(par); pl && !pl->Lines.empty()) {
      const TLine* line = pl->Lines.back().get();
      // The caret's line is the first one ending after the caret; a caret past every line falls to
      // the last line.
      for (const auto& l : pl->Lines)
        if (caret.Char < l->EndChar()) {
          line = l.get();
          break;
        }
      // The column is 1-based from the line's first character: a line starting at 40 with the
      // caret at 45 gives column 6.
      f.Column = std::max(1, caret.Char - line->FirstChar + 1);
      f.Line = std::max(1, line->IndexOnPage + 1);
      // The line's top is converted from pixels at 96 dpi to twips.
      f.AtTwips = PixelsToTwips(line->Top, 96);
      if (!f.PrintLayout && line->Page) {
        // Draft: lines of the pages before, then the line's own.
        int64_t before = 0;
        for (int32_t i = 0; i < line->Page->Index && i < layout.PageCount(); ++i)
          before += int64_t(layout.Pages[size_t(i)]->BodyLines.size());
        f.Line = int32_t(std::min<int64_t>(INT32_MAX, before + f.Line));
      }
    }
  }
  int32_t language = SelectionCharFormat(doc).Language;
  // A language of 0 or kUndefined leaves the language text empty.
  if (language > 0 && language != kUndefined) f.Language = LanguageTag(language);
  const TDocFile& file = doc.File;
  std::error_code ec;
  // The size is skipped while a backup or safe copy is written, and a stat error leaves FileSize
  // unset.
  if (!doc.FileName.empty() && !file.WritingBackup && !file.WritingSafeCopy) {
    auto size = std::filesystem::file_size(doc.FileName, ec);
    if (!ec) f.FileSize = int64_t(size);
  }
  return f;
}

TStatusBar::TStatusBar(TCommandMenus& menus, TMainForm& main)
    : QStatusBar(&main), menus_(menus), main_(main), message_(new QLabel(this)), bar_(new QProgressBar(this)),
      timer_(new QTimer(this)) {
  setSizeGripEnabled(true);
  message_->hide();
  // The bar's range is 0..24; a completed progress sets it to 24.
  bar_->setRange(0, 24);
  bar_->setTextVisible(false);
  bar_->setFixedSize(150, 14);
  bar_->hide();
  clock_.start();
  // "SBarPanels" is read back clean.
  OptionsHolder().Options.SBarPanels = IntToStr(ParseStatusPanels(OptionsHolder().Options.SBarPanels));
  main_.setStatusBar(this);
  menus_.AfterCommand.push_back([this](int32_t) { Refresh(); });
  connect(timer_, &QTimer::timeout, this, [this] { Refresh(); });
  timer_->start(kRefresh);

  TCommandManager& m = CommandManager();
  m.Register(644, [this] { Customize(); });
  m.Register(1400, [this] {
    // One command resets the writing time of the current document, the other that of all
    // documents.
    if (TDoc* doc = CommandManager().Document()) writingMs_.erase(doc->SerialNumber);
  });
  m.Register(1401, [this] { writingMs_.clear(); });
  Refresh();
}

TStatusBar::~TStatusBar() = default;

QLabel* TStatusBar::Panel(int panel) const {
  for (auto& [p, label] : labels_)
    if (p == panel) return label;
  return nullptr;
}

void TStatusBar::Rebuild() {
  for (auto& [p, label] : labels_) {
    removeWidget(label);
    delete label;
  }
  labels_.clear();
  for (int panel : ShownStatusPanels(mask_)) {
    auto* label = new QLabel(this);
    // The label takes the width widths_ keeps for this panel.
    label->setFixedWidth(widths_.Width(panel));
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(QString("panel%1").arg(panel));
    // The event filter routes clicks on the label to eventFilter.
    label->installEventFilter(this);
    label->setContextMenuPolicy(Qt::PreventContextMenu);
    addWidget(label);
    labels_.emplace_back(panel, label);
  }
  // The filler gets stretch 1 and panel number -1, so Refresh skips it and eventFilter still
  // treats it as a panel.
  if (!labels_.empty()) {
    // The filler takes what is left.
    auto* filler = new QLabel(this);
    filler->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    filler->installEventFilter(this);
    addWidget(filler, 1);
    labels_.emplace_back(-1, filler);
  }
}

void TStatusBar::SetPanelText(int panel, const std::string& text) {
  QLabel* label = Panel(panel);
  if (!label) return;
  // A leading space pads non-empty text; empty text clears the panel.
  QString shown = text.empty() ? QString() : " " + Qs(text);
  if (panel == 4 || panel == 6) {
    // Owner panels: icons; the text only tells when to repaint.
    if (label->property("state").toString() == shown) return;
    label->setProperty("state", shown);
    QPixmap pix(label->width() - 4, 16);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    if (panel == 4) {
      static const char* const kIcons[] = {"document-save", "document-revert", "lock"};
      for (int i = 0; i < 3; ++i)
        if (i + 1 < shown.size() && shown[i + 1] == '1') p.drawPixmap(i * 15 + 1, 1, QIcon::fromTheme(kIcons[i]).pixmap(13, 13));
    } else if (!shown.isEmpty()) {
      QIcon icon = QIcon::fromTheme("tools-check-spelling");
      p.drawPixmap((pix.width() - 16) / 2, 0,
                   icon.pixmap(16, 16, shown.trimmed() == "0" ? QIcon::Disabled : QIcon::Normal));
    }
    p.end();
    label->setPixmap(pix);
    return;
  }
  if (label->text() == shown) return;
  int width = label->fontMetrics().horizontalAdvance(shown);
  // When widths_.Fit reports a change, the label takes the new width before the text is set.
  if (widths_.Fit(panel, width)) label->setFixedWidth(widths_.Width(panel));
  label->setText(shown);
}

void TStatusBar::Refresh() {
  const TOptions& o = OptionsHolder().Options;
  // The bar hides when StatusBar is off, and also in full screen unless bit 0x40 of FS_GUI is set.
  bool visible = o.StatusBar && (!menus_.FullScreen() || (o.FS_GUI & 0x40));
  if (isVisible() != visible) setVisible(visible);
  if (!visible || progress_.Active() || message_->isVisible()) return;
  int32_t mask = ParseStatusPanels(o.SBarPanels);
  TDocForm* form = main_.ActiveForm();
  TDoc* doc = form ? &form->Doc() : nullptr;
  int viewMode = doc ? doc->ViewMode : viewMode_;
  // A change of view mode resets the widths and sets mask_ to -1, which forces a rebuild below.
  if (viewMode != viewMode_) {
    widths_.ViewModeChanged();
    viewMode_ = viewMode;
    mask_ = -1;
  }
  if (mask != mask_) {
    mask_ = mask;
    Rebuild();
  }
  int64_t now = clock_.elapsed();
  // The gap since the last tick is clamped to 0..5000 ms, so a stalled timer does not add a long
  // span to the writing time.
  int64_t elapsed = std::clamp<int64_t>(now - lastTick_, 0, 5000);
  lastTick_ = now;
  if (!doc) {
    for (auto& [p, label] : labels_) {
      label->clear();
      label->setProperty("state", QVariant());
    }
    return;
  }
  TStatusFacts f = StatusFactsOf(*doc);
  // The page count shown does not fall back while pages are still being made.
  if (pagesDoc_ != doc->SerialNumber) pagesDoc_ = doc->SerialNumber, maxPages_ = 0;
  if (DocLayout(*doc).HasStalePages())
    f.Pages = std::max(f.Pages, maxPages_);
  maxPages_ = f.Pages;
  // Writing time runs while the user works on the document.
  int64_t& writing = writingMs_[doc->SerialNumber];
  // Time is added only while the main window is active and input came within the last 5 s.
  if (main_.isActiveWindow() && main_.NowMs() - main_.LastInputMs() < 5000) writing += elapsed;
  f.WritingMs = writing;
  // 7 << 7 covers bits 7, 8 and 9, the same 1 << i scheme Customize uses, so counting runs only
  // while one of panels 7 to 9 is shown.
  if (mask_ & (7 << 7)) {
    TCounts& c = counts_[doc->SerialNumber];
    const TUndoHistory& history = HistoryOf(*doc);
    // The stamp mixes the last history serial, the undo list length and the paragraph count; a
    // change in any of them marks the counts stale.
    int64_t stamp = int64_t(history.LastSerial()) << 20 ^ int64_t(history.UndoList.size()) ^ int64_t(doc->Paragraphs.size()) << 40;
    // Counting a long document waits a second after the last count.
    if (c.At < 0 || (stamp != c.Stamp && (c.CostMs < 2 || now - c.At >= kCountEvery))) {
      TStatistics s = ComputeStatistics(*doc, nullptr, true);
      c.Without = s.CharsWithoutSpaces, c.With = s.CharsWithSpaces, c.Words = s.Words;
      c.Stamp = stamp, c.CostMs = clock_.elapsed() - now, c.At = clock_.elapsed();
    }
    f.CharsWithoutSpaces = c.Without, f.CharsWithSpaces = c.With, f.Words = c.Words;
  }
  for (auto& [panel, label] : labels_) {
    if (panel < 0) continue;
    if (panel == 6) {
      // Panel 6 gets "1" or "0" from bit 1 of Flags2, and no text in preview, which draws no icon.
      SetPanelText(6, doc->InPreview ? "" : IntToStr(o.Flags2 & 1 ? 1 : 0));
      continue;
    }
    SetPanelText(panel, StatusPanelText(panel, f));
  }
}

void TStatusBar::StartProgress(int64_t total, const std::string& message) {
  // Progress only shows on a visible bar.
  if (!isVisible()) return;
  progress_.Start(total, message);
  for (auto& [p, label] : labels_) label->hide();
  message_->setText(Qs(message));
  message_->show();
  addWidget(message_);
  addWidget(bar_);
  bar_->setValue(0);
  bar_->show();
  repaint();
}

void TStatusBar::StepProgress(int64_t n) {
  // Step returns true when the shown position changes; only then is the bar repainted.
  if (progress_.Step(n)) {
    bar_->setValue(progress_.Position());
    bar_->repaint();
  }
}

void TStatusBar::EndProgress(bool complete) {
  if (!progress_.Active()) return;
  progress_.End(complete);
  if (complete) {
    bar_->setValue(24);
    bar_->repaint();
  }
  ShowPanels();
}

void TStatusBar::ShowStatusMessage(const std::string& message) {
  for (auto& [p, label] : labels_) label->hide();
  bar_->hide();
  message_->setText(Qs(message));
  // The message takes the free width with stretch 1.
  addWidget(message_, 1);
  message_->show();
  repaint();
}

void TStatusBar::ShowPanels() {
  removeWidget(bar_);
  removeWidget(message_);
  bar_->hide();
  message_->hide();
  for (auto& [p, label] : labels_) label->show();
  // Refresh fills the restored panels with current facts.
  Refresh();
}

bool TStatusBar::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::MouseButtonDblClick && event->type() != QEvent::MouseButtonPress)
    return QStatusBar::eventFilter(watched, event);
  // -2 marks a widget that is not a panel; the filler's -1 still counts as one.
  int panel = -2;
  for (auto& [p, label] : labels_)
    if (label == watched) panel = p;
  if (panel == -2) return false;
  auto* mouse = static_cast<QMouseEvent*>(event);
  if (event->type() == QEvent::MouseButtonDblClick && mouse->button() == Qt::LeftButton) {
    PanelDoubleClicked(panel);
    return true;
  }
  if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::RightButton) {
    PanelMenu(panel, mouse->globalPosition().toPoint());
    return true;
  }
  return false;
}

void TStatusBar::PanelDoubleClicked(int panel) {
  TDoc* doc = CommandManager().Document();
  if (!doc) return;
  int32_t id = 0;
  switch (panel) {
    case 0: case 1: id = 4500; break;
    // The panel triggers a command only when the document is modified.
    case 2: id = doc->Modified() ? 180 : 0; break;
    case 3: id = 3720; break;
    case 5: id = 12440; break;
    case 7: case 8: case 9: case 10: id = 600; break;
    default: break;
  }
  if (id) ExecuteCommandShowingErrors(id);
  Refresh();
}

void TStatusBar::PanelMenu(int panel, const QPoint& at) {
  const char* name = panel == 11 || panel == 12 ? "STATBAR_WRITINGDATA" : panel == 6 ? "STATBAR_SPLCHCK" : "STATBAR";
  TDoc* doc = CommandManager().Document();
  // In preview, the spelling panel offers no menu.
  if (panel == 6 && doc && doc->InPreview) return;
  TMenu items = BuildMenu(name);
  CommandManager().RefreshMenu(items, false);
  QMenu menu;
  PopulateQtMenu(&menu, items, false);
  if (!menu.isEmpty()) menu.exec(at);
}

void TStatusBar::Customize() {
  std::string& stored = OptionsHolder().Options.SBarPanels;
  // The starting value is kept so that Cancel restores it.
  const std::string start = stored;
  QDialog dialog(&main_);
  dialog.setWindowTitle("Status Bar");
  auto* layout = new QVBoxLayout(&dialog);
  auto* label = new QLabel("&Check the items that you would like to be displayed on the status bar:", &dialog);
  auto* list = new QListWidget(&dialog);
  label->setBuddy(list);
  int32_t mask = ParseStatusPanels(stored);
  for (int i = 0; i < kStatusPanelCount; ++i) {
    auto* item = new QListWidgetItem(StatusPanelInfo(i).Name, list);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(mask & (1 << i) ? Qt::Checked : Qt::Unchecked);
  }
  list->setCurrentRow(0);
  // Every change shows at once.
  connect(list, &QListWidget::itemChanged, &dialog, [this, list, &stored] {
    int32_t m = 0;
    for (int i = 0; i < list->count(); ++i)
      if (list->item(i)->checkState() == Qt::Checked) m |= 1 << i;
    stored = IntToStr(m);
    Refresh();
  });
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(label);
  layout->addWidget(list);
  layout->addWidget(buttons);
  if (dialog.exec() != QDialog::Accepted) stored = start;
  Refresh();
  // The main window is activated again once the dialog has closed.
  main_.activateWindow();
}
