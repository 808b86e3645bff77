/*
 * Implements the document bar, a dock with one checkable button per open document that can sit on
 * any side of the main window. Refresh runs on a 250 ms timer and after each command. It places
 * the dock from the options, rebuilds the buttons only when the open documents or the look options
 * change, and lays them out with LayoutDocBar, which also decides the scroll arrows. Buttons refer
 * to documents by serial number, and DocOf looks the document up each time, so a document closed
 * meanwhile is simply not found. An event filter on the buttons handles hover (a floating close
 * button), click to activate, and drag to reorder or close, while an overlay paints the drag
 * marks. The bar also resizes from its inner edge and pastes outside drops into the document under
 * the pointer.
 */
#include "shell/DocBarWidget.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QMenu>
#include <QMimeData>
#include <QMimeDatabase>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <functional>

#include "clipboard/ClipboardManager.h"
#include "commands/CommandManager.h"
#include "commands/Menus.h"
#include "model/Document.h"
#include "platform/QtClipboard.h"
#include "settings/OptionsHolder.h"
#include "shell/CommandMenus.h"
#include "shell/DocForm.h"
#include "shell/MainForm.h"
#include "shell/ToolbarManager.h"

namespace {
// kDropActivateMs is how long an outside drag must rest on one button before that button's
// document is activated.
constexpr int kButtonHeight = 22, kRefreshMs = 250, kDropActivateMs = 1000;

QString Qs(const std::string& s) { return QString::fromUtf8(s.data(), int(s.size())); }

// Paints the drag marks above the buttons.
class TOverlay : public QWidget {
 public:
  TOverlay(QWidget* parent, std::function<void(QPainter&)> paint) : QWidget(parent), paint_(std::move(paint)) {
    // Mouse events pass through to the buttons underneath, so the overlay only paints.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    paint_(p);
  }

 private:
  std::function<void(QPainter&)> paint_;
};

QCursor RemoveCursor() {
  // The drag-to-close cursor is the icon the close button shows, with its hot spot at the top-left
  // corner. Without that icon it falls back to the forbidden cursor.
  QPixmap pm = CommandIcon(140).pixmap(24, 24);
  if (pm.isNull()) return QCursor(Qt::ForbiddenCursor);
  return QCursor(pm, 0, 0);
}
}  // namespace

