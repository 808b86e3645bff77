/*
 * Keeps time-stamped copies of documents in a backup folder, either all in the root or in one
 * sub-folder per document, and each folder lists its copies in an index file of tab-separated,
 * percent-escaped lines. TBackupStore reads the indexes from disk on every query. CopyFolders
 * gives the root and its direct sub-folders, AllCopies joins their indexes, and CopiesOf,
 * TotalSize and MakeRoom work from that list. Add picks a folder and a free name, writes the copy,
 * adds it to that folder's index and then trims the document's oldest copies. Remove and Restore
 * act only on copies that an index lists.
 */
#include "formats/Backups.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <fstream>
#include <map>
#include <set>
#include <system_error>

#include "base/AtomicFile.h"
#include "base/Errors.h"
#include "base/Format.h"

namespace fs = std::filesystem;

namespace {
// Pads to two digits for the stamp: 7 gives "07", while 12 stays "12".
std::string Two(int v) { return (v < 10 ? "0" : "") + IntToStr(v); }

// Escapes tab, the line ends and % itself as % plus two upper-case hex digits, so tab becomes %09,
// newline %0A and % becomes %25.
std::string Escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '%' || c == '\t' || c == '\n' || c == '\r') {
      static const char* hex = "0123456789ABCDEF";
      out += '%';
      out += hex[(static_cast<unsigned char>(c) >> 4) & 15];
      out += hex[static_cast<unsigned char>(c) & 15];
    } else {
      out += c;
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A % not followed by two hex digits of either case is kept as it is, so "%2x" passes through
// unchanged.
std::string Unescape(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && HexDigit(s[i + 1]) >= 0 && HexDigit(s[i + 2]) >= 0) {
      out += char(HexDigit(s[i + 1]) * 16 + HexDigit(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return {};
  // Indexes are small; a huge one is not ours.
  std::string s;
  char buf[4096];
  // Reads 4096-byte blocks and stops once 8 << 20 bytes or more are read, so the text may run up
  // to one block past that.
  while (in && s.size() < (8u << 20)) {
    in.read(buf, sizeof buf);
    s.append(buf, size_t(in.gcount()));
  }
  return s;
}

// symlink_status does not follow links, so a link is never taken as a copy, even one pointing at a
// regular file.
bool IsRegularFile(const fs::path& p) {
  std::error_code ec;
  return fs::symlink_status(p, ec).type() == fs::file_type::regular;
}

bool OlderFirst(const TBackupCopy& a, const TBackupCopy& b) {
  return a.Time != b.Time ? a.Time < b.Time : a.Order < b.Order;
}

std::vector<TBackupCopy> ReadIndex(const fs::path& folder) {
  return DecodeBackupIndex(ReadText(folder / kBackupIndexName), folder);
}

void WriteIndex(const fs::path& folder, const std::vector<TBackupCopy>& copies) {
  WriteFileAtomic(folder / kBackupIndexName, EncodeBackupIndex(copies));
}
}  // namespace

// Uses local time as year-month-day hour-minute-second joined by dashes, with every part after the
// year padded to two digits.
std::string BackupStamp(int64_t time) {
  std::time_t t = std::time_t(time);
  std::tm tm{};
  localtime_r(&t, &tm);
  return IntToStr(tm.tm_year + 1900) + "-" + Two(tm.tm_mon + 1) + "-" + Two(tm.tm_mday) + " " + Two(tm.tm_hour) +
         "-" + Two(tm.tm_min) + "-" + Two(tm.tm_sec);
}

// For serial 2 of Report.rtf this gives "Report <stamp> (2).rtf".
std::string BackupCopyName(const fs::path& document, int64_t time, int serial) {
  std::string name = document.stem().string() + " " + BackupStamp(time);
  if (serial > 1) name += " (" + IntToStr(serial) + ")";
  return name + document.extension().string();
}

std::string BackupFolderName(const fs::path& document, int serial) {
  std::string name = document.filename().string();
  if (!IsPlainName(name)) name = "Untitled";
  if (serial > 1) name += " (" + IntToStr(serial) + ")";
  return name;
}

// The index file name is refused too, so no index entry can name the index itself.
bool IsPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos && name != kBackupIndexName;
}

bool InsideFolder(const fs::path& folder, const fs::path& path) {
  fs::path f = fs::absolute(folder).lexically_normal(), p = fs::absolute(path).lexically_normal();
  fs::path rel = p.lexically_relative(f);
  // Both paths are compared lexically, without resolving links. An empty relative path (different
  // roots) or "." (the folder itself) is not inside, and a leading ".." means the path climbs out:
  // /b/x/../../c normalizes to /c and is rejected for folder /b.
  if (rel.empty() || rel == ".") return false;
  return *rel.begin() != "..";
}

std::vector<TBackupCopy> CopiesOverLimit(std::vector<TBackupCopy> copies, int maxFiles) {
  // A maxFiles of 0 or less means no limit. With 7 copies and maxFiles 5, the sort puts the oldest
  // first and the resize keeps those 2 for deletion.
  if (maxFiles <= 0 || copies.size() <= size_t(maxFiles)) return {};
  std::sort(copies.begin(), copies.end(), OlderFirst);
  copies.resize(copies.size() - size_t(maxFiles));
  return copies;
}

std::vector<TBackupCopy> CopiesToMakeRoom(std::vector<TBackupCopy> copies, uint64_t need, uint64_t limit) {
  uint64_t total = 0;
  for (const auto& c : copies) total += c.Size;
  std::sort(copies.begin(), copies.end(), OlderFirst);
  // Takes copies oldest first until total + need fits. With copies of 4, 3 and 2 MB, need 3 and
  // limit 10, only the 4 MB copy goes: 9 + 3 > 10, then 5 + 3 <= 10.
  size_t n = 0;
  while (n < copies.size() && (total + need > limit)) total -= copies[n++].Size;
  copies.resize(n);
  return copies;
}

int64_t RaisedBackupLimit(int64_t limitMB, uint64_t total) {
  // The limit starts from at least 1 MB and grows by 20%, with at least 1 MB per step, until total
  // fits or it reaches 2^40 MB. For example, 10 becomes 12, 14, 16, 19.
  limitMB = std::max<int64_t>(limitMB, 1);
  while (uint64_t(limitMB) * 1024 * 1024 < total && limitMB < (int64_t(1) << 40))
    limitMB = std::max(limitMB + 1, limitMB * 120 / 100);
  return limitMB;
}

std::string EncodeBackupIndex(const std::vector<TBackupCopy>& copies) {
  std::string out;
  for (const auto& c : copies)
    out += IntToStr(c.Time) + "\t" + Escape(c.Path.filename().string()) + "\t" + Escape(c.Document) + "\n";
  return out;
}

std::vector<TBackupCopy> DecodeBackupIndex(const std::string& text, const fs::path& folder) {
  std::vector<TBackupCopy> out;
  size_t pos = 0;
  while (pos < text.size()) {
    // The last line may lack a newline; pos then ends past the text, which stops the loop.
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + pos, end - pos);
    pos = end + 1;
    size_t t1 = line.find('\t');
    if (t1 == std::string_view::npos) continue;
    size_t t2 = line.find('\t', t1 + 1);
    if (t2 == std::string_view::npos) continue;
    TBackupCopy c;
    // The time must fill the whole first field, so an empty or non-numeric field drops the line.
    auto r = std::from_chars(line.data(), line.data() + t1, c.Time);
    if (r.ec != std::errc() || r.ptr != line.data() + t1) continue;
    std::string name = Unescape(line.substr(t1 + 1, t2 - t1 - 1));
    // Entries whose name is not plain could reach outside the folder, so they are dropped, as are
    // entries without a document.
    if (!IsPlainName(name)) continue;
    c.Path = folder / name;
    c.Document = Unescape(line.substr(t2 + 1));
    if (c.Document.empty()) continue;
    // Order counts accepted entries only and is the tie-break OlderFirst uses within one second.
    c.Order = out.size();
    out.push_back(std::move(c));
  }
  return out;
}

