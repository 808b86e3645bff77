/*
 * Decides a file's format from its first block using fixed byte signatures. It tries codes in a
 * set order and falls back to plain text. The signature tests read only the block, except the
 * Write test, which also needs the file size. For ZIP and compound files, the probe is asked about
 * their contents only after the signature has matched, so that extra work happens only for those
 * files. HasBinaryBytes is a separate check for blocks that end up as plain text.
 */
#include "formats/Detect.h"

#include <cctype>
#include <cstring>

#include "formats/FormatCodes.h"

namespace {
// Reads a little-endian 16-bit value: bytes 0x31, 0xBE give 0xBE31.
uint16_t Word16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
}  // namespace

bool LooksLikeWrite(const uint8_t* b, size_t n, uint64_t fileSize) {
  // The size must be a nonzero multiple of 128 and the block at least 98 bytes long; a 1000-byte
  // file fails because 1000 % 128 = 104.
  if (fileSize == 0 || fileSize % 128 != 0 || n < 98) return false;
  uint16_t magic = Word16(b);
  // A page count of 0 is the DOS-era form of the same header.
  return (magic == 0xBE31 || magic == 0xBE32) && Word16(b + 4) == 0xAB00;
}

bool LooksLikeEncrypted(const uint8_t* b, size_t n) {
  // The current form ("KORVCOD") and the older one.
  return (n >= 8 && std::memcmp(b, "KORVCOD", 7) == 0) || (n >= 59 && std::memcmp(b, "987D Ttcad", 10) == 0);
}

bool LooksLikeZip(const uint8_t* b, size_t n) {
  return n >= 4 && b[0] == 0x50 && b[1] == 0x4B && b[2] == 0x03 && b[3] == 0x04;
}

bool LooksLikeCompoundFile(const uint8_t* b, size_t n) {
  static const uint8_t kSig[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  return n >= 8 && std::memcmp(b, kSig, 8) == 0;
}

bool LooksLikeRtf(const uint8_t* b, size_t n) {
  return n >= 6 && b[0] == '{' && b[1] == '\\' && std::tolower(b[2]) == 'r' && std::tolower(b[3]) == 't' &&
         std::tolower(b[4]) == 'f';
}

bool MatchesFormat(int code, const uint8_t* b, size_t n, uint64_t fileSize, TFormatProbe& probe) {
  switch (code) {
    case fcWri: return LooksLikeWrite(b, n, fileSize);
    case fcCod: return LooksLikeEncrypted(b, n);
    case fcOdt: return LooksLikeZip(b, n) && probe.PackageFormat() == fcOdt;
    case fcDocx: return LooksLikeZip(b, n) && probe.PackageFormat() == fcDocx;
    case fcDoc: return LooksLikeCompoundFile(b, n) && probe.IsWordDocument();
    case fcRtf: return LooksLikeRtf(b, n);
    case fcTxt: return true;
    default: return false;
  }
}

int DetectFormat(const uint8_t* b, size_t n, uint64_t fileSize, TFormatProbe& probe) {
  // The first match wins, so the order decides between overlapping signatures. ODT and DOCX share
  // the ZIP signature and differ only by the probe's answer. Plain text is never tried here
  // because it always matches.
  for (int code : {fcWri, fcCod, fcOdt, fcDocx, fcDoc, fcRtf})
    if (MatchesFormat(code, b, n, fileSize, probe)) return code;
  return fcTxt;
}

bool HasBinaryBytes(const uint8_t* b, size_t n) {
  // UTF-16 text with its byte-order mark is full of zero bytes; the reader decodes it.
  if (n >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF))) return false;
  // Bytes 0x09 to 0x10 and 0x1F are not counted, so tabs and line breaks pass.
  for (size_t i = 0; i < n; ++i)
    if (b[i] <= 0x08 || (b[i] >= 0x11 && b[i] <= 0x1E)) return true;
  return false;
}
