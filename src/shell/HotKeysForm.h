#pragma once
// The "Hot Keys" dialog, the "Hot Key" dialog of palette and symbol items,
// the list of unused keys and the "Assigned Hot Keys" list.
#include <QDialog>
#include <cstdint>
#include <string>

#include "commands/HotKeyManager.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class THotKeyEdit;


class THotKeysFrm : public QDialog {
  Q_OBJECT
 public:
  explicit THotKeysFrm(QWidget* parent = nullptr);
  // The selected entry: a command id, or a parameter list (-1 - list) with its value.
  void SelectCommand(int32_t id);
  THotKeyEdit* KeyField() const { return keyEdit_; }
  void Assign();

 protected:
  void done(int result) override;

 private:
  void FillCommands();
  void FillKeys();
  int32_t CurrentCommand() const;
  int CurrentList() const;  // 0..3 for the parameter categories, else -1
  std::string CurrentValue() const;
  std::string CurrentName() const;
  std::vector<uint32_t> CurrentKeys() const;

  THotKeyManager saved_;
  QListWidget* categories_;
  QListWidget* commands_;
  QListWidget* keys_;
  QLabel* defaults_;
  THotKeyEdit* keyEdit_;
  QPushButton* assign_;
  QPushButton* remove_;
  bool assigned_ = false;
};

class THotKeyForm : public QDialog {
  Q_OBJECT
 public:
  explicit THotKeyForm(uint32_t key, QWidget* parent = nullptr);
  uint32_t Key() const;

 private:
  THotKeyEdit* edit_;
};

// Chooses a key from the unused ones; 0 when cancelled.
uint32_t ChooseUnusedHotKey(QWidget* parent);
void ShowAssignedHotKeys(QWidget* parent);
