/*
 * Builds the main window's editable toolbars from the toolbar settings and keeps their controls in
 * step with the command manager. The constructor loads the settings, creates one QToolBar per
 * editable toolbar, registers the toolbar commands and builds; Build lays each visible bar out for
 * the window width, making TToolButtons and combo boxes that run commands, and records them in
 * buttons_ and combos_. Refresh copies enabled, checked and mixed states and the selection's
 * formats into those controls after each command and every 250 ms, and rebuilds instead when the
 * width changed. The event filter follows resizes and a double Ctrl press that switches toolbar
 * sets.
 */
#include "shell/ToolbarManager.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QTextDocument>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_map>

#include "base/Format.h"
#include "base/Prompt.h"
#include "commands/CommandManager.h"
#include "commands/CommandRules.h"
#include "commands/Menus.h"
#include "model/Document.h"
#include "model/Fonts.h"
#include "model/Styles.h"
#include "painting/PaintSettings.h"
#include "settings/OptionsHolder.h"
#include "shell/CommandMenus.h"
#include "shell/DocForm.h"
#include "shell/DropDowns.h"
#include "shell/MainForm.h"

std::string_view IconResource(std::string_view name);

namespace {
// Passes the length explicitly, so the whole UTF-8 string is converted, including any embedded
// zero bytes.
QString Qs(const std::string& s) { return QString::fromUtf8(s.data(), int(s.size())); }

// Tooltips show names from settings and documents as they stand.
QString PlainTip(const QString& text) {
  // Text Qt would take for rich text is HTML-escaped and wrapped in a pre-formatted paragraph, so
  // markup in a name shows literally and its spacing is kept; other text passes unchanged.
  return Qt::mightBeRichText(text) ? "<p style='white-space:pre'>" + text.toHtmlEscaped() + "</p>" : text;
}

const std::unordered_map<int32_t, QString>& IconNames() {
  // Built once on first use from the parsed icon map; if an id appears twice, the later name wins.
  static const std::unordered_map<int32_t, QString> names = [] {
    std::unordered_map<int32_t, QString> m;
    for (auto& [id, name] : ParseIconMap(IconResource("MAP"))) m[id] = Qs(name);
    return m;
  }();
  return names;
}

bool DarkPalette() {
  QPalette p = QApplication::palette();
  // A palette counts as dark when its window background is darker than its window text.
  return p.color(QPalette::Window).lightness() < p.color(QPalette::WindowText).lightness();
}

// Zoom values and the sizes offered (half-points come from the options).
const int kZoomValues[] = {500, 200, 150, 125, 100, 75, 50, 25, 10};

QString SizeText(int32_t halfPoints) {
  // Half-points to a size label: 21 gives "10.5", 24 gives "12".
  return QString::number(halfPoints / 2) + (halfPoints % 2 ? ".5" : "");
}

// A number the user typed: digits with an optional fraction, locale-free.
bool ParseTyped(QString text, double& value) {
  text = text.trimmed();
  // Only one trailing percent sign is dropped, and the inner trim lets "150 %" read as 150.
  if (text.endsWith('%')) text.chop(1);
  std::string s = text.trimmed().toStdString();
  if (s.empty() || s.size() > 12) return false;
  // from_chars ignores the locale, so "12.5" reads the same everywhere and "12,5" fails; leftover
  // characters, more than 12 characters, infinities and NaN are all rejected.
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  return ec == std::errc() && p == s.data() + s.size() && std::isfinite(value);
}

int32_t ComboWidth(int32_t id) {
  // Pixel widths of the combo boxes: style 130, font 150, size 52, zoom 66, any other 110.
  switch (id) {
    case 209050: return 130;
    case 212100: return 150;
    case 212200: return 52;
    case 206100: return 66;
    default: return 110;
  }
}
}  // namespace

QIcon CommandIcon(int32_t id) {
  // An id without an entry in the icon map gives a null icon, which MakeControl turns into a text
  // button.
  auto it = IconNames().find(id);
  return it == IconNames().end() ? QIcon() : QIcon::fromTheme(it->second);
}

