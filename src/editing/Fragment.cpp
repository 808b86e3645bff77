/*
 * Reads and writes fragment streams. SplitFragment walks the bytes once, stepping over whole tags,
 * and records where each paragraph's piece starts and ends and which separators carry a format
 * record. The other functions work on that split, or on a TStreamScanner over one piece. Format
 * records are fixed-size little-endian integers, written by AppendFormatRecord and read back by
 * ReadFormatRecord in the same attribute order.
 */
#include "editing/Fragment.h"

#include <cstring>

#include "base/Errors.h"
#include "model/Objects.h"
#include "model/Paragraph.h"
#include "model/Tags.h"

namespace {
// Little-endian: p[0] is the lowest byte.
uint32_t Read32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

[[noreturn]] void Bad(const char* what) { throw TDataError(std::string("Malformed fragment: ") + what); }
}  // namespace

std::vector<TFragmentPiece> SplitFragment(const TMemory& stream) {
  // It starts with one piece at offset 0. A stream with no separator gives one piece covering all
  // of it, and an empty stream gives one empty piece.
  std::vector<TFragmentPiece> pieces(1);
  const uint8_t* d = stream.Data();
  const size_t n = stream.Size();
  size_t pos = 0;
  while (pos < n) {
    uint8_t b = d[pos];
    if (b == 0) {
      if (n - pos < kTagSize) Bad("truncated tag");
      if (d[pos + 7] != 1) Bad("tag without its end byte");
      uint8_t kind = d[pos + 1];
      if (kind > tkRangeEnd || kind == tkCellEnd || kind == tkRowEnd) Bad("unknown tag kind");
      // The whole tag is skipped, so separator or mark bytes inside it are never taken for
      // markers.
      pos += kTagSize;
    } else if (b == kParSeparator) {
      TFragmentPiece& cur = pieces.back();
      // The piece ends before its separator. For example, "ab" followed by a 29 at pos 2 gives
      // Offset 0 and Length 2.
      cur.Length = pos - cur.Offset;
      pos += 1;
      TFragmentPiece next;
      if (pos < n && d[pos] == kFormatRecordMark) {
        if (n - pos < kFormatRecordSize) Bad("truncated format record");
        cur.HasFormat = true;
        cur.Format = ReadFormatRecord(d + pos);
        pos += kFormatRecordSize;
      }
      // The next piece starts after the record when there is one, so the record's bytes belong to
      // no piece.
      next.Offset = pos;
      pieces.push_back(next);
    } else if (b < 32) {
      Bad(b == kFormatRecordMark ? "format record without a separator" : "control byte as text");
    } else {
      ++pos;
    }
  }
  // The last piece runs to the end of the stream. It is empty when the stream ends with a
  // separator or a record.
  pieces.back().Length = n - pieces.back().Offset;
  return pieces;
}

int32_t CountSeparators(const TMemory& stream) { return int32_t(SplitFragment(stream).size()) - 1; }

void AppendFormatRecord(TMemory& stream, const TParFormat& format) {
  stream.Append8(kFormatRecordMark);
  for (int a = 0; a < kParAttrCount; ++a) stream.Append32(uint32_t(format[a]));
}

TParFormat ReadFormatRecord(const uint8_t* record) {
  TParFormat f;
  for (int a = 0; a < kParAttrCount; ++a) f[a] = int32_t(Read32(record + 1 + 4 * a));
  return f;
}

int32_t CountChars(const uint8_t* data, size_t size) {
  TStreamScanner s(data, size);
  TStreamItem it;
  int32_t count = 0;
  while (s.Next(it)) count += it.IsTag ? (IsCharTag(it.Kind) ? 1 : 0) : int32_t(it.Length);
  return count;
}

TCharFormat FormatAfter(TCharFormat start, const uint8_t* data, size_t size) {
  TStreamScanner s(data, size);
  TStreamItem it;
  while (s.Next(it))
    if (it.IsTag && IsFormatTag(it.Kind)) ApplyTag(start, it.Kind, it.Value);
  return start;
}

void AppendRestoringTags(TMemory& out, const TCharFormat& now, const TCharFormat& wanted) {
  for (int a = 0; a < kCharAttrCount; ++a)
    if (now[a] != wanted[a]) AppendTag(out, uint8_t(a), uint32_t(wanted[a]));
}

void CopyFragmentObjects(TMemory& stream, TDoc& source, TDoc& target) {
  for (const TFragmentPiece& piece : SplitFragment(stream)) {
    if (piece.Length == 0) continue;
    TMemory part;
    part.Append(stream.Data() + piece.Offset, piece.Length);
    CopyStreamObjects(part, source, target);
    // Exactly piece.Length bytes are written back at the piece's offset, so the separators and
    // format records between pieces stay as they were.
    std::memcpy(stream.Data() + piece.Offset, part.Data(), piece.Length);
  }
}
