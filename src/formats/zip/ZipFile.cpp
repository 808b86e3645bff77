/*
 * Builds a ZIP archive into a file or a memory buffer. TPacked checksums each added member and
 * deflates it where that helps. Put writes the member's local header and data at once, and
 * collects its central-directory record in directory_. Close then appends that directory and the
 * end record. Calls run Open, then any number of Add or AddData, then Close. offset_ and count_
 * track what was written, so each member is checked against the 32-bit and 16-bit limits before it
 * goes out, and the first failure leaves the writer failed through Fail.
 */
#include "formats/zip/ZipFile.h"

#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <vector>

#include "base/AtomicFile.h"
#include "base/Errors.h"
#include "base/Format.h"
#include "base/Prompt.h"
#include "formats/zip/PackagePath.h"
#include "formats/zip/ZipRecords.h"

namespace {
// Largest value the 32-bit size and offset fields hold: a member must stay below it, and the whole
// archive at or below it.
constexpr uint64_t kMaxArchive = 0xFFFFFFFF;
using namespace zip;
constexpr uint16_t kVersion = 20;
// Made on Unix, so the external attributes carry the file mode.
constexpr uint16_t kMadeBy = 3 << 8 | kVersion;
// File-type bits of a regular file in a Unix mode, OR-ed with the permission bits in the external
// attributes.
constexpr uint32_t kRegularFile = 0100000;
constexpr const char* kTooLarge = "An archive cannot be larger than 4 GB.";

// Lowercases ASCII letters only; other bytes pass unchanged, so names that differ only in
// non-ASCII case count as distinct.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
  return out;
}

// DOS date (high 16 bits) and time (low 16 bits) of a moment in local time,
// clamped to the years the format can hold.
uint32_t DosDateTime(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  int year = tm.tm_year + 1900;
  // Before 1980: midnight of 1 January 1980 (year field 0, month 1, day 1).
  if (year < 1980) return (0 << 9 | 1 << 5 | 1) << 16;
  // After 2107: 31 December 2107, 23:59:58, the latest value the fields hold, since seconds are
  // stored halved.
  if (year > 2107) return uint32_t((127 << 9 | 12 << 5 | 31) << 16 | (23 << 11 | 59 << 5 | 29));
  // Example: 15 March 2024 14:30:45 gives date (44<<9)|(3<<5)|15 = 22639 and time
  // (14<<11)|(30<<5)|22 = 29654.
  uint32_t date = uint32_t((year - 1980) << 9 | (tm.tm_mon + 1) << 5 | tm.tm_mday);
  uint32_t time = uint32_t(tm.tm_hour << 11 | tm.tm_min << 5 | tm.tm_sec / 2);
  return date << 16 | time;
}

void Put16(TMemory& m, uint16_t v) { m.Append16(v); }
void Put32(TMemory& m, uint32_t v) { m.Append32(v); }
}  // namespace

struct TZipFile::TPacked {
  std::span<const uint8_t> Data;  // what goes into the archive
  TMemory Deflated;
  uint32_t Crc = 0;
  uint64_t Size = 0;
  bool IsDeflated = false;

