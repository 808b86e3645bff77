/*
 * Reads a ZIP archive held in memory. The constructor lists it once: it finds the end record,
 * walks the central directory, and keeps each member whose name normalizes inside the package and
 * whose local header and packed data lie within the archive. The list is sorted without case, with
 * ties broken by byte order, and exact duplicates are removed, so Find can binary-search it. Read
 * unpacks one member with zlib raw inflate into a buffer of the declared size, checks its CRC, and
 * throws TDataError on any mismatch.
 */
#include "formats/zip/UnpackedZip.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "base/ByteReader.h"
#include "base/CodePages.h"
#include "base/Errors.h"
#include "base/Format.h"
#include "base/Utf8.h"
#include "formats/zip/PackagePath.h"
#include "formats/zip/ZipRecords.h"

namespace {
using namespace zip;
// Deflate cannot expand more than about 1032:1; a member that claims more lies.
constexpr uint64_t kMaxRatio = 1032;

// Only ASCII letters fold; the bytes of UTF-8 sequences compare as they are.
unsigned char Lower(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

int CompareNoCase(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = Lower(a[i]), y = Lower(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// Byte order breaks ties, so "Word/a.xml" sorts before "word/a.xml" ('W' is 0x57, 'w' 0x77), and
// identical names compare equal, which keeps them adjacent and in directory order under
// stable_sort.
bool Before(const TZipMember& a, const TZipMember& b) {
  int c = CompareNoCase(a.Name, b.Name);
  return c != 0 ? c < 0 : a.Name < b.Name;
}

// Names without the UTF-8 flag are UTF-8 when they decode as such (many
// writers forget the flag), else in the DOS code page.
std::string MemberName(std::string_view raw, bool utf8) {
  if (utf8 || IsValidUtf8(raw)) return std::string(raw);
  return Utf16ToUtf8(codepage::DecodeRun(437, raw));
}

[[noreturn]] void Damaged(const TZipMember& m) {
  throw TDataError(Format("The package member \"%s\" is damaged.", m.Name));
}
}  // namespace

TUnpackedZip::TUnpackedZip(TMemory archive) : archive_(std::move(archive)) { List(); }

TUnpackedZip TUnpackedZip::FromFile(const std::filesystem::path& path) {
  TMemory data;
  data.LoadFromFile(path, kMaxArchiveSize);
  return TUnpackedZip(std::move(data));
}

void TUnpackedZip::List() {
  const uint8_t* d = archive_.Data();
  const size_t size = archive_.Size();
  // Only data that begins with a local header signature is listed; anything else leaves the list
  // empty.
  if (size < kEndSize || TByteReader::Get32(d) != kLocalSignature) return;

  // The end record: the last one whose comment fits the file and whose
  // directory lies before it.
  size_t end = SIZE_MAX, dirOffset = 0, dirSize = 0, count = 0;
  // The archive comment is at most 0xFFFF bytes, so the end record starts no earlier than this;
  // the loop scans down to it from the last possible position.
  size_t lowest = size - kEndSize > 0xFFFF ? size - kEndSize - 0xFFFF : 0;
  for (size_t pos = size - kEndSize + 1; pos-- > lowest;) {
    if (TByteReader::Get32(d + pos) != kEndSignature) continue;
    size_t comment = TByteReader::Get16(d + pos + 20);
    size_t offset = TByteReader::Get32(d + pos + 16), length = TByteReader::Get32(d + pos + 12);
    // Offset is tested against pos first, so pos - offset cannot wrap.
    if (pos + kEndSize + comment > size || offset > pos || length > pos - offset) continue;
    end = pos;
    dirOffset = offset;
    dirSize = length;
    count = TByteReader::Get16(d + pos + 10);
    break;
  }
  if (end == SIZE_MAX) return;

  TByteReader dir(d + dirOffset, dirSize);
  for (size_t i = 0; i < count && dir.Has(kCentralSize); ++i) {
    const uint8_t* r = d + dirOffset + dir.Pos();
    if (TByteReader::Get32(r) != kCentralSignature) break;
    uint16_t flags = TByteReader::Get16(r + 8);
    uint16_t method = TByteReader::Get16(r + 10);
    TZipMember m;
    m.Crc = TByteReader::Get32(r + 16);
    m.PackedSize = TByteReader::Get32(r + 20);
    m.Size = TByteReader::Get32(r + 24);
    size_t nameLength = TByteReader::Get16(r + 28);
    size_t extra = size_t(TByteReader::Get16(r + 30)) + TByteReader::Get16(r + 32);
    size_t local = TByteReader::Get32(r + 42);
    dir.Skip(kCentralSize);
    if (!dir.Has(nameLength + extra)) break;
    std::string_view rawName(reinterpret_cast<const char*>(dir.Bytes(nameLength).data()), nameLength);
    dir.Skip(extra);

    // Members this reader cannot unpack are left out; the rest stay listed.
    if ((flags & kEncrypted) || (method != 0 && method != 8) || m.Size == 0) continue;
    auto name = NormalizeMemberName(MemberName(rawName, flags & kUtf8Name));
    // Folder entries end in "/" and are not listed.
    if (!name || name->back() == '/') continue;
    // Data starts after the local header's own name and extra lengths, which may differ from the
    // central directory's; each subtraction is guarded by the comparison before it.
    if (local > size || size - local < kLocalSize || TByteReader::Get32(d + local) != kLocalSignature) continue;
    size_t data = local + kLocalSize + TByteReader::Get16(d + local + 26) + TByteReader::Get16(d + local + 28);
    if (data > size || size - data < m.PackedSize) continue;
    m.Deflated = method == 8;
    if (!m.Deflated && m.PackedSize != m.Size) continue;
    m.Name = std::move(*name);
    m.DataOffset = data;
    members_.push_back(std::move(m));
  }
  // Of members with the same name the first in the directory counts.
  std::stable_sort(members_.begin(), members_.end(), Before);
  members_.erase(std::unique(members_.begin(), members_.end(),
                             [](const TZipMember& a, const TZipMember& b) { return a.Name == b.Name; }),
                 members_.end());
}

const TZipMember* TUnpackedZip::Find(std::string_view name) const {
  while (!name.empty() && (name[0] == '/' || name[0] == '\\')) name.remove_prefix(1);
  auto canonical = NormalizeMemberName(name);
  if (!canonical) return nullptr;
  // lower_bound finds the start of the run that matches without case. Within that run names are in
  // byte order, so with "Word/A.xml" and "word/a.xml" listed, "WORD/a.xml" returns "Word/A.xml".
  auto it = std::lower_bound(members_.begin(), members_.end(), *canonical,
                             [](const TZipMember& m, const std::string& n) { return CompareNoCase(m.Name, n) < 0; });
  const TZipMember* fold = nullptr;
  for (; it != members_.end() && CompareNoCase(it->Name, *canonical) == 0; ++it) {
    if (it->Name == *canonical) return &*it;
    if (!fold) fold = &*it;
  }
  return fold;
}

// False only when Find fails; damaged data throws from the other Read.
bool TUnpackedZip::Read(std::string_view name, TMemory& out) const {
  const TZipMember* m = Find(name);
  if (!m) return false;
  out = Read(*m);
  return true;
}

TMemory TUnpackedZip::Read(const TZipMember& m) const {
  // The limit and the bounds are checked before any buffer is allocated, because this overload
  // also takes a TZipMember from the caller.
  if (m.Size > sizeLimit_) throw TDataError(Format("The package member \"%s\" is too large.", m.Name));
  if (m.DataOffset > archive_.Size() || archive_.Size() - m.DataOffset < m.PackedSize) Damaged(m);
  const uint8_t* packed = archive_.Data() + m.DataOffset;
  TMemory out;
  if (!m.Deflated) {
    if (m.PackedSize != m.Size) Damaged(m);
    out.Assign(packed, m.Size);
  } else {
    // For example, 100 packed bytes allow at most 100*1032+1024 = 104224 unpacked ones.
    if (m.Size > uint64_t(m.PackedSize) * kMaxRatio + 1024) Damaged(m);
    out.SetSize(m.Size);
    z_stream z{};
    // Negative window bits select raw deflate with no zlib header, the form ZIP stores.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) throw TError("Cannot unpack - TUnpackedZip.Read");
    z.next_in = const_cast<Bytef*>(packed);
    z.avail_in = m.PackedSize;
    z.next_out = out.Data();
    z.avail_out = m.Size;
    int rc = inflate(&z, Z_FINISH);
    // If the probe byte gets written, the stream holds more than the declared size and counts as
    // damaged.
    if (rc == Z_BUF_ERROR && z.avail_out == 0) {
      // The declared size is reached: the stream must end here too.
      uint8_t probe;
      z.next_out = &probe;
      z.avail_out = 1;
      rc = inflate(&z, Z_FINISH);
      if (z.avail_out == 0) rc = Z_DATA_ERROR;
    }
    bool complete = rc == Z_STREAM_END && z.total_out == m.Size;
    // The zlib state is freed before Damaged throws.
    inflateEnd(&z);
    if (!complete) Damaged(m);
  }
  // Stored members are checked too; the CRC covers the unpacked bytes.
  if (crc32(0, out.Data(), uInt(out.Size())) != m.Crc) Damaged(m);
  return out;
}
