#pragma once
// TEncryptionManager: the passwords of encrypted documents for the life of
// the process, in guarded memory only (never in settings), and the prompter
// that asks the user for them.
#include <string>
#include <unordered_map>

#include "formats/encrypt/CodFile.h"
#include "formats/encrypt/Secret.h"

class TDoc;

// Asks for passwords: dialogs in the program, the command line's given
// password headless. False when there is none (cancelled).
class TPasswordPrompter {
 public:
  virtual ~TPasswordPrompter() = default;
  // For opening `name`; `rememberForAll` set when the user wants it tried on
  // every encrypted document.
  virtual bool AskOpen(const std::string& name, TSecret& password, bool& rememberForAll) = 0;
  // For saving `name`: entered twice, not empty; `suggest` set when it is to be
  // offered for other documents. `suggested` is the one offered now (may be empty).
  virtual bool AskSave(const std::string& name, const TSecret& suggested, TSecret& password, bool& suggest) = 0;
  // After a wrong password: true to ask for another (the user is asked).
  virtual bool RetryWrongPassword(const std::string& name);
};

class TEncryptionManager {
 public:
  static TEncryptionManager& Instance();

  // The prompter in use (null: none, opening and saving fail with a message).
  TPasswordPrompter* Prompter() const { return prompter_; }
  TPasswordPrompter* SetPrompter(TPasswordPrompter* p) {
    TPasswordPrompter* old = prompter_;
    prompter_ = p;
    return old;
  }
  // Tried first on every encrypted document.
  TSecret Remembered;
  // Offered when a document is first saved encrypted.
  TSecret Suggested;
  // The key derivation limits of new files.
  TCodLimits Limits = DefaultCodLimits();

  // The password a document was opened or last saved with, by its serial
  // number (never reused while the program runs).
  void SetPassword(const TDoc& doc, const TSecret& password);
  const TSecret* Password(const TDoc& doc) const;
  void Forget(const TDoc& doc);

 private:
  TEncryptionManager() = default;
  TPasswordPrompter* prompter_ = nullptr;
  std::unordered_map<int32_t, TSecret> passwords_;
};
