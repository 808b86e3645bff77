/*
 * Implements the menu editor dialog. The main menu is loaded from the MainMenu option, or from the
 * built-in MAIN menu when that option is absent, unreadable or empty. It is shown in a
 * QTreeWidget, edited through the button handlers and written back on OK. Each tree row carries
 * the item's id, raw caption and submenu flag in user roles, so the shown text can differ from the
 * stored caption, and Menu rebuilds a TMenu from those roles alone. An empty submenu holds a
 * kEmptySubmenuId placeholder, shown as "(Empty)". Items placed or renamed get RepairAccelerator
 * run against their siblings' captions.
 */
#include "shell/CustomizeMenuForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

#include "base/Format.h"
#include "base/Prompt.h"
#include "commands/CommandManager.h"
#include "commands/CommandTexts.h"
#include "settings/OptionsHolder.h"

namespace {
QString Qs(const std::string& s) { return QString::fromUtf8(s.data(), int(s.size())); }
std::string Us(const QString& s) { return s.toUtf8().toStdString(); }

// Tree rows keep the item's fields in these three roles. The text in column 0 is only a rendering
// of them.
enum : int { kIdRole = Qt::UserRole, kCaptionRole = Qt::UserRole + 1, kSubmenuRole = Qt::UserRole + 2 };
// UserRole value of the Separator row in the command list, which InsertSelectedCommand turns into
// a "-" caption.
constexpr int kSeparatorRow = -1;
constexpr int kRowHeight = 24;

// What the tree shows for an item: dynamic items by their hint.
QString Shown(const TMenuItem& item) {
  if (item.IsSeparator()) return "----------------";
  if (item.Id == kEmptySubmenuId) return "(Empty)";
  // A "?" caption with a nonzero id is how dynamic items are stored (see InsertSelectedCommand).
  // The tree names them by the command's static hint instead.
  if (item.Caption == "?" && item.Id) return Qs(StaticCommandHint(item.Id));
  return Qs(item.Caption);
}

// Rebuilds menu items from count rows reached through child, recursing into submenu rows. Only the
// stored roles are read, never the shown text.
void ToMenu(QTreeWidgetItem* parent, int count, const std::function<QTreeWidgetItem*(int)>& child, TMenu& out) {
  (void)parent;
  for (int i = 0; i < count; ++i) {
    QTreeWidgetItem* w = child(i);
    TMenuItem item;
    item.Id = w->data(0, kIdRole).toInt();
    item.Caption = Us(w->data(0, kCaptionRole).toString());
    // Placeholders are always dropped here and re-added below only when the submenu ends up empty.
    // So a submenu that got real items by drag and drop loses its placeholder on read-back.
    if (item.Id == kEmptySubmenuId) continue;
    item.HasSubmenu = w->data(0, kSubmenuRole).toBool();
    if (item.HasSubmenu) {
      ToMenu(w, w->childCount(), [w](int j) { return w->child(j); }, item.Items);
      // An empty submenu keeps a placeholder so that it reads back as one.
      if (item.Items.empty()) {
        TMenuItem empty;
        empty.Caption = "?";
        empty.Id = kEmptySubmenuId;
        item.Items.push_back(empty);
      }
    }
    out.push_back(std::move(item));
  }
}

// Gathers every positive id except the placeholder, at any depth, for the duplicate check in done.
void CollectIds(const TMenu& menu, std::vector<int32_t>& ids) {
  for (const auto& item : menu) {
    if (item.Id > 0 && item.Id != kEmptySubmenuId) ids.push_back(item.Id);
    if (item.HasSubmenu) CollectIds(item.Items, ids);
  }
}
}  // namespace

