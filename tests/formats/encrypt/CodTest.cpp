// Encrypted documents: the file form, and documents through the driver.
#include <gtest/gtest.h>
#include <sodium.h>

#include <cstring>

#include "formats/Driver.h"
#include "formats/FormatCodes.h"
#include "formats/docx/DocxTestSupport.h"
#include "formats/encrypt/CodFile.h"
#include "formats/encrypt/EncryptionManager.h"
#include "model/ParBuilder.h"
#include "testsupport/TestSupport.h"

namespace {

// Copies the secret's bytes into an ordinary string so EXPECT_EQ can compare the decrypted text
// and print it on failure.
std::string Plain(const TSecret& s) { return std::string(s.View()); }

// Encrypts with the password "pw" unless another is given, and always with MinimalCodLimits()
// rather than the manager's limits. Both TwoSavesDiffer and the damage tests rely on each call
// producing a complete file from scratch.
TMemory Sealed(std::string_view text, std::string_view password = "pw") {
  return EncryptCod(reinterpret_cast<const uint8_t*>(text.data()), text.size(), TSecret(password),
                    MinimalCodLimits());
}

// Decrypts the whole file in one call. The result code tells success, a wrong password or damage
// apart. After Damaged, `plain` is expected to be empty.
TCodResult Open(const TMemory& file, std::string_view password, TSecret& plain) {
  return DecryptCod(file.Data(), file.Size(), TSecret(password), plain);
}

TEST(CodFile, RoundTripAcrossChunkSizes) {
  // The sizes are empty, one byte, one below, at and one above a chunk boundary, and three full
  // chunks. Together they cover an empty final chunk, a partial one and exact multiples.
  for (size_t size : {size_t(0), size_t(1), kCodChunk - 1, kCodChunk, kCodChunk + 1, 3 * kCodChunk}) {
    std::string text(size, 'x');
    for (size_t i = 0; i < size; ++i) text[i] = char('a' + i % 26);
    TMemory file = Sealed(text);
    TSecret plain;
    ASSERT_EQ(Open(file, "pw", plain), TCodResult::Ok) << size;
    EXPECT_EQ(Plain(plain), text) << size;
    // From 26 bytes on, the whole alphabet is in the plain text in order, so finding it in the
    // file would mean the text was stored unencrypted.
    if (size >= 26) EXPECT_EQ(file.View().find("abcdefghijklmnopqrstuvwxyz"), std::string_view::npos);
  }
}

TEST(CodFile, TwoSavesDiffer) {
  // Sealing the same text with the same password twice must give different bytes, so a file does
  // not show that two saves hold the same text.
  EXPECT_NE(Sealed("same text").View(), Sealed("same text").View());
}

TEST(CodFile, WrongPasswordAndDamage) {
  // Two full chunks plus 100 bytes give a file whose last chunk is partial. Password checks are
  // case-sensitive, and an empty password is a wrong password rather than damage.
  std::string text(2 * kCodChunk + 100, 'q');
  TMemory file = Sealed(text);
  TSecret plain;
  EXPECT_EQ(Open(file, "PW", plain), TCodResult::WrongPassword);
  EXPECT_EQ(Open(file, "", plain), TCodResult::WrongPassword);
  // One byte changed in each region: signature, version, limits, salt,
  // stream header, key check, header sum, each chunk.
  for (size_t at : {size_t(0), size_t(7), size_t(8), size_t(20), size_t(30), size_t(50), size_t(70), size_t(90),
                    size_t(100), kCodHeaderSize + kCodChunk + 20, file.Size() - 1}) {
    TMemory bad = file;
    // Each offset flips the lowest bit in its own copy. The last two offsets lie past the first
    // chunk's plain length and at the file's final byte.
    bad[at] ^= 0x01;
    EXPECT_EQ(Open(bad, "pw", plain), TCodResult::Damaged) << at;
    // Even though earlier chunks may decrypt correctly, a damaged file must leave no decrypted
    // text behind.
    EXPECT_TRUE(plain.Empty());
  }
  // Cut short (no final chunk), cut inside a chunk, bytes after the end.
  for (size_t keep : {size_t(10), kCodHeaderSize, kCodHeaderSize + kCodChunk + 17, file.Size() - 5}) {
    // Keeps only the first `keep` bytes. The cuts fall inside the header, exactly at its end with
    // no chunk, partway through the body, and five bytes short of the end.
    TMemory cut(file.Data(), keep);
    EXPECT_EQ(Open(cut, "pw", plain), TCodResult::Damaged) << keep;
  }
  TMemory longer = file;
  // Bytes after a valid final chunk are not ignored; they make the file Damaged.
  longer.Append("tail");
  EXPECT_EQ(Open(longer, "pw", plain), TCodResult::Damaged);
}

TEST(CodFile, LimitsAboveTheSensitiveOnesAreRefused) {
  TMemory file = Sealed("x");
  // Limits raised with a header sum that matches: no key derivation is tried.
  uint64_t mem = uint64_t(crypto_pwhash_MEMLIMIT_SENSITIVE) * 2;
  // Writes `mem` low byte first into the eight bytes starting at offset 16.
  for (int i = 0; i < 8; ++i) file[16 + size_t(i)] = uint8_t(mem >> (8 * i));
  // Recomputes the 16-byte BLAKE2b sum of the first 80 bytes and stores it at offset 80. The
  // header sum therefore passes, and the refusal can only come from the limit itself.
  crypto_generichash(file.Data() + 80, 16, file.Data(), 80, nullptr, 0);
  TSecret plain;
  EXPECT_EQ(Open(file, "pw", plain), TCodResult::Damaged);
}

// Hands out Answers in order, one per AskOpen call. Once they run out it returns false, as a
// cancelled prompt would. AskSave always gives "secret" with `suggest` cleared.
class TTestPasswords : public TPasswordPrompter {
 public:
  std::vector<std::string> Answers;
  // Counts the answers handed out so far. Tests reset it to 0 before each open so that Answers is
  // read from its start.
  int Asked = 0;
  bool AskOpen(const std::string&, TSecret& password, bool& forAll) override {
    forAll = false;
    if (size_t(Asked) >= Answers.size()) return false;
    password = TSecret(Answers[size_t(Asked++)]);
    return true;
  }
  bool AskSave(const std::string&, const TSecret&, TSecret& password, bool& suggest) override {
    suggest = false;
    password = TSecret("secret");
    return true;
  }
};

// Swaps the singleton TEncryptionManager's limits for the minimal ones and installs `passwords` as
// its prompter. TearDown restores both, so tests that run later see the manager unchanged.
struct TCodFixture : ::testing::Test {
  void SetUp() override {
    TEncryptionManager& m = TEncryptionManager::Instance();
    saved = m.Limits;
    m.Limits = MinimalCodLimits();
    previous = m.SetPrompter(&passwords);
  }
  void TearDown() override {
    TEncryptionManager& m = TEncryptionManager::Instance();
    m.Limits = saved;
    m.SetPrompter(previous);
  }
  TTestPasswords passwords;
  TPasswordPrompter* previous = nullptr;
  TCodLimits saved{};
};

// Opens from memory without setting a Format, so the driver has to recognise the encrypted file by
// itself. Returns null when OpenDocument fails.
std::unique_ptr<TDoc> ReadCodMemory(const TMemory& m) {
  auto doc = std::make_unique<TDoc>(true);
  TDocOpeningOptions o;
  o.SourceKind = 1;
  o.FileName = "test.cod";
  o.Memory = m.Data();
  o.MemoryLength = m.Size();
  if (!OpenDocument(*doc, o)) return nullptr;
  return doc;
}

TEST_F(TCodFixture, DocumentsThroughTheDriver) {
  TScriptedPrompter prompter;
  TDoc doc(true);
  {
    TParBuilder b(&doc);
    b.Text("Confidential words");
    auto pars = b.Take(DefaultParFormat());
    // Replaces every paragraph of the main story with the one just built.
    doc.RemovePars(0, doc.StoryParCount[stMain]);
    doc.InsertPars(0, std::move(pars), stMain);
  }
  TMemory file;
  TDocSavingOptions o;
  o.Format = fcCod;
  o.Memory = &file;
  // The save password comes from TTestPasswords::AskSave, which is why the opens below answer
  // "secret".
  ASSERT_EQ(SaveDocument(doc, o), srSaved);
  EXPECT_EQ(file.View().find("Confidential"), std::string_view::npos);
  EXPECT_EQ(file.View().find("rtf"), std::string_view::npos);

  passwords.Answers = {"secret"};
  auto opened = ReadCodMemory(file);
  ASSERT_TRUE(opened);
  EXPECT_EQ(MainText(*opened), "Confidential words");
  EXPECT_EQ(opened->FileFormat, fcCod);

  // A wrong password asks whether to try again; No ends the open.
  passwords.Asked = 0;
  passwords.Answers = {"wrong", "secret"};
  // After "wrong", the scripted Yes accepts the retry, so "secret" is asked for next and the open
  // succeeds with exactly one message shown.
  prompter.Answers = {TPromptAnswer::Yes};
  prompter.Shown.clear();
  ASSERT_TRUE(ReadCodMemory(file));
  ASSERT_EQ(prompter.Shown.size(), 1u);
  EXPECT_NE(prompter.Shown[0].find("Incorrect password"), std::string::npos);

  passwords.Asked = 0;
  // Only a wrong password is available, so the open must fail.
  passwords.Answers = {"wrong"};
  prompter.Shown.clear();
  EXPECT_FALSE(ReadCodMemory(file));

  // Damage is its own message, asked for no password again.
  TMemory bad = file;
  // Flips one bit three bytes from the end, inside the last chunk. Opening with the right password
  // then reports damage in a single message, without a second password prompt.
  bad[bad.Size() - 3] ^= 0x40;
  passwords.Asked = 0;
  passwords.Answers = {"secret"};
  prompter.Shown.clear();
  EXPECT_FALSE(ReadCodMemory(bad));
  ASSERT_EQ(prompter.Shown.size(), 1u);
  EXPECT_NE(prompter.Shown[0].find("damaged"), std::string::npos);
}

}  // namespace
