/*
 * Writes a file so that readers see either the old content or the whole new one. The constructor
 * creates a hidden temporary next to the target. Write buffers into a 64 KiB block that Flush
 * pushes to the descriptor. Commit flushes, syncs, closes and renames the temporary over the
 * target. Discard, also run by the destructor, closes and deletes whatever temporary is left, and
 * the two WriteFileAtomic helpers run that sequence for one block of data.
 */
#include "base/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/Errors.h"
#include "base/Format.h"

namespace {
constexpr size_t kBufferSize = 1 << 16;

// Setting the mask is the only way to read it, so it is set and restored at once and the result
// cached; a umask of 022 is read as 022 and left unchanged.
mode_t CurrentUmask() {
  // Read once; umask() itself can only be read by setting it.
  static const mode_t mask = [] {
    mode_t m = umask(022);
    umask(m);
    return m;
  }();
  return mask;
}
}  // namespace

TAtomicFile::TAtomicFile(const std::filesystem::path& target)
    : buffer_(static_cast<unsigned char*>(std::malloc(kBufferSize))) {
  std::error_code ec;
  // Write through symbolic links to the file they name.
  target_ = std::filesystem::exists(target, ec) ? std::filesystem::canonical(target, ec) : target;
  if (ec || target_.empty()) target_ = target;
  target_ = std::filesystem::absolute(target_, ec);
  std::filesystem::path dir = target_.parent_path();
  // The temporary sits in the target's folder so the rename stays within one file system: "a.txt"
  // gets ".a.txt.XXXXXX", with the X's filled in by mkostemp.
  std::string pattern = (dir / ("." + target_.filename().string() + ".XXXXXX")).string();
  fd_ = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd_ < 0) {
    std::free(buffer_);
    throw TError(Format("Cannot create file \"%s\". %s", target.string(), std::strerror(errno)));
  }
  temp_ = pattern;
  struct stat st;
  // An existing target's permission bits are kept; a new file gets 0666 less the umask, which is
  // 0644 under umask 022.
  mode_t mode = (::stat(target_.c_str(), &st) == 0) ? (st.st_mode & 07777) : (0666 & ~CurrentUmask());
  fchmod(fd_, mode);
}

TAtomicFile::~TAtomicFile() {
  Discard();
  std::free(buffer_);
}

void TAtomicFile::Fail(const char* what) {
  // errno is saved first because the close and unlink in Discard can change it.
  int err = errno;
  Discard();
  throw TError(Format("Cannot write file \"%s\". %s", target_.string(), std::strerror(err)));
  (void)what;
}

void TAtomicFile::Flush() {
  size_t done = 0;
  // write may take fewer bytes than asked, so it loops, and it retries when a signal interrupts
  // it.
  while (done < used_) {
    ssize_t n = ::write(fd_, buffer_ + done, used_ - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("write");
    }
    done += static_cast<size_t>(n);
  }
  used_ = 0;
}

void TAtomicFile::Write(const void* data, size_t size) {
  if (fd_ < 0) throw TError("Writing to a closed file - TAtomicFile.Write");
  const unsigned char* p = static_cast<const unsigned char*>(data);
  // Counts every byte accepted, including those still only in the buffer.
  written_ += size;
  while (size) {
    if (used_ == kBufferSize) Flush();
    size_t n = std::min(size, kBufferSize - used_);
    std::memcpy(buffer_ + used_, p, n);
    used_ += n;
    p += n;
    size -= n;
  }
}

void TAtomicFile::Commit() {
  if (fd_ < 0) throw TError("Committing a closed file - TAtomicFile.Commit");
  Flush();
  // The data reaches the disk before the rename, so the target never names a half-written file.
  if (::fsync(fd_) != 0) Fail("fsync");
  if (::close(fd_) != 0) {
    // The descriptor is dropped before Fail so that Discard does not close it a second time.
    fd_ = -1;
    Fail("close");
  }
  fd_ = -1;
  if (::rename(temp_.c_str(), target_.c_str()) != 0) Fail("rename");
  // Cleared so that the destructor's Discard does not delete the file now at the target.
  temp_.clear();
  // Make the rename itself durable.
  int dir = ::open(target_.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

void TAtomicFile::Discard() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temp_.empty()) {
    ::unlink(temp_.c_str());
    temp_.clear();
  }
  used_ = 0;
}

void WriteFileAtomic(const std::filesystem::path& target, std::span<const uint8_t> data) {
  TAtomicFile f(target);
  f.Write(data);
  f.Commit();
}

void WriteFileAtomic(const std::filesystem::path& target, std::string_view data) {
  TAtomicFile f(target);
  f.Write(data);
  f.Commit();
}