TDocBar::TDocBar(TCommandMenus& menus, TMainForm& main)
    : QWidget(nullptr), main_(main), dock_(new QDockWidget(&main)), prev_(new QToolButton(this)),
      next_(new QToolButton(this)), close_(new TDocBarButton(-1, this)), dropTimer_(new QTimer(this)),
      timer_(new QTimer(this)) {
  (void)menus;
  setObjectName("DocBar");
  dock_->setObjectName("DocBarDock");
  dock_->setFeatures(QDockWidget::NoDockWidgetFeatures);
  dock_->setTitleBarWidget(new QWidget(dock_));
  dock_->setWidget(this);
  dock_->hide();
  setMouseTracking(true);
  setAcceptDrops(true);
  for (QToolButton* b : {prev_, next_}) {
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->hide();
  }
  connect(prev_, &QToolButton::clicked, this, [this] {
    // ScrollDocBar steps the first shown button back (-1) or forward (+1) from the current layout,
    // and Relayout then uses the result as in.First.
    first_ = ScrollDocBar(layout_, int(buttons_.size()), -1);
    Relayout();
  });
  connect(next_, &QToolButton::clicked, this, [this] {
    first_ = ScrollDocBar(layout_, int(buttons_.size()), +1);
    Relayout();
  });
  close_->setIcon(CommandIcon(140));
  close_->setIconSize(QSize(10, 10));
  close_->setAutoRaise(true);
  close_->setFocusPolicy(Qt::NoFocus);
  close_->setToolTip("Close");
  close_->hide();
  connect(close_, &QToolButton::clicked, this, [this] {
    // The document is held by its serial number: it may have closed meanwhile.
    TDoc* doc = DocOf(hoverSerial_);
    close_->hide();
    if (!doc) return;
    main_.ActivateDoc(*doc);
    // The document is activated first because command 140 is run against the active document.
    ExecuteCommandShowingErrors(140);
    Refresh();
  });
  auto* overlay = new TOverlay(this, [this](QPainter& p) {
    // Nothing is drawn unless a button drag is under way. The first mark is a dotted frame around
    // the dragged button.
    if (!dragging_ || pressIndex_ < 0 || pressIndex_ >= int(buttons_.size())) return;
    p.setPen(QPen(palette().color(QPalette::Text), 1, Qt::DotLine));
    p.drawRect(buttons_[size_t(pressIndex_)]->geometry().adjusted(0, 0, -1, -1));
    int to = 0;
    // The insertion marker is drawn only when the drag is near the bar and DocBarMoves accepts the
    // current slot.
    if (far_ || dropSlot_ < 0 || !DocBarMoves(pressIndex_, dropSlot_, &to)) return;
    const int n = int(buttons_.size());
    const bool horizontal = Horizontal(align_);
    QRect edge;
    // A slot before a shown button is marked by a 2-pixel bar on that button's leading edge. A
    // slot past the end, or before a hidden button, is marked on the trailing edge of the button
    // before it.
    if (dropSlot_ < n && !buttons_[size_t(dropSlot_)]->isHidden()) {
      QRect b = buttons_[size_t(dropSlot_)]->geometry();
      edge = horizontal ? QRect(b.left() - 1, b.top(), 2, b.height()) : QRect(b.left(), b.top() - 1, b.width(), 2);
    } else {
      QRect b = buttons_[size_t(std::clamp(dropSlot_ - 1, 0, n - 1))]->geometry();
      edge = horizontal ? QRect(b.right(), b.top(), 2, b.height()) : QRect(b.left(), b.bottom(), b.width(), 2);
    }
    const QColor ink = palette().color(QPalette::Text);
    p.fillRect(edge, ink);
    // Caps of 6 x 2 at both ends.
    if (horizontal) {
      p.fillRect(QRect(edge.center().x() - 3, edge.top(), 6, 2), ink);
      p.fillRect(QRect(edge.center().x() - 3, edge.bottom() - 1, 6, 2), ink);
    } else {
      p.fillRect(QRect(edge.left(), edge.center().y() - 3, 2, 6), ink);
      p.fillRect(QRect(edge.right() - 1, edge.center().y() - 3, 2, 6), ink);
    }
  });
  overlay->setObjectName("DocBarOverlay");
  dropTimer_->setSingleShot(true);
  // Single shot: it fires once, kDropActivateMs after an outside drag settles on a new button, and
  // activates that button's document if it is still open.
  connect(dropTimer_, &QTimer::timeout, this, [this] {
    if (TDoc* doc = DocOf(dropSerial_)) main_.ActivateDoc(*doc);
  });
  RegisterCommands();
  connect(timer_, &QTimer::timeout, this, [this] { Refresh(); });
  timer_->start(kRefreshMs);
  menus.AfterCommand.push_back([this](int32_t) { Refresh(); });
  Refresh();
}

TDocBar::~TDocBar() = default;

void TDocBar::RegisterCommands() {
  TCommandManager& m = CommandManager();
  // One command per alignment, with id 6120 + align for each value from daTop to daRight. Each is
  // checked while it matches DocBarAlign.
  for (int align = daTop; align <= daRight; ++align) {
    TCommandExecutor e;
    e.Execute = [this, align] {
      OptionsHolder().Options.DocBarAlign = align;
      Refresh();
    };
    e.Enabled = [] { return true; };
    e.State = [align] { return OptionsHolder().Options.DocBarAlign == align ? csChecked : csUnchecked; };
    m.Register(6120 + align, std::move(e));
  }
  // Builds a checkable command that flips a bool option through a pointer to member. Refresh then
  // picks up the change.
  auto toggle = [&m, this](int32_t id, bool TOptions::*field) {
    TCommandExecutor e;
    e.Execute = [this, field] {
      bool& v = OptionsHolder().Options.*field;
      v = !v;
      Refresh();
    };
    e.Enabled = [] { return true; };
    e.State = [field] { return OptionsHolder().Options.*field ? csChecked : csUnchecked; };
    m.Register(id, std::move(e));
  };
  toggle(6130, &TOptions::FlatDocBar);
  toggle(6131, &TOptions::DocBarFileExts);
}

