#pragma once
// The checks of the Hot Keys dialog before a key is assigned.
#include <cstdint>
#include <string>

class THotKeyManager;

struct TAssignCheck {
  enum Kind : uint8_t { acOk, acRefused, acAsk } What = acOk;
  std::string Text;  // the refusal or the question
};

// `command` is the id the key goes to (-1 for a parameter or symbol item);
// `ownerName` is its name as the dialog shows it.
TAssignCheck CheckAssign(const THotKeyManager& keys, int32_t command, const std::string& ownerName, uint32_t key);

// The command whose key works in every window of the program.
inline constexpr int32_t kSystemWideCommand = 845;
