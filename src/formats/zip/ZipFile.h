#pragma once
// TZipFile: writes a new ZIP archive, member by member, from files or from
// memory. The archive is written through TAtomicFile: until Close succeeds an
// existing file of that name stays as it was, and a failed archive (or one
// never closed) is never left behind.
//
// Members are deflated (raw deflate, level 6) unless stored is asked for or
// deflating would not make them smaller. Names are written in UTF-8 with the
// UTF-8 flag when they are not plain ASCII. The plain ZIP format has 16-bit
// member counts and 32-bit sizes and offsets; a member or an archive that
// would not fit is refused (the add fails) instead of being written wrong.
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>

#include "base/Memory.h"

class TAtomicFile;

class TZipFile {
 public:
  static constexpr size_t kMaxMembers = 65535;

  TZipFile();
  ~TZipFile();
  TZipFile(const TZipFile&) = delete;
  TZipFile& operator=(const TZipFile&) = delete;

  // Starts the archive; false (with Error()) when the file cannot be created.
  bool Open(const std::filesystem::path& archive);
  // Starts an archive built in memory (appended to `out`, which must outlive
  // the writer); on failure `out` is left as it was.
  bool Open(TMemory* out);
  // Adds the contents of a file. A source that cannot be opened shows
  // "Cannot open file "%s"." and fails the archive. A name already used gets
  // " (2)", " (3)"... before its extension.
  bool Add(const std::filesystem::path& source, std::string_view member, bool stored = false);
  // Adds bytes from memory, dated `modified` (now when not given).
  bool AddData(std::string_view member, std::span<const uint8_t> data, bool stored = false,
               std::optional<std::time_t> modified = std::nullopt);
  bool AddData(std::string_view member, std::string_view data, bool stored = false,
               std::optional<std::time_t> modified = std::nullopt);
  // Writes the directory and puts the archive in place. When anything failed
  // before or now, nothing is written and the result is false.
  bool Close();

  bool Failed() const { return failed_; }
  // The first failure, for the caller's message.
  const std::string& Error() const { return error_; }
  size_t Count() const { return count_; }

 private:
  struct TPacked;
  bool Fail(std::string message);
  bool Put(std::string_view member, TPacked& packed, std::time_t modified, uint32_t mode);
  bool IsOpen() const { return file_ || memory_; }
  void Emit(std::span<const uint8_t> bytes);
  std::string UniqueName(std::string_view member);

  std::filesystem::path path_;
  std::unique_ptr<TAtomicFile> file_;
  TMemory* memory_ = nullptr;
  size_t memoryStart_ = 0;
  uint64_t offset_ = 0;  // bytes written so far
  size_t count_ = 0;
  TMemory directory_;
  std::unordered_set<std::string> used_;  // member names in use, lower case
  bool failed_ = false;
  std::string error_;
};

// Writes every file under `folder` (sorted, by path relative to the folder)
// into a new archive. With a mimetype text (EPUB, ODT) the member "mimetype"
// holding it comes first and is stored uncompressed. False when anything failed;
// then no archive is left.
bool ZipFolder(const std::filesystem::path& folder, const std::filesystem::path& archive,
               std::optional<std::string_view> mimetype = std::nullopt);
