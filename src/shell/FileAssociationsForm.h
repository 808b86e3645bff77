#pragma once
// TFileAssociationsForm: the document types, the application that opens each
// now, and check boxes to make this program the user's default for them.
#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "shell/Associations.h"

class QTreeWidget;

class TFileAssociationsForm : public QDialog {
  Q_OBJECT
 public:
  using TQuery = std::function<std::string(const TAssociationType&)>;
  // `query` gives the desktop file opening a type now (xdg-mime in the program).
  TFileAssociationsForm(QWidget* parent, const TQuery& query);
  // The checked types this program does not open yet.
  std::vector<const TAssociationType*> Chosen() const;
  QTreeWidget* Tree() const { return tree_; }

 private:
  QTreeWidget* tree_;
};

// Command 650: the dialog, then the associations the user chose.
void ShowFileAssociations(QWidget* parent);
