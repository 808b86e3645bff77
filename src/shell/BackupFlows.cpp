/*
 * Joins the backup store to the options and to the user. Each flow builds a fresh TBackupStore
 * from settings read out of the options at that moment. MakeRoom checks that the new copy fits,
 * and asks the user when it does not. BackUpBeforeSaving copies the file on disk before a save
 * replaces it. SaveToBackups writes the open document into memory and stores those bytes as a
 * copy.
 */
#include "shell/BackupFlows.h"

#include <climits>

#include "base/Errors.h"
#include "base/Format.h"
#include "base/Memory.h"
#include "base/Prompt.h"
#include "formats/Driver.h"
#include "model/Document.h"
#include "settings/OptionsHolder.h"

namespace fs = std::filesystem;

TBackupSettings BackupSettingsFromOptions() {
  const TOptions& o = OptionsHolder().Options;
  TBackupSettings s;
  // An empty folder option means a "Backup" folder inside the user's documents folder.
  s.Folder = o.BackupFolder.empty() ? fs::path(OptionsHolder().Folders().Documents) / "Backup" : fs::path(o.BackupFolder);
  s.MaxFiles = o.Backup_MaxFiles;
  s.SepFolders = o.Backup_SepFolders;
  s.MaxAmountMB = o.Backup_MaxAmount;
  return s;
}

namespace {
// Linux limits a name to NAME_MAX bytes and a path to PATH_MAX.
bool TooLong(const fs::path& p) {
  // ">=" for the whole path, because PATH_MAX also counts the closing zero byte.
  return p.string().size() >= PATH_MAX || p.filename().string().size() > NAME_MAX;
}

// Room for `size` more bytes, as the user decides; false: write no copy.
bool MakeRoom(TBackupStore& store, uint64_t size, const std::function<void()>& showOptions) {
  if (store.Fits(size)) return true;
  TPromptAnswer a = Ask(
      "Your backup folder has reached its size limit. You can either delete some of the older backups, or increase "
      "the size of the current backup folder.\r\rClick \"Yes\" if you want Korvelin to automatically remove part of "
      "the older backups.\r\rClick \"No\" if you want to extend the backup folder size limit.\r\rClick \"Cancel\" if "
      "you want to review the Backup options, or remove backup files manually.",
      TPromptButtons::YesNoCancel, TPromptAnswer::Cancel, TPromptIcon::Question);
  if (a == TPromptAnswer::Yes) {
    // Yes: the store frees room by removing older copies.
    store.MakeRoom(size);
    return true;
  }
  if (a == TPromptAnswer::No) {
    TOptions& o = OptionsHolder().Options;
    // No: the limit is raised to cover the current total plus the new copy. It is capped at
    // INT32_MAX because the option is 32-bit. The store is rebuilt so it reads the new limit.
    o.Backup_MaxAmount = int32_t(std::min<int64_t>(RaisedBackupLimit(o.Backup_MaxAmount, store.TotalSize() + size),
                                                   INT32_MAX));
    store = TBackupStore(BackupSettingsFromOptions());
    return true;
  }
  // Cancel, or any other answer: the backup options are shown when a callback was given, and no
  // copy is written.
  if (showOptions) showOptions();
  return false;
}
}  // namespace

bool BackUpBeforeSaving(const fs::path& file, const std::function<void()>& showOptions) {
  // With backups off, or with no regular file yet (a first save), the save goes on with no copy.
  if (!OptionsHolder().Options.CreateBackup) return true;
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return true;
  uint64_t size = fs::file_size(file, ec);
  TBackupStore store(BackupSettingsFromOptions());
  int64_t now = BackupNow();
  // The target name is worked out only for the length check and the error text; AddFile is given
  // the source and the time.
  fs::path target = store.NextCopyPath(file, now);
  if (TooLong(target)) {
    ShowMessage(Format("Korvelin cannot back up\r\"%s\"\rbecause this filename is too long.\r\rPlease either disable "
                       "the \"Create backup files\" option of Korvelin (launch \"Tools | Options...\", \"Load/Save\", "
                       "\"Backup Files...\"), or save this document with a shorter filename (use \"File | Save "
                       "As...\").",
                       file.string()),
                TPromptIcon::Warning);
    // A name that is too long gets a warning, but the save still goes on.
    return true;
  }
  // A folder the user would not make room in also lets the save go on.
  if (!MakeRoom(store, size, showOptions)) return true;
  // Repeats while the user answers Retry.
  for (;;) {
    try {
      store.AddFile(file, now);
      return true;
    } catch (const std::exception&) {
      TPromptAnswer a =
          Ask(Format("Error creating backup file (%s) for document \"%s\". Please, check whether file \"%s\" is not "
                     "locked by another application and there is enough free space on the destination drive.",
                     target.string(), file.filename().string(), file.string()),
              TPromptButtons::RetryCancel, TPromptAnswer::Cancel, TPromptIcon::Error);
      // Without the copy the user asked for, the old file is not replaced.
      if (a != TPromptAnswer::Retry) return false;
    }
  }
}

bool SaveToBackups(TDoc& doc) {
  TMemory bytes;
  TDocSavingOptions o;
  // The document's own format is kept only when it can be written and is not odt or wri; an odt
  // document, for example, is stored as RTF.
  o.Format = IsFormatCode(doc.FileFormat) && FormatHandlers(doc.FileFormat).Write && doc.FileFormat != fcOdt &&
                     doc.FileFormat != fcWri
                 ? doc.FileFormat
                 : fcRtf;
  o.Memory = &bytes;
  o.Copy = true;
  // Any result other than srSaved ends the command with no copy.
  if (SaveDocument(doc, o) != srSaved) return false;
  fs::path name = doc.FileName;
  // The copy's name carries the extension of the format actually written.
  if (o.Format != doc.FileFormat) name.replace_extension(kFormatInfo[o.Format].Extension);
  TBackupStore store(BackupSettingsFromOptions());
  // With no callback, the answer Cancel to a full folder only skips the copy.
  if (!MakeRoom(store, bytes.Size(), {})) return false;
  try {
    store.Add(name, std::span<const uint8_t>(bytes.Data(), bytes.Size()), BackupNow());
  } catch (const std::exception& e) {
    ShowMessage(e.what(), TPromptIcon::Error);
    return false;
  }
  return true;
}
