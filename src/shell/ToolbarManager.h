#pragma once
// TToolbarManager: the main window's toolbars built from the command lists,
// their buttons and combo boxes running commands through the command manager,
// and the refresh of their states after every command.
#include <QIcon>
#include <QObject>
#include <QToolButton>
#include <QElapsedTimer>
#include <vector>

#include "commands/Toolbars.h"

class QComboBox;
class QMainWindow;
class QToolBar;
class QTimer;
class TCommandMenus;

// The image of a command (null when it has none), from the icon map and the theme.
QIcon CommandIcon(int32_t id);
// Picks the icon theme: the desktop's, else breeze (breeze-dark on a dark palette).
void InstallIconTheme();

// A toolbar button that can show the mixed state of its command.
class TToolButton : public QToolButton {
  Q_OBJECT
 public:
  TToolButton(int32_t id, QWidget* parent);
  int32_t Id() const { return id_; }
  void SetMixed(bool mixed);
  bool Mixed() const { return mixed_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int32_t id_;
  bool mixed_ = false;
};

class TToolbarManager : public QObject {
  Q_OBJECT
 public:
  TToolbarManager(TCommandMenus& menus, QMainWindow& main);
  ~TToolbarManager() override;

  TToolbarSettings& Settings() { return settings_; }
  // Rebuilds every toolbar (after customization, a set switch, a width change).
  void Build();
  // Enabled, pressed and mixed states; combo boxes from the selection.
  void Refresh();
  // Command 6263.
  void SwitchSets();
  // Keeps the settings in the options (written with them).
  void StoreSettings();

  QToolBar* Toolbar(int index) const { return bars_[index]; }
  TToolButton* Button(int32_t id) const;
  QComboBox* Combo(int32_t id) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildBar(int index);
  QWidget* MakeControl(int32_t id, QToolBar* bar);
  QWidget* MakeCombo(int32_t id, QToolBar* bar);
  void ApplyCombo(int32_t id, QComboBox* box);
  void RefreshCombo(int32_t id, QComboBox* box);
  int ControlWidth(int32_t id) const;
  void RegisterCommands();
  void ShowContextMenu(const QPoint& at);

  TCommandMenus& menus_;
  QMainWindow& main_;
  TToolbarSettings settings_;
  QToolBar* bars_[kEditableToolbarCount] = {};
  std::vector<TToolButton*> buttons_;
  std::vector<std::pair<int32_t, QComboBox*>> combos_;
  QTimer* refreshTimer_;
  TDoubleCtrl doubleCtrl_;
  QElapsedTimer clock_;
  int builtWidth_ = -1;
  bool building_ = false;
};
