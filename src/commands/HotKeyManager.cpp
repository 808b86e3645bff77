/*
 * Maps keys to actions: commands, styles, symbols, commands with a parameter, and palette entries.
 * Default bindings come from two parallel tables whose leading entries with command 0 are prefix
 * first strokes. A per-command override record replaces all default keys of its command, and
 * Reindex rebuilds the lookup maps after each change to the records. Load and Save persist
 * overrides as binary records, and parameter and symbol keys as tab-separated lines. HandleKey
 * holds a prefix stroke in pending_ and joins it with the next key before Lookup.
 */
#include "commands/HotKeyManager.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "base/Format.h"
#include "base/ManagerSlot.h"
#include "commands/CommandTexts.h"
#include "commands/KeyCodes.h"
#include "commands/Resources.h"
#include "settings/Options.h"

namespace {
TManagerSlot<THotKeyManager> g_slot;

int32_t ReadInt32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return int32_t(v);
}
// Writes low byte first, four bytes per value.
void PutInt32(std::vector<uint8_t>& out, int32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(uint32_t(v) >> (8 * i)));
}

// The whole text must be a number: "12" passes, while "12a" and "" fail; from_chars also accepts a
// leading minus.
bool ParseDecimal(std::string_view text, int64_t& value) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

// A stored key must be a key the program can show: a named first stroke and
// a named (or no) second stroke without modifiers in byte 3.
bool UsableKey(int64_t key) {
  // Keys fit in three bytes, so values at most 0 or above 0xFFFFFF are refused.
  if (key <= 0 || key > 0xFFFFFF) return false;
  uint32_t k = uint32_t(key);
  if (KeyModifiers(k) & ~(kmShift | kmAlt | kmCtrl)) return false;
  return !KeyText(k).empty() && (KeySecond(k) == 0 || !StrokeText(0, KeySecond(k)).empty());
}

// Splits at every tab and keeps empty fields: two tabs in a row give an empty middle field, and a
// trailing tab gives an empty last one.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (;;) {
    size_t tab = line.find('\t', start);
    out.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos) return out;
    start = tab + 1;
  }
}

template <class F>
void ForEachLine(std::string_view text, F f) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) f(text.substr(start, end - start));
    start = end + 1;
  }
}

// List 0 holds font names, list 1 sizes in half-points, list 2 font colors and the last list
// highlight colors; an unparsable number reads as 0.
std::string ParamKeyName(int list, const std::string& value) {
  switch (list) {
    case 0: return Format("Font (%s)", value);
    case 1: {
      int64_t half = 0;
      ParseDecimal(value, half);
      // Example: "25" half-points gives "12.5", "24" gives "12".
      std::string pt = IntToStr(half / 2) + (half % 2 ? ".5" : "");
      return Format("Font size (%s pt)", pt);
    }
    default: {
      int64_t color = 0;
      ParseDecimal(value, color);
      // This value is shown as Auto for a font color and as (None) for a highlight color.
      bool automatic = uint32_t(color) == 0xFF000000u;
      if (list == 2) return Format("Font color (%s)", automatic ? std::string("Auto") : IntToStr(color));
      return Format("Highlight color (%s)", automatic ? std::string("(None)") : IntToStr(color));
    }
  }
}
}  // namespace

THotKeyManager& HotKeyManager() { return g_slot.Get(); }
void SetHotKeyManager(THotKeyManager* manager) { g_slot.Install(manager); }

// Entries with command 0 are prefixes, not bindings, so they stay out of defaultKeys_.
THotKeyManager::THotKeyManager() {
  auto keys = DefaultHotKeys();
  auto commands = DefaultHotKeyCommands();
  for (size_t i = 0; i < keys.size(); ++i)
    if (commands[i] != 0) defaultKeys_.emplace(keys[i], commands[i]);
}

std::vector<uint32_t> THotKeyManager::DefaultKeysOf(int32_t command) const {
  std::vector<uint32_t> out;
  auto commands = DefaultHotKeyCommands();
  auto keys = DefaultHotKeys();
  if (command == 0) return out;
  // equal_range needs the command table sorted ascending; command 0 returns early because its
  // entries are the prefixes.
  auto range = std::equal_range(commands.begin(), commands.end(), command);
  for (auto it = range.first; it != range.second; ++it) out.push_back(keys[size_t(it - commands.begin())]);
  return out;
}

std::vector<uint32_t> THotKeyManager::KeysOf(int32_t command) const {
  // An override record, even an empty one, replaces the defaults entirely.
  if (auto it = overridden_.find(command); it != overridden_.end()) return overrides_[it->second].second;
  return DefaultKeysOf(command);
}