TCustomizeMenuFrm::TCustomizeMenuFrm(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Menus");
  tree_ = new QTreeWidget;
  tree_->setHeaderHidden(true);
  tree_->setDragDropMode(QAbstractItemView::InternalMove);
  tree_->setSelectionMode(QAbstractItemView::SingleSelection);
  category_ = new QComboBox;
  // Combo index i below kCategoryCount picks one category. The extra last entry, at index
  // kCategoryCount, means all commands (see FillCommands).
  for (int i = 0; i < kCategoryCount; ++i) category_->addItem(CommandCategoryName(i));
  category_->addItem("All Commands");
  commands_ = new QListWidget;
  commands_->setUniformItemSizes(true);
  auto* available = new QLabel("Available &commands:");
  // The label's &c shortcut moves focus to the category box.
  available->setBuddy(category_);
  auto* insert = new QPushButton("<<");
  insert->setToolTip("Insert the command into the menu");
  auto* remove = new QPushButton(">>");
  remove->setToolTip("Remove the menu item");
  auto* up = new QPushButton("&Up");
  auto* down = new QPushButton("&Down");
  auto* rename = new QPushButton("Re&name...");
  auto* submenu = new QPushButton("New &Submenu...");
  auto* restore = new QPushButton("&Restore Default");
  showKeys_ = new QCheckBox("Display command &hot keys in menus");
  showKeys_->setChecked(OptionsHolder().Options.ShowHotKeys);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);

  auto* middle = new QVBoxLayout;
  middle->addStretch();
  for (QPushButton* b : {insert, remove, up, down}) middle->addWidget(b);
  middle->addStretch();
  auto* right = new QVBoxLayout;
  right->addWidget(available);
  right->addWidget(category_);
  right->addWidget(commands_);
  auto* grid = new QGridLayout(this);
  grid->addWidget(tree_, 0, 0);
  grid->addLayout(middle, 0, 1);
  grid->addLayout(right, 0, 2);
  auto* row = new QHBoxLayout;
  for (QPushButton* b : {rename, submenu, restore}) row->addWidget(b);
  row->addStretch();
  grid->addLayout(row, 1, 0, 1, 3);
  grid->addWidget(showKeys_, 2, 0, 1, 3);
  grid->addWidget(buttons, 3, 0, 1, 3);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(2, 1);
  resize(760, 520);

  connect(category_, &QComboBox::currentIndexChanged, this, [this] { FillCommands(); });
  connect(insert, &QPushButton::clicked, this, [this] { InsertSelectedCommand(); });
  connect(commands_, &QListWidget::itemActivated, this, [this] { InsertSelectedCommand(); });
  connect(remove, &QPushButton::clicked, this, [this] { RemoveItem(); });
  connect(up, &QPushButton::clicked, this, [this] { MoveItem(-1); });
  connect(down, &QPushButton::clicked, this, [this] { MoveItem(1); });
  connect(rename, &QPushButton::clicked, this, [this] { Rename(); });
  connect(submenu, &QPushButton::clicked, this, [this] { NewSubmenu(); });
  connect(restore, &QPushButton::clicked, this, [this] { RestoreDefault(); });
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  TMenu menu;
  const TMemory& stored = OptionsHolder().Options.MainMenu;
  if (stored.Size() == 0 ||
      !ReadMenu(std::string_view(reinterpret_cast<const char*>(stored.Data()), stored.Size()), menu) || menu.empty())
    ReadMenu(BuiltInMenuBytes("MAIN"), menu);
  SetMenu(menu);
  FillCommands();
  tree_->setFocus();
}

QTreeWidgetItem* TCustomizeMenuFrm::MakeItem(const TMenuItem& item) const {
  auto* w = new QTreeWidgetItem({Shown(item)});
  w->setData(0, kIdRole, item.Id);
  w->setData(0, kCaptionRole, Qs(item.Caption));
  w->setData(0, kSubmenuRole, item.HasSubmenu);
  // Only rows with an id get the manager's hint as a tooltip. Separators and new submenus have
  // none.
  w->setToolTip(0, item.Id ? Qs(CommandManager().Hint(item.Id)) : QString());
  w->setSizeHint(0, QSize(0, kRowHeight));
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
  // Only submenu rows accept drops, so InternalMove can nest items only under submenus.
  if (item.HasSubmenu) flags |= Qt::ItemIsDropEnabled;
  // The placeholder is selectable but not enabled, not draggable and not a drop target.
  if (item.Id == kEmptySubmenuId) flags = Qt::ItemIsSelectable;
  w->setFlags(flags);
  for (const auto& child : item.Items) w->addChild(MakeItem(child));
  return w;
}

void TCustomizeMenuFrm::SetMenu(const TMenu& menu) {
  tree_->clear();
  for (const auto& item : menu) tree_->addTopLevelItem(MakeItem(item));
  // Selecting the first row gives InsertSelectedCommand and NewSubmenu a position to insert after.
  if (tree_->topLevelItemCount()) tree_->setCurrentItem(tree_->topLevelItem(0));
}

TMenu TCustomizeMenuFrm::Menu() const {
  TMenu out;
  ToMenu(nullptr, tree_->topLevelItemCount(), [this](int i) { return tree_->topLevelItem(i); }, out);
  return out;
}

