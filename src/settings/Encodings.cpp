/*
 * Encodes settings values: lists joined by "||", text as hexadecimal UTF-16 units, and file names
 * shortened against the documents folder or the program's mount point.
 */
#include "settings/Encodings.h"

#include "base/Utf8.h"
#include "settings/SettingsStorage.h"

// An item holding "||" comes back from SplitList as two items.
std::string JoinList(const std::vector<std::string>& items) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) out += "||";
    out += items[i];
  }
  return out;
}

std::vector<std::string> SplitList(std::string_view text) {
  std::vector<std::string> items;
  // Empty text gives no items, and "||a" gives an empty item followed by "a".
  while (!text.empty()) {
    size_t at = text.find("||");
    items.emplace_back(text.substr(0, at));
    if (at == std::string_view::npos) break;
    text.remove_prefix(at + 2);
  }
  return items;
}

std::string EncodeWide(std::string_view text) {
  static const char digits[] = "0123456789ABCDEF";
  std::u16string wide = Utf8ToUtf16(text);
  std::string out;
  out.reserve(wide.size() * 4);
  // U+20AC is written as "AC20".
  for (char16_t u : wide) {
    uint8_t lo = uint8_t(u & 0xFF), hi = uint8_t(u >> 8);
    out += digits[lo >> 4];
    out += digits[lo & 15];
    out += digits[hi >> 4];
    out += digits[hi & 15];
  }
  return out;
}

std::string DecodeWide(std::string_view text) {
  std::u16string wide;
  for (size_t i = 0; i + 4 <= text.size(); i += 4) {
    uint8_t b[2];
    if (HexDecode(text.substr(i, 4), b, 2) != 2) break;
    wide += char16_t(b[0] | b[1] << 8);
  }
  return Utf16ToUtf8(wide);
}

namespace {
// Decode reads it as the mount point; Encode never writes it.
constexpr std::string_view kDevicePath = "%U3_DEVICE_PATH%";
}

std::string TFileNameCodec::Encode(std::string_view name) const {
  if (!DocumentsFolder.empty() && name.starts_with(DocumentsFolder))
    return "%" + std::string(name.substr(DocumentsFolder.size()));
  // With ProgramDrive "/media/stick", "/media/stick/a.txt" becomes "%%/a.txt", keeping the slash.
  if (Portable && !name.empty() && name.starts_with(ProgramDrive + "/"))
    return "%%" + std::string(name.substr(ProgramDrive.size()));
  return std::string(name);
}

std::string TFileNameCodec::Decode(std::string_view text) const {
  // The longer prefixes are tested first because all of them start with "%"; "%%" expands even
  // when the codec is not portable.
  if (text.starts_with(kDevicePath)) return ProgramDrive + std::string(text.substr(kDevicePath.size()));
  if (text.starts_with("%%")) return ProgramDrive + std::string(text.substr(2));
  if (text.starts_with("%")) return DocumentsFolder + std::string(text.substr(1));
  return std::string(text);
}
