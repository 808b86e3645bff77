#pragma once
// Headless commands of the command manager: the assigned hot keys, a menu as
// built, and numbered commands run on a document being converted.
#include <string>
#include <vector>

#include "app/Headless.h"

class TDoc;

// korvelin [switches] --hot-keys
int RunHotKeys(const THeadlessArgs& args);
// korvelin [switches] --menu [NAME]
int RunMenu(const THeadlessArgs& args);
// Runs "ID,ID,..." on a document; false (message on stderr) when one fails.
bool ExecuteCommandList(TDoc& doc, const std::string& ids);
