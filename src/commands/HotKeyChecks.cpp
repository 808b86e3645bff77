/*
 * Decides whether a key may go to an owner, in this order. The system-wide command may not take a
 * prefix or a two-stroke key. Navigation keys without Ctrl, and prefixes themselves, are reserved.
 * A key the command already has passes. A key held by a differently named owner leads to a
 * question before it is reassigned.
 */
#include "commands/HotKeyChecks.h"

#include "base/Format.h"
#include "commands/HotKeyManager.h"
#include "commands/KeyCodes.h"

TAssignCheck CheckAssign(const THotKeyManager& keys, int32_t command, const std::string& ownerName, uint32_t key) {
  TAssignCheck c;
  if (command == kSystemWideCommand && (keys.IsPrefix(FirstStroke(key)) || KeySecond(key))) {
    std::string prefixes;
    for (uint32_t p : keys.Prefixes()) prefixes += (prefixes.empty() ? "" : "\r") + KeyText(p);
    c.What = TAssignCheck::acRefused;
    c.Text = Format("The \"%s\" operation cannot be associated with\ra hot key containing any of the following "
                    "components:\r\r%s",
                    ownerName, prefixes);
    return c;
  }
  const uint8_t vk = KeyVk(key);
  const bool navigation = vk == vkEscape || (vk >= vkPrior && vk <= vkDown);
  if ((navigation && !(KeyModifiers(key) & kmCtrl) && !KeySecond(key)) || keys.IsPrefix(key)) {
    c.What = TAssignCheck::acRefused;
    c.Text = Format("The \"%s\" hot key is reserved. Please choose another hot key.", KeyText(key));
    return c;
  }
  // command > 0 leaves out parameter and symbol items, which are matched by owner name below.
  if (command > 0 && keys.CommandOf(key) == command) return c;
  std::string owner = keys.OwnerName(key);
  if (!owner.empty() && owner != ownerName) {
    c.What = TAssignCheck::acAsk;
    c.Text = Format("The \"%s\" hot key is already assigned to the \"%s\" command.\rWould you like to reassign this "
                    "hot key to the \"%s\" command?",
                    KeyText(key), owner, ownerName);
  }
  return c;
}
