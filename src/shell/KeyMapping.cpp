/*
 * Translates Qt key events into the modifier flags and virtual-key codes that hot keys are stored
 * with. VirtualKeyOf maps a Qt key by symbol, checking keypad keys, letters, digits and F-keys
 * first and then a lookup table. StrokeOf decides per key whether the symbol or the physical key
 * position counts, using a scan-code table for positions. StrokeOfEvent feeds it the parts of a
 * QKeyEvent.
 */
#include "shell/KeyMapping.h"

#include "commands/KeyCodes.h"

namespace {
struct TKeyPair {
  int Qt;
  uint8_t Vk;
};
// Shifted and unshifted symbols of one physical key share a code. For example, Key_Semicolon and
// Key_Colon give the same value, and Key_Exclam gives '1'. Backtab, which Qt reports for
// Shift+Tab, maps to vkTab.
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
    // Keypad keys get their own codes only when `keypad` is set; otherwise they map like the main
    // keys.
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return uint8_t(vkNumpad0 + (key - Qt::Key_0));
    if (key == Qt::Key_Asterisk) return vkMultiply;
    if (key == Qt::Key_Plus) return vkAdd;
    if (key == Qt::Key_Minus) return vkSubtract;
    if (key == Qt::Key_Period || key == Qt::Key_Comma) return vkDecimal;
    if (key == Qt::Key_Slash) return vkDivide;
  }
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return uint8_t('A' + (key - Qt::Key_A));
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return uint8_t('0' + (key - Qt::Key_0));
  // F-keys are consecutive; for example Qt::Key_F5 gives vkF1 + 4.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return uint8_t(vkF1 + (key - Qt::Key_F1));
  // Linear search; a key missing from the table gives 0.
  for (const TKeyPair& p : kKeys)
    if (p.Qt == key) return p.Vk;
  return 0;
}

uint8_t HotKeyModifiers(Qt::KeyboardModifiers m) {
  uint8_t out = 0;
  // Only Shift, Alt and Ctrl are kept; Meta and keypad flags are dropped.
  if (m & Qt::ShiftModifier) out |= kmShift;
  if (m & Qt::AltModifier) out |= kmAlt;
  if (m & Qt::ControlModifier) out |= kmCtrl;
  return out;
}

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

// Digits and the table's punctuation codes from 0xBA up are resolved by key position, not by
// symbol.
bool ByPlace(uint8_t vk) { return (vk >= '0' && vk <= '9') || vk >= 0xBA; }
}  // namespace

TKeyStroke StrokeOf(int key, unsigned mods, uint32_t scan) {
  TKeyStroke s;
  s.Modifiers = HotKeyModifiers(Qt::KeyboardModifiers(mods));
  if (mods & Qt::KeypadModifier) {
    // The keypad's "=" is the main "=" key; Clear stays Clear.
    if (key == Qt::Key_Equal) s.Vk = vkOemPlus;
    else if (key == Qt::Key_Clear) s.Vk = vkClear;
    else s.Vk = VirtualKeyOf(key, true);
    // A keypad key with no keypad code falls through to the main-key rules below.
    if (s.Vk) return s;
  }
  // Latin letters always count by symbol, so a remapped Latin layout keeps its own letter
  // positions.
  if (key >= Qt::Key_A && key <= Qt::Key_Z) {
    s.Vk = VirtualKeyOf(key);
    return s;
  }
  uint8_t vk = VirtualKeyOf(key);
  // Keys such as arrows, F-keys and Escape return directly, since their symbol is layout
  // independent.
  if (vk && !ByPlace(vk)) {
    s.Vk = vk;
    return s;
  }
  // Digits, punctuation and the letters of other scripts: where the key sits.
  for (const auto& c : kScanCodes)
    if (c.Code == scan) {
      s.Vk = c.Vk;
      return s;
    }
  // The scan code is unknown, so the symbol's code is used; it may be 0.
  s.Vk = vk;
  return s;
}

TKeyStroke StrokeOfEvent(const QKeyEvent& e) { return StrokeOf(e.key(), unsigned(e.modifiers()), e.nativeScanCode()); }