TDoc* TDocBar::DocOf(int32_t serial) const {
  TDocDispatcher* d = main_.Dispatcher();
  // A negative serial stands for no document here, so it never matches.
  if (!d || serial < 0) return nullptr;
  for (TDoc* doc : d->OpenDocs())
    if (doc->SerialNumber == serial) return doc;
  return nullptr;
}

void TDocBar::ApplyPlacement() {
  const TOptions& o = OptionsHolder().Options;
  TCommandHost* host = CommandManager().Host();
  const bool fullScreen = host && host->FullScreen();
  // In full screen the bar is shown only if bit 0x20 of FS_GUI is set, and always only if DocBar
  // is on.
  const bool shown = o.DocBar && (!fullScreen || (o.FS_GUI & 0x20));
  // DocBarAlign is clamped to 1..4 and indexes kArea as align - 1, so 1 is top, 2 bottom, 3 left
  // and 4 right.
  const int align = std::clamp(o.DocBarAlign, 1, 4);
  // The dock is re-added only when the alignment changes. The size limits fixed for the old
  // orientation are then cleared.
  if (align != align_) {
    align_ = align;
    static constexpr Qt::DockWidgetArea kArea[] = {Qt::TopDockWidgetArea, Qt::BottomDockWidgetArea,
                                                   Qt::LeftDockWidgetArea, Qt::RightDockWidgetArea};
    main_.removeDockWidget(dock_);
    main_.addDockWidget(kArea[align - 1], dock_);
    // A left bar stays to the left of the control board.
    if (align == daLeft)
      if (auto* board = main_.findChild<QDockWidget*>("ControlBoardDock"))
        if (board != dock_) main_.splitDockWidget(dock_, board, Qt::Horizontal);
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
  if (Horizontal(align_)) {
    // A horizontal bar is DocBarRows (clamped to 1..5) buttons tall, plus the inset and 3 pixels.
    // With inset i, 2 rows give 44 + i + 3.
    setFixedHeight(std::clamp(o.DocBarRows, 1, 5) * kButtonHeight + DocBarInset(align_) + 3);
  } else {
    // A vertical bar is at least 60 pixels wide.
    setFixedWidth(std::max(60, o.DocBarWidth));
  }
  if (dock_->isVisible() != shown) dock_->setVisible(shown);
}

void TDocBar::RebuildButtons() {
  TDocDispatcher* d = main_.Dispatcher();
  std::vector<std::pair<int32_t, std::string>> now;
  if (d)
    for (TDoc* doc : d->OpenDocs()) now.emplace_back(doc->SerialNumber, doc->FileName.string());
  const TOptions& o = OptionsHolder().Options;
  // Nothing is rebuilt unless the ordered list of (serial, file name) pairs or one of the two look
  // options changed. This keeps the timer's refresh cheap and leaves the buttons under the pointer
  // in place.
  if (now == shown_ && o.FlatDocBar == flat_ && o.DocBarFileExts == exts_) return;
  shown_ = now, flat_ = o.FlatDocBar, exts_ = o.DocBarFileExts;
  // deleteLater, because Refresh also runs from inside this bar's filter on a button's own release
  // event.
  for (TDocBarButton* b : buttons_) b->deleteLater();
  buttons_.clear();
  close_->hide();
  QMimeDatabase mimes;
  for (auto& [serial, name] : now) {
    auto* b = new TDocBarButton(serial, this);
    const std::filesystem::path path(name);
    b->FullName = name;
    // DocBarFileExts picks the whole file name or the name without its last extension, e.g.
    // "notes.txt" or "notes".
    b->DisplayName = (exts_ ? path.filename() : path.stem()).string();
    if (b->DisplayName.empty()) b->DisplayName = path.filename().string();
    // The file type's icon from its name alone: nothing is created on disk.
    const QMimeType type = mimes.mimeTypeForFile(Qs(path.filename().string()), QMimeDatabase::MatchExtension);
    b->setIcon(QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName(), CommandIcon(100))));
    b->setIconSize(QSize(16, 16));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setCheckable(true);
    b->setAutoRaise(flat_);
    b->setFocusPolicy(Qt::NoFocus);
    b->setMouseTracking(true);
    // The full path is HTML-escaped inside <qt>, so the tooltip renders as rich text with the path
    // shown literally.
    b->setToolTip("<qt>" + Qs(name).toHtmlEscaped() + "</qt>");
    // The bar filters each button's events; see eventFilter.
    b->installEventFilter(this);
    b->show();
    buttons_.push_back(b);
  }
  // Raised above the new buttons, which are created later and would otherwise cover the close
  // button and the drag marks.
  close_->raise();
  if (QWidget* overlay = findChild<QWidget*>("DocBarOverlay")) overlay->raise();
}

