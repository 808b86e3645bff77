#pragma once
// The key field of the hot key dialogs: shows the key pressed in it, two
// strokes after a prefix; every key goes to it, Tab and Backspace included.
#include <QLineEdit>
#include <cstdint>

class THotKeyEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit THotKeyEdit(QWidget* parent = nullptr);
  uint32_t Key() const { return key_; }
  void SetKey(uint32_t key);

 signals:
  void KeyChanged(uint32_t key);

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  uint32_t key_ = 0;
};