// --- the store ---

TBackupStore::TBackupStore(TBackupSettings settings) : settings_(std::move(settings)) {
  // The folder is made absolute and normalized once, so that the path comparisons in Owns and
  // Remove match the paths CopyFolders builds.
  settings_.Folder = fs::absolute(settings_.Folder).lexically_normal();
}

std::vector<fs::path> TBackupStore::CopyFolders() const {
  std::vector<fs::path> out{settings_.Folder};
  std::error_code ec;
  // Only the root and its direct sub-folders are searched; a listing error ends the search without
  // throwing.
  for (fs::directory_iterator it(settings_.Folder, ec), end; !ec && it != end; it.increment(ec)) {
    // Folder links are not followed: a copy's folder is ours, inside the backup folder.
    if (it->symlink_status(ec).type() == fs::file_type::directory) out.push_back(it->path());
  }
  std::sort(out.begin() + 1, out.end());
  return out;
}

std::vector<TBackupCopy> TBackupStore::AllCopies() const {
  std::vector<TBackupCopy> out;
  for (const fs::path& folder : CopyFolders()) {
    for (TBackupCopy& c : ReadIndex(folder)) {
      // Copies whose file is missing or a link, or whose size cannot be read, are left out. Size
      // is taken from the file, not the index.
      if (!IsRegularFile(c.Path)) continue;
      std::error_code ec;
      c.Size = fs::file_size(c.Path, ec);
      if (ec) continue;
      out.push_back(std::move(c));
    }
  }
  return out;
}

