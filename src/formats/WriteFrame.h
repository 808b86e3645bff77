#pragma once
// The shared write buffer: writers append; Flush hands full blocks to the
// target, a file (replaced atomically on Commit) or a memory block.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

#include "base/AtomicFile.h"
#include "base/Memory.h"

class TWriteFrame {
 public:
  static constexpr size_t kBlock = 65536;

  explicit TWriteFrame(TMemory* memory);
  explicit TWriteFrame(const std::filesystem::path& target);
  ~TWriteFrame();

  void Write(const void* data, size_t size) {
    if (size > kBlock - used_) {
      WriteLarge(data, size);
      return;
    }
    std::memcpy(buffer_.get() + used_, data, size);
    used_ += size;
  }
  void Write(std::string_view s) { Write(s.data(), s.size()); }
  void Byte(uint8_t b) {
    if (used_ == kBlock) Flush();
    buffer_[used_++] = b;
  }
  void Word(uint16_t w) {
    Byte(uint8_t(w));
    Byte(uint8_t(w >> 8));
  }
  // Hands the buffered bytes to the target.
  void Flush();
  // Finishes the output: a file target is synced and renamed over the old file.
  void Commit();
  uint64_t Written() const { return written_ + used_; }
  bool ToMemory() const { return memory_ != nullptr; }

  // Turns plain bytes into the stored form just before they are written.
  std::function<void(uint8_t* data, size_t size)> Encrypt;

 private:
  void WriteLarge(const void* data, size_t size);

  std::unique_ptr<uint8_t[]> buffer_;
  size_t used_ = 0;
  uint64_t written_ = 0;
  TMemory* memory_ = nullptr;
  std::unique_ptr<TAtomicFile> file_;
};
