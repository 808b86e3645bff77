#pragma once
// The main window's file, view and window commands join the command manager,
// and the manager learns the active document and the document count.
class TCommandMenus;
class TMainForm;

void WireMainFormCommands(TCommandMenus& menus, TMainForm& form);