std::vector<std::string> TBackupStore::Documents() const {
  std::set<std::string> docs;
  for (const auto& c : AllCopies()) docs.insert(c.Document);
  return {docs.begin(), docs.end()};
}

std::vector<TBackupCopy> TBackupStore::CopiesOf(const std::string& document) const {
  std::vector<TBackupCopy> out;
  for (auto& c : AllCopies())
    if (c.Document == document) out.push_back(std::move(c));
  std::sort(out.begin(), out.end(), [](const TBackupCopy& a, const TBackupCopy& b) { return OlderFirst(b, a); });
  return out;
}

uint64_t TBackupStore::TotalSize() const {
  uint64_t total = 0;
  for (const auto& c : AllCopies()) total += c.Size;
  return total;
}

bool TBackupStore::Fits(uint64_t bytes) const {
  // A MaxAmountMB below 1 counts as 1 MB, the same floor MakeRoom uses.
  return TotalSize() + bytes <= uint64_t(std::max<int64_t>(settings_.MaxAmountMB, 1)) * 1024 * 1024;
}

fs::path TBackupStore::FolderFor(const fs::path& document, bool create) const {
  const fs::path& root = settings_.Folder;
  if (create) {
    std::error_code ec;
    fs::create_directories(root, ec);
    if (ec) throw TError(Format("Cannot create folder \"%s\".", root.string()));
  }
  if (!settings_.SepFolders) return root;
  // The folder already holding this document's copies, else the first free name.
  const std::string key = document.string();
  // Tries "Name", then "Name (2)", up to serial 999. An unused name is taken, a file or link of
  // that name is skipped, and an existing folder is reused when its index lists this document or
  // no other one. Two documents named Report.rtf in different places therefore get "Report.rtf"
  // and "Report.rtf (2)". Documents are matched by their path string as given.
  for (int serial = 1; serial < 1000; ++serial) {
    fs::path folder = root / BackupFolderName(document, serial);
    std::error_code ec;
    auto type = fs::symlink_status(folder, ec).type();
    if (type == fs::file_type::not_found) {
      if (create) {
        fs::create_directory(folder, ec);
        if (ec) throw TError(Format("Cannot create folder \"%s\".", folder.string()));
      }
      return folder;
    }
    if (type != fs::file_type::directory) continue;
    std::vector<TBackupCopy> index = ReadIndex(folder);
    bool others = std::any_of(index.begin(), index.end(), [&](const TBackupCopy& c) { return c.Document != key; });
    bool mine = std::any_of(index.begin(), index.end(), [&](const TBackupCopy& c) { return c.Document == key; });
    if (mine || !others) return folder;
  }
  throw TError(Format("Cannot create folder \"%s\".", (root / BackupFolderName(document, 1)).string()));
}

fs::path TBackupStore::NextCopyPath(const fs::path& document, int64_t time) const {
  // Nothing is created here. After Add has created an empty folder, FolderFor finds the same
  // folder again, because its index lists no other document.
  fs::path folder = FolderFor(document, false);
  for (int serial = 1;; ++serial) {
    fs::path p = folder / BackupCopyName(document, time, serial);
    std::error_code ec;
    // Any existing entry of that name, link or not, counts as taken, so copies made in the same
    // second get serials 2, 3 and on.
    if (fs::symlink_status(p, ec).type() == fs::file_type::not_found) return p;
  }
}

