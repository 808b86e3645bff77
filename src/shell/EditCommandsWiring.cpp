#include "shell/EditCommandsWiring.h"

#include "clipboard/EditCommands.h"
#include "commands/CommandManager.h"

void RegisterEditCommands(TCommandManager& m) {
  int count = 0;
  const int* ids = EditCommandIds(count);
  for (int i = 0; i < count; ++i) {
    const int id = ids[i];
    m.Register(
        id, [&m, id] { if (TDoc* d = m.Document()) RunEditCommand(*d, id); },
        [&m, id] {
          TDoc* d = m.Document();
          return d && EditCommandEnabled(*d, id);
        });
  }
}
