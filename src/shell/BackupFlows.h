#pragma once
// Backups as saving and the commands see them: the backup folder from the
// options, and the backup copy taken before a document's file is replaced.
#include <filesystem>
#include <functional>

#include "formats/Backups.h"

class TDoc;

TBackupSettings BackupSettingsFromOptions();
// Copies `file` into the backup folder when backups are on, asking about a
// full folder and a failed copy. False when the user cancels the save.
// `showOptions` opens the backup options (the answer Cancel to a full folder).
bool BackUpBeforeSaving(const std::filesystem::path& file, const std::function<void()>& showOptions);
// Save to Backups: the document as it is now, in its format, as a new copy.
bool SaveToBackups(TDoc& doc);
