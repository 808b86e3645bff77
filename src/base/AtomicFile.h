#pragma once
// Atomic replacement of a file: the data goes to a temporary file in the same
// folder, is flushed and synced, and is renamed over the target. Until Commit
// succeeds the old file stays byte-identical; an uncommitted file is removed.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

class TAtomicFile {
 public:
  explicit TAtomicFile(const std::filesystem::path& target);
  TAtomicFile(const TAtomicFile&) = delete;
  TAtomicFile& operator=(const TAtomicFile&) = delete;
  ~TAtomicFile();

  void Write(const void* data, size_t size);
  void Write(std::string_view s) { Write(s.data(), s.size()); }
  void Write(std::span<const uint8_t> s) { Write(s.data(), s.size()); }
  // Flushes, syncs and renames; throws TError and keeps the old file on failure.
  void Commit();
  // Drops the temporary file.
  void Discard();
  const std::filesystem::path& Target() const { return target_; }
  uint64_t Written() const { return written_; }

 private:
  void Flush();
  void Fail(const char* what);

  std::filesystem::path target_;
  std::filesystem::path temp_;
  int fd_ = -1;
  unsigned char* buffer_;
  size_t used_ = 0;
  uint64_t written_ = 0;
};

void WriteFileAtomic(const std::filesystem::path& target, std::span<const uint8_t> data);
void WriteFileAtomic(const std::filesystem::path& target, std::string_view data);