TBackupCopy TBackupStore::Add(const fs::path& document, std::span<const uint8_t> bytes, int64_t time) {
  fs::path folder = FolderFor(document, true);
  TBackupCopy copy;
  copy.Path = NextCopyPath(document, time);
  if (!InsideFolder(settings_.Folder, copy.Path)) throw TError("Error creating backup file.");
  copy.Document = document.string();
  copy.Time = time;
  copy.Size = bytes.size();
  // The copy file is written before the index names it.
  WriteFileAtomic(copy.Path, bytes);
  std::vector<TBackupCopy> index = ReadIndex(folder);
  // Order is the entry's place in this folder's index, so it sorts after earlier copies made in
  // the same second.
  copy.Order = index.size();
  index.push_back(copy);
  WriteIndex(folder, index);
  // The count limit counts this document's copies wherever the layout put them.
  std::vector<TBackupCopy> mine = CopiesOf(copy.Document);
  for (const TBackupCopy& old : CopiesOverLimit(mine, settings_.MaxFiles)) Remove(old);
  return copy;
}

TBackupCopy TBackupStore::AddFile(const fs::path& document, int64_t time) {
  std::vector<uint8_t> bytes = ReadBackupFile(document);
  return Add(document, bytes, time);
}

bool TBackupStore::Owns(const TBackupCopy& copy) const {
  if (!InsideFolder(settings_.Folder, copy.Path)) return false;
  // The copy must sit in the root or a direct sub-folder, and that folder's index must list
  // exactly this path, so Path must be formed as folder / name.
  fs::path folder = copy.Path.parent_path();
  if (folder != settings_.Folder && folder.parent_path() != settings_.Folder) return false;
  std::vector<TBackupCopy> index = ReadIndex(folder);
  return std::any_of(index.begin(), index.end(), [&](const TBackupCopy& c) { return c.Path == copy.Path; });
}

bool TBackupStore::Remove(const TBackupCopy& copy) {
  if (!Owns(copy)) return false;
  fs::path folder = copy.Path.parent_path();
  std::vector<TBackupCopy> index = ReadIndex(folder);
  std::erase_if(index, [&](const TBackupCopy& c) { return c.Path == copy.Path; });
  std::error_code ec;
  // A link at the copy's name is left in place, but its index entry still goes.
  if (IsRegularFile(copy.Path)) fs::remove(copy.Path, ec);
  // An emptied sub-folder loses its index and then itself; the root keeps its index, which is
  // rewritten even when empty.
  if (index.empty() && folder != settings_.Folder) {
    fs::remove(folder / kBackupIndexName, ec);
    fs::remove(folder, ec);  // only when nothing else is in it
  } else {
    WriteIndex(folder, index);
  }
  return true;
}

void TBackupStore::MakeRoom(uint64_t need) {
  uint64_t limit = uint64_t(std::max<int64_t>(settings_.MaxAmountMB, 1)) * 1024 * 1024;
  // Works over the copies of every document, not only those of one.
  for (const TBackupCopy& c : CopiesToMakeRoom(AllCopies(), need, limit)) Remove(c);
}

void TBackupStore::Restore(const TBackupCopy& copy, int64_t time) {
  if (!Owns(copy) || !IsRegularFile(copy.Path)) throw TError(Format("Cannot open file \"%s\".", copy.Path.string()));
  // The bytes are read before AddFile, because its count limit may delete old copies, possibly
  // this one.
  std::vector<uint8_t> bytes = ReadBackupFile(copy.Path);
  fs::path document = copy.Document;
  std::error_code ec;
  // The current file is backed up only when it exists.
  if (fs::exists(document, ec)) AddFile(document, time);
  WriteFileAtomic(document, bytes);
}

std::vector<uint8_t> ReadBackupFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw TError(Format("Cannot open file \"%s\".", path.string()));
  std::vector<uint8_t> out;
  char buf[65536];
  while (in) {
    in.read(buf, sizeof buf);
    out.insert(out.end(), buf, buf + in.gcount());
  }
  // End of file also sets failbit, so only bad() marks a real read error.
  if (in.bad()) throw TError(Format("Error reading file \"%s\".", path.string()));
  return out;
}

int64_t BackupNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}
