#pragma once
// Calls that parts of the program may take over (tests count them); without
// one installed the default work is done.
#include <functional>

class TDoc;

struct TEditHooks {
  // Automatic lists: number the list paragraphs again (default: the model's
  // renumbering, with the changed paragraphs laid out again).
  std::function<void(TDoc&)> RenumberLists;
};

TEditHooks& EditHooks();
void RenumberLists(TDoc& doc);
