/*
 * Main MDI window. It builds menus from static command tables and routes command ids to the
 * document dispatcher, the active document or its form. It also serves as the window host that the
 * dispatcher calls to create, show and activate document windows. An application-wide event filter
 * records the time of the last input, and two timers use it for periodic safe-copy ticks and idle
 * work such as refreshing automatic fields. Nothing runs until SetDispatcher is called:
 * ExecuteCommand returns false and the timers do nothing while the dispatcher is null.
 */
#include "shell/MainForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include "base/Prompt.h"
#include "commands/CommandManager.h"
#include "editing/FieldActions.h"
#include "model/Document.h"
#include "settings/OptionsHolder.h"
#include "shell/DocForm.h"
#include "shell/Version.h"
#include "shell/GoToForm.h"
#include "shell/WindowListForm.h"

namespace {
TOptions& Opts() { return OptionsHolder().Options; }

// The commands the main window serves, with their menu captions and keys.
struct TServedCommand {
  int Id;
  const char* Caption;
  // An empty Keys string leaves the menu action without a shortcut.
  const char* Keys;
};
constexpr TServedCommand kFileCommands[] = {
    {100, "&New Document", "Ctrl+N"},
    {1000, "Rich Text Format (&RTF)", ""},
    {1001, "MS Word (D&OC)", ""},
    {1002, "MS Word (DOC&X)", ""},
    {1004, "&Encrypted (COD)", ""},
    {1006, "&Plain Text (TXT)", ""},
    {120, "&Open...", "Ctrl+O"},
    {140, "&Close", "Ctrl+F4"},
    {160, "Clos&e All", ""},
    {180, "&Save", "Ctrl+S"},
    {200, "Save &As...", "F12"},
    {203, "Save &Copy As...", ""},
    {220, "Save A&ll", ""},
    {290, "Pre&view", ""},
    {280, "&Print...", "Ctrl+P"},
    {360, "E&xit", "Alt+F4"},
};
constexpr TServedCommand kViewCommands[] = {
    {8100, "&Draft", ""},
    {8101, "Print &Layout", ""},
    {7200, "&Header && Footer", ""},
    {6170, "Zoom Page Width", ""},
    {6171, "Zoom Text Width", ""},
    {6172, "Zoom Whole Page", ""},
    {6173, "Zoom Two Pages", ""},
    {6174, "Zoom 100%", ""},
    {6196, "Increase Zoom Factor (+10%)", "Ctrl++"},
    {6195, "Decrease Zoom Factor (-10%)", "Ctrl+-"},
    {4500, "&Go To...", "Ctrl+G"},
    {4225, "Browse previous", ""},
    {4226, "Browse next", ""},
    {4227, "Select browse object", ""},
};
constexpr TServedCommand kWindowCommands[] = {
    {90000, "&Cascade", ""},
    {90020, "Tile &Horizontal", ""},
    {90040, "Tile &Vertical", ""},
    {90400, "View Side by Side with ...", ""},
    {90401, "Synchronized scrolling", ""},
    {90402, "Tile horizontally", ""},
    {90403, "Tile vertically", ""},
    {90405, "Restore side by side", ""},
    {90406, "Swap windows", ""},
    {90060, "Minimize &All", ""},
    {90080, "&Undo Minimize All", ""},
    {90100, "Other...", ""},
};

void AddCommands(TMainForm* form, QMenu* menu, const TServedCommand* first, const TServedCommand* last) {
  for (const TServedCommand* c = first; c != last; ++c) {
    QAction* a = menu->addAction(QString::fromUtf8(c->Caption));
    if (*c->Keys) a->setShortcut(QKeySequence(QString::fromUtf8(c->Keys)));
    int id = c->Id;
    // The id is captured by value, so each action keeps its own command after the loop.
    QObject::connect(a, &QAction::triggered, form, [form, id] { form->ExecuteCommand(id); });
  }
}
}  // namespace

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent), area_(new QMdiArea(this)) {
  baseCaption_ = QString::fromUtf8(kApplicationTitle);
  setWindowTitle(baseCaption_);
  setCentralWidget(area_);
  // ActivationHistoryOrder makes closing a window activate the previously used one.
  area_->setActivationOrder(QMdiArea::ActivationHistoryOrder);
  resize(1024, 768);
  clock_.start();
  connect(area_, &QMdiArea::subWindowActivated, this, [this] { RefreshCaption(); });
  BuildMenus();
  setAcceptDrops(true);
  // Installed on the application so input in any widget is seen; the destructor removes it.
  qApp->installEventFilter(this);
  timer100_ = new QTimer(this);
  timer100_->setInterval(100);
  connect(timer100_, &QTimer::timeout, this, &TMainForm::Tick100);
  timer100_->start();
  timerIdle_ = new QTimer(this);
  timerIdle_->setInterval(int(kIdleDelayMs));
  connect(timerIdle_, &QTimer::timeout, this, &TMainForm::TickIdle);
  timerIdle_->start();
}