void TCustomizeMenuFrm::FillCommands() {
  commands_->clear();
  auto* separator = new QListWidgetItem("Separator");
  separator->setData(Qt::UserRole, kSeparatorRow);
  separator->setSizeHint(QSize(0, kRowHeight));
  commands_->addItem(separator);
  std::vector<std::pair<std::string, int32_t>> entries;
  int c = category_->currentIndex();
  // A single category is a one-bit mask; index 2 gives 1 << 2 = 4. "All Commands" passes 0xFF,
  // every bit.
  CommandManager().AddCategoryCommands(c < kCategoryCount ? uint8_t(1u << c) : uint8_t(0xFF), entries);
  for (const auto& [hint, id] : entries) {
    auto* item = new QListWidgetItem(Qs(hint));
    item->setData(Qt::UserRole, id);
    item->setSizeHint(QSize(0, kRowHeight));
    commands_->addItem(item);
  }
  // Row 0 is always the Separator entry, so something is always selected.
  commands_->setCurrentRow(0);
}

void TCustomizeMenuFrm::InsertSelectedCommand() {
  QListWidgetItem* chosen = commands_->currentItem();
  if (!chosen) return;
  TMenuItem item;
  int id = chosen->data(Qt::UserRole).toInt();
  if (id == kSeparatorRow) {
    item.Caption = "-";
  } else {
    item.Id = id;
    std::string name = CommandManager().Name(id, true);
    // Dynamic commands are stored with the "?" caption, so Shown displays their hint and
    // RepairAccelerator leaves them alone.
    item.Caption = IsDynamicMenuId(id) ? "?" : name;
  }
  QTreeWidgetItem* w = MakeItem(item);
  QTreeWidgetItem* current = tree_->currentItem();
  // With nothing selected the item goes to the end of the top level. Into an expanded submenu it
  // becomes the first child. Otherwise it goes right after the selected item among that item's
  // siblings.
  if (!current) {
    tree_->addTopLevelItem(w);
  } else if (current->data(0, kSubmenuRole).toBool() && current->isExpanded()) {
    current->insertChild(0, w);
  } else if (QTreeWidgetItem* parent = current->parent()) {
    parent->insertChild(parent->indexOfChild(current) + 1, w);
  } else {
    tree_->insertTopLevelItem(tree_->indexOfTopLevelItem(current) + 1, w);
  }
  // Separators keep their "-" caption unchanged.
  if (id != kSeparatorRow) RepairAccelerator(w);
  tree_->setCurrentItem(w);
}

void TCustomizeMenuFrm::RemoveItem() {
  QTreeWidgetItem* current = tree_->currentItem();
  if (!current) return;
  // Deleting a QTreeWidgetItem also detaches it from its parent and deletes its children, so a
  // whole submenu goes at once.
  delete current;
}

void TCustomizeMenuFrm::MoveItem(int delta) {
  QTreeWidgetItem* current = tree_->currentItem();
  if (!current) return;
  QTreeWidgetItem* parent = current->parent();
  int index = parent ? parent->indexOfChild(current) : tree_->indexOfTopLevelItem(current);
  int count = parent ? parent->childCount() : tree_->topLevelItemCount();
  int to = index + delta;
  // Moves stay within the same parent. Index 0 with delta -1 gives -1, and nothing happens.
  if (to < 0 || to >= count) return;
  // Taking the row out and inserting it again does not keep its expansion, so the state is saved
  // first and restored after.
  bool expanded = current->isExpanded();
  if (parent) {
    parent->takeChild(index);
    parent->insertChild(to, current);
  } else {
    tree_->takeTopLevelItem(index);
    tree_->insertTopLevelItem(to, current);
  }
  current->setExpanded(expanded);
  // The caption is rechecked against its siblings in their new order.
  RepairAccelerator(current);
  tree_->setCurrentItem(current);
}

void TCustomizeMenuFrm::RepairAccelerator(QTreeWidgetItem* w) {
  std::string caption = Us(w->data(0, kCaptionRole).toString());
  // Separators and "?" captions (placeholders and dynamic items) have no accelerator to repair.
  if (caption == "-" || caption == "?") return;
  std::vector<std::string> siblings;
  QTreeWidgetItem* parent = w->parent();
  int count = parent ? parent->childCount() : tree_->topLevelItemCount();
  for (int i = 0; i < count; ++i) {
    QTreeWidgetItem* s = parent ? parent->child(i) : tree_->topLevelItem(i);
    if (s != w) siblings.push_back(Us(s->data(0, kCaptionRole).toString()));
  }
  // The free function picks the result from this caption and the other siblings' captions. Both
  // the stored caption and the shown text take it.
  std::string repaired = ::RepairAccelerator(caption, siblings);
  w->setData(0, kCaptionRole, Qs(repaired));
  w->setText(0, Qs(repaired));
}

