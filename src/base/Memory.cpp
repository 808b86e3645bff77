/*
 * Implements TMemory, a byte buffer in malloc storage: data_ holds capacity_ bytes, of which the
 * first size_ are in use. Every path that grows the buffer goes through Grow, which sizes by
 * CapacityFor and then reallocs. Any pointer into the buffer can therefore become invalid after
 * SetSize, Reserve, Append or Insert. Multi-byte appends are written low byte first.
 */
#include "base/Memory.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>
#include <utility>

#include "base/AtomicFile.h"
#include "base/Errors.h"
#include "base/Format.h"

// The moved-from buffer is left empty, with null data and zero capacity.
TMemory::TMemory(TMemory&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

TMemory& TMemory::operator=(const TMemory& other) {
  if (this != &other) Assign(other.data_, other.size_);
  return *this;
}

TMemory& TMemory::operator=(TMemory&& other) noexcept {
  if (this != &other) {
    std::free(data_);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
  }
  return *this;
}

TMemory::~TMemory() { std::free(data_); }

bool TMemory::operator==(const TMemory& other) const {
  // Two empty buffers compare equal even when one data pointer is null, because memcmp is skipped
  // at size 0.
  return size_ == other.size_ && (size_ == 0 || std::memcmp(data_, other.data_, size_) == 0);
}

// Example: size 100 doubles 16, 32, 64, 128 and gives 128; size 0 gives 16; size 1000 gives 1250.
size_t TMemory::CapacityFor(size_t size) {
  if (size < 256) {
    size_t c = 16;
    while (c < size) c *= 2;
    return c;
  }
  return size + size / 4;
}

void TMemory::Grow(size_t size) {
  if (size <= capacity_) return;
  size_t cap = CapacityFor(size);
  // If realloc fails, the old block stays owned and unchanged, and bad_alloc leaves the buffer as
  // it was.
  void* p = std::realloc(data_, cap);
  if (!p) throw std::bad_alloc();
  data_ = static_cast<uint8_t*>(p);
  capacity_ = cap;
}

void TMemory::Reserve(size_t capacity) { Grow(capacity); }

void TMemory::SetSize(size_t size) {
  Grow(size);
  // Shrinking keeps the capacity; growing zero-fills only the bytes past the old size.
  if (size > size_) std::memset(data_ + size_, 0, size - size_);
  size_ = size;
}

// Unlike SetSize(0), this releases the storage itself.
void TMemory::Clear() {
  std::free(data_);
  data_ = nullptr;
  size_ = capacity_ = 0;
}

void TMemory::Attach(void* data, size_t size, size_t capacity) {
  // Attaching the block already held only updates the sizes, so the block is not freed and then
  // reused.
  if (data == data_) {
    size_ = size;
    capacity_ = capacity;
    return;
  }
  std::free(data_);
  data_ = static_cast<uint8_t*>(data);
  size_ = size;
  capacity_ = capacity < size ? size : capacity;
}

uint8_t* TMemory::Detach() {
  size_ = capacity_ = 0;
  return std::exchange(data_, nullptr);
}

void TMemory::Assign(const void* data, size_t size) {
  // An empty assignment keeps the storage for later reuse.
  if (size == 0) {
    size_ = 0;
    return;
  }
  // The source may lie inside this buffer.
  if (data >= data_ && data < data_ + capacity_) {
    // memmove is needed because the source and the destination can overlap within one block.
    std::memmove(data_, data, size);
    size_ = size;
    return;
  }
  Grow(size);
  std::memcpy(data_, data, size);
  size_ = size;
}

void TMemory::Append(const void* data, size_t size) {
  if (size == 0) return;
  if (data >= data_ && data < data_ + capacity_) {
    // The source is copied out first, because Grow may realloc and leave `data` pointing at freed
    // memory.
    TMemory copy(data, size);
    Append(copy.data_, size);
    return;
  }
  Grow(size_ + size);
  std::memcpy(data_ + size_, data, size);
  size_ += size;
}

void TMemory::Append8(uint8_t v) {
  Grow(size_ + 1);
  data_[size_++] = v;
}

void TMemory::Append16(uint16_t v) {
  // Example: 0x1234 is appended as the bytes 34 12.
  uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
  Append(b, 2);
}

void TMemory::Append32(uint32_t v) {
  uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
  Append(b, 4);
}

void TMemory::Insert(size_t offset, const void* data, size_t size) {
  if (offset > size_) throw TError("Insert offset out of range - TMemory.Insert");
  if (size == 0) return;
  if (data >= data_ && data < data_ + capacity_) {
    TMemory copy(data, size);
    Insert(offset, copy.data_, size);
    return;
  }
  Grow(size_ + size);
  // Moves the tail up to open the gap; with offset == size_ it moves zero bytes.
  std::memmove(data_ + offset + size, data_ + offset, size_ - offset);
  std::memcpy(data_ + offset, data, size);
  size_ += size;
}

void TMemory::Delete(size_t offset, size_t count) {
  if (offset > size_) throw TError("Delete offset out of range - TMemory.Delete");
  // The count is clamped to the end: Delete(2, 100) on 5 bytes removes 3.
  if (count > size_ - offset) count = size_ - offset;
  std::memmove(data_ + offset, data_ + offset + count, size_ - offset - count);
  size_ -= count;
}

void TMemory::CopyOut(size_t offset, void* dest, size_t count) const {
  // The test is written as a subtraction so that offset + count cannot overflow.
  if (offset > size_ || count > size_ - offset)
    throw TError("Copy range out of range - TMemory.CopyOut");
  if (count) std::memcpy(dest, data_ + offset, count);
}

void TMemory::LoadFromFile(const std::filesystem::path& path, size_t limit) {
  // The size is reset first, so every throw below leaves the buffer empty while its capacity is
  // kept.
  size_ = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) throw TError(Format("Cannot open file \"%s\".", path.string()));
  in.seekg(0, std::ios::end);
  std::streamoff len = in.tellg();
  if (len < 0) throw TError(Format("Cannot read file \"%s\".", path.string()));
  if (static_cast<uint64_t>(len) > limit)
    throw TError(Format("File \"%s\" is too large.", path.string()));
  in.seekg(0);
  SetSize(static_cast<size_t>(len));
  if (len && !in.read(reinterpret_cast<char*>(data_), len)) {
    // After a short read the zero-filled bytes are not exposed, because the size returns to 0.
    size_ = 0;
    throw TError(Format("Cannot read file \"%s\".", path.string()));
  }
}

void TMemory::SaveToFile(const std::filesystem::path& path) const {
  WriteFileAtomic(path, Bytes());
}
