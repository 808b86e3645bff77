/*
 * Reads integers and byte spans from a borrowed block of memory, advancing a position that never
 * passes the end. Each checked read tests Has before touching memory and throws TDataError through
 * Overrun otherwise; the wider reads are built from the narrower ones. The peek and the static
 * Get/Put helpers do no checking. The reader never owns the bytes, which must outlive it.
 */
#pragma once
// Bounded little-endian reader over untrusted bytes. Every read is checked;
// reading past the end throws TDataError.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "base/Errors.h"

class TByteReader {
 public:
  TByteReader() = default;
  TByteReader(const void* data, size_t size) : data_(static_cast<const uint8_t*>(data)), size_(size) {}
  explicit TByteReader(std::span<const uint8_t> s) : TByteReader(s.data(), s.size()) {}

  size_t Pos() const { return pos_; }
  size_t Size() const { return size_; }
  size_t Remaining() const { return size_ - pos_; }
  bool AtEnd() const { return pos_ >= size_; }
  // Written as n <= size_ - pos_ rather than pos_ + n <= size_ so that a huge n cannot wrap
  // around; pos_ never exceeds size_.
  bool Has(size_t n) const { return n <= size_ - pos_; }
  const uint8_t* Data() const { return data_; }

  void Seek(size_t pos) {
    // Seeking to exactly size_ is allowed and leaves AtEnd true.
    if (pos > size_) Overrun();
    pos_ = pos;
  }
  void Skip(size_t n) {
    if (!Has(n)) Overrun();
    pos_ += n;
  }

  uint8_t U8() {
    if (!Has(1)) Overrun();
    return data_[pos_++];
  }
  uint16_t U16() {
    if (!Has(2)) Overrun();
    uint16_t v = uint16_t(data_[pos_] | data_[pos_ + 1] << 8);
    pos_ += 2;
    return v;
  }
  uint32_t U32() {
    if (!Has(4)) Overrun();
    const uint8_t* p = data_ + pos_;
    pos_ += 4;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
  }
  uint64_t U64() {
    // Low half first: bytes 01 00 00 00 02 00 00 00 read as 0x0000000200000001.
    uint64_t lo = U32();
    return lo | uint64_t(U32()) << 32;
  }
  int8_t I8() { return static_cast<int8_t>(U8()); }
  int16_t I16() { return static_cast<int16_t>(U16()); }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  int64_t I64() { return static_cast<int64_t>(U64()); }
  // Big-endian values (font tables, network-order formats).
  uint16_t U16BE() {
    if (!Has(2)) Overrun();
    uint16_t v = uint16_t(data_[pos_] << 8 | data_[pos_ + 1]);
    pos_ += 2;
    return v;
  }
  uint32_t U32BE() {
    // Bytes 12 34 56 78 give 0x12345678.
    uint32_t hi = U16BE();
    return hi << 16 | U16BE();
  }
  int16_t I16BE() { return static_cast<int16_t>(U16BE()); }

  std::span<const uint8_t> Bytes(size_t n) {
    if (!Has(n)) Overrun();
    std::span<const uint8_t> s(data_ + pos_, n);
    pos_ += n;
    return s;
  }
  void Read(void* dest, size_t n) {
    auto s = Bytes(n);
    // memcpy is skipped for zero bytes, where the span's pointer may be null.
    if (n) std::memcpy(dest, s.data(), n);
  }
  // A reader over `n` bytes at `offset` of this one (bounds-checked).
  TByteReader Sub(size_t offset, size_t n) const {
    // offset counts from the start of the block, not from the current position; both tests avoid
    // adding offset and n.
    if (offset > size_ || n > size_ - offset) Overrun();
    return TByteReader(data_ + offset, n);
  }

  // Unchecked peeks for callers that tested Has() first.
  uint8_t PeekU8(size_t ahead = 0) const { return data_[pos_ + ahead]; }

  [[noreturn]] static void Overrun() { throw TDataError("Unexpected end of data"); }

  // Little-endian values at a position of a raw block (caller checks bounds).
  static uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
  static uint32_t Get32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
  }
  static void Put32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
  }

 private:
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t pos_ = 0;
};
