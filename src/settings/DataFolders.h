#pragma once
// Where the program keeps its data: the per-user folders of the XDG base
// directories, or everything next to the program in portable mode. The
// decisions are pure functions over injected facts; RealSystemFacts() and
// DataFolders() are the thin wrappers over the running system.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

// What sysfs tells about the block device holding a file system.
struct TDeviceFacts {
  bool Known = false;         // a block device was found at all
  std::string RemovableFlag;  // contents of "removable" of the device or its disk ("1" = removable media)
  std::string DevicePath;     // resolved sysfs path of the device (shows the bus: ".../usb1/...")
};

// A removable flag of 1, or a device on a USB or MMC/SD bus.
bool IsRemovableDevice(const TDeviceFacts& device);

struct TSystemFacts {
  std::map<std::string, std::string> Environment;  // HOME, XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_DOCUMENTS_DIR
  std::string UserDirsFile;                         // contents of $XDG_CONFIG_HOME/user-dirs.dirs
  std::filesystem::path ProgramFile;                // the program's absolute file name
  std::filesystem::path ProgramDrive;               // mount point of its file system
  TDeviceFacts ProgramDevice;
  bool IniBesideProgram = false;  // "Korvelin.ini" lies in the program's folder
};

// Portable when the program's file system is removable or a "Korvelin.ini" lies beside it.
bool IsPortable(const TSystemFacts& facts);

// The value of XDG_DOCUMENTS_DIR in a user-dirs.dirs file ("$HOME/Documents" with
// $HOME expanded), or "" when it names none.
std::string UserDirsDocuments(std::string_view text, std::string_view home);

// Folders end with "/".
struct TDataFolderPaths {
  bool Portable = false;
  std::string ProgramFolder;
  std::string ProgramDrive;  // mount point, "" for the root
  std::string SharedData;    // machine-wide data beside the program (read-only when installed)
  std::string UserData;      // $XDG_DATA_HOME/korvelin/
  std::string Documents;     // the XDG documents folder + "Korvelin/"
  std::string Spellcheck;    // Documents + "Spellcheck/"
  std::string Templates;     // Documents + "Templates/"
  std::string ConfigFolder;  // $XDG_CONFIG_HOME/Korvelin/
  std::string RegistryFile;  // ConfigFolder + "registry.ini"
};

TDataFolderPaths ComputeDataFolders(const TSystemFacts& facts);

// The settings file for a name given on the command line: an absolute name as
// it is; a relative one beside the program when it exists there, else in the
// documents folder when it exists there, else beside the program when that
// folder is writable, else in the documents folder.
std::filesystem::path ResolveSettingsFile(std::string_view name, const TDataFolderPaths& folders);

// Facts of the running system (environment, /proc/self/exe, sysfs).
TSystemFacts RealSystemFacts();
// Facts of the file system holding `path`.
TDeviceFacts DeviceFactsOf(const std::filesystem::path& path);

// The folders of this process, computed once; Use() creates a folder (with its
// parents) on first use where it can be written.
class TDataFolders {
 public:
  explicit TDataFolders(TDataFolderPaths paths) : paths_(std::move(paths)) {}
  const TDataFolderPaths& Paths() const { return paths_; }
  static const std::string& Use(const std::string& folder);

 private:
  TDataFolderPaths paths_;
};
const TDataFolders& DataFolders();
// Replaces the process's folders (tests, and the shell before first use).
void SetDataFolders(const TDataFolderPaths& paths);
