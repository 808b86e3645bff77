#pragma once
// Questions and messages to the user. The model never shows anything itself:
// the app installs a prompter backed by message boxes; headless runs and tests
// install their own (the default one answers with the safe default and writes
// messages to stderr).
#include <string>
#include <string_view>

enum class TPromptIcon { None, Information, Warning, Error, Question };
enum class TPromptButtons { OK, OKCancel, YesNo, YesNoCancel, RetryCancel, YesNoAllCancel, AbortRetryIgnore };
enum class TPromptAnswer { OK, Cancel, Yes, No, Retry, YesToAll, NoToAll, Abort, Ignore };

class TPrompter {
 public:
  virtual ~TPrompter() = default;
  // `text` keeps "\r" line breaks; the prompter turns them into line breaks.
  virtual TPromptAnswer Ask(std::string_view text, TPromptIcon icon, TPromptButtons buttons,
                            TPromptAnswer safeDefault) = 0;
  virtual void Message(std::string_view text, TPromptIcon icon) = 0;
};

// The installed prompter (never null); returns the previous one.
TPrompter& Prompter();
TPrompter* SetPrompter(TPrompter* prompter);

inline TPromptAnswer Ask(std::string_view text, TPromptButtons buttons, TPromptAnswer safeDefault,
                         TPromptIcon icon = TPromptIcon::Question) {
  return Prompter().Ask(text, icon, buttons, safeDefault);
}
inline void ShowMessage(std::string_view text, TPromptIcon icon = TPromptIcon::Information) {
  Prompter().Message(text, icon);
}
// "\r" line breaks as "\n" for display.
std::string DisplayText(std::string_view text);

// Answers with the safe default and prints messages, and questions about
// errors and warnings, to stderr.
class THeadlessPrompter : public TPrompter {
 public:
  TPromptAnswer Ask(std::string_view text, TPromptIcon icon, TPromptButtons buttons,
                    TPromptAnswer safeDefault) override;
  void Message(std::string_view text, TPromptIcon icon) override;
};

// Answers with the safe default and shows nothing (fuzzing, batch work).
class TSilentPrompter : public TPrompter {
 public:
  TPromptAnswer Ask(std::string_view, TPromptIcon, TPromptButtons, TPromptAnswer safeDefault) override {
    return safeDefault;
  }
  void Message(std::string_view, TPromptIcon) override {}
};
