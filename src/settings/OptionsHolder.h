#pragma once
// TOptionsHolder: owns the reading store (chosen by the settings switches on
// first request), loads every option at start-up and writes them all back.
#include <filesystem>
#include <memory>
#include <string>

#include "settings/DataFolders.h"
#include "settings/Options.h"
#include "settings/SettingsStorage.h"

inline constexpr const char* kSettingsRoot = "\\Software\\Korvelin Word Processor\\";
// Where an earlier version kept its settings.
inline constexpr const char* kEarlierSettingsRoot = "\\Software\\Solmara\\Korvelin.1_x\\";

struct TSettingsSwitches {
  bool DontLoad = false, LoadFromIni = false, LoadFromReg = false;
  bool DontSave = false, SaveToIni = false, SaveToReg = false;
  std::string FileName = "Korvelin.ini";
};

class TOptionsHolder {
 public:
  TOptionsHolder(TSettingsSwitches switches, TDataFolderPaths folders);

  // The reading store, chosen on the first request; RootPath is reset to the root.
  TSettingsStorage& Storage();
  // Start-up: reads "LastRunVer" ("Internal"); on a first run outside portable
  // mode a machine-wide "Korvelin.ini" preset replaces the store; 0 becomes the
  // version number of env.
  void ReadLastRunVer();
  void Load();
  // Writes every option to the store the switches choose; throws TError when
  // the file cannot be written (the previous one is kept).
  void Save();
  // The file a save goes to, or "" for none or the registry.
  std::filesystem::path SaveTarget() const;

  const TSettingsSwitches& Switches() const { return switches_; }
  const TDataFolderPaths& Folders() const { return folders_; }
  std::filesystem::path IniFileName() const;

  TOptions Options;
  TOptionEnv Env;  // the shell fills in the screen and the user

 private:
  std::unique_ptr<TSettingsStorage> OpenIniForReading(const std::filesystem::path& path);
  std::unique_ptr<TSettingsStorage> OpenRegistryForReading();

  TSettingsSwitches switches_;
  TDataFolderPaths folders_;
  std::unique_ptr<TSettingsStorage> storage_;
  std::filesystem::path missingIni_;  // named by the switches but absent
};

// The application's holder; a silent one is made on first use when none is installed.
TOptionsHolder& OptionsHolder();
// Installs the application's holder (owned by the caller; null resets).
void SetOptionsHolder(TOptionsHolder* holder);
