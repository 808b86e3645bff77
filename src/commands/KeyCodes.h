#pragma once
// Key codes of hot keys: byte 0 modifiers, byte 1 the virtual-key code of the
// first stroke, byte 2 that of the second stroke of a two-stroke key. The
// virtual-key numbers are those stored settings use.
#include <cstdint>
#include <string>

enum : uint8_t { kmShift = 0x01, kmAlt = 0x02, kmCtrl = 0x04 };

enum : uint8_t {
  vkBack = 0x08, vkTab = 0x09, vkClear = 0x0C, vkReturn = 0x0D, vkShift = 0x10, vkControl = 0x11,
  vkMenu = 0x12, vkEscape = 0x1B, vkSpace = 0x20, vkPrior = 0x21, vkNext = 0x22, vkEnd = 0x23,
  vkHome = 0x24, vkLeft = 0x25, vkUp = 0x26, vkRight = 0x27, vkDown = 0x28, vkInsert = 0x2D,
  vkDelete = 0x2E, vkNumpad0 = 0x60, vkMultiply = 0x6A, vkAdd = 0x6B, vkSubtract = 0x6D,
  vkDecimal = 0x6E, vkDivide = 0x6F, vkF1 = 0x70, vkF12 = 0x7B, vkF24 = 0x87, vkOemPlus = 0xBB,
  vkOemMinus = 0xBD
};

constexpr uint32_t MakeKey(uint8_t modifiers, uint8_t vk, uint8_t second = 0) {
  return uint32_t(modifiers) | uint32_t(vk) << 8 | uint32_t(second) << 16;
}
constexpr uint8_t KeyModifiers(uint32_t key) { return uint8_t(key); }
constexpr uint8_t KeyVk(uint32_t key) { return uint8_t(key >> 8); }
constexpr uint8_t KeySecond(uint32_t key) { return uint8_t(key >> 16); }
constexpr uint32_t FirstStroke(uint32_t key) { return key & 0xFFFF; }

// "Ctrl+Shift+F5"; "" for a virtual key without a name.
std::string StrokeText(uint8_t modifiers, uint8_t vk);
// The shortcut text: "Ctrl+B", or "Ctrl+K, Y" for a two-stroke key.
std::string KeyText(uint32_t key);
// Reads a text KeyText makes; false for anything else.
bool ParseKeyText(std::string_view text, uint32_t& key);