TMainForm::~TMainForm() { qApp->removeEventFilter(this); }

void TMainForm::SetDispatcher(TDocDispatcher* dispatcher) {
  dispatcher_ = dispatcher;
  if (dispatcher_) dispatcher_->Windows = this;
}

void TMainForm::BuildMenus() {
  QMenu* file = menuBar()->addMenu("&File");
  AddCommands(this, file, std::begin(kFileCommands), std::end(kFileCommands));
  recentMenu_ = file->addMenu("Recent &Documents");
  // Both menus are refilled each time they open, so they always reflect the current recent list
  // and open documents.
  connect(recentMenu_, &QMenu::aboutToShow, this, &TMainForm::RebuildRecentMenu);
  QMenu* view = menuBar()->addMenu("&View");
  AddCommands(this, view, std::begin(kViewCommands), std::end(kViewCommands));
  windowMenu_ = menuBar()->addMenu("&Window");
  connect(windowMenu_, &QMenu::aboutToShow, this, &TMainForm::RebuildWindowMenu);
  // Built once here too, so the Window menu has entries before it is first shown.
  RebuildWindowMenu();
}

void TMainForm::RebuildRecentMenu() {
  recentMenu_->clear();
  int n = 0;
  for (const std::string& name : Opts().RecentDocs.Names()) {
    // `++n % 10` numbers the first nine entries 1 to 9; the tenth gets 0 and the eleventh 1 again.
    QAction* a = recentMenu_->addAction(QString("&%1 %2").arg(++n % 10).arg(QString::fromStdString(name)));
    // The name is copied so the lambda keeps its own string after the loop.
    std::string file = name;
    connect(a, &QAction::triggered, this, [this, file] {
      if (dispatcher_) dispatcher_->OpenByName(file);
    });
  }
  recentMenu_->setEnabled(true);
}

void TMainForm::RebuildWindowMenu() {
  windowMenu_->clear();
  AddCommands(this, windowMenu_, std::begin(kWindowCommands), std::end(kWindowCommands));
  if (!dispatcher_) return;
  windowMenu_->addSeparator();
  int n = 0;
  TDoc* active = ActiveDoc();
  for (TDoc* d : dispatcher_->OpenDocs()) {
    // At most nine documents are listed. Entry n gets command 90104 + n, that is 90105 to 90113,
    // which ExecuteCommand maps back to index command - 90105.
    if (++n > 9) break;
    TDocForm* f = TDocForm::Of(*d);
    QAction* a = windowMenu_->addAction(QString("&%1 %2").arg(n).arg(f ? f->Caption() : QString()));
    a->setCheckable(true);
    a->setChecked(d == active);
    int id = 90104 + n;
    connect(a, &QAction::triggered, this, [this, id] { ExecuteCommand(id); });
  }
}

TDocForm* TMainForm::ActiveForm() const {
  // activeSubWindow is null while the main window is inactive, so the current subwindow is used
  // instead. Forms already marked destroyed are treated as absent.
  auto* f = dynamic_cast<TDocForm*>(area_->activeSubWindow() ? area_->activeSubWindow() : area_->currentSubWindow());
  return f && !f->Destroyed() ? f : nullptr;
}

bool TMainForm::IsServed(int command) const {
  auto in = [command](const TServedCommand* b, const TServedCommand* e) {
    return std::any_of(b, e, [command](const TServedCommand& c) { return c.Id == command; });
  };
  // Besides the table ids, this covers the document-list range 90105 to 90113, the browse-object
  // range 4230 to 4241 and the header-and-footer ids that ExecuteCommand handles.
  return in(std::begin(kFileCommands), std::end(kFileCommands)) ||
         in(std::begin(kViewCommands), std::end(kViewCommands)) ||
         in(std::begin(kWindowCommands), std::end(kWindowCommands)) || (command >= 90105 && command <= 90113) ||
         (command >= 4230 && command <= 4241) || command == 7300 || command == 7340 || command == 7350 ||
         command == 7400 || command == 7401;
}

