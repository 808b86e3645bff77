/*
 * Keeps one RTF safe copy for each open document in a private folder, and holds each copy under an
 * exclusive flock taken by this process. Write saves the document to memory through SaveDocument,
 * writes it atomically under a name from NewName, then locks the file that replaced the old one.
 * Remove deletes the copy, Release only drops the lock so the file outlives the session, and Adopt
 * takes over a restored copy. FindOrphans returns any copy in the folder that it can lock and that
 * no entry names. The entries_ map, keyed by document address, is the state all of them share.
 */
#include "shell/SafeCopies.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "base/AtomicFile.h"
#include "base/Errors.h"
#include "base/Format.h"
#include "formats/Driver.h"
#include "model/Document.h"

namespace fs = std::filesystem;

// Closing the descriptors releases the locks but leaves the files, so copies that were never
// removed are found as orphans at the next start.
TSafeCopies::~TSafeCopies() {
  for (auto& [doc, e] : entries_)
    if (e.Fd >= 0) ::close(e.Fd);
}

fs::path TSafeCopies::DefaultFolder() {
  const char* state = std::getenv("XDG_STATE_HOME");
  fs::path base;
  // A relative XDG_STATE_HOME is ignored, as the XDG base directory rules require; with neither
  // variable set the base becomes /tmp/.local/state.
  if (state && *state && fs::path(state).is_absolute()) {
    base = state;
  } else {
    const char* home = std::getenv("HOME");
    base = fs::path(home && *home ? home : "/tmp") / ".local" / "state";
  }
  return base / "korvelin" / "SafeCopies";
}

bool TSafeCopies::EnsureFolder() const {
  std::error_code ec;
  // Errors here are ignored; the lstat check below decides. lstat does not follow a symlink at
  // Folder, so a link fails S_ISDIR.
  fs::create_directories(Folder, ec);
  struct stat st;
  if (::lstat(Folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
  // Only the permission bits are compared: a folder at 0755 is tightened by chmod, and a failing
  // chmod fails the whole check.
  if ((st.st_mode & 0777) != 0700 && ::chmod(Folder.c_str(), 0700) != 0) return false;
  return true;
}

fs::path TSafeCopies::NewName() const {
  // Unique across instances and runs: process, time and a counter.
  static unsigned counter = 0;
  for (;;) {
    // The time is masked to 31 bits so it fits an int; the counter is static, so it is shared by
    // every instance in the process and never repeats within a second.
    std::string name = Format("%d-%d-%d", int(::getpid()), int(std::time(nullptr) & 0x7fffffff), int(++counter));
    fs::path p = Folder / (name + kExtension);
    std::error_code ec;
    if (!fs::exists(p, ec)) return p;
  }
}

int TSafeCopies::Lock(const fs::path& path) {
  // O_NOFOLLOW refuses a symlink as the last path component; O_RDWR needs write permission on the
  // file.
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return -1;
  // LOCK_NB makes the call fail at once when another descriptor holds the lock, instead of waiting
  // for it.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool TSafeCopies::Write(TDoc& doc) {
  if (!EnsureFolder()) return false;
  TMemory data;
  TDocSavingOptions o;
  o.Memory = &data;
  o.Copy = true;
  o.SafeCopy = true;
  o.Format = fcRtf;
  // The flag is raised only for the length of the save; StatusFactsOf checks it and skips reading
  // the file size meanwhile.
  doc.File.WritingSafeCopy = true;
  int result = SaveDocument(doc, o);
  doc.File.WritingSafeCopy = false;
  if (result != srSaved) return false;
  // The first Write for a document creates its entry here, with an empty path and Fd -1.
  TEntry& e = entries_[&doc];
  if (e.Path.empty()) e.Path = NewName();
  try {
    TAtomicFile f(e.Path);
    f.Write(data.Data(), data.Size());
    f.Commit();
  } catch (const std::exception&) {
    // An entry holding no lock is dropped, so Has turns false; an entry that holds a lock stays
    // and still stands for its last copy written.
    if (e.Fd < 0) entries_.erase(&doc);
    return false;
  }
  ::chmod(e.Path.c_str(), 0600);
  // The rename put a new file in place: the lock moves to it.
  if (e.Fd >= 0) ::close(e.Fd);
  // Lock can return -1; the entry then keeps the path with no lock held.
  e.Fd = Lock(e.Path);
  return true;
}

void TSafeCopies::Remove(const TDoc& doc) {
  auto it = entries_.find(&doc);
  if (it == entries_.end()) return;
  std::error_code ec;
  // The remove error is ignored, since the file may already be gone.
  fs::remove(it->second.Path, ec);
  if (it->second.Fd >= 0) ::close(it->second.Fd);
  entries_.erase(it);
}

void TSafeCopies::Release(const TDoc& doc) {
  auto it = entries_.find(&doc);
  if (it == entries_.end()) return;
  if (it->second.Fd >= 0) ::close(it->second.Fd);
  entries_.erase(it);
}

fs::path TSafeCopies::PathOf(const TDoc& doc) const {
  auto it = entries_.find(&doc);
  return it == entries_.end() ? fs::path() : it->second.Path;
}

void TSafeCopies::Adopt(const TDoc& doc, const fs::path& path) {
  // Release closes any lock on the document's previous copy without deleting that file.
  Release(doc);
  TEntry e;
  e.Path = path;
  e.Fd = Lock(path);
  entries_[&doc] = e;
}

std::vector<fs::path> TSafeCopies::FindOrphans() const {
  std::vector<std::pair<fs::file_time_type, fs::path>> found;
  std::error_code ec;
  struct stat st;
  // The folder must belong to the effective user; when it is missing, or owned by someone else, no
  // orphans are reported.
  if (::lstat(Folder.c_str(), &st) != 0 || st.st_uid != ::geteuid()) return {};
  for (const auto& entry : fs::directory_iterator(Folder, ec)) {
    const fs::path& p = entry.path();
    // is_regular_file follows links, so the is_symlink test is what excludes symlinked copies.
    if (p.extension() != kExtension || !entry.is_regular_file(ec) || entry.is_symlink(ec)) continue;
    bool ours = false;
    for (const auto& [doc, e] : entries_)
      if (e.Path == p) ours = true;
    if (ours) continue;
    // A successful probe lock is closed at once, so the file stays free for whoever restores it.
    int fd = Lock(p);
    if (fd < 0) continue;  // a running instance holds it
    ::close(fd);
    found.emplace_back(entry.last_write_time(ec), p);
  }
  // The pairs sort by write time first, so the oldest copy comes first; equal times fall back to
  // path order.
  std::sort(found.begin(), found.end());
  std::vector<fs::path> out;
  for (auto& f : found) out.push_back(f.second);
  return out;
}
