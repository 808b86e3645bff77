/*
 * Buffers writer output in one kBlock-sized block. Each full or final block, after Encrypt, goes
 * to either a memory block or an atomic file. Write and Byte flush only when the block is full,
 * and Commit flushes the last partial block before committing a file target.
 */
#include "formats/WriteFrame.h"

#include <cstring>

TWriteFrame::TWriteFrame(TMemory* memory) : buffer_(new uint8_t[kBlock]), memory_(memory) {}

TWriteFrame::TWriteFrame(const std::filesystem::path& target)
    : buffer_(new uint8_t[kBlock]), file_(std::make_unique<TAtomicFile>(target)) {}

TWriteFrame::~TWriteFrame() = default;

void TWriteFrame::Flush() {
  if (used_ == 0) return;
  if (Encrypt) Encrypt(buffer_.get(), used_);
  if (memory_)
    memory_->Append(buffer_.get(), used_);
  else
    file_->Write(buffer_.get(), used_);
  written_ += used_;
  used_ = 0;
}

void TWriteFrame::WriteLarge(const void* data, size_t size) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  while (size) {
    if (used_ == kBlock) Flush();
    // Copies at most the room left, so a large write is split across as many flushed blocks as it
    // needs.
    size_t n = std::min(size, kBlock - used_);
    std::memcpy(buffer_.get() + used_, p, n);
    used_ += n;
    p += n;
    size -= n;
  }
}

void TWriteFrame::Commit() {
  Flush();
  if (file_) file_->Commit();
}
