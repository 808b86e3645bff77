#pragma once
// The password of encrypted documents on the command line: one line read
// from `--password-fd N`, or KORVELIN_PASSWORD (removed from the environment
// once read); never an argument.
#include <string>

#include "formats/encrypt/EncryptionManager.h"

class TCommandLinePassword : public TPasswordPrompter {
 public:
  // Reads the descriptor (-1: none) or the environment. False with a message
  // on stderr when the descriptor cannot be read.
  bool Load(int fd);
  bool AskOpen(const std::string& name, TSecret& password, bool& rememberForAll) override;
  bool AskSave(const std::string& name, const TSecret& suggested, TSecret& password, bool& suggest) override;
  bool RetryWrongPassword(const std::string& name) override;

 private:
  bool Give(const std::string& name, TSecret& password);
  TSecret password_;
};
