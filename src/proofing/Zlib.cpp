/*
 * Wraps zlib for whole buffers: InflateExact checks the size before allocating and decodes in one
 * call, InflateBounded grows its buffer up to a cap, and DeflateBlock packs at level 9. Each
 * inflate frees its zlib state before reporting failure as TDataError.
 */
#include "proofing/Zlib.h"

#include <zlib.h>

#include <algorithm>

#include "base/Errors.h"

std::string InflateExact(std::string_view packed, size_t size, size_t cap) {
  if (size > cap) throw TDataError("unpacked size too large");
  // Deflate expands at most 1032:1: a size no stream of this length can reach
  // is refused before its buffer is made.
  if (size / 1032 > packed.size()) throw TDataError("bad zlib stream");
  std::string out(size, '\0');
  z_stream z{};
  if (inflateInit(&z) != Z_OK) throw TDataError("zlib");
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  z.avail_in = uInt(packed.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = uInt(size);
  // A stream with more output fills the buffer without reaching Z_STREAM_END, and a shorter one
  // leaves `got` below `size`; both throw.
  int rc = inflate(&z, Z_FINISH);
  size_t got = z.total_out;
  inflateEnd(&z);
  if (rc != Z_STREAM_END || got != size) throw TDataError("bad zlib stream");
  return out;
}

std::string DeflateBlock(std::string_view data) {
  // compressBound is the largest size compress2 can produce, so one call fits; the string is then
  // cut to the bytes written.
  uLongf n = compressBound(uLong(data.size()));
  std::string out(n, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(data.data()),
                uLong(data.size()), 9) != Z_OK)
    throw TError("zlib");
  out.resize(n);
  return out;
}

std::string InflateBounded(std::string_view packed, size_t cap) {
  std::string out;
  z_stream z{};
  if (inflateInit(&z) != Z_OK) throw TDataError("zlib");
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  z.avail_in = uInt(packed.size());
  int rc = Z_OK;
  while (rc == Z_OK) {
    size_t have = out.size();
    if (have >= cap) break;
    // Doubles the buffer, starting at 64 KiB and never going past `cap`; each pass fills the new
    // tail and cuts the string back to what was written.
    out.resize(std::min(cap, std::max(have * 2, size_t(1) << 16)));
    z.next_out = reinterpret_cast<Bytef*>(out.data() + have);
    z.avail_out = uInt(out.size() - have);
    rc = inflate(&z, Z_NO_FLUSH);
    out.resize(out.size() - z.avail_out);
    if (rc == Z_BUF_ERROR && z.avail_in == 0) break;
  }
  inflateEnd(&z);
  // Anything but a finished stream throws, including output that reaches `cap` first; with a `cap`
  // of 0 every call throws.
  if (rc != Z_STREAM_END) throw TDataError("bad zlib stream");
  return out;
}
