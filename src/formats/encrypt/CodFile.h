#pragma once
// The encrypted document file: "KORVCOD", version 2, the Argon2id limits and
// salt, the secret-stream header, a key check and a sum of all that (96
// bytes), then XChaCha20-Poly1305 secret-stream chunks of 64 KiB of plain
// text each, the header as additional data, the last chunk tagged FINAL.
#include <cstddef>
#include <cstdint>

#include "base/Memory.h"
#include "formats/encrypt/Secret.h"

constexpr size_t kCodHeaderSize = 96;
constexpr size_t kCodChunk = 65536;

struct TCodLimits {
  uint64_t Ops;
  uint64_t Mem;  // bytes
};
// The limits documents are written with (the moderate ones).
TCodLimits DefaultCodLimits();
// The smallest the key derivation allows (tests, fuzzing).
TCodLimits MinimalCodLimits();

enum class TCodResult { Ok, WrongPassword, Damaged };

// True when the block starts with the signature of this form.
bool IsCodFile(const uint8_t* data, size_t size);

// A key derived from a password and a header, kept for a whole file.
class TCodKey {
 public:
  // Derives the keys of `header` (its limits and salt) from the password.
  // False when the limits are outside those the program accepts.
  bool Derive(const TSecret& password, const uint8_t* header);
  const TSecret& Stream() const { return stream_; }
  const TSecret& Check() const { return check_; }

 private:
  TSecret stream_, check_;
};

// Encrypts `plain` under `password`; a new salt and stream header each time.
// `key` receives the key derived for it.
TMemory EncryptCod(const uint8_t* plain, size_t size, const TSecret& password, const TCodLimits& limits,
                   TCodKey* key = nullptr);
// Decrypts a whole file into `plain` (guarded memory); nothing is kept on
// failure.
TCodResult DecryptCod(const uint8_t* data, size_t size, const TSecret& password, TSecret& plain);
// The body alone with a key already derived from the file's header.
TCodResult DecryptCodBody(const uint8_t* data, size_t size, const TCodKey& key, TSecret& plain);
// The header and body of `plain` with a derived key (the header gives salt and limits).
void EncryptCodBody(const uint8_t* plain, size_t size, uint8_t* header, const TCodKey& key, TMemory& out);
