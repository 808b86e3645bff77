/*
 * Chooses the store that settings are read from, moves settings from an earlier version's root,
 * and reads and writes every option through these stores. Storage() picks the reading store once
 * from the switches and folders and keeps it in storage_. ReadLastRunVer may swap that store for a
 * machine-wide preset before Load reads every option through it. Save builds a new store on each
 * call and commits it. OptionsHolder() returns the pointer installed by SetOptionsHolder, or a
 * silent fallback holder.
 */
#include "settings/OptionsHolder.h"

#include <ctime>
#include <system_error>

#include "base/Format.h"
#include "base/Prompt.h"
#include "settings/IniFile.h"
#include "settings/Registry.h"

namespace fs = std::filesystem;

TOptionsHolder::TOptionsHolder(TSettingsSwitches switches, TDataFolderPaths folders)
    : switches_(std::move(switches)), folders_(std::move(folders)) {
  Env.Portable = folders_.Portable;
  Env.Codec = {folders_.Documents, folders_.ProgramDrive, folders_.Portable};
  Env.TemplatesFolder = folders_.Templates;
  Env.Today = DaysSince1899(std::time(nullptr));
}

fs::path TOptionsHolder::IniFileName() const { return ResolveSettingsFile(switches_.FileName, folders_); }

std::unique_ptr<TSettingsStorage> TOptionsHolder::OpenIniForReading(const fs::path& path) {
  std::string text;
  if (!ReadSettingsFile(path, text)) return nullptr;
  // Settings of an earlier version move to this version's root.
  std::string_view from = kEarlierSettingsRoot;
  std::string to = kSettingsRoot;
  // The search resumes after the inserted text, so a replacement is never scanned again, even if
  // it contains the earlier root.
  for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
  return TIniFile::FromText(text, path);
}

std::unique_ptr<TSettingsStorage> TOptionsHolder::OpenRegistryForReading() {
  auto reg = std::make_unique<TRegistryEx>(folders_.RegistryFile);
  // Take over an earlier version's settings on its first run.
  reg->RootPath = kSettingsRoot;
  // OpenKey runs only after KeyExists succeeds, through the comma operator, so probing never
  // creates an empty "Internal" group and never marks the tree changed.
  bool have = reg->KeyExists("Internal") && (reg->OpenKey("Internal"), reg->ReadString("LastRunVer", "") != "");
  reg->RootPath = kEarlierSettingsRoot;
  bool earlier = !have && reg->KeyExists("Internal") && (reg->OpenKey("Internal"), reg->ReadString("LastRunVer", "") != "");
  // This happens only when the current root has no recorded run and the earlier root has one.
  // RootPath is left at the earlier root here, and Storage() resets it.
  if (earlier) {
    reg->CopyTree(kEarlierSettingsRoot, kSettingsRoot);
    try {
      reg->Commit();
    } catch (const std::exception&) {
      // The copy still serves this run.
    }
  }
  return reg;
}

TSettingsStorage& TOptionsHolder::Storage() {
  // The store is chosen once. DontLoad gives the silent store. LoadFromIni gives the named file,
  // or a silent store and a warning when the file cannot be read. Portable mode without
  // LoadFromReg tries the file and falls back to the registry. Every other case reads the
  // registry.
  if (!storage_) {
    if (switches_.DontLoad) {
      storage_ = std::make_unique<TSettingsStorage>();
    } else if (switches_.LoadFromIni) {
      fs::path path = IniFileName();
      storage_ = OpenIniForReading(path);
      if (!storage_) {
        storage_ = std::make_unique<TSettingsStorage>();
        missingIni_ = path;
        ShowMessage(Format("Cannot open file \"%s\".", path.string()), TPromptIcon::Warning);
      }
    } else if (!switches_.LoadFromReg && folders_.Portable) {
      storage_ = OpenIniForReading(IniFileName());
      if (!storage_) storage_ = OpenRegistryForReading();
    } else {
      storage_ = OpenRegistryForReading();
    }
  }
  // RootPath is reset on every call, because callers may leave a sub-path appended.
  storage_->RootPath = kSettingsRoot;
  return *storage_;
}

void TOptionsHolder::ReadLastRunVer() {
  TSettingsStorage& s = Storage();
  s.OpenKey("Internal");
  // Any 32-bit value is accepted, and an absent one reads as 0, which marks a first run below.
  Options.LastRunVer = s.ReadInteger("LastRunVer", INT32_MIN, INT32_MAX, 0);
  // A machine-wide preset serves a user's first run; never in place of a store
  // the switches asked for.
  std::error_code ec;
  if (!folders_.Portable && Options.LastRunVer == 0 && !switches_.DontLoad && !switches_.LoadFromIni &&
      !fs::exists(fs::path(folders_.UserData) / "install_stamp", ec)) {
    fs::path preset = fs::path(folders_.SharedData) / "Korvelin.ini";
    if (fs::is_regular_file(preset, ec)) {
      // The store opened by Storage() is destroyed here, and later Storage() calls return this
      // preset, opened in Read mode.
      storage_ = std::make_unique<TIniFile>(preset, TIniFile::Read);
      storage_->RootPath = kSettingsRoot;
    }
  }
  // Env.Version must be set before this call.
  if (Options.LastRunVer == 0) Options.LastRunVer = Env.Version;
}

void TOptionsHolder::Load() {
  TSettingsStorage& s = Storage();
  // The value is kept across LoadOptions so that the value from ReadLastRunVer, or the version put
  // in place of 0, survives.
  int32_t lastRunVer = Options.LastRunVer;
  LoadOptions(s, Options, Env);
  Options.LastRunVer = lastRunVer;
  s.RootPath = kSettingsRoot;
}

fs::path TOptionsHolder::SaveTarget() const {
  // The precedence is DontSave, then SaveToIni, then SaveToReg, then portable mode, which is the
  // same choice Save makes.
  if (switches_.DontSave) return {};
  if (switches_.SaveToIni) return IniFileName();
  if (switches_.SaveToReg) return folders_.RegistryFile;
  return folders_.Portable ? IniFileName() : fs::path(folders_.RegistryFile);
}

void TOptionsHolder::Save() {
  if (switches_.DontSave) return;
  std::unique_ptr<TSettingsStorage> out;
  bool toIni = switches_.SaveToIni || (!switches_.SaveToReg && folders_.Portable);
  if (toIni) {
    fs::path path = IniFileName();
    // A settings file named for loading but missing is not created on exit.
    if (!missingIni_.empty() && path == missingIni_) return;
    out = std::make_unique<TIniFile>(path, TIniFile::Write);
  } else {
    // The registry store loads its existing tree first, so values that this pass does not write
    // are kept.
    out = std::make_unique<TRegistryEx>(folders_.RegistryFile);
  }
  out->RootPath = kSettingsRoot;
  SaveOptions(*out, Options, Env);
  out->Commit();
}

namespace {
TOptionsHolder* g_holder = nullptr;
std::unique_ptr<TOptionsHolder> g_fallback;
}  // namespace

TOptionsHolder& OptionsHolder() {
  if (g_holder) return *g_holder;
  // The fallback neither loads nor saves and starts from DefaultOptions, so code that runs before
  // a holder is installed, or after it is reset, still gets options.
  if (!g_fallback) {
    TSettingsSwitches silent;
    silent.DontLoad = silent.DontSave = true;
    g_fallback = std::make_unique<TOptionsHolder>(silent, TDataFolderPaths{});
    g_fallback->Options = DefaultOptions(g_fallback->Env);
  }
  return *g_fallback;
}

void SetOptionsHolder(TOptionsHolder* holder) { g_holder = holder; }
