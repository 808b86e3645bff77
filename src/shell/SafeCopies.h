#pragma once
// Safe copies: RTF copies of modified documents written from time to time so
// that a crash loses little. They live outside the per-process temporary
// folder so that they survive a crash and a reboot; while a document is open
// its running instance holds a lock on its copy, so that a copy nobody locks
// is one a dead session left.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

class TDoc;

class TSafeCopies {
 public:
  TSafeCopies() = default;
  TSafeCopies(const TSafeCopies&) = delete;
  TSafeCopies& operator=(const TSafeCopies&) = delete;
  ~TSafeCopies();

  static constexpr const char* kExtension = ".ksc";
  // $XDG_STATE_HOME/korvelin/SafeCopies (~/.local/state/... without it).
  static std::filesystem::path DefaultFolder();
  std::filesystem::path Folder = DefaultFolder();

  // Creates the folder with mode 0700; false when it cannot be made private.
  bool EnsureFolder() const;
  // Writes the document's copy atomically (mode 0600) and holds its lock;
  // the document's name, format and Modified state stay as they are.
  bool Write(TDoc& doc);
  // The copy is no longer needed (saved, or not to be saved): deleted.
  void Remove(const TDoc& doc);
  // The document closes without questions: the copy stays for the next start.
  void Release(const TDoc& doc);
  bool Has(const TDoc& doc) const { return entries_.count(&doc) != 0; }
  std::filesystem::path PathOf(const TDoc& doc) const;
  // A restored copy stands for its document until the next one is written.
  void Adopt(const TDoc& doc, const std::filesystem::path& path);
  // Copies no running instance holds (they can be locked), oldest first.
  std::vector<std::filesystem::path> FindOrphans() const;

 private:
  struct TEntry {
    std::filesystem::path Path;
    int Fd = -1;
  };
  std::filesystem::path NewName() const;
  static int Lock(const std::filesystem::path& path);

  std::map<const TDoc*, TEntry> entries_;
};
