#pragma once
// Format detection by signature, in the fixed order Write, encrypted, ODT,
// DOCX, DOC, RTF; anything else is plain text.
#include <cstddef>
#include <cstdint>
#include <filesystem>

// What a package (ZIP) or compound file holds, asked only when the first
// block carries their signatures.
class TFormatProbe {
 public:
  virtual ~TFormatProbe() = default;
  // fcOdt, fcDocx or -1 for a ZIP package.
  virtual int PackageFormat() = 0;
  // True when the compound file holds a Word document.
  virtual bool IsWordDocument() = 0;
};

// Signature tests of single formats on the first block of a file.
bool LooksLikeWrite(const uint8_t* block, size_t n, uint64_t fileSize);
bool LooksLikeEncrypted(const uint8_t* block, size_t n);
bool LooksLikeZip(const uint8_t* block, size_t n);
bool LooksLikeCompoundFile(const uint8_t* block, size_t n);
bool LooksLikeRtf(const uint8_t* block, size_t n);
// True when the format's signature matches.
bool MatchesFormat(int code, const uint8_t* block, size_t n, uint64_t fileSize, TFormatProbe& probe);
// The detected format code (plain text when nothing matches).
int DetectFormat(const uint8_t* block, size_t n, uint64_t fileSize, TFormatProbe& probe);
// Bytes 0x00-0x08 and 0x11-0x1E in the block (the binary-data question); never
// for UTF-16 text that starts with its byte-order mark.
bool HasBinaryBytes(const uint8_t* block, size_t n);

// The probe for a file on disk (packages and compound files as far as the
// program can read them).
class TFileProbe : public TFormatProbe {
 public:
  TFileProbe(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  int PackageFormat() override;
  bool IsWordDocument() override;

 private:
  const uint8_t* data_;
  size_t size_;
  int package_ = -2;  // not examined yet
  int word_ = -2;
};