void TDocBar::Refresh() {
  ApplyPlacement();
  RebuildButtons();
  TDoc* active = main_.ActiveDoc();
  const int32_t serial = active ? active->SerialNumber : -1;
  // Only a change of active document sets keepActive for the layout.
  const bool activated = serial != activeSerial_;
  activeSerial_ = serial;
  // A hover on a document that has since closed is cleared, along with its close button.
  if (hoverSerial_ >= 0 && !DocOf(hoverSerial_)) close_->hide(), hoverSerial_ = -1;
  Relayout(activated);
}

void TDocBar::Relayout(bool keepActive) {
  TDocBarInput in;
  // Before the first placement align_ is negative, and the layout assumes a bottom bar.
  in.Align = align_ < 0 ? daBottom : align_;
  in.Rows = OptionsHolder().Options.DocBarRows;
  in.Count = int(buttons_.size());
  in.Width = width(), in.Height = height();
  in.ButtonHeight = kButtonHeight;
  in.First = first_;
  in.KeepActive = keepActive;
  for (int i = 0; i < in.Count; ++i)
    if (buttons_[size_t(i)]->Serial == activeSerial_) in.Active = i;
  layout_ = LayoutDocBar(in);
  // LayoutDocBar may return a different First than it was given. The returned value is kept for
  // the next layout and for the arrow buttons.
  first_ = layout_.First;
  const QFontMetrics fm(font());
  for (int i = 0; i < in.Count; ++i) {
    TDocBarButton* b = buttons_[size_t(i)];
    const TBarRect& r = layout_.Buttons[size_t(i)];
    // Buttons the layout gives no room are hidden.
    if (r.Empty()) {
      b->hide();
      continue;
    }
    b->setGeometry(r.X, r.Y, r.W, r.H);
    b->setChecked(i == in.Active);
    const std::string caption =
        FitDocBarCaption(b->DisplayName, r.W, [&fm](const std::string& s) { return fm.horizontalAdvance(Qs(s)); });
    // Single ampersands are doubled, so a file name's "&" shows as text and does not mark a
    // shortcut.
    b->setText(Qs(caption).replace("&", "&&"));
    b->show();
  }
  const bool horizontal = Horizontal(in.Align);
  prev_->setArrowType(horizontal ? Qt::LeftArrow : Qt::UpArrow);
  next_->setArrowType(horizontal ? Qt::RightArrow : Qt::DownArrow);
  prev_->setVisible(layout_.Arrows);
  next_->setVisible(layout_.Arrows);
  if (layout_.Arrows) {
    prev_->setGeometry(layout_.Prev.X, layout_.Prev.Y, layout_.Prev.W, layout_.Prev.H);
    next_->setGeometry(layout_.Next.X, layout_.Next.Y, layout_.Next.W, layout_.Next.H);
    prev_->setEnabled(layout_.PrevEnabled);
    next_->setEnabled(layout_.NextEnabled);
  }
  // The overlay always covers the whole bar.
  if (QWidget* overlay = findChild<QWidget*>("DocBarOverlay")) overlay->setGeometry(rect());
  // A shown close button follows its document's button to its new place, or hides when that button
  // is gone (index -1).
  if (close_->isVisible()) {
    int index = -1;
    for (int i = 0; i < in.Count; ++i)
      if (buttons_[size_t(i)]->Serial == hoverSerial_) index = i;
    ShowCloseOn(index);
  }
  update();
}

