/*
 * Builds and opens the encrypted file form. TCodKey::Derive stretches a password with Argon2id,
 * using the header's limits and salt, into a master key and splits it into a stream subkey and a
 * check subkey. EncryptCod fills the header and derives the key; EncryptCodBody then completes the
 * header and seals the chunks. DecryptCod checks the header's sum, then the key check, and only
 * then pulls the chunks. The whole 96-byte header is the additional data of every chunk, so a
 * changed header byte fails authentication.
 */
#include "formats/encrypt/CodFile.h"

#include <sodium.h>

#include <cstring>
#include <new>

#include "base/Errors.h"

namespace {
constexpr char kSignature[7] = {'K', 'O', 'R', 'V', 'C', 'O', 'D'};
constexpr uint8_t kVersion = 2;
// Header layout: signature 0–6, version 7, two little-endian 64-bit limits 8–23, salt 24–39,
// stream header 40–63, key check 64–79, unkeyed sum 80–95.
constexpr size_t kLimitsAt = 8, kSaltAt = 24, kStreamAt = 40, kCheckAt = 64, kSumAt = 80;
constexpr char kKdfContext[crypto_kdf_CONTEXTBYTES] = {'K', 'O', 'R', 'V', 'C', 'O', 'D', '2'};
// The size of one full chunk on disk: 65536 plain bytes plus the chunk's authentication tag.
constexpr size_t kSealed = kCodChunk + crypto_secretstream_xchacha20poly1305_ABYTES;

static_assert(kStreamAt + crypto_secretstream_xchacha20poly1305_HEADERBYTES == kCheckAt);
static_assert(kSaltAt + crypto_pwhash_SALTBYTES == kStreamAt);

void Init() {
  if (sodium_init() < 0) throw TError("The encryption library cannot be started.");
}

void Put64(uint8_t* p, uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = uint8_t(v >> (8 * i));
}
uint64_t Get64(const uint8_t* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

// Keyed BLAKE2b over bytes 0–63 (signature to stream header) with the check subkey, so it can only
// be computed once the stream header is in place.
void KeyCheck(const uint8_t* header, const TCodKey& key, uint8_t* out) {
  crypto_generichash(out, 16, header, kCheckAt, key.Check().Data(), key.Check().Size());
}
}  // namespace

TCodLimits DefaultCodLimits() {
  return {crypto_pwhash_OPSLIMIT_MODERATE, crypto_pwhash_MEMLIMIT_MODERATE};
}

TCodLimits MinimalCodLimits() { return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN}; }

bool IsCodFile(const uint8_t* data, size_t size) {
  return size >= sizeof kSignature && std::memcmp(data, kSignature, sizeof kSignature) == 0;
}

bool TCodKey::Derive(const TSecret& password, const uint8_t* header) {
  Init();
  uint64_t ops = Get64(header + kLimitsAt), mem = Get64(header + kLimitsAt + 8);
  // The limits come from the file, so they are bounded before Argon2id runs; a header may not ask
  // for more work or memory than the sensitive limits.
  if (ops < crypto_pwhash_OPSLIMIT_MIN || ops > crypto_pwhash_OPSLIMIT_SENSITIVE ||
      mem < crypto_pwhash_MEMLIMIT_MIN || mem > crypto_pwhash_MEMLIMIT_SENSITIVE)
    return false;
  TSecret master;
  master.Allocate(crypto_kdf_KEYBYTES);
  // An empty password is passed as a non-null empty string with length 0.
  if (crypto_pwhash(master.Data(), master.Size(), password.Size() ? reinterpret_cast<const char*>(password.Data()) : "",
                    password.Size(), header + kSaltAt, ops, size_t(mem), crypto_pwhash_ALG_ARGON2ID13) != 0)
    throw std::bad_alloc();  // out of memory for the derivation
  stream_.Allocate(crypto_secretstream_xchacha20poly1305_KEYBYTES);
  check_.Allocate(crypto_generichash_KEYBYTES);
  // Subkey ids 1 and 2 under one context give two independent keys from the same master.
  crypto_kdf_derive_from_key(stream_.Data(), stream_.Size(), 1, kKdfContext, master.Data());
  crypto_kdf_derive_from_key(check_.Data(), check_.Size(), 2, kKdfContext, master.Data());
  return true;
}

