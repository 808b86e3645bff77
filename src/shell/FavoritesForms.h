#pragma once
// Organize Favorites (rename, delete, new folder, move) and the commands of
// the Favorites menu: the list built from the favorites folder as the menu
// opens, Add to Favorites (1260), Organize Favorites (1270).
#include <QDialog>
#include <filesystem>

class QTreeWidget;
class QPushButton;
class TCommandMenus;
class TDocDispatcher;

// The favorites folder in the user data folder.
std::filesystem::path FavoritesFolder();

class TOrganizeFavoritesForm : public QDialog {
  Q_OBJECT
 public:
  TOrganizeFavoritesForm(QWidget* parent, std::filesystem::path folder);

  QTreeWidget* Tree() const { return tree_; }
  void Refresh();
  // The actions on the selected entry; each shows why it could not be done.
  bool Rename(const QString& name);
  bool Delete();
  bool NewFolder(const QString& name);
  bool MoveTo(const QString& folder);  // "" the favorites folder itself

 private:
  std::filesystem::path Selected() const;
  std::string SelectedFolder() const;  // the folder new folders go into
  void Select(const std::filesystem::path& p);

  std::filesystem::path folder_;
  QTreeWidget* tree_;
  QPushButton *rename_, *delete_, *move_;
};

void WireFavoriteCommands(TCommandMenus& menus, TDocDispatcher& dispatcher, QWidget* main);
