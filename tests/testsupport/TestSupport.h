#pragma once
// Shared test helpers: scripted prompts and readable content streams.
#include <deque>
#include <string>
#include <vector>

#include "base/Memory.h"
#include "base/Prompt.h"

// Answers questions from a script and records every text shown.
class TScriptedPrompter : public TPrompter {
 public:
  TScriptedPrompter() { previous_ = SetPrompter(this); }
  ~TScriptedPrompter() override { SetPrompter(previous_); }
  TPromptAnswer Ask(std::string_view text, TPromptIcon icon, TPromptButtons buttons,
                    TPromptAnswer safeDefault) override;
  void Message(std::string_view text, TPromptIcon icon) override;

  std::deque<TPromptAnswer> Answers;  // used in order; the safe default when empty
  std::vector<std::string> Shown;     // questions and messages, in order

 private:
  TPrompter* previous_;
};

// Builds a content stream from a compact notation: plain text is copied,
// "{k:v}" is a tag of kind k with value v, "{P}" is the paragraph mark.
TMemory Stream(std::string_view notation);
// The notation of a stream (inverse of Stream).
std::string Notation(const TMemory& stream);
