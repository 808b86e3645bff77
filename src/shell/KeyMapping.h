#pragma once
// Qt key events as the hot keys see them: Windows virtual-key numbers (the
// numbers stored settings use) and the Shift, Alt and Ctrl bits.
#include <cstdint>

class QKeyEvent;

struct TKeyStroke {
  uint8_t Modifiers = 0;  // kmShift, kmAlt, kmCtrl
  uint8_t Vk = 0;         // 0: a key the hot keys do not know
};

// Letters and digits by the layout's Latin symbol, else by the key's place
// on a US keyboard (Ctrl+Shift+8, Ctrl+C on a Cyrillic layout).
TKeyStroke StrokeOfEvent(const QKeyEvent& event);
// The same from the parts of an event (for tests and the key field).
TKeyStroke StrokeOf(int qtKey, unsigned qtModifiers, uint32_t nativeScanCode);