int32_t THotKeyManager::CommandOf(uint32_t key) const {
  if (auto it = overrideKeys_.find(key); it != overrideKeys_.end()) return it->second;
  if (auto it = defaultKeys_.find(key); it != defaultKeys_.end())
    // A command with an override record keeps only the keys it lists.
    if (!overridden_.count(it->second)) return it->second;
  return -1;
}

// Must run after each change to overrides_. overridden_ maps a command to its record index, and
// emplace keeps the first record listing a key, so an earlier record holds a key that a later one
// also lists.
void THotKeyManager::Reindex() {
  overridden_.clear();
  overrideKeys_.clear();
  for (size_t i = 0; i < overrides_.size(); ++i) {
    overridden_.emplace(overrides_[i].first, i);
    for (uint32_t k : overrides_[i].second) overrideKeys_.emplace(k, overrides_[i].first);
  }
}

void THotKeyManager::SetKeys(int32_t command, const std::vector<uint32_t>& keys) {
  // Removing the old record first keeps one record per command and moves it to the end. An empty
  // list is still stored and leaves the command without keys.
  std::erase_if(overrides_, [&](const auto& r) { return r.first == command; });
  overrides_.emplace_back(command, keys);
  Reindex();
}

void THotKeyManager::AddKey(int32_t command, uint32_t key) {
  // Starts from the current keys, defaults included, so the first AddKey copies them into an
  // override. The key is not taken from another owner; FreeKey does that.
  auto keys = KeysOf(command);
  if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
  SetKeys(command, keys);
}

void THotKeyManager::RemoveKey(int32_t command, uint32_t key) {
  auto keys = KeysOf(command);
  std::erase(keys, key);
  SetKeys(command, keys);
}

void THotKeyManager::RestoreAll() {
  overrides_.clear();
  // Parameter keys are cleared too; symbol keys are left as they are.
  for (auto& list : ParamKeys) list.clear();
  Reindex();
}

bool THotKeyManager::IsPrefix(uint32_t firstStroke) const {
  auto keys = DefaultHotKeys();
  auto commands = DefaultHotKeyCommands();
  // The loop stops at the first entry with a command, so the prefixes must lead the tables.
  for (size_t i = 0; i < keys.size() && commands[i] == 0; ++i)
    if (keys[i] == firstStroke) return true;
  return false;
}

std::vector<uint32_t> THotKeyManager::Prefixes() const {
  std::vector<uint32_t> out;
  auto keys = DefaultHotKeys();
  auto commands = DefaultHotKeyCommands();
  for (size_t i = 0; i < keys.size() && commands[i] == 0; ++i) out.push_back(keys[i]);
  return out;
}

