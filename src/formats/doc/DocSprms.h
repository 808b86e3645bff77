#pragma once
// Property modifiers (sprms): walking a group of them in either layout.
// Word 6/95 one-byte opcodes are mapped to the Word 97 opcodes, so the rest
// of the reader knows one set of codes.
#include <cstdint>
#include <span>

struct TSprm {
  uint16_t Op = 0;  // Word 97 opcode (0: one this reader does not use)
  std::span<const uint8_t> Arg;

  int U8() const { return Arg.empty() ? 0 : Arg[0]; }
  int U16() const { return Arg.size() < 2 ? U8() : Arg[0] | Arg[1] << 8; }
  int I16() const { return int16_t(U16()); }
  uint32_t U32() const {
    return Arg.size() < 4 ? uint32_t(U16()) : uint32_t(Arg[0] | Arg[1] << 8 | Arg[2] << 16) | uint32_t(Arg[3]) << 24;
  }
};

class TSprmWalker {
 public:
  TSprmWalker(std::span<const uint8_t> grpprl, bool word6) : data_(grpprl), word6_(word6) {}
  // The next sprm; false at the end or at one whose length cannot be known.
  bool Next(TSprm& sprm);

 private:
  std::span<const uint8_t> data_;
  size_t pos_ = 0;
  bool word6_;
};
