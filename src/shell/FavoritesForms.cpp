/*
 * Shows the favorites folder as a tree in a dialog where entries can be renamed, deleted, moved or
 * grouped into new folders, and wires the Favorites menu commands. Each button hands the current
 * item's stored path to a favorites-folder function inside Try. On success, Refresh rebuilds the
 * whole tree from FavoriteEntries and Select puts the selection back on the right item. The tree
 * items are the shared state: three data roles hold each entry's full path, folder flag and
 * relative path, and Selected and SelectedFolder read them back. The menu list is built from a
 * fresh scan each time a menu holding item 1250 opens.
 */
#include "shell/FavoritesForms.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <map>

#include "base/Format.h"
#include "base/Prompt.h"
#include "commands/CommandManager.h"
#include "commands/Favorites.h"
#include "model/Document.h"
#include "settings/OptionsHolder.h"
#include "shell/CommandMenus.h"
#include "shell/DocDispatcher.h"

namespace fs = std::filesystem;

namespace {
// Converts UTF-8 text to QString using the string's own length.
QString Qs(const std::string& s) { return QString::fromUtf8(s.data(), int(s.size())); }
// Data roles on column 0 of each item: the entry's full path, whether it is a folder, and its path
// relative to the favorites folder.
constexpr int kPathRole = Qt::UserRole, kFolderRole = Qt::UserRole + 1, kRelativeRole = Qt::UserRole + 2;

// Runs f and shows any std::exception as a warning. Returns true only if f finished without
// throwing, so callers refresh the tree only after a success.
template <class F>
bool Try(F&& f) {
  try {
    f();
    return true;
  } catch (const std::exception& e) {
    ShowMessage(e.what(), TPromptIcon::Warning);
    return false;
  }
}
}  // namespace

fs::path FavoritesFolder() { return fs::path(OptionsHolder().Folders().UserData) / "Favorites"; }

TOrganizeFavoritesForm::TOrganizeFavoritesForm(QWidget* parent, fs::path folder)
    : QDialog(parent),
      folder_(std::move(folder)),
      tree_(new QTreeWidget(this)),
      rename_(new QPushButton("&Rename...", this)),
      delete_(new QPushButton("&Delete", this)),
      move_(new QPushButton("&Move to Folder...", this)) {
  setWindowTitle("Organize Favorites");
  tree_->setObjectName("favorites");
  tree_->setHeaderLabels({"Name", "Document"});
  tree_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  auto* newFolder = new QPushButton("&New Folder...", this);
  auto* close = new QPushButton("Close", this);
  auto* buttons = new QVBoxLayout;
  for (QPushButton* b : {newFolder, rename_, delete_, move_}) buttons->addWidget(b);
  buttons->addStretch(1);
  buttons->addWidget(close);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(tree_, 1);
  layout->addLayout(buttons);
  // Rename, Delete and Move need an entry, so they are enabled only while the tree has a current
  // item.
  connect(tree_, &QTreeWidget::currentItemChanged, this, [this] {
    bool any = !Selected().empty();
    rename_->setEnabled(any);
    delete_->setEnabled(any);
    move_->setEnabled(any);
  });
  connect(newFolder, &QPushButton::clicked, this, [this] {
    bool ok = false;
    QString name = QInputDialog::getText(this, "New Folder", "Folder &name:", QLineEdit::Normal, "", &ok);
    // The name is trimmed, and a cancelled or blank name does nothing.
    if (ok && !name.trimmed().isEmpty()) NewFolder(name.trimmed());
  });
  connect(rename_, &QPushButton::clicked, this, [this] {
    bool ok = false;
    QString name = QInputDialog::getText(this, "Rename", "New &name:", QLineEdit::Normal,
                                         Qs(Selected().filename().string()), &ok);
    if (ok && !name.trimmed().isEmpty()) Rename(name.trimmed());
  });
  connect(delete_, &QPushButton::clicked, this, [this] {
    fs::path p = Selected();
    if (p.empty()) return;
    // Deletion asks first, with No as the default answer.
    if (Ask(Format("Delete \"%s\" from the favorites?", p.filename().string()), TPromptButtons::YesNo,
            TPromptAnswer::No, TPromptIcon::Question) == TPromptAnswer::Yes)
      Delete();
  });
  connect(move_, &QPushButton::clicked, this, [this] {
    // The first choice stands for the favorites folder itself and becomes an empty string. The
    // rest are the relative paths of the folder entries, e.g. "Work" or "Work/Old".
    QStringList folders{"(Favorites)"};
    for (const auto& e : FavoriteEntries(folder_))
      if (e.Folder) folders << Qs(e.Relative);
    bool ok = false;
    QString to = QInputDialog::getItem(this, "Move to Folder", "&Folder:", folders, 0, false, &ok);
    if (ok) MoveTo(to == folders.front() ? QString() : to);
  });
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  resize(560, 400);
  // Refresh fills the tree and sets the buttons' first state.
  Refresh();
}

