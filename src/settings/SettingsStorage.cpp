/*
 * Holds integer parsing, hexadecimal coding and long-text splitting, plus the long-value and
 * binary helpers that every store inherits. WriteLongString splits text with SplitLongValue into
 * numbered values in a group of their own, then removes stale pieces through ValueNames and
 * DeleteValue. ReadLongString reassembles the pieces, and the binary pair adds hexadecimal coding
 * on top. All of this runs through whatever virtual methods the concrete store implements.
 */
#include "settings/SettingsStorage.h"

#include <algorithm>
#include <charconv>
#include <map>

#include "base/Format.h"
#include "base/Utf8.h"

bool ParseInt32(std::string_view text, int32_t& value) {
  const char* first = text.data();
  const char* last = first + text.size();
  if (first != last && *first == '+') ++first;
  int32_t v;
  auto r = std::from_chars(first, last, v);
  // Empty text, a lone "+", trailing characters and out-of-range values are rejected, and `value`
  // is left unchanged on failure.
  if (r.ec != std::errc() || r.ptr != last || first == last) return false;
  value = v;
  return true;
}

int32_t ClampInt(int32_t value, int32_t min, int32_t max) {
  if (value < min) return min;
  if (value > max) return max;
  return value;
}

std::string HexEncode(const void* data, size_t size) {
  static const char digits[] = "0123456789abcdef";
  const uint8_t* p = static_cast<const uint8_t*>(data);
  std::string out(size * 2, '0');
  for (size_t i = 0; i < size; ++i) {
    // Example: byte 0xA7 gives "a7".
    out[2 * i] = digits[p[i] >> 4];
    out[2 * i + 1] = digits[p[i] & 15];
  }
  return out;
}

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

constexpr size_t kPieceUnits = 512;

// Every byte of a multibyte UTF-8 character is 128 or above, so only ASCII spaces and control
// characters count as blank.
bool IsBlank(std::string_view text, size_t at) { return static_cast<uint8_t>(text[at]) <= 32; }
}  // namespace

size_t HexDecode(std::string_view text, uint8_t* out, size_t size) {
  size_t n = 0;
  // Decoding stops before an unpaired final digit, so "a7b" decodes one byte.
  for (; n < size && 2 * n + 1 < text.size(); ++n) {
    int hi = HexDigit(text[2 * n]), lo = HexDigit(text[2 * n + 1]);
    if (hi < 0 || lo < 0) break;
    out[n] = uint8_t(hi << 4 | lo);
  }
  return n;
}

std::vector<std::string_view> SplitLongValue(std::string_view text) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  while (start < text.size()) {
    // Up to 512 units, never inside a character (so never between the halves
    // of a surrogate pair).
    size_t end = start, last = start;
    size_t units = 0;
    while (end < text.size()) {
      int u;
      size_t len = Utf8CharLength(text, end, &u);
      // The units > 0 test takes at least one character, so a piece is never empty and the outer
      // loop always advances.
      if (units + size_t(u) > kPieceUnits && units > 0) break;
      units += size_t(u);
      last = end;
      end += len;
    }
    // A boundary never lies next to a space or control character.
    while (end < text.size() && (IsBlank(text, end) || IsBlank(text, last))) {
      last = end;
      end += Utf8CharLength(text, end);
    }
    pieces.push_back(text.substr(start, end - start));
    start = end;
  }
  return pieces;
}

std::string TSettingsStorage::ReadLongString(std::string_view name, std::string_view def) {
  OpenKey(name);
  // An absent Count gives -1, which returns `def`. A Count of 0 gives an empty string, not `def`.
  int32_t count = ReadInteger("Count", -1, 2147483647, -1);
  if (count == -1) return std::string(def);
  std::string text;
  std::vector<std::string> names;
  if (ValueNames(names)) {
    // Only the pieces present can add text; a missing one counts as empty. This
    // keeps a hostile "Count" from costing billions of look-ups.
    std::map<int32_t, std::string> pieces;
    for (const auto& n : names) {
      int32_t i;
      // The round trip through IntToStr rejects names such as "01" or "+1", and the map orders
      // pieces by index.
      if (ParseInt32(n, i) && i >= 0 && i < count && IntToStr(i) == n) pieces[i] = n;
    }
    for (const auto& [i, n] : pieces) text += ReadString(n, "");
  } else {
    for (int32_t i = 0; i < count; ++i) text += ReadString(IntToStr(i), "");
  }
  return text;
}

void TSettingsStorage::WriteLongString(std::string_view name, std::string_view text) {
  OpenKey(name);
  auto pieces = SplitLongValue(text);
  WriteInteger("Count", int32_t(pieces.size()));
  for (size_t i = 0; i < pieces.size(); ++i) WriteString(IntToStr(int64_t(i)), pieces[i]);
  // Pieces of an earlier, longer value would only take room.
  std::vector<std::string> names;
  if (ValueNames(names))
    for (const auto& n : names) {
      int32_t i;
      // Example: five old pieces and two new ones delete "2", "3" and "4". "Count" is not a
      // number, so it stays.
      if (ParseInt32(n, i) && i >= int32_t(pieces.size()) && IntToStr(i) == n) DeleteValue(n);
    }
}

TMemory TSettingsStorage::ReadBinary(std::string_view name) {
  std::string text = ReadLongString(name, "");
  TMemory data;
  if (text.size() < 2) return data;
  // SetSize zero-fills, so bytes after a malformed digit read as 0.
  data.SetSize(text.size() / 2);
  HexDecode(text, data.Data(), data.Size());
  return data;
}

void TSettingsStorage::WriteBinary(std::string_view name, const void* data, size_t size) {
  WriteLongString(name, HexEncode(data, size));
}
