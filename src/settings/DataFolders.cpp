/*
 * Decides where configuration, data and documents live from a TSystemFacts record, which
 * RealSystemFacts gathers from the environment, /proc/self/exe and sysfs. ComputeDataFolders is
 * the pure step, DataFolders() runs both once per process under a lock, and SetDataFolders
 * replaces the result. In portable mode data and documents sit in the program's folder, while the
 * configuration stays under the XDG config folder.
 */
#include "settings/DataFolders.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

// sysfs values end in a newline, so "1\n" reads as "1"; without the flag, a resolved path through
// a USB or MMC bus still counts.
bool IsRemovableDevice(const TDeviceFacts& device) {
  if (!device.Known) return false;
  std::string_view flag = device.RemovableFlag;
  while (!flag.empty() && (flag.back() == '\n' || flag.back() == ' ')) flag.remove_suffix(1);
  if (flag == "1") return true;
  const std::string& p = device.DevicePath;
  return p.find("/usb") != std::string::npos || p.find("/mmc") != std::string::npos;
}

bool IsPortable(const TSystemFacts& facts) {
  return facts.IniBesideProgram || IsRemovableDevice(facts.ProgramDevice);
}

// After leading blanks, any line not starting with XDG_DOCUMENTS_DIR= is skipped, comments
// included. With home "/home/u", XDG_DOCUMENTS_DIR="$HOME/Docs" gives "/home/u/Docs"; relative or
// unquoted values are ignored.
std::string UserDirsDocuments(std::string_view text, std::string_view home) {
  std::string result;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (!line.starts_with("XDG_DOCUMENTS_DIR=")) continue;
    line.remove_prefix(18);
    // The value is "$HOME/relative" or "/absolute", in double quotes.
    if (line.size() < 2 || line.front() != '"') continue;
    size_t close = line.find('"', 1);
    if (close == std::string_view::npos) continue;
    std::string_view v = line.substr(1, close - 1);
    std::string value;
    if (v.starts_with("$HOME"))
      value = std::string(home) + std::string(v.substr(5));
    else if (v.starts_with("/"))
      value = std::string(v);
    else
      continue;
    result = value;  // the last assignment counts, as in the shell
  }
  return result;
}

namespace {
std::string Env(const TSystemFacts& f, const char* name) {
  auto it = f.Environment.find(name);
  return it == f.Environment.end() ? std::string() : it->second;
}

// "/a/./b" becomes "/a/b/", and an empty path becomes "/".
std::string Folder(const fs::path& p) {
  std::string s = p.lexically_normal().string();
  if (s.empty() || s.back() != '/') s += '/';
  return s;
}

// An XDG variable must hold an absolute path; anything else is ignored.
std::string XdgHome(const TSystemFacts& f, const char* name, const std::string& fallback) {
  std::string v = Env(f, name);
  return (!v.empty() && v[0] == '/') ? v : fallback;
}
}  // namespace

TDataFolderPaths ComputeDataFolders(const TSystemFacts& facts) {
  TDataFolderPaths r;
  std::string home = Env(facts, "HOME");
  if (home.empty()) home = "/tmp";
  fs::path programFolder = facts.ProgramFile.parent_path();
  r.Portable = IsPortable(facts);
  r.ProgramFolder = Folder(programFolder);
  // Trailing slashes are cut, so a root mount point becomes "", as TDataFolderPaths documents.
  r.ProgramDrive = facts.ProgramDrive.lexically_normal().string();
  while (!r.ProgramDrive.empty() && r.ProgramDrive.back() == '/') r.ProgramDrive.pop_back();

  // The configuration follows XDG in portable mode too.
  std::string config = XdgHome(facts, "XDG_CONFIG_HOME", home + "/.config");
  r.ConfigFolder = Folder(fs::path(config) / "Korvelin");
  r.RegistryFile = r.ConfigFolder + "registry.ini";

  if (r.Portable) {
    r.SharedData = r.UserData = r.Documents = r.ProgramFolder;
  } else {
    // Installed as <prefix>/bin/korvelin, the data is in <prefix>/share/korvelin;
    // anywhere else (a build tree, an unpacked folder) it is the program's own folder.
    r.SharedData = programFolder.filename() == "bin"
                       ? Folder(programFolder.parent_path() / "share" / "korvelin")
                       : r.ProgramFolder;
    r.UserData = Folder(fs::path(XdgHome(facts, "XDG_DATA_HOME", home + "/.local/share")) / "korvelin");
    std::string docs = Env(facts, "XDG_DOCUMENTS_DIR");
    if (docs.empty() || docs[0] != '/') docs = UserDirsDocuments(facts.UserDirsFile, home);
    // A documents folder equal to $HOME means "no documents folder" for xdg-user-dirs.
    if (docs.empty() || Folder(docs) == Folder(home)) docs = home + "/Documents";
    r.Documents = Folder(fs::path(docs) / "Korvelin");
  }
  // In portable mode these sit in the program's folder.
  r.Spellcheck = r.Documents + "Spellcheck/";
  r.Templates = r.Documents + "Templates/";
  return r;
}

