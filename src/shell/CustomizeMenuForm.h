#pragma once
// The "Menus" dialog: the main menu as a tree to rearrange, and the commands
// by category to add to it. OK stores the menu as "MainMenu".
#include <QDialog>

#include "commands/Menus.h"

class QCheckBox;
class QComboBox;
class QListWidget;
class QTreeWidget;
class QTreeWidgetItem;

class TCustomizeMenuFrm : public QDialog {
  Q_OBJECT
 public:
  explicit TCustomizeMenuFrm(QWidget* parent = nullptr);

  // The menu as it stands in the dialog.
  TMenu Menu() const;
  void SetMenu(const TMenu& menu);
  QTreeWidget* Tree() const { return tree_; }

  // The buttons' actions.
  void InsertSelectedCommand();
  void RemoveItem();
  void MoveItem(int delta);
  void Rename();
  void NewSubmenu();
  void RestoreDefault();

 protected:
  void done(int result) override;

 private:
  void FillCommands();
  QTreeWidgetItem* MakeItem(const TMenuItem& item) const;
  void RepairAccelerator(QTreeWidgetItem* item);

  QTreeWidget* tree_;
  QComboBox* category_;
  QListWidget* commands_;
  QCheckBox* showKeys_;
};