int TDocBar::IndexAt(QPoint p) const {
  for (int i = 0; i < int(buttons_.size()); ++i)
    if (!buttons_[size_t(i)]->isHidden() && buttons_[size_t(i)]->geometry().contains(p)) return i;
  return -1;
}

void TDocBar::ShowCloseOn(int index) {
  if (index < 0 || index >= int(buttons_.size()) || dragging_) {
    close_->hide();
    hoverSerial_ = -1;
    return;
  }
  const QRect b = buttons_[size_t(index)]->geometry();
  // A 10-pixel icon plus 2 pixels of padding on each side, placed 2 pixels inside the button's
  // top-right corner.
  const int side = 10 + 2 + 2;
  close_->setGeometry(b.right() - 2 - side + 1, b.top() + 2, side, side);
  hoverSerial_ = buttons_[size_t(index)]->Serial;
  close_->show();
  close_->raise();
}

bool TDocBar::eventFilter(QObject* watched, QEvent* event) {
  auto* button = qobject_cast<TDocBarButton*>(watched);
  const auto it = std::find(buttons_.begin(), buttons_.end(), button);
  // Events for anything other than the current buttons get the default handling.
  if (!button || it == buttons_.end()) return QWidget::eventFilter(watched, event);
  const int index = int(it - buttons_.begin());
  switch (event->type()) {
    case QEvent::Enter: ShowCloseOn(index); break;
    case QEvent::Leave:
      // Moving from a button onto the close button above it keeps the close button shown.
      if (!close_->geometry().contains(mapFromGlobal(QCursor::pos()))) ShowCloseOn(-1);
      break;
    case QEvent::MouseButtonPress: {
      auto* e = static_cast<QMouseEvent*>(event);
      if (e->button() != Qt::LeftButton) return false;
      pressIndex_ = index;
      pressAt_ = e->globalPosition().toPoint();
      dragging_ = false;
      // The press is consumed, so the tool button's own click handling never starts. The release
      // below decides between a click and a drag.
      return true;
    }
    case QEvent::MouseMove: {
      auto* e = static_cast<QMouseEvent*>(event);
      // Buttons made under a resting pointer get no Enter: moves show the close button too.
      if (!(e->buttons() & Qt::LeftButton) && hoverSerial_ != button->Serial) ShowCloseOn(index);
      if (pressIndex_ != index || !(e->buttons() & Qt::LeftButton)) return false;
      const QPoint d = e->globalPosition().toPoint() - pressAt_;
      // A drag starts once the pointer moves more than 4 pixels on either axis from the press; 5
      // right and 0 down is enough.
      if (!dragging_ && (std::abs(d.x()) > 4 || std::abs(d.y()) > 4)) {
        dragging_ = true;
        ShowCloseOn(-1);
      }
      if (dragging_) ButtonDragMove(index, mapFromGlobal(e->globalPosition().toPoint()));
      return true;
    }
    case QEvent::MouseButtonRelease: {
      auto* e = static_cast<QMouseEvent*>(event);
      if (e->button() != Qt::LeftButton || pressIndex_ != index) return false;
      const QPoint at = mapFromGlobal(e->globalPosition().toPoint());
      if (dragging_) {
        ButtonDragEnd(index, at, false);
      } else {
        pressIndex_ = -1;
        // Releasing outside the pressed button activates nothing, as with an ordinary click.
        if (button->rect().contains(e->position().toPoint()))
          if (TDoc* doc = DocOf(button->Serial)) main_.ActivateDoc(*doc);
        Refresh();
      }
      return true;
    }
    // Double clicks are consumed, so they do not act as another press.
    case QEvent::MouseButtonDblClick: return true;
    // Losing the mouse grab mid-drag cancels it without moving or closing anything.
    case QEvent::UngrabMouse:
      if (dragging_) ButtonDragEnd(index, {}, true);
      break;
    default: break;
  }
  return QWidget::eventFilter(watched, event);
}

