/*
 * Keeps bytes in memory from libsodium's guarded allocator. Allocate replaces any held buffer with
 * a zeroed one, and both the string constructor and copying go through it. Moves hand the pointer
 * over and leave the source empty. Clear, which the destructor also runs, releases the buffer
 * through sodium_free.
 */
#include "formats/encrypt/Secret.h"

#include <sodium.h>

#include <cstring>
#include <new>
#include <utility>

void TSecret::Allocate(size_t size) {
  Clear();
  if (sodium_init() < 0) throw std::bad_alloc();
  if (size == 0) return;
  data_ = static_cast<uint8_t*>(sodium_malloc(size));
  if (!data_) throw std::bad_alloc();
  std::memset(data_, 0, size);
  size_ = size;
}

TSecret::TSecret(std::string_view text) {
  Allocate(text.size());
  if (size_) std::memcpy(data_, text.data(), size_);
}

TSecret::TSecret(const TSecret& other) : TSecret(other.View()) {}

TSecret& TSecret::operator=(const TSecret& other) {
  // The copy is built first and then move-assigned, so the old buffer is freed only after the new
  // one exists.
  if (this != &other) *this = TSecret(other.View());
  return *this;
}

TSecret::TSecret(TSecret&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

TSecret& TSecret::operator=(TSecret&& other) noexcept {
  if (this != &other) {
    Clear();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

TSecret::~TSecret() { Clear(); }

void TSecret::Clear() {
  if (data_) sodium_free(data_);  // wipes before freeing
  data_ = nullptr;
  size_ = 0;
}
