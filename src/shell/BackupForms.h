#pragma once
// View Backups: the documents with backup copies, their copies with date and
// size; open a copy read-only, restore it as its document, delete it.
// Backup Options: the backup settings of Load/Save.
#include <QDialog>
#include <filesystem>
#include <functional>
#include <vector>

#include "formats/Backups.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class TDocDispatcher;

class TBackupsForm : public QDialog {
  Q_OBJECT
 public:
  TBackupsForm(QWidget* parent, TBackupSettings settings);

  // Opens a copy read-only.
  std::function<void(const std::filesystem::path&)> OpenCopy;
  // Before a restore replaces the document's file (an open document is
  // closed, with its questions); false stops the restore.
  std::function<bool(const std::filesystem::path&)> BeforeRestore;
  // After the restore (the document is opened again).
  std::function<void(const std::filesystem::path&)> AfterRestore;

  void Refresh();
  QListWidget* DocumentList() const { return docs_; }
  QTreeWidget* CopyList() const { return copies_; }
  void OpenSelected();
  void RestoreSelected();
  void DeleteSelected();

 private:
  void ShowCopies();
  const TBackupCopy* Selected() const;

  TBackupStore store_;
  std::vector<std::string> documents_;
  std::vector<TBackupCopy> shown_;
  QListWidget* docs_;
  QTreeWidget* copies_;
  QPushButton *open_, *restore_, *delete_;
};

class TBackupOptionsForm : public QDialog {
  Q_OBJECT
 public:
  explicit TBackupOptionsForm(QWidget* parent);
  // Writes the controls into the options.
  void Store();

  QCheckBox* Create;
  QLineEdit* Folder;
  QSpinBox* MaxFiles;
  QCheckBox* SepFolders;
  QSpinBox* MaxAmount;
};

// Registers View Backups (122), Backup Options (123) and Save to Backups (235).
void WireBackupCommands(QWidget* main, TDocDispatcher& dispatcher);
