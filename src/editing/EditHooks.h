#pragma once
// Calls into parts of the program built on top of editing (automatic lists,
// fields); each does nothing until its owner installs it.
#include <functional>

class TDoc;

struct TEditHooks {
  // Automatic lists: number the list paragraphs again.
  std::function<void(TDoc&)> RenumberLists;
};

TEditHooks& EditHooks();
void RenumberLists(TDoc& doc);
