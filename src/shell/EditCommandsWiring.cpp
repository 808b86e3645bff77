/*
 * Registers every id from EditCommandIds with the manager, running it and checking whether it is
 * enabled against the manager's current document. Also installs the hook that lists the first
 * character of each laid-out line of a paragraph.
 */
#include "shell/EditCommandsWiring.h"

#include "clipboard/EditCommands.h"
#include "commands/CommandManager.h"
#include "editing/EditHooks.h"
#include "layout/Line.h"

void RegisterEditCommands(TCommandManager& m) {
  // Splitting paragraphs needs their laid-out lines.
  EditHooks().LineStarts = [](TDoc& doc, int32_t par) {
    std::vector<int32_t> starts;
    // A paragraph without a layout yields an empty list.
    if (const TParLayout* l = ParLayoutOf(*doc.Par(par)))
      for (const auto& line : l->Lines) starts.push_back(line->FirstChar);
    return starts;
  };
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
