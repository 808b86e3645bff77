#pragma once
// TMemory: the growable byte buffer used everywhere.
// Capacity: below 256 bytes it rounds up to 16, 32, 64, 128 or 256;
// above, it grows to the size plus a quarter.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

class TMemory {
 public:
  TMemory() = default;
  TMemory(const void* data, size_t size) { Assign(data, size); }
  TMemory(const TMemory& other) { Assign(other.data_, other.size_); }
  TMemory(TMemory&& other) noexcept;
  TMemory& operator=(const TMemory& other);
  TMemory& operator=(TMemory&& other) noexcept;
  ~TMemory();

  uint8_t* Data() { return data_; }
  const uint8_t* Data() const { return data_; }
  size_t Size() const { return size_; }
  size_t Capacity() const { return capacity_; }
  bool Empty() const { return size_ == 0; }
  uint8_t& operator[](size_t i) { return data_[i]; }
  uint8_t operator[](size_t i) const { return data_[i]; }
  std::span<const uint8_t> Bytes() const { return {data_, size_}; }
  std::string_view View() const { return {reinterpret_cast<const char*>(data_), size_}; }
  bool operator==(const TMemory& other) const;

  // Changes the size in use; new bytes are zero.
  void SetSize(size_t size);
  // Makes room for at least `capacity` bytes without changing the size.
  void Reserve(size_t capacity);
  // Frees the storage.
  void Clear();
  // Takes ownership of a block allocated with malloc.
  void Attach(void* data, size_t size, size_t capacity);
  // Gives up the storage to the caller (free with std::free).
  uint8_t* Detach();
  void Assign(const void* data, size_t size);

  void Append(const void* data, size_t size);
  void Append(std::string_view s) { Append(s.data(), s.size()); }
  void Append8(uint8_t v);
  void Append16(uint16_t v);
  void Append32(uint32_t v);
  void Insert(size_t offset, const void* data, size_t size);
  void Delete(size_t offset, size_t count);
  // Copies `count` bytes from `offset` to `dest`; the range must lie inside.
  void CopyOut(size_t offset, void* dest, size_t count) const;

  // Reads a whole file; fails with TError "Cannot open file ..." and leaves
  // the buffer empty. `limit` caps the size accepted.
  void LoadFromFile(const std::filesystem::path& path, size_t limit = SIZE_MAX);
  // Replaces the file atomically with the buffer's contents.
  void SaveToFile(const std::filesystem::path& path) const;

  static size_t CapacityFor(size_t size);

 private:
  void Grow(size_t size);

  uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
};