// Works in stages. Commands that need no document run first, then those that need an active
// document, then those that need its form. It returns false as soon as the needed context is
// missing or the id is not handled here.
bool TMainForm::ExecuteCommand(int command) {
  if (!dispatcher_) return false;
  TDocDispatcher& d = *dispatcher_;
  TDoc* doc = ActiveDoc();
  TDocForm* form = ActiveForm();
  switch (command) {
    case 100: d.NewDoc(); return true;
    // The format index is the offset from 1000, so 1000, 1001, 1002, 1004 and 1006 give 0, 1, 2, 4
    // and 6.
    case 1000: case 1001: case 1002: case 1004: case 1006: d.NewDoc(command - 1000); return true;
    case 120: d.OpenWithDialog(); return true;
    case 160: d.CloseAll(); return true;
    case 220: d.SaveAll(); return true;
    case 360: close(); return true;
    case 90000: area_->cascadeSubWindows(); return true;
    case 90020:
    case 90040: {
      // Tiles in rows (90020) or columns (90040).
      QList<QMdiSubWindow*> list;
      // Minimized windows keep their icons and are left out of the tiling.
      for (QMdiSubWindow* w : area_->subWindowList())
        if (!w->isMinimized()) list << w;
      if (list.isEmpty()) return true;
      QSize size = area_->viewport()->size();
      int n = int(list.size());
      // For example, three windows in a viewport 601 pixels high get rows at y 0, 200 and 400,
      // each 200 high. Integer division drops the remainder. showNormal comes first so the
      // geometry applies to an unmaximized window.
      for (int i = 0; i < n; ++i) {
        list[i]->showNormal();
        if (command == 90020)
          list[i]->setGeometry(0, size.height() * i / n, size.width(), size.height() / n);
        else
          list[i]->setGeometry(size.width() * i / n, 0, size.width() / n, size.height());
      }
      return true;
    }
    case 90060:
      // Only the windows this command minimizes are remembered, so Undo leaves windows the user
      // had minimized alone.
      minimizedByUs_.clear();
      for (QMdiSubWindow* w : area_->subWindowList())
        if (!w->isMinimized()) w->showMinimized(), minimizedByUs_.push_back(w);
      return true;
    case 90080:
      // Windows closed in the meantime are no longer in the list and are skipped.
      for (QMdiSubWindow* w : area_->subWindowList())
        if (std::find(minimizedByUs_.begin(), minimizedByUs_.end(), w) != minimizedByUs_.end()) w->showNormal();
      minimizedByUs_.clear();
      return true;
    case 90100: {
      TDoc* chosen = ChooseWindow(this, d, false);
      if (chosen) ActivateDoc(*chosen);
      return true;
    }
    default: break;
  }
  if (command >= 90105 && command <= 90113) {
    size_t i = size_t(command - 90105);
    // An index beyond the current document count is ignored but still reported as handled.
    if (i < d.OpenDocs().size()) ActivateDoc(*d.OpenDocs()[i]);
    return true;
  }
  if (!doc) return false;
  switch (command) {
    case 140: d.CloseDoc(*doc); return true;
    case 180: d.Save(*doc); return true;
    case 200: d.SaveAs(*doc); return true;
    case 203: d.SaveCopyAs(*doc); return true;
    case 280: ShowMessage("Printing is not available yet.", TPromptIcon::Information); return true;
    case 90400:
      // Toggles side by side. With exactly two documents the other one is the partner; with more,
      // the user chooses; with one, nothing happens.
      if (SideBySide.Active()) {
        SideBySide.End();
      } else if (d.DocCount() == 2) {
        TDoc* other = d.OpenDocs()[0] == doc ? d.OpenDocs()[1] : d.OpenDocs()[0];
        SideBySide.Start(*doc, *other);
      } else if (d.DocCount() > 2) {
        if (TDoc* partner = ChooseWindow(this, d, true)) SideBySide.Start(*doc, *partner);
      }
      return true;
    case 90401: SideBySide.SwitchSync(); return true;
    case 90402: SideBySide.SetOrientation(false); return true;
    case 90403: SideBySide.SetOrientation(true); return true;
    case 90405: SideBySide.Share(); return true;
    case 90406: SideBySide.Swap(); return true;
    default: break;
  }
  if (!form) return false;
  switch (command) {
    case 290: form->TogglePreview(); return true;
    case 7200: form->ToggleHeaderFooter(); return true;
    case 7300: form->ToggleBodyText(); return true;
    case 7340: form->SameAsPreviousHeaderFooter(); return true;
    case 7350: form->SwitchHeaderFooter(); return true;
    case 7400: form->OtherHeaderFooterPage(false); return true;
    case 7401: form->OtherHeaderFooterPage(true); return true;
    case 8100: form->SetViewMode(1); return true;
    case 8101: form->SetViewMode(0); return true;
    // The four zoom kinds are passed as 1 to 4.
    case 6170: case 6171: case 6172: case 6173: form->SetZoomKind(command - 6169); return true;
    case 6174: form->SetZoom(100); return true;
    case 6195: form->ZoomStep(-10); return true;
    case 6196: form->ZoomStep(10); return true;
    case 4500: ShowGoTo(this, *form); return true;
    case 4225: form->Browse(false); return true;
    case 4226: form->Browse(true); return true;
    case 4227: form->ChooseBrowseObject(); return true;
    default: break;
  }
  if (command >= 4230 && command <= 4241) {
    // Stores the browse-object kind as 0 to 11.
    OptionsHolder().Options.NavObjType = command - 4230;
    return true;
  }
  switch (command) {
    default: return false;
  }
}

