#include "editing/EditHooks.h"

TEditHooks& EditHooks() {
  static TEditHooks hooks;
  return hooks;
}

void RenumberLists(TDoc& doc) {
  if (EditHooks().RenumberLists) EditHooks().RenumberLists(doc);
}
