/*
 * Converts hot key codes to and from shortcut texts such as "Ctrl+Shift+F5" or "Ctrl+K, Y".
 * StrokeText and KeyText build texts from the virtual-key names, and ParseKeyText runs the same
 * naming in reverse, so a text parses only when it uses exactly the names and modifier prefixes
 * written here.
 */
#include "commands/KeyCodes.h"

#include <string_view>

namespace {
struct TKeyName {
  uint8_t Vk;
  const char* Name;
};
// Names for virtual keys outside the digit, letter, numpad-digit and function-key ranges; a code
// in no range and not listed here has no name, so it can be neither shown nor parsed.
const TKeyName kNames[] = {
    {vkBack, "Backspace"}, {vkTab, "Tab"}, {vkClear, "Clear"}, {vkReturn, "Enter"}, {vkEscape, "Esc"},
    {vkSpace, "Space"}, {vkPrior, "PgUp"}, {vkNext, "PgDn"}, {vkEnd, "End"}, {vkHome, "Home"},
    {vkLeft, "Left"}, {vkUp, "Up"}, {vkRight, "Right"}, {vkDown, "Down"}, {vkInsert, "Ins"},
    {vkDelete, "Del"}, {vkMultiply, "Num *"}, {vkAdd, "Num +"}, {vkSubtract, "Num -"},
    {vkDecimal, "Num Del"}, {vkDivide, "Num /"}, {0xBA, ";"}, {vkOemPlus, "="}, {0xBC, ","},
    {vkOemMinus, "-"}, {0xBE, "."}, {0xBF, "/"}, {0xC0, "`"}, {0xDB, "["}, {0xDC, "\\"}, {0xDD, "]"},
    {0xDE, "'"},
};

std::string VkName(uint8_t vk) {
  if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return std::string(1, char(vk));
  if (vk >= vkNumpad0 && vk <= vkNumpad0 + 9) return "Num " + std::string(1, char('0' + vk - vkNumpad0));
  if (vk >= vkF1 && vk <= vkF24) return "F" + std::to_string(vk - vkF1 + 1);
  for (const auto& n : kNames)
    if (n.Vk == vk) return n.Name;
  return {};
}

bool ParseStroke(std::string_view text, uint8_t& mods, uint8_t& vk) {
  mods = 0;
  static const std::pair<std::string_view, uint8_t> kMods[] = {{"Ctrl+", kmCtrl}, {"Shift+", kmShift}, {"Alt+", kmAlt}};
  // Modifier prefixes may come in any order; passes repeat until one strips nothing, and a prefix
  // is taken only when text follows it.
  for (bool found = true; found;) {
    found = false;
    for (const auto& [name, bit] : kMods)
      if (text.size() > name.size() && text.substr(0, name.size()) == name) {
        mods |= bit;
        text.remove_prefix(name.size());
        found = true;
      }
  }
  // The key is found by naming every code from 1 to 255 and comparing, so only names VkName
  // produces are accepted.
  for (int v = 1; v < 256; ++v)
    if (!text.empty() && VkName(uint8_t(v)) == text) {
      vk = uint8_t(v);
      return true;
    }
  return false;
}
}  // namespace

std::string StrokeText(uint8_t modifiers, uint8_t vk) {
  std::string name = VkName(vk);
  if (name.empty()) return {};
  std::string text;
  if (modifiers & kmCtrl) text += "Ctrl+";
  if (modifiers & kmShift) text += "Shift+";
  if (modifiers & kmAlt) text += "Alt+";
  return text + name;
}

std::string KeyText(uint32_t key) {
  std::string text = StrokeText(KeyModifiers(key), KeyVk(key));
  if (KeySecond(key)) text += ", " + StrokeText(0, KeySecond(key));
  return text;
}

bool ParseKeyText(std::string_view text, uint32_t& key) {
  std::string_view second;
  // "Ctrl+K, Y" splits into "Ctrl+K" and "Y" and gives MakeKey(kmCtrl, 'K', 'Y') = 0x594B04; a
  // second stroke with any modifier is refused.
  if (size_t comma = text.find(", "); comma != std::string_view::npos && comma > 0) {
    second = text.substr(comma + 2);
    text = text.substr(0, comma);
  }
  uint8_t mods, vk, mods2 = 0, vk2 = 0;
  if (!ParseStroke(text, mods, vk)) return false;
  if (!second.empty() && (!ParseStroke(second, mods2, vk2) || mods2)) return false;
  key = MakeKey(mods, vk, vk2);
  return true;
}
