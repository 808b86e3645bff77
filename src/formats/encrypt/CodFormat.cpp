// Encrypted documents: the whole file is decrypted into guarded memory and
// checked before the RTF reader sees a byte; saving writes RTF into memory,
// encrypts it and checks the result before the file is replaced.
#include "formats/encrypt/CodFormat.h"

#include <sodium.h>

#include "base/Errors.h"
#include "base/Format.h"
#include "base/Prompt.h"
#include "formats/encrypt/CodFile.h"
#include "formats/encrypt/EncryptionManager.h"
#include "formats/rtf/RtfReader.h"
#include "formats/rtf/RtfWriter.h"

namespace {
// The most bytes read from an encrypted file: 1 GiB.
constexpr size_t kMaxCodSize = size_t(1) << 30;

// This shows the error and always throws, so callers need no code after it.
[[noreturn]] void Damaged(const std::string& name) {
  ShowMessage(Format("The encrypted document \"%s\" is damaged and cannot be opened.", name), TPromptIcon::Error);
  throw TAbort();
}
}  // namespace

void ReadCod(TReadContext& context, TReadFrame& frame) {
  const std::string& name = frame.DisplayName();
  TMemory data = frame.ReadRest(kMaxCodSize);
  if (!IsCodFile(data.Data(), data.Size())) {
    // The older form of encrypted documents.
    ShowMessage(Format("The encrypted document \"%s\" was saved in an older form that this version of Korvelin "
                       "cannot open.",
                       name),
                TPromptIcon::Warning);
    throw TAbort();
  }
  TEncryptionManager& m = TEncryptionManager::Instance();
  TSecret plain, password;
  // The document's own password (a reload), then the one remembered for all.
  std::vector<const TSecret*> known;
  if (const TSecret* own = m.Password(context.Doc)) known.push_back(own);
  if (!m.Remembered.Empty()) known.push_back(&m.Remembered);
  bool opened = false;
  for (const TSecret* p : known) {
    TCodResult r = DecryptCod(data.Data(), data.Size(), *p, plain);
    // A damaged file stops at once; no other password is tried, and no prompt is shown.
    if (r == TCodResult::Damaged) Damaged(name);
    if (r == TCodResult::Ok) {
      password = *p;
      opened = true;
      break;
    }
  }
  // This repeats until a password opens the file. A missing prompter, a cancelled prompt or
  // declining to retry aborts the read.
  while (!opened) {
    bool forAll = false;
    if (!m.Prompter() || !m.Prompter()->AskOpen(name, password, forAll)) throw TAbort();
    TCodResult r = DecryptCod(data.Data(), data.Size(), password, plain);
    if (r == TCodResult::Damaged) Damaged(name);
    if (r == TCodResult::Ok) {
      // The password is remembered for all documents only after it has actually opened this one.
      if (forAll) m.Remembered = password;
      opened = true;
      break;
    }
    if (!m.Prompter()->RetryWrongPassword(name)) throw TAbort();
  }
  // The encrypted bytes are released before parsing; the RTF reader works only on the guarded
  // plain copy.
  data.Clear();
  // The password is stored by document so a reload or save reuses it without asking.
  m.SetPassword(context.Doc, password);
  TReadFrame plainFrame(plain.Data(), plain.Size(), name);
  ReadRtf(context, plainFrame);
}

void WriteCod(TDoc& doc, const TDocSavingOptions& options, TWriteFrame& frame) {
  TEncryptionManager& m = TEncryptionManager::Instance();
  TSecret password;
  // A stored, non-empty password saves without prompting. Otherwise the user is asked, and an
  // empty answer aborts.
  if (const TSecret* own = m.Password(doc); own && !own->Empty()) {
    password = *own;
  } else {
    bool suggest = false;
    std::string name = options.FileName.empty() ? doc.FileName.filename().string() : options.FileName.filename().string();
    if (!m.Prompter() || !m.Prompter()->AskSave(name, m.Suggested, password, suggest) || password.Empty())
      throw TAbort();
    if (suggest) m.Suggested = password;
  }
  TMemory rtf;
  {
    // A copy of the options redirects the RTF writer into memory, leaving the caller's options
    // unchanged.
    TDocSavingOptions plain = options;
    plain.Format = fcRtf;
    plain.Memory = &rtf;
    TWriteFrame memory(&rtf);
    WriteRtf(doc, plain, memory);
    memory.Commit();
  }
  TCodKey key;
  TMemory sealed = EncryptCod(rtf.Data(), rtf.Size(), password, m.Limits, &key);
  // What is written must open with the key before it replaces the file.
  TSecret check;
  // A round trip with the returned key must give back exactly the RTF bytes, compared in constant
  // time. An empty RTF skips the comparison.
  bool same = DecryptCodBody(sealed.Data(), sealed.Size(), key, check) == TCodResult::Ok &&
              check.Size() == rtf.Size() && (rtf.Size() == 0 || sodium_memcmp(check.Data(), rtf.Data(), rtf.Size()) == 0);
  // The plain RTF is wiped whether or not the check passed.
  sodium_memzero(rtf.Data(), rtf.Size());
  if (!same) {
    std::string name = options.FileName.empty() ? doc.FileName.string() : options.FileName.string();
    ShowMessage(Format("CRC check failed. The \"%s\" file might be corrupted.\rKorvelin will most likely be unable "
                       "to open this document with your original password.\r\rWe strongly recommend that you resave "
                       "this file under another document format.",
                       name),
                TPromptIcon::Error);
    throw TAbort();
  }
  frame.Write(sealed.Data(), sealed.Size());
  // Saving a copy or into memory leaves the document's stored password as it was.
  if (!options.Copy && !options.Memory) m.SetPassword(doc, password);
}
