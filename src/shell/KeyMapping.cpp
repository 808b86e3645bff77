#include "shell/KeyMapping.h"

#include "commands/KeyCodes.h"

namespace {
struct TKeyPair {
  int Qt;
  uint8_t Vk;
};
constexpr TKeyPair kKeys[] = {
    {Qt::Key_Backspace, vkBack}, {Qt::Key_Tab, vkTab}, {Qt::Key_Backtab, vkTab}, {Qt::Key_Clear, vkClear},
    {Qt::Key_Return, vkReturn}, {Qt::Key_Enter, vkReturn}, {Qt::Key_Escape, vkEscape}, {Qt::Key_Space, vkSpace},
    {Qt::Key_PageUp, vkPrior}, {Qt::Key_PageDown, vkNext}, {Qt::Key_End, vkEnd}, {Qt::Key_Home, vkHome},
    {Qt::Key_Left, vkLeft}, {Qt::Key_Up, vkUp}, {Qt::Key_Right, vkRight}, {Qt::Key_Down, vkDown},
    {Qt::Key_Insert, vkInsert}, {Qt::Key_Delete, vkDelete}, {Qt::Key_Pause, 0x13}, {Qt::Key_Print, 0x2C},
    // Punctuation keys (OEM codes of the US layout), shifted or not.
    {Qt::Key_Semicolon, 0xBA}, {Qt::Key_Colon, 0xBA}, {Qt::Key_Equal, vkOemPlus}, {Qt::Key_Plus, vkOemPlus},
    {Qt::Key_Comma, 0xBC}, {Qt::Key_Less, 0xBC}, {Qt::Key_Minus, vkOemMinus}, {Qt::Key_Underscore, vkOemMinus},
    {Qt::Key_Period, 0xBE}, {Qt::Key_Greater, 0xBE}, {Qt::Key_Slash, 0xBF}, {Qt::Key_Question, 0xBF},
    {Qt::Key_QuoteLeft, 0xC0}, {Qt::Key_AsciiTilde, 0xC0}, {Qt::Key_BracketLeft, 0xDB}, {Qt::Key_BraceLeft, 0xDB},
    {Qt::Key_Backslash, 0xDC}, {Qt::Key_Bar, 0xDC}, {Qt::Key_BracketRight, 0xDD}, {Qt::Key_BraceRight, 0xDD},
    {Qt::Key_Apostrophe, 0xDE}, {Qt::Key_QuoteDbl, 0xDE},
    {Qt::Key_Exclam, '1'}, {Qt::Key_At, '2'}, {Qt::Key_NumberSign, '3'}, {Qt::Key_Dollar, '4'},
    {Qt::Key_Percent, '5'}, {Qt::Key_AsciiCircum, '6'}, {Qt::Key_Ampersand, '7'}, {Qt::Key_Asterisk, '8'},
    {Qt::Key_ParenLeft, '9'}, {Qt::Key_ParenRight, '0'},
};
}  // namespace

uint8_t VirtualKeyOf(int key, bool keypad) {
  if (keypad) {
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return uint8_t(vkNumpad0 + (key - Qt::Key_0));
    if (key == Qt::Key_Asterisk) return vkMultiply;
    if (key == Qt::Key_Plus) return vkAdd;
    if (key == Qt::Key_Minus) return vkSubtract;
    if (key == Qt::Key_Period || key == Qt::Key_Comma) return vkDecimal;
    if (key == Qt::Key_Slash) return vkDivide;
  }
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return uint8_t('A' + (key - Qt::Key_A));
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return uint8_t('0' + (key - Qt::Key_0));
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return uint8_t(vkF1 + (key - Qt::Key_F1));
  for (const TKeyPair& p : kKeys)
    if (p.Qt == key) return p.Vk;
  return 0;
}

uint8_t HotKeyModifiers(Qt::KeyboardModifiers m) {
  uint8_t out = 0;
  if (m & Qt::ShiftModifier) out |= kmShift;
  if (m & Qt::AltModifier) out |= kmAlt;
  if (m & Qt::ControlModifier) out |= kmCtrl;
  return out;
}
