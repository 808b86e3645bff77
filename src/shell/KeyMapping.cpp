#include "shell/KeyMapping.h"

#include <QKeyEvent>

#include "commands/KeyCodes.h"

namespace {
// X11 key codes (evdev + 8) of the keys whose US symbol names the key.
struct TScan {
  uint32_t Code;
  uint8_t Vk;
};
const TScan kScanCodes[] = {
    {10, '1'},  {11, '2'},  {12, '3'},  {13, '4'},  {14, '5'},  {15, '6'},  {16, '7'},  {17, '8'},
    {18, '9'},  {19, '0'},  {20, 0xBD}, {21, 0xBB}, {24, 'Q'},  {25, 'W'},  {26, 'E'},  {27, 'R'},
    {28, 'T'},  {29, 'Y'},  {30, 'U'},  {31, 'I'},  {32, 'O'},  {33, 'P'},  {34, 0xDB}, {35, 0xDD},
    {38, 'A'},  {39, 'S'},  {40, 'D'},  {41, 'F'},  {42, 'G'},  {43, 'H'},  {44, 'J'},  {45, 'K'},
    {46, 'L'},  {47, 0xBA}, {48, 0xDE}, {49, 0xC0}, {51, 0xDC}, {52, 'Z'},  {53, 'X'},  {54, 'C'},
    {55, 'V'},  {56, 'B'},  {57, 'N'},  {58, 'M'},  {59, 0xBC}, {60, 0xBE}, {61, 0xBF},
};

struct TQtVk {
  int Key;
  uint8_t Vk;
};
const TQtVk kKeys[] = {
    {Qt::Key_Backspace, vkBack},  {Qt::Key_Tab, vkTab},       {Qt::Key_Backtab, vkTab},
    {Qt::Key_Clear, vkClear},     {Qt::Key_Return, vkReturn}, {Qt::Key_Enter, vkReturn},
    {Qt::Key_Escape, vkEscape},   {Qt::Key_Space, vkSpace},   {Qt::Key_PageUp, vkPrior},
    {Qt::Key_PageDown, vkNext},   {Qt::Key_End, vkEnd},       {Qt::Key_Home, vkHome},
    {Qt::Key_Left, vkLeft},       {Qt::Key_Up, vkUp},         {Qt::Key_Right, vkRight},
    {Qt::Key_Down, vkDown},       {Qt::Key_Insert, vkInsert}, {Qt::Key_Delete, vkDelete},
    {Qt::Key_Shift, vkShift},     {Qt::Key_Control, vkControl}, {Qt::Key_Alt, vkMenu},
    {Qt::Key_Minus, vkOemMinus},  {Qt::Key_Equal, vkOemPlus}, {Qt::Key_Plus, vkOemPlus},
    {Qt::Key_Comma, 0xBC},        {Qt::Key_Period, 0xBE},     {Qt::Key_Slash, 0xBF},
    {Qt::Key_Semicolon, 0xBA},    {Qt::Key_Apostrophe, 0xDE}, {Qt::Key_QuoteLeft, 0xC0},
    {Qt::Key_BracketLeft, 0xDB},  {Qt::Key_BracketRight, 0xDD}, {Qt::Key_Backslash, 0xDC},
};

uint8_t KeypadVk(int key) {
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return uint8_t(vkNumpad0 + (key - Qt::Key_0));
  switch (key) {
    case Qt::Key_Asterisk: return vkMultiply;
    case Qt::Key_Plus: return vkAdd;
    case Qt::Key_Minus: return vkSubtract;
    case Qt::Key_Slash: return vkDivide;
    case Qt::Key_Period: case Qt::Key_Comma: case Qt::Key_Delete: return vkDecimal;
    case Qt::Key_Equal: return vkOemPlus;  // the keypad's "=" is the main "=" key
    case Qt::Key_Clear: return vkClear;
    default: return 0;
  }
}
}  // namespace

TKeyStroke StrokeOf(int key, unsigned mods, uint32_t scan) {
  TKeyStroke s;
  if (mods & Qt::ShiftModifier) s.Modifiers |= kmShift;
  if (mods & Qt::AltModifier) s.Modifiers |= kmAlt;
  if (mods & Qt::ControlModifier) s.Modifiers |= kmCtrl;
  if (mods & Qt::KeypadModifier) {
    s.Vk = KeypadVk(key);
    if (s.Vk) return s;
  }
  if (key >= Qt::Key_A && key <= Qt::Key_Z) {
    s.Vk = uint8_t('A' + (key - Qt::Key_A));
    return s;
  }
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) {
    s.Vk = uint8_t(vkF1 + (key - Qt::Key_F1));
    return s;
  }
  for (const auto& k : kKeys)
    if (k.Key == key && (k.Vk < '0' || k.Vk > 0x5A) && k.Vk < 0xBA) {
      s.Vk = k.Vk;
      return s;
    }
  // Digits and punctuation (shifted or not) and letters of other scripts:
  // where the key sits.
  for (const auto& c : kScanCodes)
    if (c.Code == scan) {
      s.Vk = c.Vk;
      return s;
    }
  if (key >= Qt::Key_0 && key <= Qt::Key_9) {
    s.Vk = uint8_t('0' + (key - Qt::Key_0));
    return s;
  }
  for (const auto& k : kKeys)
    if (k.Key == key) {
      s.Vk = k.Vk;
      return s;
    }
  return s;
}

TKeyStroke StrokeOfEvent(const QKeyEvent& e) {
  return StrokeOf(e.key(), unsigned(e.modifiers()), e.nativeScanCode());
}
