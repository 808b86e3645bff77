/*
 * Holds one manager, created on first use, and maps each document's serial number to its password;
 * setting again replaces it, and Forget removes it. The default retry asks a yes/no question, with
 * No as the default answer.
 */
#include "formats/encrypt/EncryptionManager.h"

#include "base/Prompt.h"
#include "model/Document.h"

TEncryptionManager& TEncryptionManager::Instance() {
  static TEncryptionManager manager;
  return manager;
}

void TEncryptionManager::SetPassword(const TDoc& doc, const TSecret& password) {
  passwords_[doc.SerialNumber] = password;
}

const TSecret* TEncryptionManager::Password(const TDoc& doc) const {
  auto it = passwords_.find(doc.SerialNumber);
  return it == passwords_.end() ? nullptr : &it->second;
}

void TEncryptionManager::Forget(const TDoc& doc) { passwords_.erase(doc.SerialNumber); }

bool TPasswordPrompter::RetryWrongPassword(const std::string&) {
  return Ask("Incorrect password. Would you like to try opening this encrypted document with another password?",
             TPromptButtons::YesNo, TPromptAnswer::No, TPromptIcon::Question) == TPromptAnswer::Yes;
}