fs::path ResolveSettingsFile(std::string_view name, const TDataFolderPaths& folders) {
  fs::path p(name);
  if (p.is_absolute()) return p;
  std::error_code ec;
  fs::path beside = fs::path(folders.ProgramFolder) / p, inDocs = fs::path(folders.Documents) / p;
  if (fs::exists(beside, ec)) return beside;
  if (fs::exists(inDocs, ec)) return inDocs;
  // Errors from exists count as absent; writability is tested on the folder that would hold the
  // file, including any subfolder given in `name`.
  if (::access(beside.parent_path().c_str(), W_OK) == 0) return beside;
  return inDocs;
}

namespace {
// Reads at most 4096 bytes; a file that cannot be opened reads as empty.
std::string ReadSmallFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return {};
  std::string s(4096, '\0');
  in.read(s.data(), std::streamsize(s.size()));
  s.resize(size_t(in.gcount()));
  return s;
}
}  // namespace

TDeviceFacts DeviceFactsOf(const fs::path& path) {
  TDeviceFacts d;
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || major(st.st_dev) == 0) return d;  // 0: no block device
  // The sysfs link for major:minor resolves to the device's real path, which shows its bus.
  fs::path sys = "/sys/dev/block/" + std::to_string(major(st.st_dev)) + ":" + std::to_string(minor(st.st_dev));
  std::error_code ec;
  fs::path real = fs::canonical(sys, ec);
  if (ec) return d;
  d.Known = true;
  d.DevicePath = real.string();
  // A partition has no flag of its own; its disk is the parent.
  d.RemovableFlag = ReadSmallFile(real / "removable");
  if (d.RemovableFlag.empty()) d.RemovableFlag = ReadSmallFile(real.parent_path() / "removable");
  return d;
}

TSystemFacts RealSystemFacts() {
  TSystemFacts f;
  for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DOCUMENTS_DIR"})
    if (const char* v = std::getenv(name)) f.Environment[name] = v;
  std::error_code ec;
  // On failure the path is empty, and the folder, drive and device facts below stay empty or
  // unknown.
  f.ProgramFile = fs::read_symlink("/proc/self/exe", ec);
  std::string home = f.Environment.count("HOME") ? f.Environment["HOME"] : "/tmp";
  std::string config = f.Environment.count("XDG_CONFIG_HOME") ? f.Environment["XDG_CONFIG_HOME"] : home + "/.config";
  f.UserDirsFile = ReadSmallFile(fs::path(config) / "user-dirs.dirs");
  fs::path folder = f.ProgramFile.parent_path();
  f.IniBesideProgram = !folder.empty() && fs::is_regular_file(folder / "Korvelin.ini", ec);
  // The mount point: the highest folder on the same device.
  struct stat st;
  // For a program in /media/u/stick/app on a stick mounted at /media/u/stick, the climb stops
  // there because /media/u is on another device.
  fs::path drive = folder;
  if (!folder.empty() && ::stat(folder.c_str(), &st) == 0) {
    dev_t dev = st.st_dev;
    while (drive.has_parent_path() && drive != drive.root_path()) {
      struct stat up;
      if (::stat(drive.parent_path().c_str(), &up) != 0 || up.st_dev != dev) break;
      drive = drive.parent_path();
    }
  }
  f.ProgramDrive = drive;
  f.ProgramDevice = DeviceFactsOf(folder);
  return f;
}

namespace {
std::mutex g_foldersLock;
std::unique_ptr<TDataFolders> g_folders;
}  // namespace

// Every call tries to create the folder and its parents, ignores errors and returns the reference
// it was given.
const std::string& TDataFolders::Use(const std::string& folder) {
  std::error_code ec;
  if (!folder.empty()) fs::create_directories(folder, ec);
  return folder;
}

const TDataFolders& DataFolders() {
  std::lock_guard lock(g_foldersLock);
  // Built on the first call only; the lock keeps concurrent first calls from building it twice.
  if (!g_folders) g_folders = std::make_unique<TDataFolders>(ComputeDataFolders(RealSystemFacts()));
  return *g_folders;
}

void SetDataFolders(const TDataFolderPaths& paths) {
  std::lock_guard lock(g_foldersLock);
  // The previous object is destroyed, so references taken earlier from DataFolders() must not be
  // used afterwards.
  g_folders = std::make_unique<TDataFolders>(paths);
}
