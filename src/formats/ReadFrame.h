#pragma once
// The shared read buffer: readers parse in place and call Refill whenever
// fewer than 32 unread bytes remain. A memory source is one block.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/Memory.h"

class TReadFrame {
 public:
  static constexpr size_t kBlock = 65536;
  static constexpr size_t kBufferSize = kBlock + 35;
  static constexpr size_t kLowWater = 32;

  // Reads the open file `fd` (not owned) from its start.
  TReadFrame(int fd, uint64_t fileSize, std::string displayName);
  // Reads a block of memory (clipboard data, built-in templates).
  TReadFrame(const uint8_t* data, size_t size, std::string displayName);

  const uint8_t* Buffer() const { return buffer_; }
  size_t Limit() const { return limit_; }  // valid bytes in the buffer
  size_t Count = 0;                          // read position in the buffer
  uint64_t FileOffset() const { return fileOffset_; }  // file offset of Buffer()[0]
  uint64_t FileSize() const { return fileSize_; }
  const std::string& DisplayName() const { return name_; }
  bool IsMemory() const { return fd_ < 0; }

  // Moves the unread tail to the front and reads more when fewer than 32
  // unread bytes remain; false when nothing is left to read.
  bool Refill();
  // Rewinds to the start of the source.
  void Rewind();
  // True when every byte of the source has been consumed.
  bool AtEnd() const { return Count >= limit_ && fileOffset_ + limit_ >= fileSize_; }
  size_t Available() const { return limit_ - Count; }
  // Next byte (refilling as needed), or -1 at the end.
  int Get() {
    if (Count + kLowWater > limit_) Refill();
    return Count < limit_ ? buffer_[Count++] : -1;
  }
  int Peek() {
    if (Count + kLowWater > limit_) Refill();
    return Count < limit_ ? buffer_[Count] : -1;
  }
  // The rest of the source as one block (readers that need random access);
  // fails with TDataError above `limit` bytes.
  TMemory ReadRest(size_t limit);

  // Turns bytes read from the file into plain bytes (encrypted documents).
  std::function<void(uint8_t* data, size_t size, uint64_t offset)> Decrypt;

 private:
  size_t ReadBlock(uint8_t* dest, size_t size);

  int fd_ = -1;
  std::unique_ptr<uint8_t[]> storage_;
  const uint8_t* buffer_ = nullptr;
  uint8_t* writable_ = nullptr;
  size_t limit_ = 0;
  uint64_t fileOffset_ = 0;
  uint64_t fileSize_ = 0;
  uint64_t filePos_ = 0;  // bytes consumed from the file so far
  std::string name_;
};
