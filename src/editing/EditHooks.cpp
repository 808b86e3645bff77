/*
 * RenumberLists runs the installed hook in place of the default, which lays out again from the
 * first renumbered paragraph.
 */
#include "editing/EditHooks.h"

#include "editing/PostActions.h"
#include "model/AutoLists.h"

TEditHooks& EditHooks() {
  static TEditHooks hooks;
  return hooks;
}

void RenumberLists(TDoc& doc) {
  if (EditHooks().RenumberLists) {
    EditHooks().RenumberLists(doc);
    return;
  }
  const std::vector<int32_t> changed = RenumberDocument(doc);
  if (!changed.empty()) InvalidateLayout(doc, changed.front());
}