void TDocBar::ButtonDragMove(int index, QPoint p) {
  // Far outside the bar means close on drop. Otherwise only a slot inside the bar that DocBarMoves
  // accepts shows the move cursor, and anything else shows the forbidden cursor.
  far_ = FarOutsideDocBar(p.x(), p.y(), width(), height());
  dropSlot_ = -1;
  int to = 0;
  if (far_) {
    setCursor(RemoveCursor());
  } else {
    const bool inside = rect().contains(p);
    const int slot = inside ? DocBarDropSlot(layout_, align_, p.x(), p.y(), kButtonHeight) : -1;
    if (slot >= 0 && DocBarMoves(index, slot, &to)) {
      dropSlot_ = slot;
      setCursor(Qt::DragMoveCursor);
    } else {
      setCursor(Qt::ForbiddenCursor);
    }
  }
  // The pressed button holds the mouse, so its own cursor must change too for the new shape to
  // show.
  buttons_[size_t(index)]->setCursor(cursor());
  if (QWidget* overlay = findChild<QWidget*>("DocBarOverlay")) overlay->update();
}

void TDocBar::ButtonDragEnd(int index, QPoint p, bool cancelled) {
  // The serial is read before the drag state is cleared. An out-of-range index gives -1 and
  // therefore no document.
  const int32_t serial = index >= 0 && index < int(buttons_.size()) ? buttons_[size_t(index)]->Serial : -1;
  const int slot = dropSlot_;
  dragging_ = false;
  pressIndex_ = -1;
  dropSlot_ = -1;
  unsetCursor();
  if (serial >= 0) buttons_[size_t(index)]->unsetCursor();
  if (QWidget* overlay = findChild<QWidget*>("DocBarOverlay")) overlay->update();
  TDoc* doc = DocOf(serial);
  if (cancelled || !doc) return;
  // A drop far outside the bar closes the document, which is activated first so command 140 acts
  // on it.
  if (FarOutsideDocBar(p.x(), p.y(), width(), height())) {
    main_.ActivateDoc(*doc);
    ExecuteCommandShowingErrors(140);
  } else if (int to = 0; slot >= 0 && DocBarMoves(index, slot, &to)) {
    // The dispatcher reorders the documents, and the Refresh below rebuilds the buttons because
    // the ordered list it compares has changed.
    main_.Dispatcher()->MoveDoc(*doc, to);
  }
  Refresh();
}

bool TDocBar::OnEdge(QPoint p) const {
  // Only top and bottom bars can be resized by dragging: the 2-pixel strip on the side that faces
  // the documents.
  if (align_ == daBottom) return p.y() >= 0 && p.y() < 2;
  if (align_ == daTop) return p.y() >= height() - 2 && p.y() < height();
  return false;
}

void TDocBar::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && OnEdge(event->position().toPoint())) edgeDrag_ = true;
}

void TDocBar::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (edgeDrag_) {
    // Distance from the bar's outer edge.
    const int d = align_ == daBottom ? height() - p.y() : p.y();
    const int rows = DocBarRowsForDrag(d, kButtonHeight);
    // Only a change in the row count re-places and re-lays the bar, so small moves within one row
    // do nothing.
    if (rows != OptionsHolder().Options.DocBarRows) {
      OptionsHolder().Options.DocBarRows = rows;
      ApplyPlacement();
      Relayout();
    }
    return;
  }
  if (OnEdge(p)) setCursor(Qt::SizeVerCursor);
  else unsetCursor();
}

void TDocBar::mouseReleaseEvent(QMouseEvent*) { edgeDrag_ = false; }

