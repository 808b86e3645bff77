/*
 * Creates one private temporary folder per process, on first use and under a mutex, in TMPDIR (or
 * /tmp) with the user id in its name. A static object's destructor removes the folder at exit.
 * While the process lives, the folder stays locked with flock through an open descriptor, which
 * lets TempFolderAbandoned tell a live folder from one left behind. NewTempPath builds names
 * inside the folder from the process id and an atomic counter.
 */
#include "base/TempFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "base/Errors.h"
#include "base/Format.h"

namespace {
std::mutex g_lock;
std::filesystem::path g_folder;
std::atomic<unsigned> g_counter{0};

struct TRemover {
  ~TRemover() { RemovePrivateTempFolder(); }
} g_remover;
}  // namespace

const std::filesystem::path& PrivateTempFolder() {
  std::lock_guard lock(g_lock);
  if (g_folder.empty()) {
    const char* base = std::getenv("TMPDIR");
    std::string root = (base && *base) ? base : "/tmp";
    // mkdtemp fills in the XXXXXX in place, so `pattern` holds the real folder name afterwards.
    std::string pattern = root + "/korvelin-" + IntToStr(getuid()) + "-L-XXXXXX";  // L: locked while in use
    if (!mkdtemp(pattern.data()))
      throw TError(Format("Cannot create a temporary folder in \"%s\". %s", root, std::strerror(errno)));
    ::chmod(pattern.c_str(), 0700);
    // Held while the process lives: a folder nobody locks was left by a dead one.
    int fd = ::open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) ::flock(fd, LOCK_EX | LOCK_NB);
    g_folder = pattern;
  }
  return g_folder;
}

std::filesystem::path NewTempPath(std::string_view stem, std::string_view ext) {
  const auto& dir = PrivateTempFolder();
  for (;;) {
    // Example: stem "Pic", process 4242, counter 7 and ext "png" give "~KorPic4242_7.png". The
    // atomic counter keeps concurrent callers apart, and the loop moves past names that already
    // exist.
    std::string name = "~Kor" + std::string(stem) + IntToStr(getpid()) + "_" + IntToStr(++g_counter);
    if (!ext.empty()) name += (ext.front() == '.' ? "" : ".") + std::string(ext);
    std::filesystem::path p = dir / name;
    std::error_code ec;
    if (!std::filesystem::exists(p, ec)) return p;
  }
}

void RemovePrivateTempFolder() {
  std::lock_guard lock(g_lock);
  if (g_folder.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(g_folder, ec);
  // Clearing the path lets a later PrivateTempFolder call create a fresh folder.
  g_folder.clear();
}

bool TempFolderAbandoned(const std::filesystem::path& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  struct stat st;
  // Only a folder owned by this user counts. O_NOFOLLOW refuses a symbolic link. The exclusive
  // lock succeeds only when no live process holds it, and closing the descriptor releases it
  // again.
  bool dead = ::fstat(fd, &st) == 0 && st.st_uid == ::getuid() && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return dead;
}
