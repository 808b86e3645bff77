/*
 * Makes this program the per-user default application for chosen document types through xdg-mime.
 * The MIME defaults name a desktop file, so before the tool runs the code looks for that file in
 * the user's data folder and in each system data folder, and writes a per-user entry when none is
 * found. AssociateFiles gathers every MIME type of the chosen types into one tool call and reports
 * each failure as a TError.
 */
#include "shell/AssociateFiles.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "base/AtomicFile.h"
#include "base/Errors.h"
#include "base/Format.h"
#include "platform/XdgTools.h"

namespace fs = std::filesystem;

namespace {
// Only an absolute value counts; an unset, empty or relative value gives the fallback.
std::string EnvOr(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return v && *v == '/' ? std::string(v) : fallback;
}

fs::path UserApplications() {
  const char* home = std::getenv("HOME");
  return fs::path(EnvOr("XDG_DATA_HOME", std::string(home ? home : "/tmp") + "/.local/share")) / "applications";
}

bool DesktopEntryInstalled() {
  std::error_code ec;
  if (fs::exists(UserApplications() / kDesktopFileName, ec)) return true;
  // The list is colon-separated; for "/a::b:/c" the parts are "/a", "", "b" and "/c", and only
  // "/a" and "/c" are looked in.
  std::string dirs = EnvOr("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
  size_t from = 0;
  // "<=" lets the part after the last colon be read; from passes the end only after that part.
  while (from <= dirs.size()) {
    size_t end = dirs.find(':', from);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(from, end - from);
    if (!dir.empty() && dir[0] == '/' && fs::exists(fs::path(dir) / "applications" / kDesktopFileName, ec))
      return true;
    from = end + 1;
  }
  return false;
}

void EnsureDesktopEntry() {
  if (DesktopEntryInstalled()) return;
  std::error_code ec;
  // The Exec line of a written entry needs the absolute path of the running program, read from its
  // /proc link.
  fs::path program = fs::read_symlink("/proc/self/exe", ec);
  if (ec) throw TError("Cannot find the program file.");
  fs::create_directories(UserApplications(), ec);
  WriteFileAtomic(UserApplications() / kDesktopFileName, UserDesktopEntry(program.string()));
}
}  // namespace

std::string CurrentDefaultApplication(const TAssociationType& type) {
  // Only the first MIME type is asked; every table entry has at least one.
  return XdgDefaultApplication(type.MimeTypes.front());
}

void AssociateFiles(const std::vector<const TAssociationType*>& types) {
  // With no types, no entry is written and the tool is not run.
  if (types.empty()) return;
  EnsureDesktopEntry();
  std::vector<std::string> mimes;
  for (const TAssociationType* t : types)
    for (const char* m : t->MimeTypes) mimes.push_back(m);
  TToolResult r = XdgSetDefaultApplication(kDesktopFileName, mimes);
  if (!r.Started) throw TError("The xdg-mime program was not found. Install the xdg-utils package.");
  if (r.ExitCode != 0)
    throw TError(Format("xdg-mime could not change the default applications:\r%s", r.Errors));
}