void TDocBar::mouseDoubleClickEvent(QMouseEvent* event) {
  if (OnEdge(event->position().toPoint())) {
    // The first click of the double click may have started an edge drag, so it is ended here.
    edgeDrag_ = false;
    ExecuteCommandShowingErrors(6100);
    Refresh();
  }
}

void TDocBar::leaveEvent(QEvent*) {
  // Leaving the bar for the close button keeps the close button shown.
  if (!close_->underMouse()) ShowCloseOn(-1);
}

void TDocBar::contextMenuEvent(QContextMenuEvent* event) {
  TMenu items = BuildMenu("DOCBAR");
  // The DOCBAR menu passes through the command manager before it becomes a QMenu. If it comes out
  // empty, nothing is shown.
  CommandManager().RefreshMenu(items, false);
  QMenu menu;
  PopulateQtMenu(&menu, items, false);
  if (!menu.isEmpty()) menu.exec(event->globalPos());
  // Refreshing after exec picks up whatever the chosen command changed.
  Refresh();
}

void TDocBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QPalette& pal = palette();
  // A sunken line along the top of a bar that is not at the bottom.
  if (align_ != daBottom) {
    p.fillRect(QRect(0, 0, width(), 1), pal.color(QPalette::Dark));
    p.fillRect(QRect(0, 1, width(), 1), pal.color(QPalette::Light));
  }
  // A vertical bar whose dock is not at the window's left edge (x > 0) also gets a sunken line
  // down its left side.
  if (dock_->x() > 0 && !Horizontal(align_)) {
    p.fillRect(QRect(0, 0, 1, height()), pal.color(QPalette::Dark));
    p.fillRect(QRect(1, 0, 1, height()), pal.color(QPalette::Light));
  }
}

void TDocBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // A resize keeps the active button in view, as an activation does.
  Relayout(true);
}

void TDocBar::dragEnterEvent(QDragEnterEvent* event) {
  // With DragDrop off, outside drags are refused, so no drop reaches the bar.
  if (!OptionsHolder().Options.DragDrop) return event->ignore();
  dropSerial_ = -1;
  event->accept();
}

void TDocBar::dragMoveEvent(QDragMoveEvent* event) {
  const int index = IndexAt(event->position().toPoint());
  if (index < 0) {
    dropTimer_->stop();
    dropSerial_ = -1;
    // Outside any button the drag is refused, and the pending activation is cancelled.
    return event->ignore();
  }
  const int32_t serial = buttons_[size_t(index)]->Serial;
  // The timer restarts only when the pointer reaches a different button, so resting on one button
  // for kDropActivateMs activates it.
  if (serial != dropSerial_) {
    dropSerial_ = serial;
    dropTimer_->start(kDropActivateMs);
  }
  // The drop is a move unless Ctrl is the only modifier held, which means copy; Ctrl with Shift or
  // Alt still moves. A source that cannot move always copies.
  const bool move = (event->possibleActions() & Qt::MoveAction) &&
                    (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)) !=
                        Qt::ControlModifier;
  event->setDropAction(move ? Qt::MoveAction : Qt::CopyAction);
  event->accept();
}

void TDocBar::dragLeaveEvent(QDragLeaveEvent*) {
  dropTimer_->stop();
  dropSerial_ = -1;
}

void TDocBar::dropEvent(QDropEvent* event) {
  dropTimer_->stop();
  const int index = IndexAt(event->position().toPoint());
  TDoc* doc = index >= 0 ? DocOf(buttons_[size_t(index)]->Serial) : nullptr;
  dropSerial_ = -1;
  if (!doc) return event->ignore();
  const bool move = (event->possibleActions() & Qt::MoveAction) &&
                    (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)) !=
                        Qt::ControlModifier;
  event->setDropAction(move ? Qt::MoveAction : Qt::CopyAction);
  event->accept();
  // The data goes in at the caret of the document under the drop.
  main_.ActivateDoc(*doc);
  // The dropped data is read through the clipboard code, as a paste into that document.
  TMimeDataSource source(event->mimeData());
  TClipboardManager reader(source);
  reader.Paste(*doc);
}
