/*
 * Holds the one prompter pointer shared by the whole process, starting with a headless prompter
 * that answers every question with the caller's safe default. Also turns "\r" line breaks into
 * "\n" for display.
 */
#include "base/Prompt.h"

#include <cstdio>

namespace {
THeadlessPrompter g_headless;
TPrompter* g_prompter = &g_headless;
}  // namespace

TPrompter& Prompter() { return *g_prompter; }

TPrompter* SetPrompter(TPrompter* prompter) {
  TPrompter* old = g_prompter;
  // Passing null brings back the headless prompter.
  g_prompter = prompter ? prompter : &g_headless;
  // The headless prompter is reported as null, so giving the returned value back to SetPrompter
  // restores the previous state.
  return old == &g_headless ? nullptr : old;
}

std::string DisplayText(std::string_view text) {
  std::string s(text);
  for (size_t i = 0; i < s.size(); ++i) {
    // "\r\n" becomes one "\n" and a lone "\r" becomes "\n": "a\r\nb\rc" gives "a\nb\nc".
    if (s[i] == '\r') {
      if (i + 1 < s.size() && s[i + 1] == '\n')
        s.erase(i, 1);
      else
        s[i] = '\n';
    }
  }
  return s;
}

TPromptAnswer THeadlessPrompter::Ask(std::string_view text, TPromptIcon icon, TPromptButtons,
                                     TPromptAnswer safeDefault) {
  // Nobody answers, but a failure put as a question ("Cannot open file ...") is still said.
  if (icon == TPromptIcon::Error || icon == TPromptIcon::Warning)
    std::fprintf(stderr, "%s\n", DisplayText(text).c_str());
  return safeDefault;
}

void THeadlessPrompter::Message(std::string_view text, TPromptIcon) {
  std::string s = DisplayText(text);
  std::fprintf(stderr, "%s\n", s.c_str());
}
