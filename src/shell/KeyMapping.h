#pragma once
// Qt keys as the virtual-key codes hot keys are stored with.
#include <QKeyEvent>
#include <cstdint>

// The virtual key of a Qt key (shifted punctuation of the US layout maps to
// its key); 0 for keys hot keys never use.
uint8_t VirtualKeyOf(int qtKey, bool keypad = false);
// kmShift, kmAlt and kmCtrl of the event's modifiers.
uint8_t HotKeyModifiers(Qt::KeyboardModifiers modifiers);
