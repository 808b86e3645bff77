/*
 * Buffers a file or a memory block so readers can parse in place. A file source keeps its unread
 * tail at the front of an owned buffer and appends the next block read with pread. Decrypt runs on
 * each block at the file offset where that block began. A memory source is the whole block from
 * the start and never refills. A read error other than an interrupt asks the user to retry, and
 * cancelling throws TAbort.
 */
#include "formats/ReadFrame.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/Errors.h"
#include "base/Format.h"
#include "base/Prompt.h"

TReadFrame::TReadFrame(int fd, uint64_t fileSize, std::string displayName)
    : fd_(fd), storage_(new uint8_t[kBufferSize]), fileSize_(fileSize), name_(std::move(displayName)) {
  buffer_ = writable_ = storage_.get();
  Rewind();
}

TReadFrame::TReadFrame(const uint8_t* data, size_t size, std::string displayName)
    : buffer_(data), limit_(size), fileSize_(size), name_(std::move(displayName)) {}

size_t TReadFrame::ReadBlock(uint8_t* dest, size_t size) {
  for (;;) {
    ssize_t n = ::pread(fd_, dest, size, off_t(filePos_));
    if (n >= 0) {
      if (Decrypt && n > 0) Decrypt(dest, size_t(n), filePos_);
      filePos_ += uint64_t(n);
      return size_t(n);
    }
    if (errno == EINTR) continue;
    if (Ask(Format("Error reading file \"%s\".", name_), TPromptButtons::RetryCancel, TPromptAnswer::Cancel,
            TPromptIcon::Error) != TPromptAnswer::Retry)
      throw TAbort();
  }
}

void TReadFrame::Rewind() {
  Count = 0;
  if (fd_ < 0) return;
  filePos_ = 0;
  fileOffset_ = 0;
  limit_ = 0;
  Refill();
}

bool TReadFrame::Refill() {
  // Refills only when fewer than kLowWater unread bytes remain. For example, Count 65520 with
  // limit_ 65536 leaves 16 bytes; that 16-byte tail moves to the front and up to kBlock bytes
  // follow it, which kBufferSize (kBlock + 35) can hold.
  if (fd_ < 0 || Count + kLowWater <= limit_) return Count < limit_;
  if (filePos_ >= fileSize_) return Count < limit_;
  size_t tail = limit_ - Count;
  std::memmove(writable_, writable_ + Count, tail);
  fileOffset_ += Count;
  Count = 0;
  uint64_t left = fileSize_ - filePos_;
  size_t want = size_t(left < kBlock ? left : kBlock);
  size_t got = ReadBlock(writable_ + tail, want);
  // A file that shrank under us simply ends early.
  if (got < want) fileSize_ = filePos_;
  limit_ = tail + got;
  return Count < limit_;
}

TMemory TReadFrame::ReadRest(size_t limit) {
  TMemory out;
  // Counts from the buffer's file offset plus Count, so bytes already consumed are left out of the
  // size check.
  uint64_t total = fileSize_ - (fileOffset_ + Count);
  if (total > limit) throw TDataError("The file is too large.");
  out.Reserve(size_t(total));
  for (;;) {
    out.Append(buffer_ + Count, limit_ - Count);
    Count = limit_;
    if (fd_ < 0 || filePos_ >= fileSize_) break;
    Refill();
    if (Count >= limit_) break;
  }
  return out;
}
