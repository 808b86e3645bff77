#pragma once
// The editing, clipboard and case commands join the command manager.
class TCommandManager;

void RegisterEditCommands(TCommandManager& manager);