// --- TWindowHost ---

TDocWindow* TMainForm::CreateDocWindow(TDoc& doc) {
  // Side-by-side scrolling follows each view change of the new form.
  auto* form = new TDocForm(doc);
  connect(form, &TDocForm::ViewChanged, this, [this, form] { SideBySide.Scrolled(*form); });
  return form;
}

void TMainForm::ShowDocWindow(TDoc& doc, bool maximized) {
  TDocForm* form = TDocForm::Of(doc);
  // A document without a form is silently not shown.
  if (!form) return;
  area_->addSubWindow(form);
  if (maximized)
    form->showMaximized();
  else
    form->show();
  area_->setActiveSubWindow(form);
  form->TextArea()->setFocus();
}

TDoc* TMainForm::ActiveDoc() {
  TDocForm* f = ActiveForm();
  return f ? &f->Doc() : nullptr;
}

void TMainForm::ActivateDoc(TDoc& doc) {
  if (TDocForm* f = TDocForm::Of(doc)) {
    if (f->isMinimized()) f->showNormal();
    area_->setActiveSubWindow(f);
  }
}

void TMainForm::DocListChanged() { RefreshCaption(); }

void TMainForm::RefreshCaption() {
  TDocForm* f = ActiveForm();
  if (f) f->setWindowTitle(f->Caption());
  setWindowTitle(f ? baseCaption_ + " - " + f->Caption() : baseCaption_);
}

void TMainForm::ShowMainWindow() {
  if (!isVisible()) show();
}

bool TMainForm::IsMaximized(TDoc& doc) {
  TDocForm* f = TDocForm::Of(doc);
  return f && f->isMaximized();
}

void TMainForm::DocClosing(TDoc& doc) {
  SideBySide.DocumentClosing(doc);
  CommandManager().DocumentClosing(doc);
}

void TMainForm::Quit() {
  // The close is posted to the event loop, and closeEvent then closes every document without
  // asking.
  closeWithoutQuestions_ = true;
  QTimer::singleShot(0, this, [this] { close(); });
}

bool TMainForm::Busy() {
  // Timer work pauses while the optional hook reports busy, while a modal dialog or popup is open,
  // and while the dispatcher is terminating, recovering or reading.
  if (ExtraBusy && ExtraBusy()) return true;
  if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) return true;
  return dispatcher_ && (dispatcher_->Terminating() || dispatcher_->InFatalRecovery() ||
                         (dispatcher_->DispatchFlags & TDocDispatcher::dfReading));
}

// --- timers ---

void TMainForm::Tick100() {
  if (Busy() || !dispatcher_) return;
  dispatcher_->SafeCopyTick(NowMs());
}

void TMainForm::TickIdle() {
  if (Busy()) return;
  TDocForm* f = ActiveForm();
  if (!f) return;
  // Any input within the idle delay also re-arms the one-time field refresh.
  if (NowMs() - lastInput_ < kIdleDelayMs) {
    fieldsRefreshed_ = false;
    return;
  }
  f->IdleSlice(*this);
  // Automatic fields after 5 s without input.
  if (!fieldsRefreshed_ && NowMs() - lastInput_ >= 5000) {
    fieldsRefreshed_ = true;
    if (RefreshAutomaticFields(f->Doc())) f->RepaintAll();
  }
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
    case QEvent::InputMethod:
      // Input is only recorded here, never consumed; the event continues to its target.
      NoteInput();
      fieldsRefreshed_ = false;
      break;
    default: break;
  }
  return QMainWindow::eventFilter(watched, event);
}

// --- closing and drops ---

void TMainForm::closeEvent(QCloseEvent* event) {
  if (!dispatcher_) {
    event->accept();
    return;
  }
  // The session is stored even if the close is later refused.
  dispatcher_->StoreSession();
  if (closeWithoutQuestions_) {
    dispatcher_->CloseAll(true);
    event->accept();
    return;
  }
  SideBySide.End();
  // If closing the project is refused, CloseAll is never called; either refusal keeps the window
  // open.
  if (!dispatcher_->CloseProject() || !dispatcher_->CloseAll(false)) {
    event->ignore();
    return;
  }
  event->accept();
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* event) {
  if (!dispatcher_) return;
  std::vector<std::string> files;
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) files.push_back(url.toLocalFile().toStdString());
  event->acceptProposedAction();
  // Opening may ask questions: not inside the drop.
  QTimer::singleShot(0, this, [this, files] {
    for (const std::string& f : files)
      if (dispatcher_ && !dispatcher_->OpenByName(f)) break;
  });
}