// Rebuilds the tree from scratch. An entry goes under the folder item whose relative path equals
// its parent path, e.g. "Work/report" under "Work". The map knows only folders already seen, so a
// top-level entry (parent "") or an entry whose folder came later in the list becomes a top-level
// item.
void TOrganizeFavoritesForm::Refresh() {
  fs::path keep = Selected();
  tree_->clear();
  std::map<std::string, QTreeWidgetItem*> folders;
  for (const TFavoriteEntry& e : FavoriteEntries(folder_)) {
    std::string parent = fs::path(e.Relative).parent_path().string();
    auto it = folders.find(parent);
    auto* item = it == folders.end() ? new QTreeWidgetItem(tree_) : new QTreeWidgetItem(it->second);
    item->setText(0, Qs(e.Path.filename().string()));
    item->setText(1, Qs(e.Target));
    item->setData(0, kPathRole, Qs(e.Path.string()));
    item->setData(0, kFolderRole, e.Folder);
    item->setData(0, kRelativeRole, Qs(e.Relative));
    if (e.Folder) folders[e.Relative] = item;
  }
  tree_->expandAll();
  // The earlier selection is restored if its path still exists; otherwise the first top-level item
  // is taken, and the buttons follow the result.
  Select(keep);
  if (!tree_->currentItem() && tree_->topLevelItemCount() > 0) tree_->setCurrentItem(tree_->topLevelItem(0));
  bool any = !Selected().empty();
  rename_->setEnabled(any);
  delete_->setEnabled(any);
  move_->setEnabled(any);
}

// An empty path means nothing is selected, and every action checks for it.
fs::path TOrganizeFavoritesForm::Selected() const {
  QTreeWidgetItem* i = tree_->currentItem();
  return i ? fs::path(i->data(0, kPathRole).toString().toStdString()) : fs::path();
}

// For a folder item this is its own relative path; for a link it is the link's parent, e.g.
// "Work/notes" gives "Work" and a top-level link gives "".
std::string TOrganizeFavoritesForm::SelectedFolder() const {
  QTreeWidgetItem* i = tree_->currentItem();
  if (!i) return {};
  std::string rel = i->data(0, kRelativeRole).toString().toStdString();
  return i->data(0, kFolderRole).toBool() ? rel : fs::path(rel).parent_path().string();
}

// Walks the whole tree comparing stored full paths; with no match the current item stays as it
// was.
void TOrganizeFavoritesForm::Select(const fs::path& p) {
  if (p.empty()) return;
  QTreeWidgetItemIterator it(tree_);
  for (; *it; ++it)
    if ((*it)->data(0, kPathRole).toString().toStdString() == p.string()) {
      tree_->setCurrentItem(*it);
      return;
    }
}

// RenameFavorite returns the new path. After Refresh the old path is gone, so Select(to) moves the
// selection to the renamed entry.
bool TOrganizeFavoritesForm::Rename(const QString& name) {
  fs::path p = Selected(), to;
  if (p.empty() || !Try([&] { to = RenameFavorite(folder_, p, name.toStdString()); })) return false;
  Refresh();
  Select(to);
  return true;
}

// After Refresh the deleted path no longer exists, so the selection falls back to the first
// top-level item.
bool TOrganizeFavoritesForm::Delete() {
  fs::path p = Selected();
  if (p.empty() || !Try([&] { DeleteFavorite(folder_, p); })) return false;
  Refresh();
  return true;
}

bool TOrganizeFavoritesForm::NewFolder(const QString& name) {
  fs::path to;
  // The new folder is made inside the selected folder, or beside the selected link.
  if (!Try([&] { to = NewFavoritesFolder(folder_, SelectedFolder(), name.toStdString()); })) return false;
  Refresh();
  Select(to);
  return true;
}

bool TOrganizeFavoritesForm::MoveTo(const QString& folder) {
  fs::path p = Selected(), to;
  if (p.empty() || !Try([&] { to = MoveFavorite(folder_, p, folder.toStdString()); })) return false;
  Refresh();
  Select(to);
  return true;
}

// Add to Favorites refuses untitled documents with a message, and its enabled check applies the
// same rule. Organize Favorites runs the dialog modally on the favorites folder.
void WireFavoriteCommands(TCommandMenus& menus, TDocDispatcher& dispatcher, QWidget* main) {
  TCommandManager& m = CommandManager();
  m.Register(
      1260,
      [&dispatcher] {
        TDoc* doc = CommandManager().Document();
        if (!doc) return;
        if (TDocDispatcher::IsUntitled(*doc)) {
          ShowMessage("Please save the document before adding it to the favorites.", TPromptIcon::Information);
          return;
        }
        Try([&] { AddFavorite(FavoritesFolder(), "", doc->FileName); });
      },
      [] {
        TDoc* doc = CommandManager().Document();
        return doc && !TDocDispatcher::IsUntitled(*doc);
      });
  m.Register(1270, [main] {
    TOrganizeFavoritesForm form(main, FavoritesFolder());
    form.exec();
  });
  // The list is read from the folder each time a menu holding it opens.
  menus.BeforeMenuShows.push_back([](TMenu& menu) {
    // Only menus that contain item 1250 get the list, and the folder is scanned again on every
    // opening.
    if (!FindMenuItem(menu, 1250)) return;
    TFavoritesScan scan = ScanFavorites(FavoritesFolder());
    RebuildFavoritesList(menu, scan.Links, scan.EmptyFolders);
  });
}
