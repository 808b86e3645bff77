#include "shell/FileToolsWiring.h"

#include "commands/CommandManager.h"
#include "shell/BatchConversionForm.h"
#include "shell/FileAssociationsForm.h"
#include "shell/MainForm.h"

void WireFileTools(TMainForm& main) {
  TCommandManager& m = CommandManager();
  TMainForm* w = &main;
  m.Register(650, [w] { ShowFileAssociations(w); });
  m.Register(233, [w] { RunBatchConversion(w); });
}
