#pragma once
// TSettingsStorage: the one road to persistent preferences. The base class is
// the silent store (reads give the caller's default, writes vanish); TIniFile
// and TRegistryEx derive from it. Callers never know which one they hold.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/Memory.h"

class TSettingsStorage {
 public:
  virtual ~TSettingsStorage() = default;

  // Prefix of every group name, "\Software\Korvelin Word Processor\" in use.
  // A caller may append a sub-path for a while and must restore it.
  std::string RootPath;

  virtual bool KeyExists(std::string_view name) { return false; }
  // Makes RootPath + name the current group; reads and writes address it.
  virtual void OpenKey(std::string_view name) {}
  virtual bool ReadBool(std::string_view name, bool def) { return def; }
  // A stored value is clamped to [min, max]; an absent one gives `def` as it is.
  virtual int32_t ReadInteger(std::string_view name, int32_t min, int32_t max, int32_t def) { return def; }
  virtual std::string ReadString(std::string_view name, std::string_view def) { return std::string(def); }
  virtual void WriteBool(std::string_view name, bool value) {}
  virtual void WriteInteger(std::string_view name, int32_t value) {}
  virtual void WriteString(std::string_view name, std::string_view value) {}

  // Removes a value of the current group (stores that keep values between saves).
  virtual void DeleteValue(std::string_view name) {}
  // The value names of the current group; false when the store cannot list them.
  virtual bool ValueNames(std::vector<std::string>& names) { return false; }
  // Makes a write pass durable; throws TError and keeps the previous file on failure.
  virtual void Commit() {}
  // True for a store that writes a whole INI file in one pass.
  virtual bool IsIniFile() const { return false; }

  // Long values live in a group of their own (RootPath + name): "Count" and the
  // pieces "0", "1"... Each of these four leaves that group current.
  std::string ReadLongString(std::string_view name, std::string_view def);
  void WriteLongString(std::string_view name, std::string_view text);
  // Bytes as lowercase hexadecimal in a long value.
  TMemory ReadBinary(std::string_view name);
  void WriteBinary(std::string_view name, const void* data, size_t size);
  void WriteBinary(std::string_view name, const TMemory& data) { WriteBinary(name, data.Data(), data.Size()); }
};

// The pieces a long text is stored in: boundaries never touch a character of
// code 32 or less and never fall inside a character; a piece holds about 512
// UTF-16 units.
std::vector<std::string_view> SplitLongValue(std::string_view text);

// Parses a whole decimal 32-bit integer ("-12"); false for anything else.
bool ParseInt32(std::string_view text, int32_t& value);
int32_t ClampInt(int32_t value, int32_t min, int32_t max);

// Lowercase hexadecimal, high nibble first.
std::string HexEncode(const void* data, size_t size);
// Decodes up to `size` bytes of hexadecimal (either case) into `out`, stopping
// at the first character that is not a digit; returns the bytes decoded.
size_t HexDecode(std::string_view text, uint8_t* out, size_t size);