void TCustomizeMenuFrm::Rename() {
  QTreeWidgetItem* current = tree_->currentItem();
  // The placeholder has no caption of its own to rename.
  if (!current || current->data(0, kIdRole).toInt() == kEmptySubmenuId) return;
  bool ok = false;
  QString text = QInputDialog::getText(this, "Rename Menu Item", "&Caption:", QLineEdit::Normal,
                                       current->data(0, kCaptionRole).toString(), &ok);
  if (!ok) return;
  // A blank or whitespace-only caption is refused, and the item keeps its old caption.
  if (text.trimmed().isEmpty()) {
    ShowMessage("Please specify a nonempty menu item caption.", TPromptIcon::Warning);
    return;
  }
  current->setData(0, kCaptionRole, text);
  current->setText(0, text);
  RepairAccelerator(current);
}

void TCustomizeMenuFrm::NewSubmenu() {
  bool ok = false;
  QString text = QInputDialog::getText(this, "New Sub Menu", "&Caption:", QLineEdit::Normal, QString(), &ok);
  if (!ok) return;
  if (text.trimmed().isEmpty()) {
    ShowMessage("Please specify a nonempty menu item caption.", TPromptIcon::Warning);
    return;
  }
  TMenuItem item;
  item.Caption = Us(text);
  item.HasSubmenu = true;
  TMenuItem empty;
  empty.Caption = "?";
  empty.Id = kEmptySubmenuId;
  // A new submenu starts with the placeholder, so it shows "(Empty)" and reads back as a submenu.
  item.Items.push_back(empty);
  QTreeWidgetItem* w = MakeItem(item);
  QTreeWidgetItem* current = tree_->currentItem();
  // Goes right after the selected item among its siblings, or at the end of the top level when
  // nothing is selected.
  if (current && current->parent())
    current->parent()->insertChild(current->parent()->indexOfChild(current) + 1, w);
  else
    tree_->insertTopLevelItem(current ? tree_->indexOfTopLevelItem(current) + 1 : tree_->topLevelItemCount(), w);
  RepairAccelerator(w);
  tree_->setCurrentItem(w);
}

void TCustomizeMenuFrm::RestoreDefault() {
  // Nothing changes unless the answer is Yes, and No is the default.
  if (Ask("Do you want to restore the original main menus of Korvelin?", TPromptButtons::YesNo, TPromptAnswer::No) !=
      TPromptAnswer::Yes)
    return;
  TMenu menu;
  // Only the tree is reset. The stored menu changes only when done runs with OK.
  ReadMenu(BuiltInMenuBytes("MAIN"), menu);
  SetMenu(menu);
}

void TCustomizeMenuFrm::done(int result) {
  // Only OK saves. Cancel or closing goes straight to QDialog::done.
  if (result == Accepted) {
    TMenu menu = Menu();
    std::vector<int32_t> ids;
    CollectIds(menu, ids);
    // After sorting, equal ids sit next to each other. Ids 5, 7, 7, 7 give one duplicate, 7, which
    // the set lists once.
    std::sort(ids.begin(), ids.end());
    std::set<int32_t> duplicates;
    for (size_t i = 1; i < ids.size(); ++i)
      if (ids[i] == ids[i - 1]) duplicates.insert(ids[i]);
    // Duplicates only produce a warning; the menu is saved anyway.
    if (!duplicates.empty()) {
      std::string names;
      // Names are separated by "\r", like the other lines of the message.
      for (int32_t id : duplicates) names += (names.empty() ? "" : "\r") + CommandManager().Name(id);
      ShowMessage(Format("The current menu contains the following duplicate command(s):\r%s\r\rYou might wish to "
                         "remove duplicate entries.",
                         names),
                  TPromptIcon::Warning);
    }
    std::string bytes = WriteMenu(menu);
    TMemory& stored = OptionsHolder().Options.MainMenu;
    // The option's buffer is resized to the written length and overwritten in place.
    stored.SetSize(bytes.size());
    std::copy(bytes.begin(), bytes.end(), stored.Data());
    OptionsHolder().Options.ShowHotKeys = showKeys_->isChecked();
  }
  QDialog::done(result);
}
