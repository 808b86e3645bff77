#pragma once
// The clipboard's commands that need windows: Paste Special (3400), Insert
// File (3620), and the drop-downs of Paste (formats and history) and Insert
// File (recent files).
#include <filesystem>

class QMenu;
class TCommandManager;
class TDoc;

void RegisterClipboardCommands(TCommandManager& manager);
// Inserts a file the user named; tells the user when it cannot be read.
bool InsertFileNamed(TDoc& doc, const std::filesystem::path& file);
// The Paste drop-down: the formats on the clipboard, the history, and its clearing.
void FillPasteMenu(QMenu* menu, TDoc* doc);
