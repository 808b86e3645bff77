#pragma once
// Bytes that must not outlive their use: passwords and keys, held in
// guarded memory that is locked, never swapped, and wiped when freed.
#include <cstddef>
#include <cstdint>
#include <string_view>

class TSecret {
 public:
  TSecret() = default;
  explicit TSecret(std::string_view text);
  TSecret(const TSecret& other);
  TSecret& operator=(const TSecret& other);
  TSecret(TSecret&& other) noexcept;
  TSecret& operator=(TSecret&& other) noexcept;
  ~TSecret();

  // Guarded storage of `size` bytes (zero), replacing what was held.
  void Allocate(size_t size);
  void Clear();
  bool Empty() const { return size_ == 0; }
  size_t Size() const { return size_; }
  uint8_t* Data() { return data_; }
  const uint8_t* Data() const { return data_; }
  std::string_view View() const { return {reinterpret_cast<const char*>(data_), size_}; }

 private:
  uint8_t* data_ = nullptr;
  size_t size_ = 0;
};
