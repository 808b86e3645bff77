#pragma once
// The desktop's xdg tools, run with argument lists (never through a shell),
// with a time limit, and their answers.
#include <string>
#include <vector>

struct TToolResult {
  bool Started = false;  // the tool exists and ran
  int ExitCode = -1;
  std::string Output;    // standard output, trimmed
  std::string Errors;    // standard error, trimmed
};

// Runs `program` with `args`; waits at most `timeoutMs`. Standard input is closed.
TToolResult RunTool(const std::string& program, const std::vector<std::string>& args, int timeoutMs = 15000);

// The desktop file that opens `mimeType` for this user ("" when none or no xdg-mime).
std::string XdgDefaultApplication(const std::string& mimeType);
// Makes `desktopFile` the user's default for `mimeTypes`.
TToolResult XdgSetDefaultApplication(const std::string& desktopFile, const std::vector<std::string>& mimeTypes);
// Opens a new message of the user's mail program with `files` attached.
// Exit code 3 or 4: no mail program is set up (or it failed).
TToolResult XdgEmail(const std::vector<std::string>& files);
