#pragma once
// The backup folder: time-stamped copies of documents taken before saving
// over them, kept per document (a folder each, or all together), limited in
// number per document and in total size.
//
// Every folder holding copies has an index file naming, in the order they
// were made, each copy, its time and the document it was taken from. Copies
// not in an index are not ours and are left alone; index entries are outside
// data and never name anything outside their folder.
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

struct TBackupSettings {
  std::filesystem::path Folder;
  int MaxFiles = 5;          // copies kept per document; 0: no limit
  bool SepFolders = true;    // a folder for each document
  int64_t MaxAmountMB = 10;  // the size limit of the whole backup folder
};

struct TBackupCopy {
  std::filesystem::path Path;
  std::string Document;  // the file the copy was taken from
  int64_t Time = 0;      // seconds since the epoch
  uint64_t Size = 0;
  size_t Order = 0;      // position among copies made in the same second
};

inline constexpr const char* kBackupIndexName = ".korvelin-backups";

// "2026-12-13 22-45-01" (local time).
std::string BackupStamp(int64_t time);
// "Report 2026-12-13 22-45-01.rtf"; serial 2 and up adds " (2)".
std::string BackupCopyName(const std::filesystem::path& document, int64_t time, int serial);
// The per-document folder name: the document's name, " (2)"... for others of that name.
std::string BackupFolderName(const std::filesystem::path& document, int serial);
// True for one plain name component (no separators, not "." or "..").
bool IsPlainName(const std::string& name);
// True when `path` lies inside `folder` (both taken lexically).
bool InsideFolder(const std::filesystem::path& folder, const std::filesystem::path& path);

// The copies (of one document) to delete so that the newest `maxFiles` stay;
// `copies` in any order, the result oldest first.
std::vector<TBackupCopy> CopiesOverLimit(std::vector<TBackupCopy> copies, int maxFiles);
// The oldest copies (of any document) to delete so that `need` more bytes fit
// under `limit`; empty when they fit already, every copy when they never will.
std::vector<TBackupCopy> CopiesToMakeRoom(std::vector<TBackupCopy> copies, uint64_t need, uint64_t limit);
// The size limit, in megabytes, raised until `total` bytes fit: the larger of
// limit + 1 and limit * 120 / 100, repeatedly.
int64_t RaisedBackupLimit(int64_t limitMB, uint64_t total);

// Index lines: "time\tname\tdocument", with %, tab and line ends escaped.
std::string EncodeBackupIndex(const std::vector<TBackupCopy>& copies);
// Entries whose name is not a plain name are dropped.
std::vector<TBackupCopy> DecodeBackupIndex(const std::string& text, const std::filesystem::path& folder);

class TBackupStore {
 public:
  explicit TBackupStore(TBackupSettings settings);

  const TBackupSettings& Settings() const { return settings_; }
  // The documents with copies, sorted.
  std::vector<std::string> Documents() const;
  // A document's copies, newest first; copies whose file is gone are left out.
  std::vector<TBackupCopy> CopiesOf(const std::string& document) const;
  // Every copy in the folder.
  std::vector<TBackupCopy> AllCopies() const;
  uint64_t TotalSize() const;
  // Whether `bytes` more fit under the size limit.
  bool Fits(uint64_t bytes) const;
  // The path a copy of `document` made at `time` would take (for the length check).
  std::filesystem::path NextCopyPath(const std::filesystem::path& document, int64_t time) const;

  // Writes a copy atomically, records it and applies the count limit.
  // Throws TError when the folder or the copy cannot be written.
  TBackupCopy Add(const std::filesystem::path& document, std::span<const uint8_t> bytes, int64_t time);
  // Copies the document's file as it is now.
  TBackupCopy AddFile(const std::filesystem::path& document, int64_t time);
  // Deletes a copy and its index entry; false when the copy is not one of ours.
  bool Remove(const TBackupCopy& copy);
  // Deletes the oldest copies until `need` bytes fit.
  void MakeRoom(uint64_t need);
  // Puts a copy back as its document: the document's current file becomes a
  // new copy first, then the copy's bytes replace it atomically.
  void Restore(const TBackupCopy& copy, int64_t time);

 private:
  std::filesystem::path FolderFor(const std::filesystem::path& document, bool create) const;
  std::vector<std::filesystem::path> CopyFolders() const;
  bool Owns(const TBackupCopy& copy) const;

  TBackupSettings settings_;
};

// Reads a whole file (the document to back up, a copy to restore).
std::vector<uint8_t> ReadBackupFile(const std::filesystem::path& path);
// Now, in seconds since the epoch.
int64_t BackupNow();
