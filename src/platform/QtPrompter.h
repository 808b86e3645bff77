#pragma once
// Questions and messages as Qt message boxes.
#include "base/Prompt.h"

class TQtPrompter : public TPrompter {
 public:
  TPromptAnswer Ask(std::string_view text, TPromptIcon icon, TPromptButtons buttons,
                    TPromptAnswer safeDefault) override;
  void Message(std::string_view text, TPromptIcon icon) override;
};