void InstallIconTheme() {
  // Platforms without a desktop theme (offscreen, bare X) search only the resources.
  QStringList paths = QIcon::themeSearchPaths();
  // Adds each XDG data directory's icons folder once; with XDG_DATA_DIRS unset the usual
  // /usr/local/share and /usr/share are searched, and empty entries from doubled colons are
  // skipped.
  QString dirs = qEnvironmentVariable("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
  for (const QString& dir : dirs.split(':', Qt::SkipEmptyParts))
    if (!paths.contains(dir + "/icons")) paths << dir + "/icons";
  QIcon::setThemeSearchPaths(paths);
  QIcon::setFallbackThemeName(DarkPalette() ? "breeze-dark" : "breeze");
  // Without a desktop theme the fallback serves; a dark palette needs light ink.
  QString theme = QIcon::themeName();
  // An empty, hicolor or breeze theme is replaced by the breeze variant matching the palette; any
  // other desktop theme is left as it is.
  if (theme.isEmpty() || theme == "hicolor" || theme.startsWith("breeze"))
    QIcon::setThemeName(DarkPalette() ? "breeze-dark" : "breeze");
}

TToolButton::TToolButton(int32_t id, QWidget* parent) : QToolButton(parent), id_(id) {
  // Never taking focus keeps the keyboard focus in the document when a toolbar button is clicked.
  setAutoRaise(true);
  setFocusPolicy(Qt::NoFocus);
}

void TToolButton::SetMixed(bool mixed) {
  // Repaints only on a real change, since Refresh calls this for every button on each tick.
  if (mixed_ == mixed) return;
  mixed_ = mixed;
  update();
}

void TToolButton::paintEvent(QPaintEvent* event) {
  QToolButton::paintEvent(event);
  if (!mixed_) return;
  // Mixed: a dotted frame in the text colour around the image.
  QPainter p(this);
  // Painted over the finished button with a one-pixel dotted pen in the palette's Mid colour; the
  // adjusted rectangle keeps the frame inside the widget's edges.
  QPen pen(palette().color(QPalette::Mid), 1, Qt::DotLine);
  p.setPen(pen);
  p.drawRect(rect().adjusted(1, 1, -2, -2));
}

TToolbarManager::TToolbarManager(TCommandMenus& menus, QMainWindow& main)
    : QObject(&main), menus_(menus), main_(main), refreshTimer_(new QTimer(this)) {
  InstallIconTheme();
  // The settings are stored back into the options right after loading.
  settings_.Load(OptionsHolder().Options);
  StoreSettings();
  for (int i = 0; i < kEditableToolbarCount; ++i) {
    auto* bar = new QToolBar(Qs(ToolbarInfo(i).Name), &main_);
    bar->setObjectName(ToolbarInfo(i).Group);
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(bar, &QToolBar::customContextMenuRequested, this,
            [this, bar](const QPoint& at) { ShowContextMenu(bar->mapToGlobal(at)); });
    // A break before every bar but the first puts each toolbar on its own row.
    if (i > 0) main_.addToolBarBreak();
    main_.addToolBar(Qt::TopToolBarArea, bar);
    bars_[i] = bar;
  }
  RegisterCommands();
  // Every executed command, whatever its id, is followed by a Refresh.
  menus_.AfterCommand.push_back([this](int32_t) { Refresh(); });
  // Selection moves by mouse and keys run no command: follow them too.
  refreshTimer_->setInterval(250);
  connect(refreshTimer_, &QTimer::timeout, this, [this] {
    // Skips hidden windows and open popups, so an open menu or combo list is not disturbed.
    if (main_.isVisible() && !QApplication::activePopupWidget()) Refresh();
  });
  refreshTimer_->start();
  clock_.start();
  main_.installEventFilter(this);
  // The main-window filter sees its resizes; the application-wide one sees key events for the
  // double-Ctrl switch.
  qApp->installEventFilter(this);
  Build();
}

// qApp outlives this object, so its filter is removed explicitly.
TToolbarManager::~TToolbarManager() { qApp->removeEventFilter(this); }

void TToolbarManager::StoreSettings() { settings_.Store(OptionsHolder().Options); }

int TToolbarManager::ControlWidth(int32_t id) const {
  // Space the row layout reserves for a control: a combo's fixed width, or a button one and a half
  // times as wide with a drop-down arrow (with m.Button 24, that is 36), plus the style's item
  // spacing in both cases.
  TRowMetrics m = TRowMetrics::For(settings_.LargeButtons);
  int spacing = main_.style()->pixelMetric(QStyle::PM_ToolBarItemSpacing);
  if (IsComboCommand(id)) return ComboWidth(id) + spacing;
  bool arrow = settings_.DropDownMenus && HasDropDownMenu(id);
  return (arrow ? m.Button * 3 / 2 : m.Button) + spacing;
}

void TToolbarManager::Build() {
  // Guards against re-entry: a resize or Refresh arriving during a rebuild would otherwise start a
  // second Build on half-cleared lists.
  if (building_) return;
  building_ = true;
  // The lists are emptied before BuildBar deletes the old controls, so they never hold pointers to
  // deleted widgets.
  buttons_.clear();
  combos_.clear();
  for (int i = 0; i < kEditableToolbarCount; ++i) BuildBar(i);
  // Remembers the width laid out for, so Refresh and the resize filter can tell when the rows are
  // stale.
  builtWidth_ = main_.width();
  building_ = false;
  // Runs after building_ is cleared, so the new controls get their states at once.
  Refresh();
}

void TToolbarManager::BuildBar(int index) {
  QToolBar* bar = bars_[index];
  bar->clear();
  // Controls from MakeControl and MakeCombo carry the korvelinControl marker; any still among the
  // bar's children are deleted so a rebuild starts empty.
  for (QObject* child : bar->children())
    if (qobject_cast<QWidget*>(child) && child->property("korvelinControl").toBool()) delete child;
  bar->setVisible(settings_.Visible[index]);
  // A hidden bar gets no controls, so its commands are absent from buttons_ and combos_.
  if (!settings_.Visible[index]) return;
  const bool large = settings_.LargeButtons;
  bar->setIconSize(QSize(large ? 32 : 16, large ? 32 : 16));
  TRowMetrics m = TRowMetrics::For(large);
  // Frame width and item margin on both sides, the extension button and 8 extra pixels; the rest
  // of the window width, never below 50, is what the row may fill.
  int margins = 2 * (main_.style()->pixelMetric(QStyle::PM_ToolBarFrameWidth) +
                     main_.style()->pixelMetric(QStyle::PM_ToolBarItemMargin)) +
                main_.style()->pixelMetric(QStyle::PM_ToolBarExtensionExtent) + 8;
  TToolbarRow row = LayoutToolbarRow(settings_.Current(index), std::max(main_.width() - margins, 50), m,
                                     [this](int32_t id) { return ControlWidth(id); });
  // Placed holds the ids that fit, in order, with kToolbarSeparator marking separators.
  for (int32_t id : row.Placed) {
    if (id == kToolbarSeparator) {
      bar->addSeparator();
      continue;
    }
    if (QWidget* w = MakeControl(id, bar)) bar->addWidget(w);
  }
  if (!row.More) return;
  auto* more = new TToolButton(kMoreButtonsCommand, bar);
  more->setIcon(CommandIcon(kMoreButtonsCommand));
  more->setFixedSize(m.More + 2, large ? 38 : 22);
  more->setIconSize(QSize(m.More - 2, m.More - 2));
  more->setToolTip("More buttons");
  more->setPopupMode(QToolButton::InstantPopup);
  more->setStyleSheet("QToolButton::menu-indicator { image: none; }");
  auto* menu = new QMenu(more);
  // Ids that did not fit become entries of the More menu; combo commands appear there but stay
  // disabled.
  for (int32_t id : row.LeftOut) {
    QAction* a = menu->addAction(CommandIcon(id), Qs(CommandManager().Hint(id, settings_.ShowHotKeys)));
    a->setEnabled(!IsComboCommand(id) && CommandManager().IsEnabled(id));
    connect(a, &QAction::triggered, this, [id] { ExecuteCommandShowingErrors(id); });
  }
  more->setMenu(menu);
  bar->addWidget(more);
  if (row.RightSwitch) {
    auto* gap = new QWidget(bar);
    // The expanding spacer pushes the set-switch control to the bar's right edge.
    gap->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(gap);
    if (QWidget* w = MakeControl(kSwitchToolbarsCommand, bar)) bar->addWidget(w);
  }
}

QWidget* TToolbarManager::MakeControl(int32_t id, QToolBar* bar) {
  if (IsComboCommand(id)) return MakeCombo(id, bar);
  const bool large = settings_.LargeButtons;
  TRowMetrics m = TRowMetrics::For(large);
  auto* b = new TToolButton(id, bar);
  QIcon icon = CommandIcon(id);
  if (icon.isNull()) {
    // No image: the command's name as text.
    QString name = Qs(CommandManager().Name(id));
    // A command without an image shows its name, or its number when it has no name.
    b->setText(name.isEmpty() ? QString::number(id) : name);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  } else {
    b->setIcon(icon);
  }
  b->setIconSize(QSize(large ? 32 : 16, large ? 32 : 16));
  bool arrow = settings_.DropDownMenus && HasDropDownMenu(id);
  // Text buttons get only a minimum height so their text sets the width; image buttons get a fixed
  // size, wider when they carry an arrow.
  if (icon.isNull())
    b->setMinimumHeight(large ? 38 : 22);
  else
    b->setFixedSize(arrow ? m.Button * 3 / 2 : m.Button, large ? 38 : 22);
  // Ids below 200000 are checkable; Refresh reads check and mixed states only for those.
  b->setCheckable(id < 200000);
  if (arrow) {
    auto* menu = new QMenu(b);
    // Filled anew each time it opens: a registered drop-down filler comes first, otherwise a menu
    // built from the table's name is refreshed through the command manager; an empty result shows
    // a disabled "(empty)" entry.
    connect(menu, &QMenu::aboutToShow, this, [menu, id] {
      if (const TDropDownFiller* fill = DropDownFiller(id)) {
        menu->clear();
        (*fill)(menu);
        if (menu->isEmpty()) menu->addAction("(empty)")->setEnabled(false);
        return;
      }
      static const std::unordered_map<int32_t, const char*> kMenus = {
          {100, "NEW"},  {120, "OPEN"},    {200, "SAVEDOCAS"}, {300, "EMAIL"},  {1260, "FAVORITES"},
          {3485, "CLIPPYBANKCOLLECTSDATA"}, {3580, "SYMBOL"}, {3600, "INSPIC"}, {3620, "INSFILE"},
          {4020, "CASE"}, {12440, "LNGHIST"}};
      auto it = kMenus.find(id);
      TMenu items;
      if (it != kMenus.end()) items = BuildMenu(it->second);
      CommandManager().RefreshMenu(items, false);
      PopulateQtMenu(menu, items, false);
      if (menu->isEmpty()) menu->addAction("(empty)")->setEnabled(false);
    });
    b->setMenu(menu);
    b->setPopupMode(QToolButton::MenuButtonPopup);
  }
  connect(b, &QToolButton::clicked, this, [this, id] {
    ExecuteCommandShowingErrors(id);
    Refresh();
  });
  // The marker lets BuildBar delete this control on the next rebuild.
  b->setProperty("korvelinControl", true);
  buttons_.push_back(b);
  return b;
}

QWidget* TToolbarManager::MakeCombo(int32_t id, QToolBar* bar) {
  auto* box = new QComboBox(bar);
  box->setFixedWidth(ComboWidth(id));
  // The outline-level and underline boxes are fixed lists; the others also accept typed text.
  box->setEditable(id != 209150 && id != 212400);
  // Typed values are applied but never added to the list.
  box->setInsertPolicy(QComboBox::NoInsert);
  box->setMaxVisibleItems(20);
  box->setToolTip(PlainTip(Qs(CommandManager().Hint(id, settings_.ShowHotKeys))));
  box->setProperty("korvelinControl", true);
  switch (id) {
    case 212100:
      for (const TFontFamily& f : FontManager().Families()) box->addItem(Qs(f.Name));
      // If the font manager lists no families, Qt's font database supplies the names.
      if (box->count() == 0) box->addItems(QFontDatabase::families());
      break;
    case 212200:
      for (int32_t size : OptionsHolder().Options.FontSizes) box->addItem(SizeText(size));
      break;
    case 206100:
      for (int z : kZoomValues) box->addItem(QString::number(z) + "%");
      break;
    case 209150:
      box->addItem("Body text");
      for (int i = 1; i <= 9; ++i) box->addItem(Qs(Format("Level %d", i)));
      break;
    case 212400:
      for (const char* u : {"(none)", "Single", "Words only", "Double", "Dotted", "Thick", "Dash", "Dot dash",
                            "Dot dot dash", "Wave"})
        box->addItem(u);
      break;
    default: break;
  }
  // A chosen item, or Return in the editor, applies the box's current text.
  connect(box, &QComboBox::activated, this, [this, id, box](int) { ApplyCombo(id, box); });
  if (box->lineEdit())
    connect(box->lineEdit(), &QLineEdit::returnPressed, this, [this, id, box] { ApplyCombo(id, box); });
  combos_.emplace_back(id, box);
  return box;
}

void TToolbarManager::ApplyCombo(int32_t id, QComboBox* box) {
  TCommandManager& m = CommandManager();
  TCommandParam param;
  QString text = box->currentText().trimmed();
  // Empty text does nothing.
  if (text.isEmpty()) return;
  if (id == 212200 || id == 206100) {
    double value = 0;
    if (!ParseTyped(text, value)) {
      ShowMessage("The specified number is invalid.", TPromptIcon::Error);
      return;
    }
    const bool zoom = id == 206100;
    double low = zoom ? kMinZoom : 1, high = zoom ? kMaxZoom : 1638;
    // Sizes must lie in 1..1638 points, zoom between kMinZoom and kMaxZoom; the message adds "%"
    // to the zoom bounds.
    if (value < low || value > high) {
      std::string l = IntToStr(int64_t(low)) + (zoom ? "%" : ""), h = IntToStr(int64_t(high)) + (zoom ? "%" : "");
      ShowMessage(Format("The number must be between %s and %s.", l, h), TPromptIcon::Error);
      return;
    }
    param.What = TCommandParam::pkNumber;
    // Zoom is rounded to a whole percent ("87.6%" gives 88); a size is sent in half-points ("10.5"
    // gives 21).
    param.Number = zoom ? int32_t(std::lround(value)) : int32_t(std::lround(value * 2));
  } else if (id == 209150 || id == 212400) {
    static const int32_t kUnderlines[] = {ulNone, ulSingle, ulWords, ulDouble, ulDotted, ulThick, ulDash,
                                          ulDotDash, ulDotDotDash, ulWave};
    param.What = TCommandParam::pkNumber;
    // The index is clamped into 0..9, so -1 (no current item) counts as 0; underline indexes map
    // through kUnderlines in the order of MakeCombo's list.
    int i = std::clamp(box->currentIndex(), 0, id == 209150 ? 9 : 9);
    param.Number = id == 209150 ? i : kUnderlines[i];
  } else {
    // The other boxes (font, style) send their text as the value.
    param.Value = text.toStdString();
  }
  // A failing command is reported to the user and not passed on.
  try {
    m.Execute(id, param);
  } catch (const std::exception& e) {
    ShowMessage(e.what(), TPromptIcon::Error);
  }
  // Back to the text.
  if (auto* form = qobject_cast<TMainForm*>(&main_); form && form->ActiveForm()) form->ActiveForm()->setFocus();
  Refresh();
}

void TToolbarManager::RefreshCombo(int32_t id, QComboBox* box) {
  TDoc* doc = CommandManager().Document();
  QString text;
  int index = -1;
  // With no document the text stays empty, which clears the box.
  if (doc) {
    switch (id) {
      case 206100: text = QString::number(doc->Zoom) + "%"; break;
      case 212100: {
        int32_t font = SelectionCharFormat(*doc).Font;
        // A font index outside the font manager's range leaves the box empty.
        if (font >= 0 && font < FontManager().Count()) text = Qs(FontManager().Name(font));
        break;
      }
      case 212200: {
        int32_t size = SelectionCharFormat(*doc).Size;
        // An undefined or non-positive size leaves the box empty.
        if (size > 0 && size != kUndefined) text = SizeText(size);
        break;
      }
      case 209050: {
        int32_t style = SelectionParFormat(*doc).Style;
        if (doc->StyleList && doc->StyleList->Valid(style)) text = Qs(doc->StyleList->Style(style)->Name);
        // The list is refilled only when its count differs or the document changed (its serial
        // number is kept in the box's "doc" property), so equally long lists of two documents
        // still get refilled.
        if (box->count() != (doc->StyleList ? doc->StyleList->Count() : 0) || box->property("doc").toInt() != doc->SerialNumber) {
          // Blocked so that refilling the list does not apply a style.
          QSignalBlocker block(box);
          box->clear();
          for (int32_t i = 0; doc->StyleList && i < doc->StyleList->Count(); ++i)
            box->addItem(Qs(doc->StyleList->Style(i)->Name));
          box->setProperty("doc", doc->SerialNumber);
        }
        break;
      }
      case 209150: {
        int32_t level = SelectionParFormat(*doc).OutlineLevel;
        // An undefined level gives -1, which clears the box; others are clamped into 0..9,
        // matching "Body text" and Level 1 to 9.
        index = level == kUndefined ? -1 : std::clamp(level, 0, 9);
        break;
      }
      default: break;
    }
  }
  // Blocked so that setting the shown value does not fire activated and run the command again.
  QSignalBlocker block(box);
  if (box->isEditable()) {
    // Set only when different, so an unchanged box keeps its cursor and selection.
    if (box->lineEdit()->text() != text) box->lineEdit()->setText(text);
  } else if (index >= 0 || text.isEmpty()) {
    box->setCurrentIndex(index);
  }
}

void TToolbarManager::Refresh() {
  if (building_) return;
  // Any width change since the last build, while the window is shown, rebuilds instead, since the
  // rows were laid out for the old width; Build ends with its own Refresh.
  if (builtWidth_ >= 0 && std::abs(main_.width() - builtWidth_) > 0 && main_.isVisible()) {
    Build();
    return;
  }
  TCommandManager& m = CommandManager();
  for (TToolButton* b : buttons_) {
    int32_t id = b->Id();
    bool enabled = m.IsEnabled(id);
    b->setEnabled(enabled);
    if (id < 200000) {
      int state = m.State(id);
      b->setChecked(state == csChecked);
      b->SetMixed(state == csMixed);
    }
    QString tip = PlainTip(Qs(m.Hint(id, settings_.ShowHotKeys)));
    // The tooltip is replaced only when its text changed.
    if (b->toolTip() != tip) b->setToolTip(tip);
  }
  for (auto& [id, box] : combos_) {
    // Boxes other than zoom stay enabled whenever a document is open, even if their command
    // reports disabled.
    box->setEnabled(m.IsEnabled(id) || (id != 206100 && m.Document()));
    // A box the user is typing in, or whose list is open, is left alone so a refresh does not
    // overwrite the input.
    if (!box->hasFocus() && !box->view()->isVisible()) RefreshCombo(id, box);
  }
}

TToolButton* TToolbarManager::Button(int32_t id) const {
  // Linear search; null when the command has no button on a visible bar.
  for (TToolButton* b : buttons_)
    if (b->Id() == id) return b;
  return nullptr;
}

QComboBox* TToolbarManager::Combo(int32_t id) const {
  for (auto& [cid, box] : combos_)
    if (cid == id) return box;
  return nullptr;
}

void TToolbarManager::SwitchSets() {
  settings_.UseAlternative = !settings_.UseAlternative;
  QApplication::beep();
  Build();
}

void TToolbarManager::RegisterCommands() {
  TCommandManager& m = CommandManager();
  m.Register(kSwitchToolbarsCommand, [this] { SwitchSets(); });
  for (int i = 0; i < kEditableToolbarCount; ++i) {
    TCommandExecutor toggle;
    // Toolbar i's visibility is command 6040 + i: it flips, stores the settings and rebuilds, and
    // shows checked while the bar is visible.
    toggle.Execute = [this, i] {
      settings_.Visible[i] = !settings_.Visible[i];
      StoreSettings();
      Build();
    };
    toggle.Enabled = [] { return true; };
    toggle.State = [this, i] { return settings_.Visible[i] ? csChecked : csUnchecked; };
    m.Register(6040 + i, std::move(toggle));
  }
  // Registers a command that flips one bool of the settings through a pointer to member, stores
  // and rebuilds, and shows checked while the bool is true.
  auto flag = [this, &m](int32_t id, bool TToolbarSettings::*field) {
    TCommandExecutor e;
    e.Execute = [this, field] {
      settings_.*field = !(settings_.*field);
      StoreSettings();
      Build();
    };
    e.Enabled = [] { return true; };
    e.State = [this, field] { return settings_.*field ? csChecked : csUnchecked; };
    m.Register(id, std::move(e));
  };
  flag(6250, &TToolbarSettings::LargeButtons);
  flag(6270, &TToolbarSettings::DropDownMenus);
  flag(6280, &TToolbarSettings::ComboBoxHints);
  // The zoom box reaches the document window.
  TCommandExecutor zoom;
  // The zoom value is clamped and applied to the active document window; the command is enabled
  // only while one exists.
  zoom.ExecuteWith = [this](const TCommandParam& p) {
    auto* form = qobject_cast<TMainForm*>(&main_);
    if (form && form->ActiveForm()) form->ActiveForm()->SetZoom(ClampZoom(p.Number));
  };
  zoom.Enabled = [this] {
    auto* form = qobject_cast<TMainForm*>(&main_);
    return form && form->ActiveForm();
  };
  m.Register(206100, std::move(zoom));
}

void TToolbarManager::ShowContextMenu(const QPoint& at) {
  // The context menu comes from the "TLBAR" menu, refreshed for current states and shown modally
  // at the global position.
  TMenu items = BuildMenu("TLBAR");
  CommandManager().RefreshMenu(items, false);
  QMenu menu;
  PopulateQtMenu(&menu, items, false);
  menu.exec(at);
}

bool TToolbarManager::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &main_ && event->type() == QEvent::Resize && !building_) {
    // Rows are laid out for the window's width.
    QTimer::singleShot(0, this, [this] {
      if (main_.width() != builtWidth_) Build();
    });
    return false;
  }
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
  // Each key event reaches the filter once per receiver: count it at the focus widget only.
  if (watched != QApplication::focusWidget() && !(QApplication::focusWidget() == nullptr && watched == &main_))
    return false;
  auto* key = static_cast<QKeyEvent*>(event);
  bool down = event->type() == QEvent::KeyPress;
  Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier |
                                                   Qt::MetaModifier);
  // Alone means the key is Ctrl with no modifier other than Ctrl itself.
  bool alone = key->key() == Qt::Key_Control && !(mods & ~Qt::KeyboardModifiers(Qt::ControlModifier));
  // With the feature off, a modal dialog open or full screen on, the detector is reset so a
  // half-finished double press does not carry over.
  if (!settings_.DblCtrl || QApplication::activeModalWidget() || menus_.FullScreen()) {
    doubleCtrl_.Reset();
    return false;
  }
  // The detector gets press or release, whether Ctrl was alone, the elapsed milliseconds and the
  // double-click interval; on a double press the switch runs on the next event-loop turn, outside
  // the filter, and every key still passes through.
  if (doubleCtrl_.Key(down, alone, clock_.elapsed(), QApplication::doubleClickInterval()))
    QTimer::singleShot(0, this, [] { ExecuteCommandShowingErrors(kSwitchToolbarsCommand); });
  return false;
}
