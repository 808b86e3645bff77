#pragma once
// Qt keys as the virtual-key codes hot keys are stored with.
#include <QKeyEvent>
#include <cstdint>

// The virtual key of a Qt key (shifted punctuation of the US layout maps to
// its key); 0 for keys hot keys never use.
uint8_t VirtualKeyOf(int qtKey, bool keypad = false);
// kmShift, kmAlt and kmCtrl of the event's modifiers.
uint8_t HotKeyModifiers(Qt::KeyboardModifiers modifiers);

struct TKeyStroke {
  uint8_t Modifiers = 0;  // kmShift, kmAlt, kmCtrl
  uint8_t Vk = 0;         // 0: a key the hot keys do not know
};

// Letters by the layout's Latin symbol, else by the key's place on a US
// keyboard (Ctrl+Shift+8, Ctrl+C on a Cyrillic layout).
TKeyStroke StrokeOfEvent(const QKeyEvent& event);
// The same from the parts of an event.
TKeyStroke StrokeOf(int qtKey, unsigned qtModifiers, uint32_t nativeScanCode);
