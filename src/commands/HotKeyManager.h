#pragma once
// THotKeyManager: keystrokes to commands. Default keys come from the built-in
// table; the user's changes are override records per command. Also the keys
// of fonts, sizes, colours and symbols, and two-stroke keys.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/Memory.h"

struct TOptions;

// A font, size or colour hot key ("ComplexCmdHotKeys0" to "3").
struct TParamKey {
  std::string Value;  // font name; size in half-points; colour (decimal)
  uint32_t Key = 0;
};
// A symbol hot key ("SymbolHotKeys").
struct TSymbolKey {
  std::string Font;
  int32_t Code = 0;  // 32..65535
  uint32_t Key = 0;
};

// What a keystroke asks for.
struct TKeyAction {
  enum Kind : uint8_t { kaNone, kaPending, kaCommand, kaStyle, kaSymbol, kaParam, kaPalette } What = kaNone;
  int32_t Command = -1;  // Command: the id; Param: 212100, 212200, 705 or 704
  int32_t Index = -1;    // Style, Palette: the hook's answer; Param: the list
  std::string Text;      // Param: the value; Symbol: the font
  int32_t Code = 0;      // Symbol: the character
  bool Consumed() const { return What != kaNone; }
};

class THotKeyManager {
 public:
  THotKeyManager();

  // Effective keys of a command: its override record, else its default keys.
  std::vector<uint32_t> KeysOf(int32_t command) const;
  // The command a key runs, or -1.
  int32_t CommandOf(uint32_t key) const;
  // Replaces the command's override record (an empty list removes every key).
  void SetKeys(int32_t command, const std::vector<uint32_t>& keys);
  void AddKey(int32_t command, uint32_t key);
  void RemoveKey(int32_t command, uint32_t key);
  // Back to the defaults: no overrides, no parameter keys.
  void RestoreAll();
  bool HasOverride(int32_t command) const { return overridden_.count(command) != 0; }
  const std::vector<std::pair<int32_t, std::vector<uint32_t>>>& Overrides() const { return overrides_; }
  // Default keys of a command.
  std::vector<uint32_t> DefaultKeysOf(int32_t command) const;

  // The first strokes that start a two-stroke key (Ctrl+K, Ctrl+Shift+K, Shift+Alt+K).
  bool IsPrefix(uint32_t firstStroke) const;
  std::vector<uint32_t> Prefixes() const;

  // Settings: the override blob ("HotKeyOverridesEx") and the text lists.
  void LoadOverrides(const uint8_t* data, size_t size);
  TMemory SaveOverrides() const;
  void Load(const TOptions& options);
  void Save(TOptions& options) const;
  static std::vector<TParamKey> ParseParamKeys(std::string_view text);
  static std::string WriteParamKeys(const std::vector<TParamKey>& keys);
  static std::vector<TSymbolKey> ParseSymbolKeys(std::string_view text);
  static std::string WriteSymbolKeys(const std::vector<TSymbolKey>& keys);

  std::vector<TParamKey> ParamKeys[4];
  std::vector<TSymbolKey> SymbolKeys;

  // Lookups b and e of a keystroke: the index of a document style or a
  // Format Palette item with this key, or -1 (installed by the window).
  std::function<int32_t(uint32_t key)> StyleHook, PaletteHook;

  // One keystroke of the main or a document window (modifiers of kmShift,
  // kmAlt, kmCtrl and a virtual key). After a prefix the next stroke is the
  // second one.
  TKeyAction HandleKey(uint8_t modifiers, uint8_t vk);
  // Lookup of a whole key (commands, styles, symbols, parameters, palette).
  TKeyAction Lookup(uint32_t key) const;
  uint32_t PendingKey() const { return pending_; }
  void CancelPending() { pending_ = 0; }

  // Every assigned key with its owner: "key<TAB>name" lines.
  std::string AssignedHotKeysText() const;
  // The name of what a key is assigned to, or "" when it is free.
  std::string OwnerName(uint32_t key) const;
  // Removes a key from whatever owns it.
  void FreeKey(uint32_t key);
  // Unused keys for the dialog's list (also behind the prefixes when asked).
  std::vector<uint32_t> FreeKeys(bool withPrefixes) const;

 private:
  void Reindex();

  std::vector<std::pair<int32_t, std::vector<uint32_t>>> overrides_;
  std::unordered_map<int32_t, size_t> overridden_;    // command -> record
  std::unordered_map<uint32_t, int32_t> overrideKeys_;  // key -> first record's command
  std::unordered_map<uint32_t, int32_t> defaultKeys_;   // key -> default command
  uint32_t pending_ = 0;
};

// The application's manager (a default one is made on first use).
THotKeyManager& HotKeyManager();
void SetHotKeyManager(THotKeyManager* manager);