void THotKeyManager::LoadOverrides(const uint8_t* data, size_t size) {
  // Stored by other versions or edited by hand: every count is checked
  // against what is left, and a damaged tail is dropped.
  overrides_.clear();
  size_t pos = 0;
  // Each record is an int32 command, an int32 count and that many int32 keys. Example: with 12
  // bytes left after a header, a count of 3 fits and a count of 4 ends the loading.
  while (size - pos >= 8) {
    int32_t command = ReadInt32(data + pos);
    int32_t n = ReadInt32(data + pos + 4);
    pos += 8;
    if (n < 0 || size_t(n) > (size - pos) / 4) break;
    std::vector<uint32_t> keys;
    for (int32_t i = 0; i < n; ++i) {
      uint32_t key = uint32_t(ReadInt32(data + pos + 4 * size_t(i)));
      // Unusable and repeated keys are dropped; the rest keep their order.
      if (UsableKey(key) && std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
    }
    pos += 4 * size_t(n);
    // A record with a command of 0 or below is skipped only after its keys are consumed, so the
    // next record is still read in place.
    if (command <= 0) continue;
    // A later record for the same command replaces an earlier one.
    std::erase_if(overrides_, [&](const auto& r) { return r.first == command; });
    overrides_.emplace_back(command, std::move(keys));
  }
  Reindex();
}

TMemory THotKeyManager::SaveOverrides() const {
  std::vector<uint8_t> out;
  for (const auto& [command, keys] : overrides_) {
    PutInt32(out, command);
    PutInt32(out, int32_t(keys.size()));
    for (uint32_t k : keys) PutInt32(out, int32_t(k));
  }
  TMemory m;
  m.SetSize(out.size());
  if (!out.empty()) std::memcpy(m.Data(), out.data(), out.size());
  return m;
}

std::vector<TParamKey> THotKeyManager::ParseParamKeys(std::string_view text) {
  std::vector<TParamKey> out;
  ForEachLine(text, [&](std::string_view line) {
    auto f = Fields(line);
    int64_t key;
    // Each line is a value, a tab and a key; a line with too few fields, an empty value, a bad
    // number or an unusable key is skipped.
    if (f.size() < 2 || f[0].empty() || !ParseDecimal(f[1], key) || !UsableKey(key)) return;
    out.push_back({std::string(f[0]), uint32_t(key)});
  });
  return out;
}

std::string THotKeyManager::WriteParamKeys(const std::vector<TParamKey>& keys) {
  std::string out;
  for (const auto& k : keys) out += k.Value + "\t" + IntToStr(k.Key) + "\r\n";
  return out;
}

std::vector<TSymbolKey> THotKeyManager::ParseSymbolKeys(std::string_view text) {
  std::vector<TSymbolKey> out;
  ForEachLine(text, [&](std::string_view line) {
    auto f = Fields(line);
    int64_t code, key;
    if (f.size() < 3 || f[0].empty() || !ParseDecimal(f[1], code) || !ParseDecimal(f[2], key)) return;
    // Surrogate halves and the two non-characters are no characters to insert.
    if (code < 32 || code > 65535 || (code >= 0xD800 && code <= 0xDFFF) || code >= 0xFFFE) return;
    if (!UsableKey(key)) return;
    out.push_back({std::string(f[0]), int32_t(code), uint32_t(key)});
  });
  return out;
}

std::string THotKeyManager::WriteSymbolKeys(const std::vector<TSymbolKey>& keys) {
  std::string out;
  // Lines end in CRLF, which ForEachLine splits without producing empty lines.
  for (const auto& k : keys) out += k.Font + "\t" + IntToStr(k.Code) + "\t" + IntToStr(k.Key) + "\r\n";
  return out;
}

void THotKeyManager::Load(const TOptions& o) {
  LoadOverrides(o.HotKeyOverridesEx.Data(), o.HotKeyOverridesEx.Size());
  ParamKeys[0] = ParseParamKeys(o.ComplexCmdHotKeys0);
  ParamKeys[1] = ParseParamKeys(o.ComplexCmdHotKeys1);
  ParamKeys[2] = ParseParamKeys(o.ComplexCmdHotKeys2);
  ParamKeys[3] = ParseParamKeys(o.ComplexCmdHotKeys3);
  SymbolKeys = ParseSymbolKeys(o.SymbolHotKeys);
}

void THotKeyManager::Save(TOptions& o) const {
  o.HotKeyOverridesEx = SaveOverrides();
  o.ComplexCmdHotKeys0 = WriteParamKeys(ParamKeys[0]);
  o.ComplexCmdHotKeys1 = WriteParamKeys(ParamKeys[1]);
  o.ComplexCmdHotKeys2 = WriteParamKeys(ParamKeys[2]);
  o.ComplexCmdHotKeys3 = WriteParamKeys(ParamKeys[3]);
  o.SymbolHotKeys = WriteSymbolKeys(SymbolKeys);
}

TKeyAction THotKeyManager::Lookup(uint32_t key) const {
  TKeyAction a;
  // A key bound to several kinds of action resolves to the first that matches in this order.
  if (int32_t c = CommandOf(key); c > 0) {
    a.What = TKeyAction::kaCommand;
    a.Command = c;
    return a;
  }
  if (StyleHook)
    if (int32_t s = StyleHook(key); s >= 0) {
      a.What = TKeyAction::kaStyle;
      a.Index = s;
      return a;
    }
  for (const auto& s : SymbolKeys)
    if (s.Key == key) {
      a.What = TKeyAction::kaSymbol;
      a.Text = s.Font;
      a.Code = s.Code;
      return a;
    }
  // The command reported for a parameter key is chosen by the index of its list.
  static const int32_t kParamCommands[4] = {212100, 212200, 705, 704};
  for (int list = 0; list < 4; ++list)
    for (const auto& p : ParamKeys[list])
      if (p.Key == key) {
        a.What = TKeyAction::kaParam;
        a.Command = kParamCommands[list];
        a.Index = list;
        a.Text = p.Value;
        return a;
      }
  if (PaletteHook)
    if (int32_t p = PaletteHook(key); p >= 0) {
      a.What = TKeyAction::kaPalette;
      a.Index = p;
    }
  // Without any match, What keeps its default-constructed value.
  return a;
}

TKeyAction THotKeyManager::HandleKey(uint8_t modifiers, uint8_t vk) {
  // Modifier keys alone return before pending_ is touched, so pressing Shift or Ctrl between the
  // strokes keeps the prefix waiting.
  if (vk == vkShift || vk == vkControl || vk == vkMenu || vk == 0) return {};
  uint32_t key;
  if (pending_) {
    // The second stroke's modifiers are dropped and its virtual key goes into bits 16-23. pending_
    // is cleared before the lookup, so an unbound second stroke just ends the sequence.
    key = pending_ | uint32_t(vk) << 16;
    pending_ = 0;
    return Lookup(key);
  }
  // Only Shift, Alt and Ctrl stay in the first stroke.
  key = MakeKey(modifiers & (kmShift | kmAlt | kmCtrl), vk);
  if (IsPrefix(key)) {
    pending_ = key;
    TKeyAction a;
    a.What = TKeyAction::kaPending;
    return a;
  }
  return Lookup(key);
}

std::string THotKeyManager::OwnerName(uint32_t key) const {
  // The style and palette hooks are not consulted, so keys only they use read as free here.
  if (int32_t c = CommandOf(key); c > 0) return StaticCommandName(c);
  for (int list = 0; list < 4; ++list)
    for (const auto& p : ParamKeys[list])
      if (p.Key == key) return ParamKeyName(list, p.Value);
  for (const auto& s : SymbolKeys)
    if (s.Key == key) return Format("'%s' symbol #%d", s.Font, s.Code);
  return {};
}

void THotKeyManager::FreeKey(uint32_t key) {
  // Removes the key from every kind of owner this class stores, so it can go to a new one.
  if (int32_t c = CommandOf(key); c > 0) RemoveKey(c, key);
  for (auto& list : ParamKeys) std::erase_if(list, [&](const TParamKey& p) { return p.Key == key; });
  std::erase_if(SymbolKeys, [&](const TSymbolKey& s) { return s.Key == key; });
}

std::string THotKeyManager::AssignedHotKeysText() const {
  std::vector<int32_t> commands;
  // Commands come from the default table and from the overrides, then are sorted and deduplicated
  // so each is listed once.
  for (int32_t c : DefaultHotKeyCommands())
    if (c != 0) commands.push_back(c);
  for (const auto& r : overrides_) commands.push_back(r.first);
  std::sort(commands.begin(), commands.end());
  commands.erase(std::unique(commands.begin(), commands.end()), commands.end());
  std::string out;
  for (int32_t c : commands)
    for (uint32_t k : KeysOf(c))
      if (CommandOf(k) == c) out += KeyText(k) + "\t" + StaticCommandName(c) + "\n";
  for (int list = 0; list < 4; ++list)
    for (const auto& p : ParamKeys[list]) out += KeyText(p.Key) + "\t" + ParamKeyName(list, p.Value) + "\n";
  for (const auto& s : SymbolKeys) out += KeyText(s.Key) + "\t" + Format("'%s' symbol #%d", s.Font, s.Code) + "\n";
  return out;
}

std::vector<uint32_t> THotKeyManager::FreeKeys(bool withPrefixes) const {
  // Candidate modifier groups, in the order the results are listed.
  static const uint8_t kGroups[] = {kmCtrl, kmCtrl | kmShift, kmAlt, kmShift | kmAlt, kmCtrl | kmAlt,
                                    kmCtrl | kmShift | kmAlt, kmShift, 0};
  std::vector<uint8_t> vks;
  for (uint8_t c = 'A'; c <= 'Z'; ++c) vks.push_back(c);
  for (uint8_t c = '0'; c <= '9'; ++c) vks.push_back(c);
  for (uint8_t f = vkF1; f <= vkF12; ++f) vks.push_back(f);
  std::vector<uint32_t> out;
  auto consider = [&](uint32_t key) {
    if (OwnerName(key).empty() && !IsPrefix(key)) out.push_back(key);
  };
  for (uint8_t mods : kGroups)
    for (uint8_t vk : vks) {
      bool function = vk >= vkF1;
      // Letters and digits with no modifier or Shift alone are skipped; in those groups only
      // function keys are offered.
      if ((mods == 0 || mods == kmShift) && !function) continue;
      consider(MakeKey(mods, vk));
    }
  if (withPrefixes)
    for (uint32_t prefix : Prefixes())
      for (uint8_t vk : vks)
        if (vk < vkF1) consider(prefix | uint32_t(vk) << 16);
  return out;
}
