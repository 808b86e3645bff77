/*
 * Read-only line edit that captures key strokes as key codes. ShortcutOverride is accepted so
 * application shortcuts do not fire while it has focus, and key presses are routed straight to
 * keyPressEvent so keys such as Tab and Backspace are captured too.
 */
#include "shell/HotKeyEdit.h"

#include <QKeyEvent>

#include "commands/HotKeyManager.h"
#include "commands/KeyCodes.h"
#include "shell/KeyMapping.h"

THotKeyEdit::THotKeyEdit(QWidget* parent) : QLineEdit(parent) {
  setProperty("korvelinKeyCapture", true);
  setReadOnly(true);
  setContextMenuPolicy(Qt::NoContextMenu);
}

void THotKeyEdit::SetKey(uint32_t key) {
  key_ = key;
  setText(QString::fromUtf8(KeyText(key).c_str()));
  emit KeyChanged(key);
}

bool THotKeyEdit::event(QEvent* e) {
  if (e->type() == QEvent::ShortcutOverride) {
    e->accept();
    return true;
  }
  if (e->type() == QEvent::KeyPress) {
    keyPressEvent(static_cast<QKeyEvent*>(e));
    return true;
  }
  return QLineEdit::event(e);
}

void THotKeyEdit::keyPressEvent(QKeyEvent* e) {
  TKeyStroke s = StrokeOfEvent(*e);
  // Modifier keys pressed alone are ignored until a real key arrives.
  if (!s.Vk || s.Vk == vkShift || s.Vk == vkControl || s.Vk == vkMenu) return;
  // After a prefix the next key without modifiers is the second stroke.
  if (key_ && !KeySecond(key_) && HotKeyManager().IsPrefix(key_) && s.Modifiers == 0) {
    // The second stroke is stored in the upper 16 bits of the key code, above the first stroke.
    SetKey(key_ | uint32_t(s.Vk) << 16);
    return;
  }
  SetKey(MakeKey(s.Modifiers, s.Vk));
}
