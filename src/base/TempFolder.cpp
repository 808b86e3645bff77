#include "base/TempFolder.h"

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
    std::string pattern = root + "/korvelin-" + IntToStr(getuid()) + "-XXXXXX";
    if (!mkdtemp(pattern.data()))
      throw TError(Format("Cannot create a temporary folder in \"%s\". %s", root, std::strerror(errno)));
    ::chmod(pattern.c_str(), 0700);
    g_folder = pattern;
  }
  return g_folder;
}

std::filesystem::path NewTempPath(std::string_view stem, std::string_view ext) {
  const auto& dir = PrivateTempFolder();
  for (;;) {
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
  g_folder.clear();
}