void EncryptCodBody(const uint8_t* plain, size_t size, uint8_t* header, const TCodKey& key, TMemory& out) {
  crypto_secretstream_xchacha20poly1305_state state;
  // init_push writes the random stream header into the header. It must come before the key check
  // and the sum, which both cover it.
  crypto_secretstream_xchacha20poly1305_init_push(&state, header + kStreamAt, key.Stream().Data());
  KeyCheck(header, key, header + kCheckAt);
  // The sum covers bytes 0–79, the key check included, so it is written last.
  crypto_generichash(header + kSumAt, 16, header, kSumAt, nullptr, 0);
  // There is always at least one chunk. For example, 100000 bytes gives chunks of 65536 and 34464.
  // Exactly 131072 gives three chunks, the last one empty but tagged FINAL, and empty input gives
  // one empty FINAL chunk.
  size_t chunks = size / kCodChunk + 1;
  out.SetSize(0);
  out.Reserve(kCodHeaderSize + size + chunks * crypto_secretstream_xchacha20poly1305_ABYTES);
  out.Append(header, kCodHeaderSize);
  size_t at = 0;
  for (size_t i = 0; i < chunks; ++i) {
    size_t n = std::min(kCodChunk, size - at);
    bool last = i + 1 == chunks;
    size_t base = out.Size();
    out.SetSize(base + n + crypto_secretstream_xchacha20poly1305_ABYTES);
    crypto_secretstream_xchacha20poly1305_push(&state, out.Data() + base, nullptr, plain + at, n, header,
                                               kCodHeaderSize,
                                               last ? crypto_secretstream_xchacha20poly1305_TAG_FINAL : 0);
    at += n;
  }
  sodium_memzero(&state, sizeof state);
}

TMemory EncryptCod(const uint8_t* plain, size_t size, const TSecret& password, const TCodLimits& limits,
                   TCodKey* keyOut) {
  Init();
  uint8_t header[kCodHeaderSize] = {};
  std::memcpy(header, kSignature, sizeof kSignature);
  header[7] = kVersion;
  Put64(header + kLimitsAt, limits.Ops);
  Put64(header + kLimitsAt + 8, limits.Mem);
  randombytes_buf(header + kSaltAt, crypto_pwhash_SALTBYTES);
  TCodKey key;
  if (!key.Derive(password, header)) throw TError("The encryption limits are not valid.");
  TMemory out;
  EncryptCodBody(plain, size, header, key, out);
  // The key is handed back so the caller can check the result with DecryptCodBody without running
  // Argon2id again.
  if (keyOut) *keyOut = std::move(key);
  return out;
}

TCodResult DecryptCodBody(const uint8_t* data, size_t size, const TCodKey& key, TSecret& plain) {
  crypto_secretstream_xchacha20poly1305_state state;
  if (crypto_secretstream_xchacha20poly1305_init_pull(&state, data + kStreamAt, key.Stream().Data()) != 0)
    return TCodResult::Damaged;
  const uint8_t* p = data + kCodHeaderSize;
  size_t left = size - kCodHeaderSize;
  // Every chunk but the last is full, so the plain size is known before.
  size_t chunks = left / kSealed + (left % kSealed ? 1 : 0);
  // The remainder after the full chunks must at least hold a tag. For example, left = 65573 gives
  // 2 chunks with 20 bytes in the last, and a plain size of 65573 − 34 = 65539.
  if (chunks == 0 || left - (chunks - 1) * kSealed < crypto_secretstream_xchacha20poly1305_ABYTES)
    return TCodResult::Damaged;
  size_t plainSize = left - chunks * crypto_secretstream_xchacha20poly1305_ABYTES;
  TSecret out;
  // At least one byte is allocated, so the output pointer is valid even when every chunk is empty.
  out.Allocate(plainSize ? plainSize : 1);
  size_t at = 0;
  bool final = false;
  while (left > 0) {
    if (final) return TCodResult::Damaged;  // bytes after the final chunk
    size_t n = std::min(left, kSealed);
    unsigned long long got = 0;
    unsigned char tag = 0;
    if (crypto_secretstream_xchacha20poly1305_pull(&state, out.Data() + at, &got, &tag, p, n, data,
                                                   kCodHeaderSize) != 0)
      return TCodResult::Damaged;
    final = tag == crypto_secretstream_xchacha20poly1305_TAG_FINAL;
    at += size_t(got);
    p += n;
    left -= n;
  }
  sodium_memzero(&state, sizeof state);
  // A stream that ends without the FINAL tag has been cut short.
  if (!final) return TCodResult::Damaged;
  TSecret exact;
  exact.Allocate(at);
  if (at) std::memcpy(exact.Data(), out.Data(), at);
  // `plain` is replaced only here, on success, with a buffer of exactly the bytes produced.
  plain = std::move(exact);
  return TCodResult::Ok;
}

TCodResult DecryptCod(const uint8_t* data, size_t size, const TSecret& password, TSecret& plain) {
  Init();
  if (size < kCodHeaderSize + crypto_secretstream_xchacha20poly1305_ABYTES || !IsCodFile(data, size) ||
      data[7] != kVersion)
    return TCodResult::Damaged;
  uint8_t sum[16];
  // The unkeyed sum is checked before the costly derivation, so a changed header is reported as
  // damaged without running Argon2id.
  crypto_generichash(sum, 16, data, kSumAt, nullptr, 0);
  if (sodium_memcmp(sum, data + kSumAt, 16) != 0) return TCodResult::Damaged;
  TCodKey key;
  if (!key.Derive(password, data)) return TCodResult::Damaged;
  uint8_t check[16];
  KeyCheck(data, key, check);
  // The stream is pulled only after the key check matches, so a later failure means the body is
  // damaged, not that the password is wrong.
  if (sodium_memcmp(check, data + kCheckAt, 16) != 0) return TCodResult::WrongPassword;
  return DecryptCodBody(data, size, key, plain);
}