  // Deflates `data` unless storing is asked for or comes out smaller.
  bool Pack(std::span<const uint8_t> data, bool stored) {
    Size = data.size();
    Data = data;
    uLong crc = crc32(0, nullptr, 0);
    for (size_t done = 0; done < data.size();) {
      // crc32 takes a uInt length, so the checksum runs in chunks of at most 1 GiB.
      uInt n = uInt(std::min<size_t>(data.size() - done, 1u << 30));
      crc = crc32(crc, data.data() + done, n);
      done += n;
    }
    Crc = uint32_t(crc);
    // Stored and empty members keep Data pointing at the caller's bytes, which must stay alive
    // until Put has emitted them.
    if (stored || data.empty()) return true;
    z_stream z{};
    // Negative window bits make zlib write raw deflate with no zlib header or trailer, at level 6.
    if (deflateInit2(&z, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
    // deflateBound sizes the buffer for the worst case, so a single deflate call with Z_FINISH is
    // expected to finish; any result but Z_STREAM_END fails the member.
    Deflated.SetSize(deflateBound(&z, uLong(data.size())));
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = uInt(data.size());
    z.next_out = Deflated.Data();
    z.avail_out = uInt(Deflated.Size());
    int rc = deflate(&z, Z_FINISH);
    Deflated.SetSize(z.total_out);
    deflateEnd(&z);
    if (rc != Z_STREAM_END) return false;
    // The deflated bytes are kept only when strictly smaller; at equal size the member is stored,
    // and IsDeflated picks method 8 or 0 in Put.
    if (Deflated.Size() < data.size()) {
      Data = Deflated.Bytes();
      IsDeflated = true;
    }
    return true;
  }
};

TZipFile::TZipFile() = default;
TZipFile::~TZipFile() = default;

// Only the first message is kept. The file is discarded and the buffer cut back to its size at
// Open, and failed_ makes every later Add, AddData and Close return false.
bool TZipFile::Fail(std::string message) {
  failed_ = true;
  if (error_.empty()) error_ = std::move(message);
  if (file_) file_->Discard();
  if (memory_) memory_->SetSize(memoryStart_);
  return false;
}

bool TZipFile::Open(const std::filesystem::path& archive) {
  path_ = archive;
  try {
    file_ = std::make_unique<TAtomicFile>(archive);
  } catch (const TError& e) {
    return Fail(e.what());
  }
  return true;
}

bool TZipFile::Open(TMemory* out) {
  memory_ = out;
  // Recorded so Fail can trim the buffer back to what it held before this archive.
  memoryStart_ = out->Size();
  return true;
}

void TZipFile::Emit(std::span<const uint8_t> bytes) {
  if (memory_)
    memory_->Append(bytes.data(), bytes.size());
  else
    file_->Write(bytes);
}

bool TZipFile::Add(const std::filesystem::path& source, std::string_view member, bool stored) {
  if (failed_ || !IsOpen()) return false;
  TMemory data;
  struct stat st {};
  try {
    // A missing source, or one that is not a regular file, throws an empty TError so it takes the
    // same "Cannot open" path below.
    if (::stat(source.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) throw TError("");
    if (uint64_t(st.st_size) >= kMaxArchive) return Fail(kTooLarge);
    data.LoadFromFile(source, kMaxArchive - 1);
  } catch (const TError&) {
    std::string message = Format("Cannot open file \"%s\".", source.string());
    ShowMessage(message, TPromptIcon::Error);
    return Fail(message);
  }
  TPacked packed;
  if (!packed.Pack(data.Bytes(), stored)) return Fail(Format("Cannot compress file \"%s\".", source.string()));
  return Put(member, packed, st.st_mtime, st.st_mode & 07777);
}

bool TZipFile::AddData(std::string_view member, std::span<const uint8_t> data, bool stored,
                       std::optional<std::time_t> modified) {
  if (failed_ || !IsOpen()) return false;
  if (data.size() >= kMaxArchive) return Fail(kTooLarge);
  TPacked packed;
  if (!packed.Pack(data, stored)) return Fail(Format("Cannot compress \"%s\".", member));
  return Put(member, packed, modified ? *modified : std::time(nullptr), 0644);
}

bool TZipFile::AddData(std::string_view member, std::string_view data, bool stored,
                       std::optional<std::time_t> modified) {
  return AddData(member, std::span(reinterpret_cast<const uint8_t*>(data.data()), data.size()), stored, modified);
}

std::string TZipFile::UniqueName(std::string_view member) {
  std::string name(member);
  if (used_.insert(Lower(name)).second) return name;
  size_t slash = name.rfind('/');
  size_t dot = name.rfind('.');
  // No dot, a dot only in a directory part, or a dot right after the last slash (or at position 0,
  // since npos + 1 is 0) means no extension. Example: with "Docs/Notes.TXT" taken,
  // "docs/notes.txt" becomes "docs/notes (2).txt", and ".profile" becomes ".profile (2)".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot == slash + 1) dot = name.size();
  std::string base = name.substr(0, dot), ext = name.substr(dot);
  for (int n = 2;; ++n) {
    std::string candidate = Format("%s (%d)%s", base, n, ext);
    if (used_.insert(Lower(candidate)).second) return candidate;
  }
}

bool TZipFile::Put(std::string_view member, TPacked& packed, std::time_t modified, uint32_t mode) {
  auto canonical = NormalizeMemberName(member);
  // A trailing slash would name a directory entry, which this writer does not make.
  if (!canonical || canonical->back() == '/')
    return Fail(Format("\"%s\" cannot name a member of an archive.", member));
  // The end record holds the member count in 16 bits.
  if (count_ >= kMaxMembers) return Fail(Format("An archive cannot hold more than %d members.", int(kMaxMembers)));
  std::string name = UniqueName(*canonical);
  if (name.size() > 0xFFFF) return Fail(Format("\"%s\" cannot name a member of an archive.", member));
  // The whole archive, this member's directory record and the end record
  // included, must stay addressable with 32-bit offsets.
  uint64_t after = offset_ + kLocalSize + name.size() + packed.Data.size();
  // Example: first member, 5-byte name, 100 bytes of data: after = 0 + 30 + 5 + 100 = 135, total =
  // 135 + 0 + 46 + 5 + 22 = 208.
  uint64_t total = after + directory_.Size() + kCentralSize + name.size() + kEndSize;
  if (packed.Size > kMaxArchive - 1 || total > kMaxArchive) return Fail(kTooLarge);
  bool ascii = std::all_of(name.begin(), name.end(), [](char c) { return (unsigned char)c < 0x80; });
  uint16_t flags = uint16_t((packed.IsDeflated ? 2 : 0) | (ascii ? 0 : kUtf8Name));
  uint16_t method = packed.IsDeflated ? 8 : 0;
  uint32_t stamp = DosDateTime(modified);

  TMemory header;
  Put32(header, kLocalSignature);
  Put16(header, kVersion);
  Put16(header, flags);
  Put16(header, method);
  Put32(header, stamp);  // time, then date
  Put32(header, packed.Crc);
  Put32(header, uint32_t(packed.Data.size()));
  Put32(header, uint32_t(packed.Size));
  Put16(header, uint16_t(name.size()));
  Put16(header, 0);
  header.Append(name);

  Put32(directory_, kCentralSignature);
  Put16(directory_, kMadeBy);
  Put16(directory_, kVersion);
  Put16(directory_, flags);
  Put16(directory_, method);
  Put32(directory_, stamp);
  Put32(directory_, packed.Crc);
  Put32(directory_, uint32_t(packed.Data.size()));
  Put32(directory_, uint32_t(packed.Size));
  Put16(directory_, uint16_t(name.size()));
  Put16(directory_, 0);  // extra
  Put16(directory_, 0);  // comment
  Put16(directory_, 0);  // disk
  Put16(directory_, 0);  // internal attributes
  // The Unix mode sits in the high 16 bits: 0644 becomes 0100644 shifted left by 16.
  Put32(directory_, (kRegularFile | mode) << 16);
  // The local header starts at offset_ as it stands before this member advances it.
  Put32(directory_, uint32_t(offset_));
  directory_.Append(name);

  try {
    Emit(header.Bytes());
    Emit(packed.Data);
  } catch (const TError& e) {
    return Fail(e.what());
  }
  // offset_ and count_ advance only after both writes succeed; a failed write fails the whole
  // archive.
  offset_ = after;
  ++count_;
  return true;
}

bool TZipFile::Close() {
  if (!IsOpen()) return false;
  if (failed_) return false;
  TMemory end;
  Put32(end, kEndSignature);
  Put16(end, 0);
  Put16(end, 0);
  Put16(end, uint16_t(count_));
  Put16(end, uint16_t(count_));
  Put32(end, uint32_t(directory_.Size()));
  // The directory starts right after the last member's data, which is offset_.
  Put32(end, uint32_t(offset_));
  Put16(end, 0);
  try {
    Emit(directory_.Bytes());
    Emit(end.Bytes());
    if (file_) file_->Commit();
  } catch (const TError& e) {
    return Fail(e.what());
  }
  // Dropping both targets makes IsOpen false, so later calls on this writer return false.
  file_.reset();
  memory_ = nullptr;
  return true;
}

bool ZipFolder(const std::filesystem::path& folder, const std::filesystem::path& archive,
               std::optional<std::string_view> mimetype) {
  TZipFile zip;
  if (!zip.Open(archive)) return false;
  // Added first and stored, so "mimetype" sits uncompressed at the start of the archive.
  if (mimetype && !zip.AddData("mimetype", *mimetype, true)) return false;
  std::vector<std::string> files;
  std::error_code ec;
  for (std::filesystem::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file()) files.push_back(it->path().lexically_relative(folder).generic_string());
  if (ec) return false;
  // Sorting gives the same member order on every run, whatever order the directory walk yields.
  std::sort(files.begin(), files.end());
  for (const std::string& f : files)
    if (!zip.Add(folder / f, f)) return false;
  return zip.Close();
}
